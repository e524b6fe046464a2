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

Standing standingOf(const QString& word)
{
    return word == QLatin1String("DESISTENTE") ? Standing::Quit : Standing::Active;
}

struct Row {
    QString code;
    QString month;
    QDate day;
    Money amount;
    std::optional<Money> paid;
    qint64 count = 0;
    int visits = 0;
    bool blocked = false;
    Standing standing = Standing::Active;
    QDate typedDay;      // kept as typed, in a text column
    Money typedAmount;   // the same

    bool operator==(const Row&) const = default;
};

const FieldColumn<Row> kRowColumns[] = {
    {"K1", &Row::code},     {"K2", &Row::month},  {"D1", &Row::day},       {"V1", &Row::amount},
    {"V2", &Row::paid},     {"N1", &Row::count},  {"N2", &Row::visits},    {"B1", &Row::blocked},
    wordsColumn<&Row::standing, wordOf, standingOf>("S1"),
    {"D2", &Row::typedDay, Kept::AsShown},  {"V3", &Row::typedAmount, Kept::AsShown},
};
const RecordTable<Row> kRows("T.Mdb", "T", kRowColumns, {&Row::code});
const RecordTable<Row> kRowsByMonth("T.Mdb", "T", kRowColumns, {&Row::code, &Row::month});

class RecordTableTest : public ::testing::Test {
protected:
    RecordTableTest() : folder(TestFolder::Empty{})
    {
        folder.writeText(QStringLiteral("T.Mdb"), {});
        folder.exec(QStringLiteral("T.Mdb"),
                    QStringLiteral("CREATE TABLE T (K1 TEXT, K2 TEXT, D1 DATE, V1 MONEY, V2 MONEY, N1 INTEGER, "
                                   "N2 INTEGER, B1 INTEGER, S1 TEXT, D2 TEXT, V3 TEXT)"));
    }
    Connection db() const { return folder.open(QStringLiteral("T.Mdb")); }

    TestFolder folder;
};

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
    kRows.insert(db(), first);
    kRows.insert(db(), copy);
    EXPECT_EQ(kRows.find(db(), {first.code})->amount, first.amount);

    first.visits = 8;
    EXPECT_FALSE(kRows.save(db(), first));
    const QList<Row> stored = kRows.all(db());
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], first);
    EXPECT_EQ(stored[1], copy);

    EXPECT_EQ(kRows.remove(db(), {first.code}), 2);
    EXPECT_FALSE(kRows.find(db(), {first.code}));
    EXPECT_FALSE(kRows.update(db(), first));
}

TEST_F(RecordTableTest, AKeyOfTwoColumnsTellsItsRowsApart)
{
    Row march = full();
    Row april = full();
    april.month = QStringLiteral("02");
    april.amount = Money::fromCents(500);
    EXPECT_TRUE(kRowsByMonth.save(db(), march));
    EXPECT_TRUE(kRowsByMonth.save(db(), april));
    april.amount = Money::fromCents(600);
    EXPECT_FALSE(kRowsByMonth.save(db(), april));
    EXPECT_EQ(kRowsByMonth.find(db(), {march.code, march.month}), march);
    EXPECT_EQ(kRowsByMonth.find(db(), {april.code, april.month}), april);
    EXPECT_EQ(kRowsByMonth.remove(db(), {april.code, april.month}), 1);
    EXPECT_EQ(kRows.all(db()), QList<Row>{march});
}

TEST_F(RecordTableTest, ARecordWrittenInAUnitOfWorkReachesTheFileOfItsAlias)
{
    folder.writeText(QStringLiteral("Lead.Mdb"), {});
    folder.exec(QStringLiteral("Lead.Mdb"), QStringLiteral("CREATE TABLE L (X TEXT)"));
    {
        UnitOfWork work(folder.data(), QStringList{QStringLiteral("Lead.Mdb"), QStringLiteral("T.Mdb")});
        kRows.save(work.db(), full(), work.table(QStringLiteral("T.Mdb"), kRows.table()));
        work.commit();
    }
    EXPECT_EQ(kRows.all(db()), QList<Row>{full()});
}

TEST_F(RecordTableTest, ALoadedRecordIsRecheckedOverItsMappedColumns)
{
    kRows.insert(db(), full());
    const auto loaded = kRows.load(db(), {full().code});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->record, full());
    EXPECT_EQ(loaded->row.recheck(db()), SaveOutcome::Saved);
    folder.exec(QStringLiteral("T.Mdb"), QStringLiteral("UPDATE T SET S1 = 'ATIVO'"));
    EXPECT_EQ(loaded->row.recheck(db()), SaveOutcome::ChangedElsewhere);
    EXPECT_FALSE(kRows.load(db(), {QStringLiteral("999")}));
}

struct Note {
    qint64 number = 0;
    QString text;
    bool operator==(const Note&) const = default;
};
const FieldColumn<Note> kNoteColumns[] = {{"CD", &Note::number, Kept::ByFile}, {"A13", &Note::text}};
const RecordTable<Note> kNotes("T.Mdb", "N", kNoteColumns, {&Note::number});

TEST_F(RecordTableTest, AColumnTheFileNumbersIsLeftToTheFile)
{
    folder.exec(QStringLiteral("T.Mdb"), QStringLiteral("CREATE TABLE N (CD INTEGER PRIMARY KEY AUTOINCREMENT, A13 TEXT)"));
    const qint64 first = kNotes.insert(db(), {0, QStringLiteral("um")});
    const qint64 second = kNotes.insert(db(), {first, QStringLiteral("dois")});
    EXPECT_NE(first, second);
    EXPECT_EQ(kNotes.find(db(), {second}), (Note{second, QStringLiteral("dois")}));
}

}  // namespace
