/*
 * Checks that a column map carries records between structs and SQLite rows without loss, and which
 * rows each kind of write reaches. FieldColumn arrays tie column names to struct members, and a
 * RecordTable adds the file, the table and the key that picks rows. The maps are constants that
 * take a connection with each call, so tests share them while the fixture gives each test its own
 * folder and table T. Tables N and P are created by the tests that use them, before their maps are
 * called.
 */
#include "data/RecordTable.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

enum class Standing { Active, Quit };

QString wordOf(Standing s)
{
    return s == Standing::Quit ? QStringLiteral("DESISTENTE") : QStringLiteral("ATIVO");
}

// Any word but DESISTENTE, an empty one included, reads as Active. The two functions undo each
// other for both values, which a round trip through the column depends on.
Standing standingOf(const QString& word)
{
    return word == QLatin1String("DESISTENTE") ? Standing::Quit : Standing::Active;
}

// Holds one member for each kind of field the map handles. The defaults matter: a Row with only
// its code set is the test's record of empty values.
struct Row {
    QString code;
    QString month;
    QDate day;
    Money amount;
    // Optional, so that nothing paid (NULL) stays distinct from a payment of zero.
    std::optional<Money> paid;
    qint64 count = 0;
    int visits = 0;
    bool blocked = false;
    Standing standing = Standing::Active;
    QDate typedDay;      // kept as typed, in a text column
    Money typedAmount;   // the same

    // Compares every member, so a field the map loses or alters makes the round trip fail.
    bool operator==(const Row&) const = default;
};

// The member's type decides how a value is stored, and Kept::AsShown overrides that: day and
// typedDay are both QDate, but D1 holds 2026-03-31 and D2 holds 05/01/2026. wordsColumn stores an
// enum through its pair of functions.
const FieldColumn<Row> kRowColumns[] = {
    {"K1", &Row::code},     {"K2", &Row::month},  {"D1", &Row::day},       {"V1", &Row::amount},
    {"V2", &Row::paid},     {"N1", &Row::count},  {"N2", &Row::visits},    {"B1", &Row::blocked},
    wordsColumn<&Row::standing, wordOf, standingOf>("S1"),
    {"D2", &Row::typedDay, Kept::AsShown},  {"V3", &Row::typedAmount, Kept::AsShown},
};
// Both maps read the same table and differ only in the key. To this one, two months of the same
// code are one key held twice; to the next they are two records.
const RecordTable<Row> kRows("T.Mdb", "T", kRowColumns, {&Row::code});
const RecordTable<Row> kRowsByMonth("T.Mdb", "T", kRowColumns, {&Row::code, &Row::month});

class RecordTableTest : public ::testing::Test {
protected:
    RecordTableTest() : folder(TestFolder::Empty{})
    {
        // SQLite takes a file of zero length as an empty database, so the table can be created in
        // it.
        folder.writeText(QStringLiteral("T.Mdb"), {});
        // T has no primary key or unique index; tests can therefore store the same key more than
        // once.
        folder.exec(QStringLiteral("T.Mdb"),
                    QStringLiteral("CREATE TABLE T (K1 TEXT, K2 TEXT, D1 DATE, V1 MONEY, V2 MONEY, N1 INTEGER, "
                                   "N2 INTEGER, B1 INTEGER, S1 TEXT, D2 TEXT, V3 TEXT)"));
    }
    Connection db() const { return folder.open(QStringLiteral("T.Mdb")); }

    TestFolder folder;
};

// The values are picked to show losses: 9000000000 does not fit in 32 bits, the payment is zero
// rather than none, and 123450 cents shows as 1.234,50 with both separators.
Row full()
{
    return {QStringLiteral("001"), QStringLiteral("01"), QDate(2026, 3, 31), Money::fromCents(12345),
            Money::fromCents(0), 9000000000LL, 7, true, Standing::Quit, QDate(2026, 1, 5), Money::fromCents(123450)};
}

TEST_F(RecordTableTest, EveryKindOfFieldComesBackAsWritten)
{
    Row empty;
    empty.code = QStringLiteral("002");
    for (const Row& r : {full(), empty}) {
        SCOPED_TRACE(r.code.toStdString());
        // save answers true when it had to add the row, and false when it changed one already
        // there.
        EXPECT_TRUE(kRows.save(db(), r));
        EXPECT_EQ(kRows.find(db(), {r.code}), r);
    }
    // Stored so SQL compares them: a day as ISO, an amount in cents, none as
    // NULL; a text column keeps them as typed.
    EXPECT_EQ(folder.value(QStringLiteral("T.Mdb"),
                           QStringLiteral("SELECT D1 || '|' || V1 || '|' || S1 || '|' || D2 || '|' || V3 FROM T WHERE K1 = '001'")),
              QStringLiteral("2026-03-31|12345|DESISTENTE|05/01/2026|1.234,50"));
    EXPECT_EQ(folder.value(QStringLiteral("T.Mdb"),
                           QStringLiteral("SELECT count(*) FROM T WHERE K1 = '002' AND D1 IS NULL AND V2 IS NULL")),
              QStringLiteral("1"));
}

TEST_F(RecordTableTest, AKeyHeldTwiceIsReadAndChangedInItsFirstRowAndDeletedWhole)
{
    Row first = full();
    Row copy = full();
    copy.amount = Money::fromCents(1);
    // insert does not look for the key first, as save does, so both rows go in.
    kRows.insert(db(), first);
    kRows.insert(db(), copy);
    EXPECT_EQ(kRows.find(db(), {first.code})->amount, first.amount);

    first.visits = 8;
    // Only the first row takes visits = 8; the second keeps its own amount of 1 cent.
    EXPECT_FALSE(kRows.save(db(), first));
    const QList<Row> stored = kRows.all(db());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], first);
    EXPECT_EQ(stored[1], copy);

    // Unlike save, remove takes every row of the key and answers how many went.
    EXPECT_EQ(kRows.remove(db(), {first.code}), 2);
    EXPECT_FALSE(kRows.find(db(), {first.code}));
    // update never adds a row: with the key gone it answers false.
    EXPECT_FALSE(kRows.update(db(), first));
}

TEST_F(RecordTableTest, AKeyOfTwoColumnsTellsItsRowsApart)
{
    Row march = full();
    Row april = full();
    april.month = QStringLiteral("02");
    april.amount = Money::fromCents(500);
    EXPECT_TRUE(kRowsByMonth.save(db(), march));
    // The code is the same as March's but the month is not, so this is a new row; the save after
    // it finds that row and changes it.
    EXPECT_TRUE(kRowsByMonth.save(db(), april));
    april.amount = Money::fromCents(600);
    EXPECT_FALSE(kRowsByMonth.save(db(), april));
    EXPECT_EQ(kRowsByMonth.find(db(), {march.code, march.month}), march);
    EXPECT_EQ(kRowsByMonth.find(db(), {april.code, april.month}), april);
    EXPECT_EQ(kRowsByMonth.remove(db(), {april.code, april.month}), 1);
    // Read through the other map, which shows the whole table: removing April left March alone.
    EXPECT_EQ(kRows.all(db()), QList<Row>{march});
}

TEST_F(RecordTableTest, ARecordWrittenInAUnitOfWorkReachesTheFileOfItsAlias)
{
    folder.writeText(QStringLiteral("Lead.Mdb"), {});
    folder.exec(QStringLiteral("Lead.Mdb"), QStringLiteral("CREATE TABLE L (X TEXT)"));
    {
        // T.Mdb comes second on purpose, so its table is not in the leading file and save has to
        // be given the name that work.table() supplies.
        UnitOfWork work(folder.data(), QStringList{QStringLiteral("Lead.Mdb"), QStringLiteral("T.Mdb")});
        kRows.save(work.db(), full(), work.table(QStringLiteral("T.Mdb"), kRows.table()));
        work.commit();
    }
    // Read through the folder's connection and not the unit's, so the row must have reached T.Mdb
    // itself.
    EXPECT_EQ(kRows.all(db()), QList<Row>{full()});
}

TEST_F(RecordTableTest, ALoadedRecordIsRecheckedOverItsMappedColumns)
{
    kRows.insert(db(), full());
    const auto loaded = kRows.load(db(), {full().code});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->record, full());
    // With nothing changed since the load, the recheck answers Saved.
    EXPECT_EQ(loaded->row.recheck(db()), SaveOutcome::Saved);
    // Changes the row behind the map's back, from DESISTENTE to ATIVO; the loaded row still
    // remembers the old word.
    folder.exec(QStringLiteral("T.Mdb"), QStringLiteral("UPDATE T SET S1 = 'ATIVO'"));
    EXPECT_EQ(loaded->row.recheck(db()), SaveOutcome::ChangedElsewhere);
    EXPECT_FALSE(kRows.load(db(), {QStringLiteral("999")}));
}

struct Note {
    qint64 number = 0;
    QString text;
    bool operator==(const Note&) const = default;
};
// With Kept::ByFile the number is read from the file but not written on insert; insert returns the
// number the file gave.
const FieldColumn<Note> kNoteColumns[] = {{"CD", &Note::number, Kept::ByFile}, {"A13", &Note::text}};
const RecordTable<Note> kNotes("T.Mdb", "N", kNoteColumns, {&Note::number});

TEST_F(RecordTableTest, AColumnTheFileNumbersIsLeftToTheFile)
{
    folder.exec(QStringLiteral("T.Mdb"), QStringLiteral("CREATE TABLE N (CD INTEGER PRIMARY KEY AUTOINCREMENT, A13 TEXT)"));
    const qint64 first = kNotes.insert(db(), {0, QStringLiteral("um")});
    // Passes a number already in use. Were it written, the primary key would clash; it is ignored
    // and the row gets a new one.
    const qint64 second = kNotes.insert(db(), {first, QStringLiteral("dois")});
    EXPECT_NE(first, second);
    EXPECT_EQ(kNotes.find(db(), {second}), (Note{second, QStringLiteral("dois")}));
}

// A column that disregards letter case, as the name columns of the desk's files do.
void layNotes(const TestFolder& folder)
{
    // NOCASE makes a plain = in SQL match "Ana" with "ANA", so guards and exact deletes must
    // compare more strictly than the column does.
    folder.exec(QStringLiteral("T.Mdb"), QStringLiteral("CREATE TABLE N (CD INTEGER PRIMARY KEY, A13 TEXT COLLATE NOCASE)"));
}

TEST_F(RecordTableTest, AGuardedWriteLeavesARowThatMovedAndAnswersFalse)
{
    layNotes(folder);
    // StillHolds writes only while the column equals the guarded text, Differs only when it does
    // not. With "A" stored and guarded, "P" is written; once "P" is stored, the same guard stops
    // the write.
    const struct {
        const char* stored;
        Guard::Test test;
        const char* guarded;
        const char* written;
        bool changed;
    } cases[] = {
        {"A", Guard::StillHolds, "A", "P", true},
        {"P", Guard::StillHolds, "A", "P2", false},  // paid meanwhile: not paid twice
        {"ATIVO", Guard::Differs, "ATIVO", "ATIVO", false},
        {"ativo", Guard::Differs, "ATIVO", "ATIVO", true},  // letter case counts, though the column disregards it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.guarded);
        (void)kNotes.removeAll(db());
        const qint64 n = kNotes.insert(db(), {0, QString::fromLatin1(c.stored)});
        const Guard guard{QStringLiteral("A13"), QString::fromLatin1(c.guarded), c.test};
        EXPECT_EQ(kNotes.setFirstOf(db(), QStringLiteral("CD"), n, {{QStringLiteral("A13"), QString::fromLatin1(c.written)}}, guard),
                  c.changed);
        // After a refused write the stored text must be untouched, not merely reported as such.
        EXPECT_EQ(kNotes.find(db(), {n})->text, QString::fromLatin1(c.changed ? c.written : c.stored));
    }
}

TEST_F(RecordTableTest, AnExactDeleteKeepsANamesakeDifferingInLetterCase)
{
    layNotes(folder);
    // The rows get CD 1 to 4. The narrowed delete takes 3 and 4, the next one takes 1, and "ANA"
    // at 2 outlives both.
    for (const char* name : {"Ana", "ANA", "Ana", "Ana"}) kNotes.insert(db(), {0, QString::fromLatin1(name)});
    // Narrowed to the rows from the third on: the first stays.
    EXPECT_EQ(kNotes.removeExactly(db(), &Note::text, QStringLiteral("Ana"), {QStringLiteral("CD >= ?"), {3}}), 2);
    EXPECT_EQ(kNotes.removeExactly(db(), &Note::text, QStringLiteral("Ana")), 1);
    EXPECT_EQ(kNotes.all(db()), (QList<Note>{{2, QStringLiteral("ANA")}}));
}

TEST_F(RecordTableTest, WritesOfAFewColumnsTakeTheFirstRowOfAKeyEveryRowOfItOrTheRowsListed)
{
    Row first = full();
    // Three equal rows, numbered 1 to 3 by SQLite; only those numbers tell them apart in the calls
    // by row below.
    kRows.insert(db(), first);
    kRows.insert(db(), first);
    kRows.insert(db(), first);
    EXPECT_TRUE(kRows.setFirstOf(db(), QStringLiteral("K1"), first.code, {{QStringLiteral("N2"), 1}}));
    EXPECT_EQ(kRows.setRows(db(), {2, 3}, {{QStringLiteral("K2"), QStringLiteral("09")}}), 2);
    // There is no row 4: the answer is false and nothing is added.
    EXPECT_FALSE(kRows.setRow(db(), 4, {{QStringLiteral("N2"), 2}}));
    EXPECT_TRUE(kRows.setByKey(db(), {first.code}, {{QStringLiteral("B1"), 0}}));
    // A column the map lacks is refused before anything is written.
    EXPECT_THROW((void)kRows.setRow(db(), 1, {{QStringLiteral("N2"), 3}, {QStringLiteral("X9"), 1}}), DbError);
    const QList<Row> stored = kRows.all(db());
    ASSERT_EQ(stored.size(), 3);
    // Still 1: had the refused write got as far as N2, this would be 3.
    EXPECT_EQ(stored[0].visits, 1);
    EXPECT_EQ(stored[0].month, first.month);
    EXPECT_EQ(stored[1].visits, first.visits);
    EXPECT_EQ(stored[1].month, QStringLiteral("09"));
    EXPECT_EQ(stored[2].month, QStringLiteral("09"));
    for (const Row& r : stored) EXPECT_FALSE(r.blocked);  // by the key: every row of it
}

// The value is optional so that a source row holding NULL can be told from one holding an empty
// text.
struct Source {
    QString key;
    std::optional<QString> value;
};
const FieldColumn<Source> kSourceColumns[] = {{"P1", &Source::key}, {"P2", &Source::value}};
const RecordTable<Source> kSources("T.Mdb", "P", kSourceColumns, {&Source::key});

TEST_F(RecordTableTest, ACopyFromAnotherTableTakesTheFirstRowOfTheKeyAndLeavesRowsWithoutOne)
{
    folder.exec(QStringLiteral("T.Mdb"), QStringLiteral("CREATE TABLE P (P1 TEXT, P2 TEXT)"));
    for (const char* code : {"001", "002", "003"}) {
        Row r = full();
        r.code = QString::fromLatin1(code);
        kRows.insert(db(), r);
    }
    // Code 001 has two source rows, 002 has one without a value, and 003 has none.
    kSources.insert(db(), {QStringLiteral("001"), QStringLiteral("X")});
    kSources.insert(db(), {QStringLiteral("001"), QStringLiteral("Y")});
    kSources.insert(db(), {QStringLiteral("002"), std::nullopt});
    // The answer is 2, for 001 and 002: a source row counts as found even when its value is NULL.
    EXPECT_EQ(kRows.copyFromFirstOf(db(), QStringLiteral("K2"), kSources, {}, QStringLiteral("P2"), QStringLiteral("P1"),
                                    QStringLiteral("K1")),
              2);
    const QList<Row> stored = kRows.all(db());
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].month, QStringLiteral("X"));
    // None there is written as an empty text, not as NULL.
    EXPECT_EQ(folder.value(QStringLiteral("T.Mdb"), QStringLiteral("SELECT count(*) FROM T WHERE K1 = '002' AND K2 = ''")),
              QStringLiteral("1"));
    // Code 003 has no source row, so its month stays "01" instead of being emptied.
    EXPECT_EQ(stored[2].month, full().month);
}

}  // namespace
