/*
 * Checks how the password record in CDSE.Mdb is read, compared and written, and how each guarded
 * screen maps to its key and window. The tests that need data lay it with SQL in a fresh folder
 * and read it back through the functions under test. A write is given the row from an earlier
 * read, which is how it notices that the record was changed or deleted in between; a successful
 * write brings that row up to date for the next one.
 */
#include "shell/ScreenPasswords.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::shell;
using kv::test::TestFolder;

namespace {

TEST(ScreenPasswords, StateOfAField)
{
    TestFolder f;
    // Text, an empty string and NULL are three different states: Set, Open and NoValue. A missing
    // row, made further down, is a fourth.
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A2 = 'ABC1', A3 = '', A5 = NULL"));
    EXPECT_EQ(readScreenPassword(f.data(), QStringLiteral("A2")).state, ScreenPassword::State::Set);
    EXPECT_EQ(readScreenPassword(f.data(), QStringLiteral("A2")).stored, QStringLiteral("ABC1"));
    EXPECT_EQ(readScreenPassword(f.data(), QStringLiteral("A3")).state, ScreenPassword::State::Open);
    EXPECT_EQ(readScreenPassword(f.data(), QStringLiteral("A5")).state, ScreenPassword::State::NoValue);
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DELETE FROM CDSEN"));
    EXPECT_EQ(readScreenPassword(f.data(), QStringLiteral("A2")).state, ScreenPassword::State::NoRecord);
}

TEST(ScreenPasswords, TypedTextIsUpperCasedBeforeTheComparison)
{
    // Only the typed side is converted: abc1 becomes ABC1 and equals the stored text.
    EXPECT_TRUE(passwordMatches(QStringLiteral("abc1"), QStringLiteral("ABC1")));
    EXPECT_TRUE(passwordMatches(QStringLiteral("ação"), QStringLiteral("AÇÃO")));
    EXPECT_FALSE(passwordMatches(QStringLiteral("abc"), QStringLiteral("abc")));  // stored lower case never matches
    EXPECT_FALSE(passwordMatches(QString(), QStringLiteral("X")));
}

// Each field of the record is written to its own column and read back from it.
TEST(ScreenPasswords, EveryFieldSurvivesAWriteAndARead)
{
    TestFolder f;
    // A write needs the row as it was loaded, so the record is read first even though all its
    // values are replaced.
    auto record = readPasswordRecord(f.data());
    ASSERT_TRUE(record.has_value());
    PasswordRecord all;
    int n = 0;
    // The order of this list decides the values, from S1 for main to S14 for spare21; entry is
    // 13th, hence S13 for key A20 below. All differ, so two swapped columns would show, and all
    // are upper case, so the conversion on writing leaves them equal.
    for (QString* field : {&all.main, &all.cashBook, &all.bills, &all.spare4, &all.suppliers, &all.staff, &all.agenda,
                           &all.products, &all.statement, &all.spare10, &all.spare11, &all.spare19, &all.entry, &all.spare21})
        *field = QStringLiteral("S%1").arg(++n);
    ASSERT_EQ(writePasswordRecord(f.data(), all, record->row), SaveOutcome::Saved);
    EXPECT_EQ(readPasswordRecord(f.data())->record, all);
    // Each screen's key reads its own password.
    const std::pair<const char*, const char*> screens[] = {{"A2", "S2"}, {"A3", "S3"}, {"A5", "S5"}, {"A6", "S6"},
                                                           {"A7", "S7"}, {"A8", "S8"}, {"A9", "S9"}, {"A20", "S13"}};
    for (const auto& [key, stored] : screens)
        EXPECT_EQ(readScreenPassword(f.data(), QString::fromLatin1(key)).stored, QString::fromLatin1(stored)) << key;
    EXPECT_EQ(readEntryPassword(f.data()).stored, QStringLiteral("S13"));
}

// Each guarded screen reads its own password, opens its own window and is
// carried by the prompt under its own key.
TEST(ScreenPasswords, EachGuardedScreenHasItsPasswordWindowAndKey)
{
    TestFolder f;
    // A different letter in each column, so a screen that reads the wrong one is caught. A1 and A4
    // are filled as well, to show that they are refused for their key and not for being empty.
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A2 = 'C', A3 = 'B', A5 = 'F', A6 = 'P', A7 = 'G', "
                                                      "A8 = 'D', A9 = 'S', A20 = 'E', A1 = 'M', A4 = 'X'"));
    struct Case {
        GuardedScreen screen;
        const char* stored;
        // Empty for the entry password, which opens no window of its own.
        const char* window;
        const char* key;
    };
    const Case cases[] = {{GuardedScreen::CashBook, "C", "CAIXA", "A2"},  {GuardedScreen::Bills, "B", "CONTAS", "A3"},
                          {GuardedScreen::Suppliers, "F", "FORNE", "A5"}, {GuardedScreen::Staff, "P", "PRO", "A6"},
                          {GuardedScreen::Agenda, "G", "AGENDA", "A7"},   {GuardedScreen::Products, "D", "PRODU", "A8"},
                          {GuardedScreen::Statement, "S", "demo", "A9"},  {GuardedScreen::Entry, "E", "", "A20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(readScreenPassword(f.data(), c.screen).stored, QString::fromLatin1(c.stored));
        EXPECT_EQ(protectedWindowOf(c.screen), QString::fromLatin1(c.window));
        EXPECT_EQ(keyOf(c.screen), QString::fromLatin1(c.key));
        // The way back from key to screen must agree with keyOf, so both tables have to change
        // together.
        EXPECT_EQ(screenOfKey(QString::fromLatin1(c.key)), c.screen);
    }
    // The main and spare passwords guard no screen.
    for (const char* key : {"A1", "A4", "A21", "", "a2"}) EXPECT_FALSE(screenOfKey(QString::fromLatin1(key))) << key;
    // The column holds M, yet the key belongs to no screen, so its password is not given out.
    EXPECT_EQ(readScreenPassword(f.data(), QStringLiteral("A1")).state, ScreenPassword::State::NoValue);
}

TEST(ScreenPasswords, RecordIsWrittenUpperCasedWithItsHiddenFields)
{
    TestFolder f;
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A4 = 'x', A21 = NULL"));
    auto record = readPasswordRecord(f.data());
    ASSERT_TRUE(record.has_value());
    // A NULL column reads as an empty string in the record.
    EXPECT_EQ(record->record.spare21, QString());
    record->record.bills = QStringLiteral("fin");
    // Copied before the write, because the write updates record->row in place and the old state
    // would be lost.
    const LoadedRow before = record->row;
    ASSERT_EQ(writePasswordRecord(f.data(), record->record, record->row), SaveOutcome::Saved);
    auto again = readPasswordRecord(f.data());
    EXPECT_EQ(again->record.bills, QStringLiteral("FIN"));
    // This field was not edited, but the whole record is upper-cased on writing, so the laid x
    // comes back as X.
    EXPECT_EQ(again->record.spare4, QStringLiteral("X"));
    // The writer goes on from the row it wrote; one that read before it finds the row changed.
    EXPECT_EQ(writePasswordRecord(f.data(), record->record, record->row), SaveOutcome::Saved);
    LoadedRow stale = before;
    EXPECT_EQ(writePasswordRecord(f.data(), record->record, stale), SaveOutcome::ChangedElsewhere);
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DELETE FROM CDSEN"));
    EXPECT_FALSE(readPasswordRecord(f.data()).has_value());
    // A row that is gone is told apart from one that was changed, and the write does not create it
    // again.
    EXPECT_EQ(writePasswordRecord(f.data(), again->record, again->row), SaveOutcome::DeletedElsewhere);
}

}  // namespace
