/*
 * Exercises the data layer on real SQLite files: finding and opening them, reading rows,
 * converting days and amounts, numbering records, comparing text and writing several files as one.
 * Tests that need files take a TestFolder of their own, write through insertRow(), a record table
 * or plain SQL, and read the result back. Where the stored form matters, the SQL goes around the
 * conversion on reading, with quote(), typeof() or an added empty text. Refusals are expected as
 * DbError, mostly followed by a check that nothing was stored. Tests that loop over cases share
 * one folder among them, so they empty the table first where earlier rows would count.
 */
#include "base/Dates.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <limits>

using namespace kv;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

// Three columns of the classes file, as a record table maps them.
struct ClassNames {
    // The key of kClassNames: saveRow() takes its value as an argument of its own, apart from the
    // other fields.
    QString code;
    QString modality;
    QString shift;
};
// Ties each column to the member it fills. Only m1 to m3 are mapped, and the tests count on that:
// saving m5 through this table must be refused.
const FieldColumn<ClassNames> kClassNameColumns[] = {
    {"m1", &ClassNames::code}, {"m2", &ClassNames::modality}, {"m3", &ClassNames::shift}};
const RecordTable<ClassNames> kClassNames("MODA.Mdb", "moda", kClassNameColumns, {&ClassNames::code});

// A person's code and name in the staff file.
struct PersonNames {
    QString code;
    QString name;
};
// p1 is the key, so the saves below pass the code apart and list only p2 among the fields.
const FieldColumn<PersonNames> kPersonNameColumns[] = {{"p1", &PersonNames::code}, {"p2", &PersonNames::name}};
const RecordTable<PersonNames> kPersonNames("PRO.Mdb", "PRO", kPersonNameColumns, {&PersonNames::code});

}  // namespace

namespace {

// Gives the first column of every row as text. A read that fails throws out of next(), so a short
// list means few rows and not a broken read.
QStringList column(const Connection& db, const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    Rows rows = db.query(sql, params);
    while (rows.next()) out << rows.text(0);
    return out;
}

// The path found carries the spelling on the disk, not the one asked for: "moda.MDB" gives a path
// ending in "/MODA.Mdb", the only one that opens where the file system minds letter case. A name
// without a match gives an empty optional and no exception.
TEST(DataFolder, FindsFilesWhateverTheirLetterCase)
{
    TestFolder f;
    ASSERT_TRUE(f.data().find(QStringLiteral("moda.MDB")).has_value());
    EXPECT_TRUE(f.data().find(QStringLiteral("moda.MDB"))->endsWith(QStringLiteral("/MODA.Mdb")));
    EXPECT_FALSE(f.data().find(QStringLiteral("XYZ.Mdb")).has_value());
}

// The row is written under one spelling of the file name and read under another, after the first
// connection has closed, so both spellings must have led to the same file. Column names are
// matched in any case by the SQL and by Rows::text() alike.
TEST(Database, OpensInAnyLetterCaseAndReadsColumnsInAnyCase)
{
    TestFolder f;
    {
        const Connection db = Connection::open(f.data(), QStringLiteral("moda.MDB"));
        insertRow(db, QStringLiteral("MODA"), {{QStringLiteral("M1"), QStringLiteral("0001")}});
    }
    const Connection db = Connection::open(f.data(), QStringLiteral("MODA.mdb"));
    Rows rows = db.query(QStringLiteral("SELECT moda.m1 FROM moda WHERE m1 = ?"), {QStringLiteral("0001")});
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(QStringLiteral("m1")), QStringLiteral("0001"));
    EXPECT_EQ(rows.text(QStringLiteral("M1")), QStringLiteral("0001"));
}

// SQLite by default creates a database it can't find, which would turn a missing file into an
// empty one. The count of files is compared too, so that a file made under another name would
// show.
TEST(Database, MissingFileFailsAndCreatesNothing)
{
    TestFolder f;
    const auto before = QDir(f.path()).entryList(QDir::Files).size();
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("XYZ.Mdb")), DbError);
    EXPECT_EQ(QDir(f.path()).entryList(QDir::Files).size(), before);
    EXPECT_FALSE(QFile::exists(f.file(QStringLiteral("XYZ.Mdb"))));
}

TEST(Database, ReportsFailuresOfStatementsColumnsAndReadsPastTheEnd)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    // An unknown table or broken syntax fails in query() or exec() itself, before any row is asked
    // for.
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM nothere")), DbError);
    EXPECT_THROW(db.exec(QStringLiteral("SELECT x y z")), DbError);
    Rows rows = db.query(QStringLiteral("SELECT * FROM moda"));
    // The table is still empty, so there is no current row. Asking for a column then is an error,
    // not an empty text that could pass for a stored one.
    EXPECT_FALSE(rows.next());
    EXPECT_THROW(rows.text(QStringLiteral("m1")), DbError);
    insertRow(db, QStringLiteral("moda"), {{QStringLiteral("m1"), QStringLiteral("0001")}});
    Rows again = db.query(QStringLiteral("SELECT * FROM moda"));
    ASSERT_TRUE(again.next());
    // With a row at hand, a column the result doesn't have is still an error and never reads as
    // NULL or empty.
    EXPECT_THROW(again.text(QStringLiteral("m99")), DbError);
    EXPECT_THROW(insertRow(db, QStringLiteral("moda"), {{QStringLiteral("m99"), QStringLiteral("x")}}), DbError);
}

// A list whose reading fails half way is a failure, never a shorter list.
TEST(Database, AReadThatFailsHalfWayIsAnErrorNotTheEndOfTheRows)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    for (const char* code : {"0001", "0002", "0003"})
        insertRow(db, QStringLiteral("moda"), {{QStringLiteral("m1"), QString::fromLatin1(code)}});
    // abs() of the lowest integer overflows at the second row, while it is read.
    Rows rows = db.query(QStringLiteral("SELECT CASE WHEN m1 = '0001' THEN m1 ELSE abs(-9223372036854775807 - 1) END "
                                        "FROM moda ORDER BY m1"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), QStringLiteral("0001"));
    // The failure comes out of next() as an exception. Afterwards the rows count as ended: a
    // further call gives false and doesn't throw again.
    EXPECT_THROW(rows.next(), DbError);
    EXPECT_FALSE(rows.next());
}

// A name can't be bound like a value, so sqlName() checks it before it goes into the text of a
// statement: ASCII letters, digits and underscores, no digit in front, and at most one dot with
// such a name on both sides. "CADA\n" is among the cases because a pattern ending in $ commonly
// accepts a final line break.
TEST(Database, NamesPutIntoStatementsAreLettersDigitsAndOneSchema)
{
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"CADA", true},       {"f1.CADA", true},  {"_x9", true},       {"mm12", true},
        {"", false},          {"9a", false},      {"a.9b", false},     {"a.b.c", false},
        {"a.", false},        {".a", false},      {"a b", false},      {"a;DROP", false},
        {"CADA\n", false},     {"AÇÃO", false},    {"a-b", false},      {"x'", false},
    };
    for (const auto& c : cases) {
        // Decoded as UTF-8, so that "AÇÃO" is refused for letters outside ASCII and not for
        // garbled ones.
        const QString name = QString::fromUtf8(c.name);
        if (c.ok) {
            EXPECT_NO_THROW(sqlName(name)) << c.name;
        }
        else EXPECT_THROW(sqlName(name), DbError) << c.name;
    }
}

// For the file that has a password, giving none must fail just as giving a wrong one does, so a
// caller that forgets it gets an error and not an open file.
TEST(Database, PasswordIsCheckedOnlyForAFileThatHasOne)
{
    TestFolder f;
    EXPECT_NO_THROW(Connection::open(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("529306")));
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("000000")), DbError);
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("CDSE.Mdb")), DbError);
    // A password given for a file without one is ignored.
    EXPECT_NO_THROW(Connection::open(f.data(), QStringLiteral("Caixa.Mdb"), QStringLiteral("qualquer")));
}

// The codes already in the table, and the one nextCode() must give after them at a width of four
// digits.
struct CodeCase {
    const char* name;
    QStringList stored;
    const char* expected;
};

// The highest code is sought among numbers, not texts: as text "9999" sorts after "10000", yet the
// next code is 10001. What isn't purely digits is passed over, so " 12" beside "0003" leads to
// 0004 and not to 0013, and a run of 19 digits is passed over as well. The width pads short codes
// and never cuts long ones.
TEST(Database, NextCodeIsTheNumericMaximumPlusOne)
{
    const CodeCase cases[] = {
        {"empty", {}, "0001"},
        {"one to nine", {"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009"}, "0010"},
        {"stray text", {"0009", "ABC"}, "0010"},
        {"past text order", {"9999", "10000"}, "10001"},
        {"blank and spaced", {"", " 12", "0003"}, "0004"},
        {"digits then letters, too long", {"0042", "12a", "1234567890123456789"}, "0043"},
    };
    // The numbering index must not change a single code the scan would give.
    for (const bool indexed : {false, true}) {
        // A new folder for each pass, so the index added in the second pass is created there for
        // the first time.
        TestFolder f;
        const Connection db = f.open(QStringLiteral("MODA.Mdb"));
        if (indexed) {
            // True tells that the index was created; false that one of this name, in whatever
            // letter case, was already there, which is no error.
            EXPECT_TRUE(db.addNumberingIndex(QStringLiteral("nx_moda_m1"), QStringLiteral("moda"), QStringLiteral("m1")));
            EXPECT_FALSE(db.addNumberingIndex(QStringLiteral("NX_MODA_M1"), QStringLiteral("moda"), QStringLiteral("m1")));
        }
        for (const auto& c : cases) {
            db.exec(QStringLiteral("DELETE FROM moda"));
            for (const QString& code : c.stored) insertRow(db, QStringLiteral("moda"), {{QStringLiteral("m1"), code}});
            if (c.stored.isEmpty()) {
                // max() over no rows gives NULL, which scalar() hands over as an invalid QVariant.
                // nextCode() has to turn this into 0001.
                EXPECT_FALSE(db.scalar(QStringLiteral("Select max(M1) from MODA")).isValid());
            }
            EXPECT_EQ(db.nextCode(QStringLiteral("moda"), QStringLiteral("m1"), 4), QString::fromLatin1(c.expected))
                << c.name << (indexed ? " (indexed)" : "");
        }
    }
}

// A record the window created keeps the code it showed while no row holds
// it; a code taken meanwhile gives way to the next one and is reported.
TEST(Database, ACreatedRecordTakesTheCodeShownOrTheNextFree)
{
    // proposed is the code the window showed and code the one the record gets. taken repeats the
    // shown code, padded, when a row already held it; it is empty when the code was kept or was no
    // number at all.
    struct Case {
        const char* name;
        QStringList stored;
        const char* proposed;
        const char* code;
        const char* taken;
    };
    const Case cases[] = {
        {"free", {"0001"}, "0002", "0002", ""},
        {"taken meanwhile", {"0001", "0002"}, "0002", "0003", "0002"},
        {"taken under fewer zeros", {"7"}, "0007", "0008", "0007"},
        {"typed short and free", {"0001"}, "9", "0009", ""},
        {"typed past the highest", {"0001"}, "0500", "0500", ""},
        {"empty", {"0041"}, "", "0042", ""},
        {"not a number", {"0041"}, "12a", "0042", ""},
    };
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    for (const Case& c : cases) {
        db.exec(QStringLiteral("DELETE FROM moda"));
        for (const QString& code : c.stored) insertRow(db, QStringLiteral("moda"), {{QStringLiteral("m1"), code}});
        // takeCode() works only inside a transaction, as the last check of this test shows.
        db.begin();
        // Codes are compared as numbers and padded to the width. With "7" stored, a proposed
        // "0007" counts as held, so the record gets 0008 and 0007 is reported. A free "9" becomes
        // 0009, and a free "0500" is kept although the next code would be 0002.
        const SavedRecord got = db.takeCode(QStringLiteral("moda"), QStringLiteral("m1"), QString::fromLatin1(c.proposed), 4);
        // Ends the transaction, so that the next case can begin its own.
        db.rollback();
        EXPECT_EQ(got.code, QString::fromLatin1(c.code)) << c.name;
        EXPECT_EQ(got.shownCodeTaken, QString::fromLatin1(c.taken)) << c.name;
    }
    // Read before the write lock, a code could go to two savers.
    EXPECT_THROW(db.takeCode(QStringLiteral("moda"), QStringLiteral("m1"), QStringLiteral("0001"), 4), DbError);
}

TEST(Database, TheNumberingReadsTheLastIndexEntryNotEveryRow)
{
    // Every numbered table laid by the set-up tool carries the index, and the
    // highest code must come from its last entry (the program starts at the
    // end and stops), or each receipt would read a million codes.
    TestFolder f;
    struct Numbered {
        const char* file;
        const char* table;
        const char* column;
    };
    const Numbered numbered[] = {{"CAIXA1.Mdb", "CADA", "CODIGO"}, {"Caixa.Mdb", "CADA", "codigo"},
                                 {"RECI.Mdb", "RECI", "CODIGO"},   {"Pagar.mdb", "CADA", "CODIGO"},
                                 {"Contas.Mdb", "CADA", "CODIGO"}, {"C20.Mdb", "C20", "CODIGO"},
                                 {"movi.MDB", "movi", "cd"},       {"AGENDA.Mdb", "AGENDA", "CODIGO"}};
    for (const auto& n : numbered) {
        const Connection db = f.open(QString::fromLatin1(n.file));
        // EXPLAIN gives the program SQLite would run, one instruction to a row with its name in
        // column 1, without running the query itself.
        Rows rows = db.query(QStringLiteral("EXPLAIN ")
                             + numberingQuery(QString::fromLatin1(n.table), QString::fromLatin1(n.column)));
        QStringList program;
        while (rows.next()) program << rows.text(1);
        // Last places the cursor on the final entry, while Rewind starts from the first and would
        // mean walking through all of them. Looking at the program instead of the time taken gives
        // an answer even on tables with few rows or none.
        EXPECT_TRUE(program.contains(QLatin1String("Last")) && !program.contains(QLatin1String("Rewind")))
            << n.file << ": " << program.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(Database, TextComparisonsIgnoreCaseButNotAccents)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("grupo.mdb"));
    for (const char* s : {"AÇÃO", "AZUL", "ÁGUA", "abc", "Natação", "NATAÇÃO"})
        insertRow(db, QStringLiteral("A1"), {{QStringLiteral("A1"), QString::fromUtf8(s)}});
    // Equality folds the case of accented letters too, so "ação" finds "AÇÃO", but c and ç, a and
    // ã stay different letters and "acao" finds nothing.
    EXPECT_EQ(column(db, QStringLiteral("SELECT A1 FROM A1 WHERE A1 = ?"), {QStringLiteral("ação")}),
              QStringList{QStringLiteral("AÇÃO")});
    EXPECT_TRUE(column(db, QStringLiteral("SELECT A1 FROM A1 WHERE A1 = ?"), {QStringLiteral("acao")}).isEmpty());
    // Á is placed among the A's, so the second letters decide: b, g, z. By plain bytes the order
    // would be AZUL, abc, ÁGUA.
    const QStringList ordered = column(db, QStringLiteral("SELECT A1 FROM A1 WHERE A1 IN ('AZUL', 'ÁGUA', 'abc') ORDER BY A1"));
    EXPECT_EQ(ordered, (QStringList{QStringLiteral("abc"), QStringLiteral("ÁGUA"), QStringLiteral("AZUL")}));
    // Grouping follows the same comparison as equality: "Natação" and "NATAÇÃO" are both found and
    // fall into a single group.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT A1 FROM A1 WHERE A1 = ? GROUP BY A1)"),
                        {QStringLiteral("natação")})
                  .toInt(),
              1);
}

// SQLite's built-in LIKE folds the case of ASCII letters only, so "joão%" would miss "JOÃO DA
// SILVA". These cases pin down what the data layer must give in its place.
TEST(Database, LikeDisregardsLetterCaseInEveryAlphabet)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("PRO.Mdb"));
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // The pieces between % must come in order, and the last must end the text: "aXbYc" fits
    // "a%b%c" and "aXcYb" doesn't. An underscore takes one whole character, so "a_a%" fits "AÇAÍ"
    // although Ç is two bytes in UTF-8.
    const Case cases[] = {
        {"JOÃO DA SILVA", "joão%", true},     {"JOÃO DA SILVA", "%silva", true},
        {"JOÃO DA SILVA", "%ão da%", true},   {"JOÃO DA SILVA", "joao%", false},  // accents count
        {"JOÃO DA SILVA", "_OÃO%", true},     {"JOÃO DA SILVA", "joão", false},   // the whole text
        {"ÁGUA", "água", true},               {"", "%", true},
        {"aXbYc", "a%b%c", true},             {"aXcYb", "a%b%c", false},
        {"50% OFF", "50%", true},             {"AÇAÍ", "a_a%", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT ? LIKE ?"), {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)})
                      .toInt(),
                  c.matches ? 1 : 0)
            << c.text << " LIKE " << c.pattern;

    // An escaped wildcard is a plain character; NULL matches nothing.
    const QString escaped = QStringLiteral("SELECT ? LIKE 'kv\\_%' ESCAPE '\\'");
    // The doubled backslashes of the C++ text reach SQL as one. The escaped underscore then stands
    // only for itself: KV_META fits, while KVXMETA, which a bare underscore would let through,
    // doesn't.
    EXPECT_EQ(db.scalar(escaped, {QStringLiteral("KV_META")}).toInt(), 1);
    EXPECT_EQ(db.scalar(escaped, {QStringLiteral("KVXMETA")}).toInt(), 0);
    // The answer is NULL and not 0, so scalar() gives an invalid value; in a WHERE clause either
    // one leaves the row out.
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT NULL LIKE '%'")).isValid());

    // A search by name over a column.
    for (const char* name : {"JOÃO DA SILVA", "MARIA JOÃOZINHA", "PEDRO"})
        insertRow(db, QStringLiteral("PRO"), {{QStringLiteral("p2"), QString::fromUtf8(name)}});
    EXPECT_EQ(column(db, QStringLiteral("SELECT p2 FROM PRO WHERE p2 LIKE ? ORDER BY p2"), {QStringLiteral("%joão%")}),
              (QStringList{QStringLiteral("JOÃO DA SILVA"), QStringLiteral("MARIA JOÃOZINHA")}));
}

// Qt keeps its named connections in one list for the whole program, and an open that fails must
// take its own name out again. Otherwise each failed try would leave one more entry there.
TEST(Database, FailedOpensLeaveNoConnectionBehind)
{
    TestFolder f;
    // 30 characters repeated 40 times make 1200 bytes, more than SQLite's header of 100, so the
    // file is refused for what it holds and not for being too short.
    f.writeText(QStringLiteral("LIXO.Mdb"), QByteArray("isto nao e um arquivo de dados").repeated(40));
    const QStringList before = QSqlDatabase::connectionNames();
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("LIXO.Mdb")), DbError) << "no data file";
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("000000")), DbError);
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("XYZ.Mdb")), DbError);
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);

    // A file refused by its password stays out of reach of the connection.
    Connection db = f.open(QStringLiteral("MODA.Mdb"));
    // The failed attach must leave no schema s behind: the query on it has to fail, and the same
    // name has to be free for the attach with the right password.
    EXPECT_THROW(db.attach(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("s"), QStringLiteral("000000")), DbError);
    EXPECT_THROW(db.query(QStringLiteral("SELECT * FROM s.CDSEN")), DbError);
    db.attach(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("s"), QStringLiteral("529306"));
    EXPECT_TRUE(db.query(QStringLiteral("SELECT * FROM s.CDSEN")).next());
}

TEST(Database, DatesAreStoredAsDaysAndComparedAsDates)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("CAIXA1.Mdb"));
    insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QStringLiteral("0000001")},
                                       {QStringLiteral("A1"), QStringLiteral("05/12/2026")}});
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.dateText(QStringLiteral("A1")), QStringLiteral("05/12/2026"));
    // BETWEEN includes both ends, so a range up to 5 December counts the row and one up to the 4th
    // doesn't. Read month first, 05/12/2026 would be 12 May and fall into both ranges, so the pair
    // also proves the day-first reading.
    const QString between = QStringLiteral("SELECT count(*) FROM CADA WHERE A1 BETWEEN ? AND ?");
    EXPECT_EQ(db.scalar(between, {QDate(2000, 1, 1), QDate(2026, 12, 5)}).toInt(), 1);
    EXPECT_EQ(db.scalar(between, {QDate(2000, 1, 1), QDate(2026, 12, 4)}).toInt(), 0);
    // An impossible day is refused and nothing is stored.
    EXPECT_THROW(insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QStringLiteral("0000002")},
                                                    {QStringLiteral("A1"), QStringLiteral("31/02/2026")}}),
                 DbError);
    // Still only the first row: the impossible day kept its whole row out, not just that column.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM CADA")).toInt(), 1);
    // Eight digits read day first; an empty date is no date.
    insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QStringLiteral("0000003")},
                                       {QStringLiteral("A1"), QStringLiteral("01022026")},
                                       {QStringLiteral("DP"), QStringLiteral("")}});
    // Stored as the day that sorts and compares as a date; read as the program shows it.
    EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT A1 || '' FROM CADA WHERE CODIGO = '0000003'")),
              QStringLiteral("2026-02-01"));
    // A1 alone is recognised as a date column and shown day first. Joined to an empty text, as
    // above, it is an expression without a declared type and comes back as it is stored.
    EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT A1 FROM CADA WHERE CODIGO = '0000003'")),
              QStringLiteral("01/02/2026"));
    EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT DP FROM CADA WHERE CODIGO = '0000003'")),
              QStringLiteral("<null>"));
}

// A field that is given is stored as text even when its QString is null; NULL is left to columns
// that were not among the fields. Since text() gives an empty string for NULL as well, only
// isNull() tells the two apart.
TEST(Database, EmptyTextAndNullStayDistinct)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    kClassNames.saveRow(db, QStringLiteral("0001"), {{QStringLiteral("m2"), QString()}, {QStringLiteral("m3"), QStringLiteral("")}});
    Rows rows = db.query(QStringLiteral("SELECT * FROM moda"));
    ASSERT_TRUE(rows.next());
    EXPECT_FALSE(rows.isNull(QStringLiteral("m2")));  // set from an empty control: ""
    EXPECT_FALSE(rows.isNull(QStringLiteral("m3")));
    EXPECT_TRUE(rows.isNull(QStringLiteral("m4")));   // never set
    EXPECT_EQ(rows.text(QStringLiteral("m4")), QString());
}

// Rows read the statement themselves rather than through the driver's
// copies: every kind of stored value must read as the driver gives it.
TEST(Database, RowsReadEveryStoredKindAsTheDriverDoes)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    // One column for each declared type and one, x, with none. SQLite also accepts values that
    // don't match the declared type, and such rows are part of the check.
    db.exec(QStringLiteral("CREATE TABLE kinds (t TEXT, n INTEGER, r REAL, d DATE, m MONEY, b BLOB, x)"));
    // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold: read through one,
    // it would come back ending in 992. '2026-13-40' and '12,50' put text into columns declared as
    // a day and an amount.
    const char* const rows[] = {
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "'', 0, 0.0, '', '', x'', ''",
        "'João D''Ávila', 9007199254740993, -2.5, '2026-02-28', 123456, x'00ff41', 'ção'",
        "'12', '7', '3', '2026-13-40', '12,50', 'blob as text', 4.0",
        "'€ 中', -1, 1e300, 20260228, -5, x'0a', x'41'",
    };
    for (const char* values : rows) db.exec(QStringLiteral("INSERT INTO kinds VALUES (%1)").arg(QLatin1String(values)));

    const QString sql = QStringLiteral("SELECT * FROM kinds ORDER BY rowid");
    // The reference: a connection straight to Qt's SQLite driver on the same file. It has its own
    // name so that it doesn't take the place of Qt's default connection.
    QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("driver-check"));
    plain.setDatabaseName(f.file(QStringLiteral("MODA.Mdb")));
    ASSERT_TRUE(plain.open());
    QSqlQuery driver(plain);
    driver.setForwardOnly(true);
    ASSERT_TRUE(driver.exec(sql));
    Rows read = db.query(sql);
    int row = 0;
    while (driver.next()) {
        ASSERT_TRUE(read.next()) << "row " << row;
        for (int c = 0; c < read.columnCount(); ++c) {
            const QVariant want = driver.value(c), got = read.value(c);
            // The type is checked on its own because QVariant's equality converts between numbers:
            // a whole 7 and a floating 7.0 compare as equal.
            EXPECT_EQ(got.metaType(), want.metaType()) << "row " << row << " column " << c;
            EXPECT_EQ(got.isNull(), want.isNull()) << "row " << row << " column " << c;
            EXPECT_EQ(got, want) << "row " << row << " column " << c;
            EXPECT_EQ(read.isNull(c), want.isNull()) << "row " << row << " column " << c;
        }
        ++row;
    }
    // The loop follows the driver, so this count shows that the reference itself gave every row; a
    // Rows that ended early would have failed inside the loop.
    EXPECT_EQ(row, int(std::size(rows)));
    // A finished statement stays finished: stepping it again would run it anew.
    EXPECT_FALSE(read.next());
    EXPECT_FALSE(read.next());
    // Qt wants the query and the connection object let go, in this order, before removeDatabase();
    // with either still alive it warns that the connection is in use.
    driver = QSqlQuery();
    plain = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("driver-check"));

    // The quick reads by position agree with the general ones, on every kind
    // and on a text met again (the second pass) as on one met first.
    Rows twice = db.query(QStringLiteral("SELECT * FROM kinds UNION ALL SELECT * FROM kinds"));
    // The table is joined to itself, so each of its rows comes round a second time within one Rows
    // object.
    for (row = 0; twice.next(); ++row) {
        for (int c = 0; c < twice.columnCount(); ++c) {
            const QVariant v = twice.value(c);
            EXPECT_EQ(twice.sharedText(c), twice.text(c)) << "row " << row << " column " << c;
            // The reference is the value's text read as an ISO day, so for text that is no day,
            // such as '2026-13-40', date() has to give whatever dates::fromIso() gives.
            EXPECT_EQ(twice.date(c), dates::fromIso(v.toString())) << "row " << row << " column " << c;
            EXPECT_EQ(twice.integer(c), v.toLongLong()) << "row " << row << " column " << c;
        }
    }
    // Five rows read twice make ten. Without the count, a read that stopped early would pass with
    // fewer comparisons.
    EXPECT_EQ(row, 2 * int(std::size(rows)));
}

// 10000 rows hold 6000 different texts: rows 0 to 5999 are all new, and rows 6000 to 9999 repeat
// the first 4000, so row 7000 must read "palavra 1000". A store of shared texts that fills up or
// mixes up its entries would give a wrong word somewhere.
TEST(Database, SharedTextsStayRightPastTheTextsKept)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    db.exec(QStringLiteral("CREATE TABLE words (t TEXT)"));
    // The recursion starts at 0 and adds a number while the last one is below 9999, which makes 0
    // to 9999.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                           "INSERT INTO words SELECT 'palavra ' || (i % 6000) FROM n"));
    Rows rows = db.query(QStringLiteral("SELECT t FROM words ORDER BY rowid"));
    int row = 0;
    // An ASSERT, so that a mistake stops at the first wrong row instead of being reported
    // thousands of times.
    for (; rows.next(); ++row) ASSERT_EQ(rows.sharedText(0), QStringLiteral("palavra %1").arg(row % 6000)) << row;
    EXPECT_EQ(row, 10000);
}

// saveRow() answers true when it added a row and false when it changed the one already under that
// key. At the end a single row holding "JUDÔ" shows that the second save added nothing and that
// the refused ones left the earlier value alone.
TEST(Database, SaveAddsOnceThenChangesTheSameRow)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("MODA.Mdb"));
    EXPECT_TRUE(kClassNames.saveRow(db, QStringLiteral("0001"), {{QStringLiteral("m2"), QStringLiteral("NATAÇÃO")}}));
    EXPECT_FALSE(kClassNames.saveRow(db, QStringLiteral("0001"), {{QStringLiteral("m2"), QStringLiteral("JUDÔ")}}));
    // A column the record table does not map is refused, nothing written.
    EXPECT_THROW(kClassNames.saveRow(db, QStringLiteral("0001"), {{QStringLiteral("m5"), QStringLiteral("07:00")}}), DbError);
    EXPECT_THROW(kClassNames.insertRow(db, {{QStringLiteral("m5"), QStringLiteral("07:00")}}), DbError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM moda")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT m2 FROM moda")).toString(), QStringLiteral("JUDÔ"));
}

// Values are bound and not written into the SQL, so neither kind of quote needs doubling. The
// search uses the name in lower case and must bring back the stored spelling; the delete must
// report exactly one row.
TEST(Database, QuotesInNamesAreStoredFoundAndDeleted)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("PRO.Mdb"));
    const QStringList names{QStringLiteral("D'ÁVILA"), QStringLiteral("ACME \"NOVA\"")};
    for (int i = 0; i < names.size(); ++i)
        kPersonNames.saveRow(db, QStringLiteral("000%1").arg(i + 1), {{QStringLiteral("p2"), names[i]}});
    for (const QString& name : names) {
        EXPECT_EQ(column(db, QStringLiteral("SELECT p2 FROM PRO WHERE p2 = ?"), {name.toLower()}), QStringList{name});
        EXPECT_EQ(db.exec(QStringLiteral("DELETE FROM PRO WHERE p2 = ?"), {name}), 1);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PRO")).toInt(), 0);
}

TEST(Database, AmountsAreStoredInCents)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("Caixa.Mdb"));
    insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("codigo"), QStringLiteral("0000001")},
                                       {QStringLiteral("A5"), QStringLiteral("1.234,56")}});
    insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("codigo"), QStringLiteral("0000002")},
                                       {QStringLiteral("A5"), QVariant::fromValue(Money::fromCents(44))}});
    // "1.234,56" has a point for thousands and a comma before the cents, so it is stored as
    // 123456; with the 44 cents of the second row the sum is 123500. Whole cents let SQL add up
    // amounts without rounding.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT sum(A5) FROM CADA")).toLongLong(), 123500);
    Rows shown = db.query(QStringLiteral("SELECT A5 FROM CADA ORDER BY codigo"));
    ASSERT_TRUE(shown.next());
    // Read from its own column, the amount is shown in the form it was typed in, while the sum
    // above is an expression and gives the bare cents.
    EXPECT_EQ(shown.text(QStringLiteral("A5")), QStringLiteral("1.234,56"));
    EXPECT_EQ(shown.money(QStringLiteral("A5")).cents(), 123456);
    EXPECT_THROW(insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("A5"), QStringLiteral("12,3,4")}}), DbError);
}

// A typed amount past the limit is refused, never with its column's code in
// front of a person; a sum past it (a total) is stored exactly; a sum past
// 64 bits is never stored.
TEST(Database, AmountsBeyondTheLimitAreRefusedAndOverflowsNeverStored)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("Caixa.Mdb"));
    struct Case {
        QVariant amount;
        QString outcome;  // the cents stored, or the refusal
    };
    // Money::max() is 9999999999 cents. Twice that, 19999999998, passes as a calculated total,
    // while a typed amount one cent above the limit is refused. The last case adds a cent to the
    // largest 64-bit number: it must be refused and not wrap round to a negative amount, and
    // having no typed text, its message quotes none.
    const QList<Case> cases{
        {QStringLiteral("99.999.999,99"), QStringLiteral("9999999999")},
        {QVariant::fromValue(Money::max() + Money::max()), QStringLiteral("19999999998")},
        {QStringLiteral("100.000.000,00"),
         QStringLiteral("Valor acima do limite de 99.999.999,99: \"100.000.000,00\".")},
        {QVariant::fromValue(Money::fromCents(std::numeric_limits<qint64>::max()) + Money::fromCents(1)),
         QStringLiteral("Valor acima do limite de 99.999.999,99.")},
    };
    for (const Case& c : cases) {
        db.exec(QStringLiteral("DELETE FROM CADA"));
        // outcome serves both endings. No refusal reads like a number of cents, so a case that
        // ends the wrong way fails in whichever branch it reaches.
        try {
            insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("A5"), c.amount}});
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT A5 FROM CADA")).toString(), c.outcome);
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.outcome);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM CADA")).toInt(), 0);
        }
    }
}

// A refused value is told by the box it was typed into, when the window
// names its boxes; otherwise plainly, and never by a column's code.
TEST(Database, ARefusedValueIsToldByTheCaptionOfItsBox)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("Caixa.Mdb"));
    // The key is "a5" while the insert names "A5", so captions are found in any letter case. The
    // colon and the blank at the end of the caption don't appear in the message, which says
    // [VALOR].
    const FieldCaptions captions{{QStringLiteral("a5"), QStringLiteral("VALOR: ")}};
    const struct {
        const char* column;
        const char* typed;
        const char* plain;
        const char* named;
    } cases[] = {
        {"A5", "100.000.000,00", "Valor acima do limite de 99.999.999,99: \"100.000.000,00\".",
         "O campo [VALOR] tem um valor acima do limite de 99.999.999,99: \"100.000.000,00\"."},
        {"A5", "12,3,4", "Valor inválido: \"12,3,4\".", "O campo [VALOR] tem um valor inválido: \"12,3,4\"."},
        // No caption known for the column: plainly.
        {"A1", "31/02/2026", "Data inválida: \"31/02/2026\".", "Data inválida: \"31/02/2026\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        try {
            insertRow(db, QStringLiteral("CADA"), {{QString::fromLatin1(c.column), QString::fromUtf8(c.typed)}});
            ADD_FAILURE() << "stored";
        } catch (const DbError& e) {
            // The column is kept in the error for the program to use, while message() leaves it
            // out; messageNaming() puts the caption in its place.
            EXPECT_EQ(e.refusedColumn(), QString::fromLatin1(c.column));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.plain));
            EXPECT_EQ(e.messageNaming(captions), QString::fromUtf8(c.named));
        }
    }
    // Any other failure is told as it is.
    const DbError other(QStringLiteral("O arquivo falta."));
    EXPECT_EQ(other.messageNaming(captions), QStringLiteral("O arquivo falta."));
}

// Rows added through the prepared statement must be stored exactly as insert()
// stores them: days and amounts converted, empty and NULL kept apart.
TEST(Database, PreparedInsertsStoreWhatInsertStores)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("Caixa.Mdb"));
    const QStringList columns{QStringLiteral("A1"), QStringLiteral("A5"), QStringLiteral("A2")};
    // Each list follows the order of columns: a day, an amount, a text. Between them they bring
    // typed text, ready values, a blank, empty strings and NULL to the converted columns.
    const QList<QVariantList> cases{
        {QStringLiteral("12/03/2026"), QStringLiteral("1.234,56"), QStringLiteral("ção")},
        {QDate(2026, 12, 31), QVariant::fromValue(Money::fromCents(-44)), QString()},
        {QStringLiteral(" "), QStringLiteral(""), QVariant()},
        {QVariant(), QVariant(), QStringLiteral("O'BRIEN")},
        {QStringLiteral("02/01/2026"), QStringLiteral("7"), QVariant(12)},
    };
    // codigo comes first here, so each row added below puts its code in front of the three values
    // of its case. The statement takes values by position, and a different order would put them
    // into the wrong columns.
    RowInserter add = db.inserter(QStringLiteral("CADA"), QStringList{QStringLiteral("codigo")} + columns);
    for (int i = 0; i < cases.size(); ++i) {
        Fields fields{{QStringLiteral("codigo"), QStringLiteral("by-insert-%1").arg(i)}};
        for (int c = 0; c < columns.size(); ++c) fields.append({columns[c], cases[i][c]});
        // Each case is stored twice in the same table, as by-insert-i and by-inserter-i, so that
        // the pair can be compared afterwards.
        insertRow(db, QStringLiteral("CADA"), fields);
        add.add(QVariantList{QStringLiteral("by-inserter-%1").arg(i)} + cases[i]);
    }
    // quote() tells NULL from '' and typeof() tells a number from the same digits as text. quote()
    // also turns NULL into a word; a bare NULL would make the whole joined text NULL, and two rows
    // that differ could look alike.
    const QString stored = QStringLiteral(
        "SELECT quote(A1) || typeof(A1) || '|' || quote(A5) || typeof(A5) || '|' || quote(A2) || typeof(A2) FROM CADA "
        "WHERE codigo = ?");
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(db.scalar(stored, {QStringLiteral("by-inserter-%1").arg(i)}).toString(),
                  db.scalar(stored, {QStringLiteral("by-insert-%1").arg(i)}).toString())
            << i;
    // Refused like insert(): a day that is none, too few values, a day into a text column.
    EXPECT_THROW(add.add({QStringLiteral("x"), QStringLiteral("31/02/2026"), QVariant(), QVariant()}), DbError);
    EXPECT_THROW(add.add({QStringLiteral("x"), QVariant()}), DbError);
    // The last column, A2, holds text, so a day is refused there instead of being stored as text.
    EXPECT_THROW(add.add({QStringLiteral("x"), QVariant(), QVariant(), QDate(2026, 1, 1)}), DbError);
    // An unknown column is refused when the inserter is made, before any row is given to it.
    EXPECT_THROW(db.inserter(QStringLiteral("CADA"), {QStringLiteral("nada")}), DbError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM CADA WHERE codigo = 'x'")).toInt(), 0);
    // Still usable after a refused row.
    add.add({QStringLiteral("y"), QVariant(), QVariant(), QStringLiteral("ok")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT A2 FROM CADA WHERE codigo = 'y'")).toString(), QStringLiteral("ok"));
}

// The first unit writes one file, is refused by the other and goes away without commit(), so the
// row already written must vanish too and both files count 0. The second unit does both inserts
// and commits, and both files count 1.
TEST(UnitOfWork, WritesSeveralFilesAllOrNothing)
{
    TestFolder f;
    {
        UnitOfWork work(f.data(), QStringList{QStringLiteral("CAIXA1.Mdb"), QStringLiteral("Caixa.Mdb")});
        // Both files have a table CADA, so its name alone wouldn't say which is meant;
        // work.table() gives it as it is known for that file within the unit.
        insertRow(work.db(), work.table(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("CADA")),
                         {{QStringLiteral("CODIGO"), QStringLiteral("0000001")}});
        // The exception is caught right here, so it is the missing commit() that undoes the work
        // and not an error passing through the unit.
        EXPECT_THROW(insertRow(work.db(), work.table(QStringLiteral("Caixa.Mdb"), QStringLiteral("CADA")),
                                      {{QStringLiteral("nothere"), QStringLiteral("x")}}),
                     DbError);
    }  // not committed: rolled back
    EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("0"));
    EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("0"));
    {
        UnitOfWork work(f.data(), QStringList{QStringLiteral("CAIXA1.Mdb"), QStringLiteral("Caixa.Mdb")});
        insertRow(work.db(), work.table(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("CADA")),
                         {{QStringLiteral("CODIGO"), QStringLiteral("0000001")}});
        insertRow(work.db(), work.table(QStringLiteral("Caixa.Mdb"), QStringLiteral("CADA")),
                         {{QStringLiteral("codigo"), QStringLiteral("0000001")}});
        work.commit();
    }
    EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("1"));
    EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("1"));
}

// However an operation reads its files, a committed write is on the disk
// before the commit returns, for the file opened and the files attached.
TEST(Database, EveryWayOfReadingKeepsCommitsSafeFromAPowerCut)
{
    TestFolder f;
    for (const FileReads reads : {FileReads::Wide, FileReads::FewRows}) {
        Connection db = Connection::open(f.data(), QStringLiteral("CAIXA1.Mdb"), {}, reads);
        db.attach(f.data(), QStringLiteral("Caixa.Mdb"), QStringLiteral("f1"));
        for (const QString& schema : {QStringLiteral("main"), QStringLiteral("f1")}) {
            // Reads one setting of one file: main is the file opened and f1 the attached one.
            // SQLite keeps these settings for each file apart, so a right answer for main says
            // nothing about f1.
            const auto setting = [&](const char* pragma) {
                return db.scalar(QStringLiteral("PRAGMA %1.%2").arg(schema, QLatin1String(pragma))).toString();
            };
            // 2 is FULL in SQLite's terms: the data is forced to the disk before the commit
            // returns.
            EXPECT_EQ(setting("synchronous"), QStringLiteral("2")) << schema.toStdString() << int(reads);
            // With a rollback journal SQLite can commit several attached files as one. In
            // write-ahead mode each file would be whole by itself, but a power cut could leave one
            // committed and the other not.
            EXPECT_EQ(setting("journal_mode"), QStringLiteral("delete")) << schema.toStdString() << int(reads);
        }
        db.begin();
        insertRow(db, QStringLiteral("f1.CADA"), {{QStringLiteral("CODIGO"), QStringLiteral("0000001")}});
        db.commit();
    }
    // One row from each of the two ways of reading, so neither pass lost its commit.
    EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("2"));
}

TEST(Database, RowsKeepTheirFileOpenAfterTheConnectionIsGone)
{
    TestFolder f;
    f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1) VALUES ('0001')"));
    // The connection is a temporary that is gone at the end of this statement, so Rows itself has
    // to keep alive what it reads from. Otherwise next() would step a statement whose file is
    // closed.
    Rows rows = f.open(QStringLiteral("MODA.Mdb")).query(QStringLiteral("SELECT m1 FROM moda"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(0), QStringLiteral("0001"));
}

}  // namespace

namespace {

// A day or an amount never lands in a text column as text that SQL would then
// compare or sum as text; the column kind decides, and the message names it.
TEST(Database, ADayOrAnAmountIsRefusedByATextColumn)
{
    TestFolder f;
    const Connection visitors = f.open(QStringLiteral("VISI.Mdb"));
    const Connection cash = f.open(QStringLiteral("Caixa.Mdb"));
    struct Case {
        // A reference, so a case mustn't outlive the connections opened above.
        const Connection& db;
        const char* table;
        const char* column;
        QVariant value;
        bool refused;
    };
    // p7 and A6 hold text, data a day and A5 an amount. The same day is refused by p7 and taken by
    // data, and the same 100 cents refused by A6 and taken by A5, while a day already written as
    // text goes into p7 like any other text.
    const Case cases[] = {
        {visitors, "PRO", "p7", QDate(2026, 1, 15), true},
        {visitors, "PRO", "p7", QVariant::fromValue(Money::fromCents(100)), true},
        {visitors, "PRO", "p7", QStringLiteral("15/01/2026"), false},
        {visitors, "PRO", "data", QDate(2026, 1, 15), false},
        {cash, "CADA", "A6", QVariant::fromValue(Money::fromCents(100)), true},
        {cash, "CADA", "A5", QVariant::fromValue(Money::fromCents(100)), false},
    };
    for (const Case& c : cases) {
        const QString what = QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.column));
        try {
            insertRow(c.db, QLatin1String(c.table), {{QLatin1String(c.column), c.value}});
            EXPECT_FALSE(c.refused) << what.toStdString() << " took it";
        } catch (const DbError& e) {
            EXPECT_TRUE(c.refused) << what.toStdString() << ": " << e.message().toStdString();
            // Here the message does name the column, unlike that of a mistyped value: the value is
            // of the wrong kind for the column, whatever a person typed.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.column))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(visitors.scalar(QStringLiteral("SELECT data FROM PRO WHERE data IS NOT NULL")).toString(),
              QStringLiteral("2026-01-15"));
    // Of the four cases on this table two are stored and two refused; of the two on the cash
    // table, one. A refused insert that still left a row would raise these counts.
    EXPECT_EQ(visitors.scalar(QStringLiteral("SELECT count(*) FROM PRO")).toInt(), 2);
    EXPECT_EQ(cash.scalar(QStringLiteral("SELECT count(*) FROM CADA")).toInt(), 1);
}

// The declared type is read in any letter case, and words may follow INTEGER. A type that isn't
// recognised counts as Text, and so does none at all, so such a column refuses days and amounts
// instead of storing them unconverted.
TEST(Database, OneRuleReadsTheKindOfADeclaredType)
{
    const std::pair<const char*, ColumnKind> cases[] = {
        {"DATE", ColumnKind::Date},      {"date", ColumnKind::Date},   {"MONEY", ColumnKind::Money},
        {"INTEGER", ColumnKind::Integer}, {"INTEGER PRIMARY KEY AUTOINCREMENT", ColumnKind::Integer},
        {"TEXT COLLATE KVTEXT", ColumnKind::Text}, {"", ColumnKind::Text}, {"VARCHAR(10)", ColumnKind::Text},
    };
    for (const auto& [declared, kind] : cases) EXPECT_EQ(columnKindOf(QLatin1String(declared)), kind) << declared;
    // The way back: the type declaredTypeOf() gives for a kind must be read as that same kind, or
    // a table created with it would convert its values wrongly. A kind added to ColumnKind has to
    // be added to this list to be covered.
    for (ColumnKind k : {ColumnKind::Text, ColumnKind::Date, ColumnKind::Money, ColumnKind::Integer})
        EXPECT_EQ(columnKindOf(declaredTypeOf(k)), k);
}

}  // namespace
