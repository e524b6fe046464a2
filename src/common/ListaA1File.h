#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>

namespace kv {

class Prompt;

// A single-column list file: one table whose one text column has the
// table's name ("A1", or "AGE" for the appointment book's lists), one row
// per entry. Each list has its own prompt for adding and deleting entries.
struct ListaA1 {
    QString file;
    QString name;  // table and column
    QString prompt;
    QString title;
    bool upperCase = false;  // new entries are stored upper-cased

    static const ListaA1& ComoConheceu();     // "m9.mdb", member register
    static const ListaA1& Referentes();       // "c1.mdb", receipts
    static const ListaA1& FormasPagamento();  // "CC1.Mdb", cash book
    static const ListaA1& CentrosCusto();     // "CC2.mdb", cash book and payables
    static const ListaA1& TiposExercicio();   // "P1.mdb", exercise cards
    static const ListaA1& GruposProduto();    // "grupo.mdb", products
    static const ListaA1& AgendaGrupos();     // "AGE2.mdb", appointment book
    static const ListaA1& AgendaPosicoes();   // "AGE1.mdb", appointment book
    static const ListaA1& AgendaEventos();    // "AGE3.mdb", appointment book
};

// The entries in text order; distinct: each text once, letter case
// disregarded. Throws DbError when the file cannot be read.
QStringList readListaA1(const DataFolder& folder, const ListaA1& list, bool distinct = false);

enum class ListEdit { Unchanged, Added, Deleted };

// Asks for a text (proposing the given one): an empty answer or Cancel
// changes nothing; a text already in the list (letter case disregarded) is
// deleted after a confirmation, and a success message follows; any other
// text is added, upper-cased for the lists that say so, without a message.
// Throws DbError when the file cannot be read or written.
ListEdit IncluiOuExcluiItem(const DataFolder& folder, Prompt& prompt, const ListaA1& list, const QString& proposed);

}  // namespace kv
