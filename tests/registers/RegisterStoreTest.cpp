/*
 * Saves, loads, browses and deletes records through the register stores and compares the results
 * with what the data files then hold. A save given an empty `LoadedRow` adds a record. A load
 * hands back the record together with the row it was read from, and that row must go back into
 * `save` or `remove`, which use it to tell whether the stored record has changed or gone. The
 * tests that touch files build their own `TestFolder` first and take the store from its data
 * folder, so codes start at 0001 and no rows carry over.
 */
#include "common/PickListFile.h"
#include "data/RecordTable.h"
#include "data/Database.h"
#include "registers/RegisterRecords.h"
#include "registers/RegisterStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::registers;
using kv::test::TestFolder;

namespace {

// Sets the code and name and leaves the other fields at their defaults. The text is read as UTF-8,
// so accented names come through whole.
Visitor visitor(const char* code, const char* name)
{
    Visitor v;
    v.code = QString::fromUtf8(code);
    v.name = QString::fromUtf8(name);
    return v;
}

TEST(RegisterCodes, TypedCodesAreWrittenInTheRegistersWidth)
{
    // Digits are filled up with zeros on the left but not cut: "7" at width 4 gives "0007", while
    // "12345" stays as it is. Empty text and text that is no number come back unchanged.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"7", 4, "0007"}, {"", 4, ""}, {"abc", 4, "abc"}, {"0012", 4, "0012"}, {"12345", 4, "12345"}, {"12", 6, "000012"}};
    for (const auto& [typed, width, expected] : cases)
        EXPECT_EQ(formatCode(QString::fromLatin1(typed), width), QString::fromLatin1(expected)) << typed;
}

TEST(RegisterStore, SaveFindAndDelete)
{
    TestFolder f;
    const RegisterStore<Visitor> store = visitorsStore(f.data());
    EXPECT_EQ(store.nextCode(), QStringLiteral("0001"));
    // The apostrophe would end a quoted SQL text early if the name were pasted into a statement,
    // and the accented letter puts the look-up below to the test.
    Visitor ana = visitor("0001", "D'ÁVILA");
    ana.registered = QDate(2026, 12, 10);
    EXPECT_TRUE(store.save(ana, LoadedRow()).added);
    auto loaded = store.loadByCode(QStringLiteral("0001"));
    ASSERT_TRUE(loaded);
    takeText(loaded->record.followUp, QStringLiteral("LIGAR"));
    // Passing the loaded row makes this an update, so `added` is false and the next code moves on
    // by one, not two.
    EXPECT_FALSE(store.save(loaded->record, loaded->row).added);
    EXPECT_EQ(store.nextCode(), QStringLiteral("0002"));

    // The look-up ignores case, for the accented letter too: "d'ávila" finds "D'ÁVILA".
    const auto byName = store.loadByName(QStringLiteral("d'ávila"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->record.code, QStringLiteral("0001"));
    EXPECT_EQ(textOf(byName->record.followUp), QStringLiteral("LIGAR"));
    EXPECT_EQ(byName->record.registered, QDate(2026, 12, 10));
    // An empty name finds nothing, rather than the first record or one without a name.
    EXPECT_FALSE(store.loadByName(QString()));
    EXPECT_FALSE(store.findByCode(QStringLiteral("0002")));

    // An empty row stands for no stored record, so removing it deletes nothing and the record is
    // still there to load.
    EXPECT_EQ(store.remove(LoadedRow()), SaveOutcome::DeletedElsewhere);
    // Loaded afresh because the save above changed the stored row since `loaded` was read.
    loaded = store.loadByCode(QStringLiteral("0001"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(store.remove(loaded->row), SaveOutcome::Saved);
    EXPECT_EQ(store.remove(loaded->row), SaveOutcome::DeletedElsewhere);
    EXPECT_FALSE(store.findByCode(QStringLiteral("0001")));
}

TEST(RegisterStore, DistinctValuesInTextOrder)
{
    TestFolder f;
    const RegisterStore<GymClass> store = classesStore(f.data());
    int code = 0;
    // Five records with three distinct values: the two spellings of one modality count once and
    // the empty one is left out. "ÁGUA" must sort before "JUDÔ", which plain character order would
    // not give.
    for (const char* m : {"NATAÇÃO", "JUDÔ", "natação", "", "ÁGUA"}) {
        GymClass c;
        c.code = formatCode(QString::number(++code), 4);
        c.modality = QString::fromUtf8(m);
        (void)store.save(c, LoadedRow());
    }
    const QStringList list = store.table().distinctValues(Connection::open(f.data(), QStringLiteral("MODA.Mdb")), &GymClass::modality);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("ÁGUA"));
    EXPECT_EQ(list[1], QStringLiteral("JUDÔ"));
    // Either spelling may stand for the pair, so the comparison is made in upper case.
    EXPECT_EQ(list[2].toUpper(), QStringLiteral("NATAÇÃO"));
    // The full lists still hold the five records, the one without a modality included.
    EXPECT_EQ(store.all().size(), 5);
    EXPECT_EQ(store.inOrderOf(&GymClass::code).size(), 5);
}

}  // namespace

namespace {

TEST(RegisterStore, ColumnsOfANewRecordOnlyAreWrittenOnceWhenItIsAdded)
{
    TestFolder f;
    const RegisterStore<Visitor> store = visitorsStore(f.data());
    Visitor ana = visitor("0001", "ANA");
    ana.registered = QDate(2026, 12, 10);
    EXPECT_TRUE(store.save(ana, LoadedRow()).added);
    auto loaded = store.loadByCode(QStringLiteral("0001"));
    ASSERT_TRUE(loaded);
    loaded->record.name = QStringLiteral("ANA B");
    // This later day must be dropped by the save, while the new name beside it is stored.
    loaded->record.registered = QDate(2026, 12, 11);
    EXPECT_FALSE(store.save(loaded->record, loaded->row).added);
    const auto r = store.findByCode(QStringLiteral("0001"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, QStringLiteral("ANA B"));
    EXPECT_EQ(r->registered, QDate(2026, 12, 10));
    // A single row shows that the second save wrote over the first record and did not add another.
    EXPECT_EQ(f.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")), QStringLiteral("1"));
}

// Another window or desk between the loading of a record and its save; a
// column another rule owns (the visitor's day of registering) is shown but
// never written over a stored record.
TEST(RegisterStore, ALoadedRecordIsWrittenOnlyOverTheRowItWasReadFrom)
{
    struct Case {
        const char* name;
        const char* meanwhile;  // on VISI.Mdb; empty for nothing
        SaveOutcome outcome;
        const char* stored;  // p2|p16|data after the save; "<none>" when gone
    };
    // The loaded record carries the same three edits in each case. A change to `data` in between
    // does not block the save and its new value stays, whereas a change to `p2` does block it and
    // the row is left with LIGAR as its follow-up.
    const Case cases[] = {
        {"nothing", "", SaveOutcome::Saved, "ANA B|VOLTAR|2026-12-10"},
        {"the column another rule owns", "UPDATE PRO SET data = '2026-12-01'", SaveOutcome::Saved, "ANA B|VOLTAR|2026-12-01"},
        {"changed", "UPDATE PRO SET p2 = 'ANA C'", SaveOutcome::ChangedElsewhere, "ANA C|LIGAR|2026-12-10"},
        {"deleted", "DELETE FROM PRO", SaveOutcome::DeletedElsewhere, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        const RegisterStore<Visitor> store = visitorsStore(f.data());
        Visitor ana = visitor("0001", "ANA");
        // The check below joins three columns with `||`, which gives NULL if one part is NULL, so
        // the follow-up and the day are filled in here.
        takeText(ana.followUp, QStringLiteral("LIGAR"));
        ana.registered = QDate(2026, 12, 10);
        ASSERT_TRUE(store.save(ana, LoadedRow()).written());
        auto loaded = store.loadByName(QStringLiteral("ana"));
        ASSERT_TRUE(loaded);
        // Must run after the load and before the save, as that is the gap in which another desk
        // could write.
        if (*c.meanwhile) f.exec(QStringLiteral("VISI.Mdb"), QString::fromLatin1(c.meanwhile));
        loaded->record.name = QStringLiteral("ANA B");
        takeText(loaded->record.followUp, QStringLiteral("VOLTAR"));
        loaded->record.registered = QDate(2026, 12, 11);
        EXPECT_EQ(store.save(loaded->record, loaded->row).outcome, c.outcome);
        EXPECT_EQ(f.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT p2 || '|' || p16 || '|' || data FROM PRO")),
                  QString::fromLatin1(c.stored));
    }
}

TEST(RegisterStore, BrowsingStepsFromTheCodeOnScreen)
{
    TestFolder f;
    const RegisterStore<Visitor> store = visitorsStore(f.data());
    // With no records stored, the four steps give no code, even from a code that looks valid.
    for (const Browse step : {Browse::First, Browse::Previous, Browse::Next, Browse::Last})
        EXPECT_FALSE(store.browse(step, QStringLiteral("0001"))) << int(step);
    // Added out of order: browsing follows the codes.
    for (const char* code : {"0003", "0001", "0002"}) (void)store.save(visitor(code, "X"), LoadedRow());

    // First and Last ignore the code given. Next from the unknown "0004" starts again at "0001",
    // but Previous from it gives nothing, and past either end there is nothing. Codes are not
    // padded here: "2" is unknown, so Next gives "0001", not "0003".
    const std::tuple<Browse, const char*, const char*> cases[] = {
        {Browse::First, "", "0001"},     {Browse::Last, "", "0003"},        {Browse::First, "0003", "0001"},
        {Browse::Next, "0002", "0003"},  {Browse::Next, "0003", nullptr},   {Browse::Next, "0004", "0001"},
        {Browse::Next, "", nullptr},     {Browse::Previous, "0002", "0001"}, {Browse::Previous, "0001", nullptr},
        {Browse::Previous, "0004", nullptr}, {Browse::Previous, "", nullptr}, {Browse::Next, "2", "0001"},
    };
    for (const auto& [step, from, expected] : cases) {
        const auto got = store.browse(step, QString::fromLatin1(from));
        if (expected) {
            // `value_or` turns a missing code into a readable failure instead of reading an empty
            // optional.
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
    const RegisterStore<Visitor> store = visitorsStore(f.data());
    (void)store.save(visitor("0001", "ANA"), LoadedRow());
    const QString bad = QStringLiteral("p2; DELETE FROM PRO");
    // A list's table and column are named where its record table is declared.
    const FieldColumn<PickListEntry> badColumns[] = {{"A1 --", &PickListEntry::text}};
    // A valid column, so the table name is the sole reason for the refusal in the case that uses
    // it.
    const FieldColumn<PickListEntry> goodColumns[] = {{"p2", &PickListEntry::text}};

    const std::pair<const char*, std::function<void()>> places[] = {
        {"look-up column", [&] { store.loadBy(Connection::open(f.data(), QStringLiteral("VISI.Mdb")), bad, QStringLiteral("ANA")); }},
        {"record table's table", [&] { RecordTable<PickListEntry>("VISI.Mdb", "PRO; DELETE FROM PRO", goodColumns, {&PickListEntry::text}); }},
        {"list file", [&] { RecordTable<PickListEntry>("m9.mdb", "A1", badColumns, {&PickListEntry::text}); }},
        {"unit of work", [&] {
             UnitOfWork work(f.data(), QStringList{QStringLiteral("VISI.Mdb")});
             work.table(QStringLiteral("VISI.Mdb"), bad);
         }},
        {"value column", [&] { Connection::open(f.data(), QStringLiteral("VISI.Mdb")).valueFor(QStringLiteral("PRO"), bad, 1); }},
    };
    for (const auto& [place, call] : places) {
        try {
            call();
            ADD_FAILURE() << place << " accepted a bad name";
        } catch (const DbError& e) {
            // The message is checked as well, since a `DbError` raised for another reason, such as
            // a missing column, would otherwise pass as a refusal.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Nome inválido"))) << place << ": " << e.message().toStdString();
        }
    }
    // The row saved at the start is still there, so the DELETE inside the bad names did not run.
    EXPECT_EQ(f.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")), QStringLiteral("1"));
    // The check must let good names through unchanged, including one qualified with a dot.
    EXPECT_EQ(sqlName(QStringLiteral("f1.CADA")), QStringLiteral("f1.CADA"));
}

}  // namespace
