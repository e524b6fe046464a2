/*
 * Creates or completes the folder of data files from one text definition. dataFiles parses that
 * text once into files, tables, columns, indexes and shipped rows; layDataFolder then walks the
 * list, building an absent file whole under a temporary name and completing a present one in a
 * single transaction. Both paths go through completeTables and layShippedRows. Passwords are set
 * after the tables are committed, and the text files and report templates follow the data files. A
 * DbError stops the run, and what was finished before it stays in place and is reported.
 */
#include "common/DataSchema.h"

#include "base/Dates.h"
#include "base/Money.h"
#include "base/FileMoves.h"
#include "base/TextFiles.h"
#include "common/ReportTemplates.h"
#include "data/Database.h"
#include "data/TableRebuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace kv::schema {

namespace {

// The data files, one block each:
//   # …                       a note (why a day or an amount is kept as text)
//   file NAME                 a data file
//   table NAME: COL COL:kind  its table and columns (kinds: date money int auto; text by default)
//   index COL[,COL]           an index of the table above
//   unique COL[,COL]          an index that no two rows may share
//   partial NAME COL[,COL]: CONDITION   an index of the rows that meet the condition
//   retired COL[,COL]         an index laid before and no longer read: dropped
//   numbered COL              codes given as the highest plus one: indexed for that
//   row COL=VALUE|COL=VALUE   a row that ships with the file ({…} from the set-up options), laid
//                             with its table only: a list the gym emptied stays empty
//   record                    the table's one row is a record the program needs, never a list:
//                             laid again into the table whenever it has none
const char* const kDefinition = R"(
file lay.Mdb
table lay: lay
record
row lay=1

file CDSE.Mdb
table CDSEN: CODIGO A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A19 A20 A21
index CODIGO
record
row CODIGO=1|A1={editor}|A2=|A3=|A4=|A5=|A6=|A7=|A8=|A9=|A10=|A11=|A19=|A20=|A21=

file NOME.Mdb
# x10 (blocking tolerance) is text: empty means no blocking at start-up.
table NOME: N1 N2 N3 N4 N5 x10
record
row N1={name}|N2={phone}|N3={address1}|N4={address2}|N5={tax}|x10=

file ALU.Mdb
# Every member field is text as typed: the birthday lists cut day and month
# out of m3 with text functions; m4, m5 and FPLANO are shown as typed; m30
# (card validity) is free text; m8 (age) is typed or worked out.
table alu: m1 m2 m3 m4 m5 m6 m7 m8 m9 m10 m11 m12 m13 m14 m15 m16 m17 m18 m19 m20 m21 m22 m23 m24 m25 m26 m28 m29 m30 PLANO FPLANO P1 mm1 mm2 mm3 mm4 mm5 mm6 mm7 mm8 mm9 mm10 mm11 mm12
index m1
index m2
# The pick by name reads code and name of a range of names from this index alone.
index m2,m1
index m11
index m13
index m19
index m21
# The start-up blocking reads the status of the first member of a name from
# this index alone.
index m2,m13

file MOALU.MDB
# P4 (first due date) is kept as typed and may be empty; P5 and P7 are
# amounts as "###,##0.00" text that other writers leave in other forms, summed
# in the program after reading; P3 keeps its leading zero for the due key.
table MOALU: NUMERO m2 m1 PL1:date P1 P2 P3 P4 P5 P6 P7 PL mm1 mm2 mm3 mm4 mm5 mm6 mm7 mm8 mm9 mm10 mm11 mm12
index NUMERO
index P2
# A receipt finds the teacher of the member's modality: by name and modality
# together, not through every enrolment of a busy modality.
index m2,P1
index P1
retired m2

file MODA.Mdb
# m6 (capacity) is a number kept as typed.
table moda: m1 m2 m3 m4 m5 m6 P2
index m1
index m2

file PRO.Mdb
# p7 and p8 (birth and admission) are shown as typed, never compared.
table PRO: p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13 p14 p15 p16 p17
index p1
index p2

file VISI.Mdb
table PRO: p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13 p14 p15 p16 p17 MEMO data:date
index p1
index p2
index data

file FORNEx.MDB
# A4 (registration date) is written as its box shows it, never compared.
table CLI: A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A14 A15 A16 A17 A18 A19 A20 A21 A24 A34
index A1
index A2

file FORNE2.Mdb
# A3 (a contact's birthday) is day and month, "dd/mm".
table CLI: CD A1 A2 A3
index CD

file TRAN.mdb
table cli: A1 A2
row A1=01|A2=CORREIOS
row A1=02|A2=RETIRA NO LOCAL
row A1=03|A2=TRANSPORTADORA PRÓPRIA
row A1=04|A2=FRETE DO FORNECEDOR

file CAIXA1.Mdb
# A2 is the due key ddmmyyyy (or "Crédito"), compared only for equality.
table CADA: CONTROLE:auto CODIGO A1:date A2 A3 A4 A5:money A6 NOME DP:date A100 A10 A11 A13
# A code is found by its text; the next one from the highest number.
numbered CODIGO
unique CODIGO
# The start-up notices count the entries due on a day.
index A1
# The generation reads the fees standing under the month's due keys.
index A2
# The blocking reads the open entries due in its period (its lines: number,
# code, day, name and amount; at the start, the names) from this index
# alone, a few thousand pages side by side, not a page of the table each.
index A4,A1,NOME,A5,CODIGO
# The fee searches read a page at a time in the order they list: open entries
# by state and due day, paid ones by payment day (the row number closes each
# of these indexes).
index A4,A1
index DP
# The reads by name (a member's entries, every entry in name order, the
# browser's names) take the open entries and the others from an index each:
# a month's fees land at every name, and in one index by name they would
# rewrite all of it, the entries paid over the years among them. Each holds
# the state too, so that a count of names is read from the index alone.
partial open NOME,A4: A4 = 'A'
partial settled NOME,A4: A4 IS NOT 'A'
# Each month's fees land at every name of an index that leads with the name:
# the generation rewrote such an index throughout.
retired NOME,DP
retired NOME
retired A4,NOME,A1
retired A4,A1,NOME

file Caixa.Mdb
table CADA: codigo A1:date A2 A3 A4 A5:money A6 NOME A10 A11 A13 A100 PLANO
numbered codigo
index codigo
index A1
index A3
index NOME
# Every entry is listed a page at a time by day, then code as a number.
index A1,length(codigo),codigo

file Pagar.mdb
# C1 (issue date) is shown as stored and never compared.
table CADA: CODIGO TP C1 C2:date C3 C4 C5:money C6 C7 C8 C9 C10 C11:date C12:money C13:money C14:money C15 C20 C21 C22 EMPE USU
numbered CODIGO
index CODIGO
index TP
index C2
index C11

file Contas.Mdb
# D3 (a due date) may be empty and is never compared.
table CADA: CODIGO D1 D2:date D3 D4 D5:money D6 D8 D9 BX
numbered CODIGO
index CODIGO

file DT.MDB
table Dt: Dt:date

file RECI.Mdb
# R7 (amount received) is stored and restored exactly as typed; no query
# sums or compares it.
table RECI: CODIGO S2 R1 R2 R3 R4 R5 R6:date R7 R8 R10 R11 R12 N1 N2 N3 N4 N5
numbered CODIGO
unique CODIGO
index R6
# The search lists a page at a time by day and number.
index R6,CODIGO

file C20.Mdb
# T1, T2, T3, A2, ST, QT and TC are the label and box texts of the sale
# ("1.234,50", a typed quantity); totals are worked out in the program.
table C20: CODIGO DATA:date tp1 tp2 tp3 A3 T1 T2 T3 PLACA QT A1 A2 ST TC
numbered CODIGO
index CODIGO
index DATA

file PRODU.MDB
# Prices and stock (A6, A7, A8, A9, des) are numbers kept as typed text: an
# empty box is stored empty, quantities may have decimals; A3 is a date shown
# as typed. They are compared and summed in the program.
table Cliente: CD A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A13 A20 des
index CD
index A1
index A2
index A20

file movi.MDB
# a2 is a day, so the list is newest first by the real date; a6 and p3 to
# p5 are the amounts and quantities as the lines show them.
table movi: cd a1 a2:date a4 a5 a6 p1 p2 p3 p4 p5
numbered cd
index cd

file grupo.mdb
table A1: A1 A2
index A1

file CC1.Mdb
table A1: A1
index A1
row A1=DINHEIRO
row A1=CHEQUE
row A1=CARTÃO DE CRÉDITO
row A1=CARTÃO DE DÉBITO
row A1=PIX
row A1=BOLETO

file CC2.mdb
table A1: A1
index A1
row A1=ADMINISTRATIVO
row A1=MANUTENÇÃO
row A1=PESSOAL

file c1.mdb
table A1: A1
index A1
row A1=MENSALIDADE
row A1=MATRÍCULA
row A1=AVALIAÇÃO FÍSICA

file m9.mdb
table A1: A1
index A1
row A1=INDICAÇÃO
row A1=INTERNET
row A1=REDES SOCIAIS
row A1=PANFLETO
row A1=FACHADA
row A1=OUTROS

file P1.mdb
table A1: A1
index A1
row A1=AQUECIMENTO
row A1=SUPINO RETO
row A1=PUXADA FRENTE
row A1=LEG PRESS
row A1=ROSCA DIRETA
row A1=TRÍCEPS PULLEY
row A1=ABDOMINAL

file AGE1.mdb
table AGE: AGE
index AGE
row AGE=ABERTA
row AGE=CONFIRMADA
row AGE=REALIZADA
row AGE=CANCELADA

file AGE2.mdb
table AGE: AGE
index AGE

file AGE3.mdb
table AGE: AGE
index AGE

file AGE4.mdb
# A1 is day and month without a year ("2512"), stored as typed.
table AGE: A1 A2
index A1
index A2

file AGE5.Mdb
# A staging table: every column is text, dates included.
table AGE: Codigo DI DF GRUPO A1

file AGENDA.Mdb
# A2 (time) orders the day list as text, as the agenda shows it.
table AGENDA: CODIGO A1:date A2 A3 A4 A5 OB X1 X2
numbered CODIGO
index CODIGO
index A1

file lembra.mdb
table lembra: CD:auto A4:date A13
index A4

file EMAIL.Mdb
table EMAIL: A1 A2
index A1

file ema1.MDB
# A5 (pause every so many messages) is digits as typed, only shown.
table ema1: A1 A2 A3 A4 A5 A6
record
row A1=|A2=|A3=|A4=|A5=|A6=KORVANEL

file TP.Mdb
table TP: TP
record
row TP=TOP DATA

file freque.Mdb
# a3 is the time "HH:MM", compared only for equality.
table freque: a1 a2 data:date a3
index a1
index a2
# The newest first read by day alone; a day's presences by name, by day and name.
index data
index data,a2

file catraca.MDB
table listaacesso: nome matricula codhorario codempresa

file lista.MDB
# LIHORINI and LIHORFIN are times ("24:00" is no time of day).
table lista: LICODIGO LINOME LIVIA LIHORINI LIHORFIN LIMENSAG LIBLOQUEIO

file inner5.Mdb
table usuarios: cartao nome
table lista01: cartao horario1

file ficha.MDB
# Card date and measures are stored, shown and printed as typed.
table ficha: codigo m2 OB dt e1 e2 e3 e4 e5 e6 e7 e8 e9 e10 e11 e12 e13 e14 e15 e16 e17 e18 e19 e20 e21 e22 e23 e24 e25 e26 e27 e28 e29 e30 e31 e32 e33 e34 e35 e36 e37 e38 e39 e40 P1 P2 P3 PP
index codigo

file aco2.MDB
# Follow-up dates and values are text as typed; nothing orders them.
table aco2: M1 M2 DATA DD1 DD2 DD3
index M1

file X1.mdb
table X1: X1 X2 X3 X4 X5 X6 X7 X8 X9 X10
record
row X1=PESO|X2=ALTURA|X3=TÓRAX|X4=CINTURA|X5=ABDÔMEN|X6=QUADRIL|X7=BRAÇO|X8=ANTEBRAÇO|X9=COXA|X10=PANTURRILHA

file serie.MDB
# A staging table of the printouts: every column is text.
table A1: nome M1 m2 dt e1 e2 e3 e4 e5 e6 e7 e8 e9 e10 e11 e12 e13 e14 e15 e16 e17 e18 e19 e20 e21 e22 e23 e24 e25 e26 e27 e28 e29 e30 e31 e32 e33 e34 e35 e36 e37 e38 e39 e40 X1 X2 X3 X4 X5 X6 X7 X8 X9 X10

file fichax.MDB
# A staging table of the printouts: every column is text.
table ficha: nome codigo m2 dt P1 P2 P3 PP

file Rela.Mdb
# A staging table: dt is the birth date as the member record holds it.
table Rela: NOME RUA CIDADE CEP dt

file Rela2.Mdb
# DI, DF and SALDO are the period and balance as the window shows them.
table Rela2: CODIGO A1:date A2 A3 A4 A6 A10 DI DF NOME DE:money CR:money L SALDO

file Rela2cx.Mdb
# limi and SALDO are the balance label's text, sign included.
table Rela2: CODIGO A1:date hora A2 A3 A4 A6 limi NOME SALDO DE:money CR:money L

file DESPE.MDB
# dd2 (value) is kept as typed; a text that reads as no amount must not
# stop the statement, so it is summed in the program.
table despe: id:auto dd1 dd2
)";

// Turns one word of a "table" line into a column: "A5:money" gives A5 of kind Money, "A6" gives
// text. A suffix not listed here also ends as text without complaint, so a misspelt kind shows
// only as a wrongly typed column.
Column columnOf(const QString& word)
{
    const QString name = word.section(QLatin1Char(':'), 0, 0);
    const QString kind = word.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("date")) return {name, ColumnKind::Date};
    if (kind == QLatin1String("money")) return {name, ColumnKind::Money};
    if (kind == QLatin1String("int")) return {name, ColumnKind::Integer};
    if (kind == QLatin1String("auto")) return {name, ColumnKind::Integer, true};
    return {name, ColumnKind::Text};
}

// Each line is read on its own: an "index", "row" or other detail goes to the last table begun,
// and a table to the last file. The order file, table, details must be kept, since last() may not
// be called on an empty list. A line with an unknown first word is passed over silently.
QList<DataFile> parseDefinition()
{
    QList<DataFile> files;
    const QStringList lines = QString::fromUtf8(kDefinition).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // A line of one word, such as "record", has no space: indexOf gives -1, left(-1) returns
        // the whole line, and rest becomes the whole line too, which the "record" branch does not
        // use.
        const int space = line.indexOf(QLatin1Char(' '));
        const QString word = line.left(space);
        const QString rest = line.mid(space + 1).trimmed();
        if (word == QLatin1String("file")) {
            files.append({rest, QString(), {}});
            // Two files get a password here, matched whatever the letter case. For the others it
            // stays empty, and the later steps take that as nothing to set.
            if (rest.compare(QLatin1String("CDSE.Mdb"), Qt::CaseInsensitive) == 0)
                files.last().password = passwordsFilePassword();
            if (rest.compare(QLatin1String("inner5.Mdb"), Qt::CaseInsensitive) == 0)
                files.last().password = localTurnstileFilePassword();
        } else if (word == QLatin1String("table")) {
            Table t;
            t.name = rest.section(QLatin1Char(':'), 0, 0).trimmed();
            // Everything after the first colon is kept, later colons included: from "MOALU: NUMERO
            // m2 m1 PL1:date" the word "PL1:date" still reaches columnOf whole.
            const QStringList cols = rest.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& c : cols) t.columns.append(columnOf(c));
            files.last().tables.append(t);
        } else if (word == QLatin1String("index")) {
            // The split is at every comma, so an expression such as "length(codigo)" works as an
            // index column, but a function with two arguments would be cut in two.
            files.last().tables.last().indexes.append(rest.split(QLatin1Char(',')));
        } else if (word == QLatin1String("numbered")) {
            files.last().tables.last().numberedColumns.append(rest);
        } else if (word == QLatin1String("retired")) {
            files.last().tables.last().retiredIndexes.append(rest.split(QLatin1Char(',')));
        } else if (word == QLatin1String("partial")) {
            // "partial NAME COL[,COL]: CONDITION"
            const QString head = rest.section(QLatin1Char(':'), 0, 0).trimmed();
            // From "open NOME,A4: A4 = 'A'" come the name open, the columns NOME and A4, and the
            // condition A4 = 'A', which goes into the SQL as written.
            files.last().tables.last().partialIndexes.append({head.section(QLatin1Char(' '), 0, 0),
                                                              head.section(QLatin1Char(' '), 1).trimmed().split(QLatin1Char(',')),
                                                              rest.section(QLatin1Char(':'), 1).trimmed()});
        } else if (word == QLatin1String("unique")) {
            files.last().tables.last().uniqueIndexes.append(rest.split(QLatin1Char(',')));
        } else if (word == QLatin1String("record")) {
            files.last().tables.last().isRecord = true;
        } else if (word == QLatin1String("row")) {
            // Pairs are cut at "|" and then at the first "=", so a value may hold "=" but not "|".
            // Placeholders such as {name} stay as they are here; they are filled when a row is
            // laid, so a gym name with either character cannot upset the parsing.
            QMap<QString, QString> row;
            for (const QString& pair : rest.split(QLatin1Char('|')))
                row.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
            files.last().tables.last().shippedRows.append(row);
        }
    }
    return files;
}

// In SQLite an INTEGER PRIMARY KEY is the row number itself, and AUTOINCREMENT keeps the numbers
// of deleted rows from being given again. A column can be declared so only when its table is
// created.
QString columnType(const Column& c)
{
    return c.autoNumber ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : declaredTypeOf(c.kind);
}

// An index column may be an expression ("length(codigo)"): its name keeps
// letters, digits and "_" only.
QString indexName(const Table& t, const QStringList& cols, bool unique = false)
{
    // The index A1,length(codigo),codigo of CADA becomes ix_cada_a1_length_codigo__codigo. An
    // index already in a file is recognised by this name alone: with another naming scheme every
    // index would be laid a second time, and the retired ones would no longer be found.
    QString name = QStringLiteral("%1_%2_%3")
                       .arg(unique ? QStringLiteral("ux") : QStringLiteral("ix"), t.name, cols.join(QLatin1Char('_')))
                       .toLower();
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) c = QLatin1Char('_');
    return name;
}

// The comparison respects letter case, which works because the names passed in are lower-cased
// when they are built.
bool hasIndex(const Connection& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}).toInt()
        > 0;
}

// A unique index replaces the plain one of the same columns. A file whose rows
// already share a value keeps the plain index: its rows are never touched.
bool addUniqueIndex(const Connection& db, const Table& t, const QStringList& cols)
{
    const QString name = indexName(t, cols, true);
    if (hasIndex(db, name)) return false;
    const QString list = cols.join(QStringLiteral(", "));
    // GROUP BY puts nulls in one group, so two rows without a value count as shared, although a
    // unique index of SQLite would accept them. The table is searched only while the unique index
    // is missing.
    const bool shared = db.scalar(QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1 LIMIT 1").arg(t.name, list))
                            .isValid();
    const QString plain = indexName(t, cols);
    if (shared) {
        // With duplicates present, a later run finds the plain index and reports no change. Once
        // the duplicates are gone, the next run lays the unique index and drops the plain one.
        if (hasIndex(db, plain)) return false;
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(plain, t.name, list));
        return true;
    }
    db.exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(name, t.name, list));
    if (hasIndex(db, plain)) db.exec(QStringLiteral("DROP INDEX %1").arg(plain));
    return true;
}

// A column as the file itself declares it, which may differ from the definition in order, letter
// case or type. The type is empty when the column was declared without one.
struct StoredColumn {
    QString name;
    QString type;
};

QList<StoredColumn> storedColumns(const Connection& db, const QString& table)
{
    QList<StoredColumn> out;
    Rows rows = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(sqlName(table)));
    while (rows.next()) out.append({rows.text(QStringLiteral("name")), rows.text(QStringLiteral("type"))});
    return out;
}

// A stored value written again under the column's new kind. A value that
// does not read as that kind is kept as it was: nothing typed is ever lost.
QVariant convertedValue(const QVariant& v, ColumnKind from, ColumnKind to)
{
    // The conversion goes through the text a user would see: the old value is first shown as text,
    // then read as the new kind. A money value of 123450 cents becomes the text "1.234,50", and
    // that text read as money gives 123450 again. Nulls and unchanged kinds skip all this.
    if (v.isNull() || from == to) return v;
    QString shown = v.toString();
    if (from == ColumnKind::Date) {
        if (const QDate d = dates::fromIso(shown); d.isValid()) shown = dates::show(d);
    } else if (from == ColumnKind::Money && v.metaType() != QMetaType::fromType<QString>()) {
        // Only a value stored as a number is taken as cents. A text found in a money column is
        // used as it stands, since asking "1.234,50" for an integer would give 0 and lose the
        // amount.
        shown = Money::fromCents(v.toLongLong()).format();
    }
    switch (to) {
    case ColumnKind::Date:
        // A blank becomes null, here and for money, instead of staying in the column as a text
        // that is no date or amount.
        if (shown.trimmed().isEmpty()) return QVariant();
        if (const auto d = dates::parse(shown.trimmed())) return dates::toIso(*d);
        return v;
    case ColumnKind::Money:
        if (shown.trimmed().isEmpty()) return QVariant();
        if (const auto m = Money::parse(shown.trimmed())) return qlonglong(m->cents());
        return v;
    case ColumnKind::Integer: {
        bool ok = false;
        // "12" becomes the number 12, while "12a" stays text. A blank does not parse either, so it
        // is kept as it was and does not turn into null as in the two kinds above.
        const qlonglong n = shown.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : v;
    }
    case ColumnKind::Text:
        break;
    }
    return shown;
}

// Rebuilds a table whose columns hold another kind than the definition says:
// the new table takes the definition's columns (and keeps any column of the
// file that the definition does not name), every row is copied with its row
// number, and the old table goes. The caller's transaction covers it all.
void rebuildTable(const Connection& db, const Table& t, const QList<StoredColumn>& stored)
{
    // SQLite cannot change a column's declared type in place, hence the rename, the new table, the
    // copy and the drop. The old indexes follow the renamed table and vanish with it, so
    // completeTables must lay indexes after this call and not before.
    const QString old = QStringLiteral("kv_old_%1").arg(t.name);
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(sqlName(t.name), sqlName(old)));
    QStringList declared;
    // The position of an entry here is the i that the converter below receives, so the list of
    // columns to copy must be built in this same order. A defined column that the file lacks gets
    // no entry: it is created, but holds no value until completeTables fills it.
    QList<QPair<QString, QPair<ColumnKind, ColumnKind>>> copied;  // column, (from, to)
    for (const Column& c : t.columns) {
        declared << c.name + QLatin1Char(' ') + columnType(c);
        for (const StoredColumn& s : stored)
            if (s.name.compare(c.name, Qt::CaseInsensitive) == 0)
                copied.append({c.name, {columnKindOf(s.type), c.kind}});
    }
    // A column the definition does not name keeps its own declared type, or text if it had none.
    // The same kind on both sides makes convertedValue hand its values back unchanged.
    for (const StoredColumn& s : stored) {
        bool named = false;
        for (const Column& c : t.columns) named = named || c.name.compare(s.name, Qt::CaseInsensitive) == 0;
        if (named) continue;
        declared << s.name + QLatin1Char(' ') + (s.type.isEmpty() ? declaredTypeOf(ColumnKind::Text) : s.type);
        copied.append({s.name, {columnKindOf(s.type), columnKindOf(s.type)}});
    }
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(sqlName(t.name), declared.join(QStringLiteral(", "))));

    QStringList columns;
    for (const auto& c : copied) columns << c.first;
    copyRowsInto(db, old, t.name, columns, [&copied](qsizetype i, const QVariant& v) {
        return convertedValue(v, copied[i].second.first, copied[i].second.second);
    });
    db.exec(QStringLiteral("DROP TABLE %1").arg(old));
}

// Placeholders are filled at this late point because the parsed definition is shared by all
// callers, while the gym's details come with each call.
QString substitute(QString value, const GymDetails& gym)
{
    value.replace(QLatin1String("{editor}"), initialEditorPassword());
    value.replace(QLatin1String("{name}"), gym.name);
    value.replace(QLatin1String("{phone}"), gym.phone);
    value.replace(QLatin1String("{address1}"), gym.addressLine1);
    value.replace(QLatin1String("{address2}"), gym.addressLine2);
    value.replace(QLatin1String("{tax}"), gym.taxNumber);
    return value;
}

// The value the shipped rows of a table agree on in a column; nothing when
// the table ships no row, or rows that differ there.
std::optional<QString> shippedValue(const Table& t, const QString& column, const GymDetails& gym)
{
    std::optional<QString> agreed;
    // QMap::value answers an empty string for a column that a row does not name, so such a column
    // agrees on "" and not on nothing. The four rows of TRAN.mdb hold 01 to 04 in A1, so the
    // second row already ends the search with nothing; the single row of CDSEN agrees with itself.
    for (const auto& row : t.shippedRows) {
        const QString value = substitute(row.value(column), gym);
        if (agreed && *agreed != value) return std::nullopt;
        agreed = value;
    }
    return agreed;
}

struct Completion {
    // Set for tables, columns and indexes altered. Shipped rows are not counted here;
    // layShippedRows reports those itself.
    bool changed = false;
    QStringList newTables;  // created by this run: their shipped rows go in
};

// Creates what the file lacks of its definition and rebuilds a table whose
// column kinds changed. A column added to a file of an older layout holds,
// in the rows already there, what a new folder's rows hold: an entry
// password column left without any value would end every start.
Completion completeTables(const Connection& db, const DataFile& file, const GymDetails& gym)
{
    Completion done;
    // Within each table the columns come first and the indexes after them, since an index may name
    // a column just added and a rebuild takes the old indexes away.
    for (const Table& t : file.tables) {
        if (!db.hasTable(t.name)) {
            QStringList cols;
            for (const Column& c : t.columns) cols << c.name + QLatin1Char(' ') + columnType(c);
            db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, cols.join(QStringLiteral(", "))));
            done.changed = true;
            done.newTables << t.name;
        } else {
            const QList<StoredColumn> stored = storedColumns(db, t.name);
            bool kindChanged = false;
            QList<Column> added;
            for (const Column& c : t.columns) {
                bool found = false;
                for (const StoredColumn& s : stored) {
                    if (s.name.compare(c.name, Qt::CaseInsensitive) != 0) continue;
                    found = true;
                    // Kinds are compared, not the declared words, so a type spelt differently that
                    // maps to the same kind does not cause a rebuild.
                    if (columnKindOf(s.type) != c.kind) kindChanged = true;
                }
                if (!found) added << c;
            }
            // rebuildTable already creates the missing columns along with the changed ones, so
            // adding them one by one is left to the other branch.
            if (kindChanged) {
                rebuildTable(db, t, stored);
                done.changed = true;
            } else {
                for (const Column& c : added) {
                    // An added column cannot be a key; it is a plain number then.
                    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, declaredTypeOf(c.kind)));
                    done.changed = true;
                }
            }
            // Runs after either branch. If an older NOME table lacks N5, for example, its existing
            // rows take the gym's tax number; a column of a table that ships no row is left null.
            for (const Column& c : added)
                if (const std::optional<QString> value = shippedValue(t, c.name, gym))
                    fillColumn(db, t.name, c.name, *value);
        }
        // An index is looked up by name only, so one already present is neither compared with the
        // definition nor laid again.
        for (const QStringList& idx : t.indexes) {
            const QString name = indexName(t, idx);
            if (hasIndex(db, name)) continue;
            db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, t.name, idx.join(QStringLiteral(", "))));
            done.changed = true;
        }
        // The call stands to the left of the || so that it runs even when something has changed
        // already; the other way round, the first change would make the remaining unique indexes
        // be skipped.
        for (const QStringList& idx : t.uniqueIndexes) done.changed = addUniqueIndex(db, t, idx) || done.changed;
        for (const PartialIndex& idx : t.partialIndexes) {
            // The partial index's own name is part of it: open and settled cover the same columns
            // and would otherwise clash, whereas they become ix_cada_nome_a4_open and
            // ix_cada_nome_a4_settled. A changed condition needs a new name too, or files that
            // have the index keep the old condition.
            const QString name = indexName(t, idx.columns + QStringList{idx.name});
            if (hasIndex(db, name)) continue;
            db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4")
                        .arg(name, t.name, idx.columns.join(QStringLiteral(", ")), idx.condition));
            done.changed = true;
        }
        // The name is worked out from the columns as for a live index: "retired NOME,DP" drops
        // ix_cada_nome_dp. The columns must therefore be written in the order they had when the
        // index was laid, and the same list must not also stand as an "index" line, or each run
        // would lay and drop it.
        for (const QStringList& idx : t.retiredIndexes) {
            const QString name = indexName(t, idx);
            if (!hasIndex(db, name)) continue;
            db.exec(QStringLiteral("DROP INDEX %1").arg(name));
            done.changed = true;
        }
        for (const QString& col : t.numberedColumns)
            done.changed = db.addNumberingIndex(QStringLiteral("nx_%1_%2").arg(t.name, col).toLower(), t.name, col) || done.changed;
    }
    return done;
}

// The name a data file is built under before it is put in place.
QString partialName(const QString& name)
{
    return name + QStringLiteral(".parcial");
}

// A file being built, and the journal the engine keeps beside it while writing.
QStringList partialPaths(const DataFolder& folder, const QString& name)
{
    // ALU.Mdb is built as ALU.Mdb.parcial, with ALU.Mdb.parcial-journal beside it while SQLite
    // writes.
    const QString partial = folder.path() + QLatin1Char('/') + partialName(name);
    return {partial, partial + QStringLiteral("-journal")};
}

void removePartial(const DataFolder& folder, const QString& name)
{
    // The journal must go with the file: SQLite would take one left behind as an unfinished
    // transaction of the new file of that name and try to roll it back.
    for (const QString& path : partialPaths(folder, name))
        if (!removeEntry(path))
            throw DbError(QStringLiteral("Não foi possível apagar %1, que sobrou de uma instalação interrompida.").arg(path));
}

// Lays the shipped rows into the tables this run created, and the record of
// a record table left without it. A list the gym emptied is the gym's: its
// rows come only with the table.
bool layShippedRows(const Connection& db, const DataFile& file, const QStringList& newTables, const GymDetails& gym)
{
    bool laid = false;
    for (const Table& t : file.tables) {
        if (t.shippedRows.isEmpty()) continue;
        // A new table takes its rows in any case. Of the tables that were there already, only a
        // record table found empty gets its row: ema1 emptied is filled again, while the cost
        // centres of CC2.mdb stay empty.
        if (!newTables.contains(t.name)
            && (!t.isRecord || db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(sqlName(t.name))).isValid()))
            continue;
        // The set-up lays a table's rows as its definition writes them, before any record reads them.
        for (const auto& row : t.shippedRows) {
            QVariantList values;
            // QMap iterates in key order and keys() answers in that same order, so each value
            // lines up with its column name whatever the order in the definition.
            for (auto it = row.begin(); it != row.end(); ++it) values << substitute(it.value(), gym);
            db.inserter(t.name, row.keys()).add(values);
        }
        laid = true;
    }
    return laid;
}

bool hasPassword(const Connection& db)
{
    // The table is looked for first, as selecting from a missing one would be an error. Only the
    // presence of the entry is tested, not which password it stands for.
    return db.hasTable(QStringLiteral("kv_meta"))
        && db.scalar(QStringLiteral("SELECT 1 FROM kv_meta WHERE k = 'pwd'")).isValid();
}

// Built whole under another name and put in place only then: a set-up killed
// half-way never leaves a file without its tables, rows or password.
void createFile(const DataFolder& folder, const DataFile& file, const GymDetails* gym)
{
    removePartial(folder, file.name);
    const QString partial = partialName(file.name);
    const QString path = folder.path() + QLatin1Char('/') + partial;
    {
        // The empty file is created before the engine opens it, so it has the owner-only modes
        // from the start; SQLite takes an empty file as a new database. NewOnly refuses an
        // existing file, which is why the leftovers are removed first. The handle closes with this
        // block.
        QFile f(path);
        // The engine gives the file's journal the file's own modes.
        if (!f.open(QIODevice::NewOnly | QIODevice::WriteOnly, kOwnerOnlyFile))
            throw DbError(QStringLiteral("Não foi possível criar %1: %2").arg(path, f.errorString()));
    }
    try {
        {
            // The block ends the unit of work before the password is set and the file is moved
            // into place.
            UnitOfWork work(folder, QStringList{partial});
            // Empty details do no harm when no gym is given: completeTables uses them only to fill
            // columns added to tables already there, and a new file has none.
            const Completion done = completeTables(work.db(), file, gym ? *gym : GymDetails());
            if (gym) layShippedRows(work.db(), file, done.newTables, *gym);
            work.commit();
        }
        if (!file.password.isEmpty()) setFilePassword(folder, partial, file.password);
        const QString failure = placeWhole(path, folder.path() + QLatin1Char('/') + file.name);
        if (!failure.isEmpty())
            throw DbError(QStringLiteral("Não foi possível pôr %1 na pasta: %2").arg(file.name, failure));
    } catch (...) {
        // The results are ignored on purpose: the error that brought us here is the one the caller
        // must see, not a failed clean-up.
        for (const QString& left : partialPaths(folder, file.name)) removeEntry(left);
        throw;
    }
}

// The text files that ship beside the data files.
QList<QPair<QString, QStringList>> shippedTextFiles(const GymDetails& gym)
{
    // Each entry is a file name with its lines in order. layDataFolder writes a text only where it
    // is absent, so a change to these lines reaches new folders and not those that already hold
    // the file.
    return {
        {QStringLiteral("site.txt"), {gym.name}},
        {QStringLiteral("enderecos.ini"),
         {QStringLiteral("[web]"), QStringLiteral("videoaulas=https://www.korvanel.com.br/video-korvanel"),
          QStringLiteral("suporte=https://www.korvanel.com.br/chat/chat.php"),
          QStringLiteral("mensagens=https://api.whatsapp.com/send?phone=5511900000000"),
          // The turnstile vendor's database and where its errors are reported.
          QStringLiteral("[catraca]"), QStringLiteral("servidor=127.0.0.1"), QStringLiteral("porta=3306"),
          QStringLiteral("usuario=root"), QStringLiteral("senha="),
          // Seconds the server may stay silent, at the connection and at each answer.
          QStringLiteral("espera=15"), QStringLiteral("[suporte]"),
          QStringLiteral("smtp=smtp.korvanel.com.br"), QStringLiteral("email=suporte@korvanel.com.br"),
          QStringLiteral("senha="), QStringLiteral("erros=erros@korvanel.com.br"),
          QStringLiteral("driver=https://mariadb.com/downloads/connectors/connectors-data-access/odbc-connector/")}},
        {QStringLiteral("Ajuda.html"),
         {QStringLiteral("<!DOCTYPE html>"), QStringLiteral("<html lang=\"pt-BR\"><head><meta charset=\"windows-1252\">"),
          QStringLiteral("<title>Korvanel - Ajuda</title></head><body>"), QStringLiteral("<h1>Korvanel - Ajuda</h1>"),
          QStringLiteral("<p>Use o menu principal ou as teclas F1 a F6 para abrir os cadastros, o financeiro, "
                         "as fichas, o acesso e as opera&ccedil;&otilde;es.</p>"),
          QStringLiteral("<p>As senhas das telas s&atilde;o cadastradas em 06-Operacional, 03-Senhas.</p>"),
          QStringLiteral("</body></html>")}},
    };
}

// A shipped report template, with the line ends of the program folder's other texts.
void writeTemplate(const DataFolder& folder, const ShippedReport& report)
{
    QByteArray bytes = report.text;
    // Everything is brought to "\n" first; otherwise a "\r\n" already in the text would come out
    // as "\r\r\n".
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    if (const WriteResult written = writeWholeFile(folder.pathOf(report.name), bytes); !written)
        throw DbError(QStringLiteral("Não foi possível criar o modelo de relatório %1: %2.").arg(report.name, written.cause));
}

// A set-up killed while writing a text leaves its temporary beside it.
void removeLeftWrites(const DataFolder& folder, const QString& name)
{
    // Called before the text itself is looked for, so a leftover is cleared even when the finished
    // file is already in place.
    if (const QString left = removeLeftTemporaries(folder.pathOf(name)); !left.isEmpty())
        throw DbError(QStringLiteral("Não foi possível apagar %1, que sobrou de uma instalação interrompida.").arg(left));
}

void makeOwnerOnly(const QString& path)
{
    // Applied to the texts and templates a run creates. A template refreshed in place does not
    // pass through here.
    if (!QFile::setPermissions(path, kOwnerOnlyFile))
        throw DbError(QStringLiteral("Não foi possível tornar %1 restrito ao seu dono.").arg(path));
}

}  // namespace

const QList<DataFile>& dataFiles()
{
    // Parsed at the first call, which C++ guards against two threads starting it together. The
    // list is not changed afterwards, so references and pointers into it stay valid as long as the
    // program runs.
    static const QList<DataFile> files = parseDefinition();
    return files;
}

// Answers a pointer into the shared list, not to be deleted, or null for a name the definition
// lacks. Letter case does not matter.
const DataFile* findDataFile(const QString& name)
{
    for (const DataFile& f : dataFiles())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// parseDefinition attaches it to CDSE.Mdb, so the same value opens a file already there and is set
// on a new one.
QString passwordsFilePassword()
{
    return QStringLiteral("529306");
}

// Serves inner5.Mdb in the same way, through the password field of its DataFile.
QString localTurnstileFilePassword()
{
    return QStringLiteral("inner5#7342");
}

// Takes the place of {editor} in the shipped row of CDSEN, either when that row is laid or when A1
// is added to an older table. A value already stored in A1 is not replaced.
QString initialEditorPassword()
{
    return QStringLiteral("KORVANEL");
}

// The null in place of a gym leaves out all shipped rows, those of record tables included; tables,
// indexes and the file's password are still laid.
void createEmptyDataFile(const DataFolder& folder, const QString& name)
{
    const DataFile* file = findDataFile(name);
    if (!file) throw DbError(QStringLiteral("Arquivo de dados desconhecido: %1").arg(name));
    createFile(folder, *file, nullptr);
}

LayResult layDataFolder(const QString& folderPath, const GymDetails& gym)
{
    LayResult result;
    // Asked before mkpath, after which the folder would exist in either case.
    const bool folderExisted = QFileInfo(folderPath).isDir();
    if (!QDir().mkpath(folderPath)) {
        result.error = QStringLiteral("Não foi possível criar a pasta %1.").arg(folderPath);
        return result;
    }
    const DataFolder folder(folderPath);
    // A folder laid anew is made the owner's alone; one already holding data
    // keeps the access the gym gave it.
    bool laidAnew = !folderExisted;
    // An existing folder counts as new when it holds none of the defined data files, whatever else
    // is in it; a single one found is enough to leave its access alone.
    if (!laidAnew) {
        laidAnew = true;
        for (const DataFile& file : dataFiles())
            if (folder.find(file.name)) laidAnew = false;
    }
    // Done before the first file is written, so nothing is laid in a folder that could not be
    // restricted.
    if (laidAnew && !QFile::setPermissions(folderPath, kOwnerOnlyFolder)) {
        result.error = QStringLiteral("Não foi possível tornar a pasta %1 restrita ao seu dono.").arg(folderPath);
        return result;
    }
    try {
        for (const DataFile& file : dataFiles()) {
            if (folder.find(file.name)) {
                removePartial(folder, file.name);
                bool changed = false;
                bool passwordLacking = false;
                {
                    // Each file has a transaction of its own: a failure rolls this one back, while
                    // the files before it stay complete. The next run finds those in order and
                    // goes on from the one that failed.
                    UnitOfWork work(folder, QList<UnitOfWork::File>{{file.name, file.password}});
                    const Completion done = completeTables(work.db(), file, gym);
                    // A file of an older layout, an empty one, or one without its password.
                    changed = layShippedRows(work.db(), file, done.newTables, gym) || done.changed;
                    // The test needs the file open, but the password is set only after the commit
                    // below, as setFilePassword works on the file by its name and not through this
                    // connection.
                    passwordLacking = !file.password.isEmpty() && !hasPassword(work.db());
                    work.commit();
                }
                if (passwordLacking) setFilePassword(folder, file.name, file.password);
                if (changed || passwordLacking) result.completed << file.name;
            } else {
                createFile(folder, file, &gym);
                result.created << file.name;
            }
        }
        for (const auto& [name, lines] : shippedTextFiles(gym)) {
            removeLeftWrites(folder, name);
            // A text already in the folder is kept whatever it says, so the gym's own edits
            // survive each run.
            if (folder.find(name)) continue;
            if (const WriteResult written = writeAnsiLines(folder.pathOf(name), lines); !written)
                throw DbError(QStringLiteral("%1: %2").arg(name, written.cause));
            makeOwnerOnly(folder.pathOf(name));
            result.created << name;
        }
        for (const ShippedReport& report : shippedReports()) {
            removeLeftWrites(folder, report.name);
            if (const auto laid = folder.find(report.name)) {
                // A template as an earlier set-up laid it takes the shipped text.
                QFile file(*laid);
                // A template that cannot be read, or whose text is not one that an earlier set-up
                // laid, is left as it is: it may hold the gym's own changes.
                if (!file.open(QIODevice::ReadOnly) || !isEarlierShippedText(report.name, file.readAll())) continue;
                // Closed before the rewrite, since Windows can refuse to replace a file that is
                // still open.
                file.close();
                writeTemplate(folder, report);
                result.completed << report.name;
                continue;
            }
            writeTemplate(folder, report);
            makeOwnerOnly(folder.pathOf(report.name));
            result.created << report.name;
        }
    } catch (const DbError& e) {
        // The error is handed back beside the created and completed lists, which then show how far
        // the run got. Exceptions of other types pass on to the caller.
        result.error = e.message();
    }
    return result;
}

}  // namespace kv::schema
