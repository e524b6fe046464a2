/*
 * Tests two readings of a data folder: the route the program takes at start, and the facts its
 * header shows. Each scenario builds a TestFolder, alters rows, columns or whole files in it, then
 * hands data() to the function under test, so a result depends on what the folder holds at that
 * call. decideStartup yields a route and startupProblem turns a route into a message; the two are
 * tested apart, with routes passed straight to the second.
 */
#include "shell/GymHeader.h"
#include "shell/StartupRules.h"
#include "support/TestFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using kv::shell::StartupRoute;
using kv::test::TestFolder;

namespace {

TEST(StartupRules, RouteFollowsLayoutAndEntryPassword)
{
    struct Case {
        const char* name;
        QVariant lay;  // invalid: no row
        QVariant a20;  // invalid: NULL; "<norow>": no password row
        StartupRoute expected;
    };
    // A20 has three states to cover: a text, NULL and no row at all. A QVariant expresses the
    // first two, so this marker text stands for the third.
    const QVariant noRow(QStringLiteral("<norow>"));
    // The layout is judged before the password, and as exact text: "01" and " 1" are not "1". Only
    // "1" brings the password in, where an empty text opens the main window, NULL ends silently
    // and two blanks count as a password. With "2", even a lacking password row changes nothing.
    const Case cases[] = {
        {"layout 1 open", QStringLiteral("1"), QStringLiteral(""), StartupRoute::MainWindow},
        {"layout 1 password", QStringLiteral("1"), QStringLiteral("SEGREDO"), StartupRoute::EntryPassword},
        {"layout 1 blanks count as set", QStringLiteral("1"), QStringLiteral("  "), StartupRoute::EntryPassword},
        {"layout 1 no value", QStringLiteral("1"), QVariant(), StartupRoute::EndSilently},
        {"layout 1 no row", QStringLiteral("1"), noRow, StartupRoute::PasswordRecordMissing},
        {"layout 2 ignores password", QStringLiteral("2"), QStringLiteral("SEGREDO"), StartupRoute::SecondMainWindow},
        {"empty layout", QStringLiteral(""), QStringLiteral(""), StartupRoute::StayOnStartWindow},
        {"blank before 1", QStringLiteral(" 1"), QStringLiteral(""), StartupRoute::StayOnStartWindow},
        {"leading zero", QStringLiteral("01"), QStringLiteral(""), StartupRoute::StayOnStartWindow},
        {"no layout row", QVariant(), QStringLiteral(""), StartupRoute::LayoutRowMissing},
        {"no layout row, no password row", QVariant(), noRow, StartupRoute::LayoutRowMissing},
        {"layout 2 without a password row", QStringLiteral("2"), noRow, StartupRoute::SecondMainWindow},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps a row deleted by one case from being absent in the
        // next.
        TestFolder f;
        if (c.lay.isValid())
            f.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = ?"), {c.lay});
        else
            f.exec(QStringLiteral("lay.Mdb"), QStringLiteral("DELETE FROM lay"));
        // The marker must be caught before the UPDATE, or it would be stored as a password. An
        // invalid value differs from it and goes on to be bound as NULL.
        if (c.a20 == noRow)
            f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DELETE FROM CDSEN"));
        else
            f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A20 = ?"), {c.a20});
        EXPECT_EQ(shell::decideStartup(f.data()), c.expected) << c.name;
    }
}

// A folder a killed set-up left with a file but not its row: the start tells
// which file lacks what and the command that completes the folder.
TEST(StartupRules, AFileWithoutItsRowIsToldByName)
{
    TestFolder f;
    for (StartupRoute route : {StartupRoute::MainWindow, StartupRoute::EntryPassword, StartupRoute::SecondMainWindow,
                               StartupRoute::StayOnStartWindow, StartupRoute::EndSilently})
        EXPECT_TRUE(shell::startupProblem(route, f.data()).isEmpty()) << int(route);

    const std::pair<StartupRoute, const char*> told[] = {
        {StartupRoute::LayoutRowMissing, "o arquivo lay.Mdb não tem o registro do layout"},
        {StartupRoute::PasswordRecordMissing, "o arquivo CDSE.Mdb não tem o registro das senhas"},
    };
    // The folder is left complete here, so the message must follow from the route passed in, not
    // from a second look at the rows.
    for (const auto& [route, lacking] : told) {
        const QString text = shell::startupProblem(route, f.data());
        EXPECT_TRUE(text.startsWith(QStringLiteral("O Korvanel não pode começar: ") + QString::fromUtf8(lacking)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("korvanel-setup \"%1\"").arg(f.path()))) << text.toStdString();
    }
}

// A passwords file of an older layout, without the entry password's column:
// upgraded by the set-up, the entry password is as a new folder's, empty,
// and the start opens the main window; one typed in afterwards is asked.
TEST(StartupRules, AnOlderPasswordsFileUpgradedStarts)
{
    TestFolder f;
    f.writeOlderFile(QStringLiteral("CDSE.Mdb"), {QStringLiteral("CREATE TABLE CDSEN (CODIGO TEXT, A1 TEXT, A2 TEXT)"),
                                                  QStringLiteral("INSERT INTO CDSEN VALUES ('1', 'DONO', '')")});
    const auto laid = schema::layDataFolder(f.path());
    // Stops the test here on failure, because the steps below need the A20 column that the upgrade
    // adds.
    ASSERT_TRUE(laid.error.isEmpty()) << laid.error.toStdString();
    EXPECT_EQ(shell::decideStartup(f.data()), StartupRoute::MainWindow);
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A20 = 'SEGREDO'"));
    EXPECT_EQ(shell::decideStartup(f.data()), StartupRoute::EntryPassword);
}

TEST(StartupRules, MissingLayoutFileFailsAndCreatesNothing)
{
    TestFolder f;
    QFile::remove(f.file(QStringLiteral("lay.Mdb")));
    EXPECT_THROW(shell::decideStartup(f.data()), DbError);
    // Guards against an opening that creates the file: the start could still throw over a lacking
    // table, yet leave an empty lay.Mdb behind.
    EXPECT_FALSE(f.data().find(QStringLiteral("lay.Mdb")));
}

TEST(GymHeader, CaptionNameAndPhone)
{
    TestFolder f;
    f.writeText(QStringLiteral("site.txt"), "ACADEMIA TESTE\r\nlinha 2\r\n");
    f.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA X', N2 = NULL, x10 = '5'"));
    auto facts = shell::readGymHeader(f.data());
    EXPECT_EQ(facts.caption, QStringLiteral("Korvanel - ACADEMIA TESTE"));
    EXPECT_EQ(facts.gymName, QStringLiteral("ACADEMIA X"));
    EXPECT_EQ(facts.phoneLabel, QStringLiteral("Tel: "));
    EXPECT_EQ(facts.tolerance, QStringLiteral("5"));
    EXPECT_FALSE(facts.filesOfAnotherVersion);

    // The first line may end in CR, in LF or with the file itself. The byte C7 must come out as
    // U+00C7, so the text is not read as UTF-8. Its literal is split because a hex escape would
    // otherwise take the following A as another digit.
    const std::pair<QByteArray, const char*> sites[] = {
        {"", "Korvanel - "},
        {"ACADEMIA\rlinha 2\r", "Korvanel - ACADEMIA"},
        {"ACADEMIA\nlinha 2\n", "Korvanel - ACADEMIA"},
        {"ACADEMIA FOR\xC7" "A", "Korvanel - ACADEMIA FOR\u00C7A"},
    };
    for (const auto& [text, caption] : sites) {
        f.writeText(QStringLiteral("site.txt"), text);
        EXPECT_EQ(shell::readGymHeader(f.data()).caption, QString::fromUtf8(caption)) << text.toStdString();
    }
    // A file of one endless line: the caption keeps to a title bar's length.
    f.writeText(QStringLiteral("site.txt"), QByteArray(17 * 1024 * 1024, 'A') + "\r\nlinha 2\r\n");
    EXPECT_EQ(shell::readGymHeader(f.data()).caption, QStringLiteral("Korvanel - ") + QString(100, QLatin1Char('A')));
    QFile::remove(f.file(QStringLiteral("site.txt")));
    QFile::remove(f.file(QStringLiteral("NOME.Mdb")));
    // Unlike a missing lay.Mdb at start, these two missing files must not throw: the fixed texts
    // stay and the values are empty.
    facts = shell::readGymHeader(f.data());
    EXPECT_EQ(facts.caption, QStringLiteral("Korvanel - "));
    EXPECT_EQ(facts.gymName, QString());
    EXPECT_EQ(facts.phoneLabel, QStringLiteral("Tel: "));
    EXPECT_EQ(facts.tolerance, QString());
}

TEST(GymHeader, AColumnMissingMeansFilesOfAnotherVersion)
{
    TestFolder f;
    f.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("ALTER TABLE NOME DROP COLUMN x10"));
    EXPECT_TRUE(shell::readGymHeader(f.data()).filesOfAnotherVersion);

    // A second folder with its NOME columns intact, so the flag can only come from the column
    // dropped in ALU.Mdb.
    TestFolder g;
    g.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET x10 = '3'"));
    // Both indexes go before the column, since a database can refuse to drop a column that an
    // index still uses.
    g.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("DROP INDEX ix_alu_m13"));
    g.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("DROP INDEX ix_alu_m2_m13"));
    g.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("ALTER TABLE alu DROP COLUMN m13"));
    EXPECT_TRUE(shell::readGymHeader(g.data()).filesOfAnotherVersion);
}

}  // namespace
