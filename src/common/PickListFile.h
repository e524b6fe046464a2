#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>

namespace kv {

class Prompt;
template <class R>
class RecordTable;

// A single-column list file: one table whose one text column has the
// table's name ("A1", or "AGE" for the appointment book's lists), one row
// per entry. Each list has its own prompt for adding and deleting entries.
struct PickListEntry {
    QString text;
};

struct PickList {
    const RecordTable<PickListEntry>& entries;  // its file, table and column
    QString prompt;
    QString title;
    bool upperCase = false;  // new entries are stored upper-cased

    static const PickList& howTheyHeard();     // "m9.mdb", member register (ComoConheceu)
    static const PickList& receiptPurposes();       // "c1.mdb", receipts (Referentes)
    static const PickList& paymentForms();  // "CC1.Mdb", cash book (FormasPagamento)
    static const PickList& costCentres();     // "CC2.mdb", cash book and payables (CentrosCusto)
    static const PickList& exerciseTypes();   // "P1.mdb", exercise cards (TiposExercicio)
    static const PickList& productGroups();    // "grupo.mdb", products (GruposProduto)
    static const PickList& agendaGroups();     // "AGE2.mdb", appointment book (AgendaGrupos)
    static const PickList& agendaPositions();   // "AGE1.mdb", appointment book (AgendaPosicoes)
    static const PickList& agendaEvents();    // "AGE3.mdb", appointment book (AgendaEventos)
};

// The entries in text order; distinct: each text once, letter case
// disregarded. Throws DbError when the file cannot be read.
QStringList readPickList(const DataFolder& folder, const PickList& list, bool distinct = false);
// The entries as they were added.
QStringList readPickListAsAdded(const DataFolder& folder, const PickList& list);
// Deletes every entry; answers how many went.
int emptyPickList(const DataFolder& folder, const PickList& list);

enum class ListEdit { Unchanged, Added, Deleted };

// Asks for a text (proposing the given one): an empty answer or Cancel
// changes nothing; a text already in the list (letter case disregarded) is
// deleted after a confirmation, and a success message follows; any other
// text is added, upper-cased for the lists that say so, without a message.
// Throws DbError when the file cannot be read or written.
ListEdit addOrRemoveEntry(const DataFolder& folder, Prompt& prompt, const PickList& list, const QString& proposed);  // IncluiOuExcluiItem

}  // namespace kv
