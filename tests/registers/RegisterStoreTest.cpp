#include "common/PickListFile.h"
#include "data/RecordTable.h"
#include "data/Database.h"
#include "registers/RegisterStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::registers;
using kv::test::TestFolder;

namespace {

RegisterSpec visitors()
{
    return {QStringLiteral("VISI.Mdb"), QStringLiteral("PRO"), QStringLiteral("p1"), 4, QStringLiteral("p2"),
            {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p16"), QStringLiteral("data")}};
}

TEST(RegisterCodes, TypedCodesAreWrittenInTheRegistersWidth)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"7", 4, "0007"}, {"", 4, ""}, {"abc", 4, "abc"}, {"0012", 4, "0012"}, {"12345", 4, "12345"}, {"12", 6, "000012"}};
    for (const auto& [typed, width, expected] : cases)
        EXPECT_EQ(formatCode(QString::fromLatin1(typed), width), QString::fromLatin1(expected)) << typed;
}

TEST(RegisterStore, SaveFindAndDelete)
{
    TestFolder f;
    const RegisterStore store(f.data(), visitors());
    EXPECT_EQ(store.nextCode(), QStringLiteral("0001"));
    EXPECT_TRUE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p2"), QStringLiteral("D'ÁVILA")},
                            {QStringLiteral("data"), QStringLiteral("10/12/2026")}},
                           LoadedRow())
                    .added);
    EXPECT_FALSE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p16"), QStringLiteral("LIGAR")}},
                            store.loadByCode(QStringLiteral("0001"))->row)
                     .added);
    EXPECT_EQ(store.nextCode(), QStringLiteral("0002"));

    const auto byName = store.findByName(QStringLiteral("d'ávila"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->value(QStringLiteral("p1")), QStringLiteral("0001"));
    EXPECT_EQ(byName->value(QStringLiteral("p16")), QStringLiteral("LIGAR"));
    EXPECT_EQ(byName->value(QStringLiteral("data")), QStringLiteral("10/12/2026"));
    EXPECT_FALSE(store.findByName(QString()));
    EXPECT_FALSE(store.findByCode(QStringLiteral("0002")));

    EXPECT_EQ(store.remove(LoadedRow()), SaveOutcome::DeletedElsewhere);
    const auto loaded = store.loadByCode(QStringLiteral("0001"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(store.remove(loaded->row), SaveOutcome::Saved);
    EXPECT_EQ(store.remove(loaded->row), SaveOutcome::DeletedElsewhere);
    EXPECT_FALSE(store.findByCode(QStringLiteral("0001")));
}

TEST(RegisterStore, DistinctValuesInTextOrder)
{
    TestFolder f;
    const RegisterStore store(f.data(), {QStringLiteral("MODA.Mdb"), QStringLiteral("moda"), QStringLiteral("m1"), 4, {},
                                         {QStringLiteral("m1"), QStringLiteral("m2")}});
    int code = 0;
    for (const char* m : {"NATAÇÃO", "JUDÔ", "natação", "", "ÁGUA"})
        (void)store.save({{QStringLiteral("m1"), formatCode(QString::number(++code), 4)}, {QStringLiteral("m2"), QString::fromUtf8(m)}},
                         LoadedRow());
    const QStringList list = store.distinct(QStringLiteral("m2"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("ÁGUA"));
    EXPECT_EQ(list[1], QStringLiteral("JUDÔ"));
    EXPECT_EQ(list[2].toUpper(), QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(store.all(QStringLiteral("m1")).size(), 5);
}

}  // namespace

namespace {

TEST(RegisterStore, ColumnsOfANewRecordOnlyAreWrittenOnceWhenItIsAdded)
{
    TestFolder f;
    const RegisterStore store(f.data(), visitors());
    const Record firstDay{{QStringLiteral("data"), QStringLiteral("10/12/2026")}};
    EXPECT_TRUE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p2"), QStringLiteral("ANA")}},
                           LoadedRow(), firstDay)
                    .added);
    EXPECT_FALSE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p2"), QStringLiteral("ANA B")}},
                            store.loadByCode(QStringLiteral("0001"))->row, {{QStringLiteral("data"), QStringLiteral("11/12/2026")}})
                     .added);
    const auto r = store.findByCode(QStringLiteral("0001"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("p2")), QStringLiteral("ANA B"));
    EXPECT_EQ(r->value(QStringLiteral("data")), QStringLiteral("10/12/2026"));
    EXPECT_EQ(f.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")), QStringLiteral("1"));
}

// Another window or desk between the loading of a record and its save; a
// column another rule owns is shown but never written over a stored record.
TEST(RegisterStore, ALoadedRecordIsWrittenOnlyOverTheRowItWasReadFrom)
{
    struct Case {
        const char* name;
        const char* meanwhile;  // on VISI.Mdb; empty for nothing
        SaveOutcome outcome;
        const char* stored;  // p2|p16 after the save; "<none>" when gone
    };
    const Case cases[] = {
        {"nothing", "", SaveOutcome::Saved, "ANA B|LIGAR"},
        {"the column another rule owns", "UPDATE PRO SET p16 = 'LIGADO'", SaveOutcome::Saved, "ANA B|LIGADO"},
        {"changed", "UPDATE PRO SET p2 = 'ANA C'", SaveOutcome::ChangedElsewhere, "ANA C|LIGAR"},
        {"deleted", "DELETE FROM PRO", SaveOutcome::DeletedElsewhere, "<none>"},
    };
    RegisterSpec spec = visitors();
    spec.othersOwn = {QStringLiteral("p16")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        const RegisterStore store(f.data(), spec);
        ASSERT_TRUE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p2"), QStringLiteral("ANA")},
                                {QStringLiteral("p16"), QStringLiteral("LIGAR")}},
                               LoadedRow())
                        .written());
        auto loaded = store.loadByName(QStringLiteral("ana"));
        ASSERT_TRUE(loaded);
        if (*c.meanwhile) f.exec(QStringLiteral("VISI.Mdb"), QString::fromLatin1(c.meanwhile));
        loaded->record.insert(QStringLiteral("p2"), QStringLiteral("ANA B"));
        loaded->record.insert(QStringLiteral("p16"), QStringLiteral("VOLTAR"));
        EXPECT_EQ(store.save(loaded->record, loaded->row).outcome, c.outcome);
        EXPECT_EQ(f.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT p2 || '|' || p16 FROM PRO")),
                  QString::fromLatin1(c.stored));
    }
}

TEST(RegisterStore, BrowsingStepsFromTheCodeOnScreen)
{
    TestFolder f;
    const RegisterStore store(f.data(), visitors());
    for (const Browse step : {Browse::First, Browse::Previous, Browse::Next, Browse::Last})
        EXPECT_FALSE(store.browse(step, QStringLiteral("0001"))) << int(step);
    // Added out of order: browsing follows the codes.
    for (const char* code : {"0003", "0001", "0002"})
        (void)store.save({{QStringLiteral("p1"), QString::fromLatin1(code)}, {QStringLiteral("p2"), QStringLiteral("X")}},
                         LoadedRow());

    const std::tuple<Browse, const char*, const char*> cases[] = {
        {Browse::First, "", "0001"},     {Browse::Last, "", "0003"},        {Browse::First, "0003", "0001"},
        {Browse::Next, "0002", "0003"},  {Browse::Next, "0003", nullptr},   {Browse::Next, "0004", "0001"},
        {Browse::Next, "", nullptr},     {Browse::Previous, "0002", "0001"}, {Browse::Previous, "0001", nullptr},
        {Browse::Previous, "0004", nullptr}, {Browse::Previous, "", nullptr}, {Browse::Next, "2", "0001"},
    };
    for (const auto& [step, from, expected] : cases) {
        const auto got = store.browse(step, QString::fromLatin1(from));
        if (expected) {
            EXPECT_EQ(got.value_or(QStringLiteral("<none>")), QString::fromLatin1(expected)) << int(step) << " " << from;
        }
        else EXPECT_FALSE(got) << int(step) << " " << from << " gave " << got->toStdString();
    }
}

}  // namespace

namespace {

// Names that go into SQL text are checked wherever they come from: a bad one
// is refused before anything runs, and the file is left as it was.
TEST(SqlNames, EveryPlaceThatPutsANameIntoSqlRefusesABadOne)
{
    TestFolder f;
    const RegisterStore store(f.data(), visitors());
    (void)store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p2"), QStringLiteral("ANA")}},
                     LoadedRow());
    const QString bad = QStringLiteral("p2; DELETE FROM PRO");
    // A list's table and column are named where its record table is declared.
    const FieldColumn<PickListEntry> badColumns[] = {{"A1 --", &PickListEntry::text}};

    const std::pair<const char*, std::function<void()>> places[] = {
        {"all(orderBy)", [&] { store.all(bad); }},
        {"distinct", [&] { store.distinct(bad); }},
        {"distinctValues table", [&] { distinctValues(f.data(), QStringLiteral("VISI.Mdb"), bad, QStringLiteral("p2")); }},
        {"list file", [&] { RecordTable<PickListEntry>("m9.mdb", "A1", badColumns, {&PickListEntry::text}); }},
        {"unit of work", [&] {
             UnitOfWork work(f.data(), QStringList{QStringLiteral("VISI.Mdb")});
             work.table(QStringLiteral("VISI.Mdb"), bad);
         }},
        {"save column", [&] { Connection::open(f.data(), QStringLiteral("VISI.Mdb")).save(QStringLiteral("PRO"), bad, 1, {}); }},
    };
    for (const auto& [place, call] : places) {
        try {
            call();
            ADD_FAILURE() << place << " accepted a bad name";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Nome inválido"))) << place << ": " << e.message().toStdString();
        }
    }
    EXPECT_EQ(f.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")), QStringLiteral("1"));
    EXPECT_EQ(sqlName(QStringLiteral("f1.CADA")), QStringLiteral("f1.CADA"));
}

}  // namespace
