/*
 * The tests fill a temporary folder with members and receivables, run one of the blocking routines
 * on it and read the members' statuses back. Two ways of blocking are covered: the start-up run,
 * which takes a day and a tolerance text and finds the overdue members itself, and the routines
 * that are handed a list of names, of which confirmBlocking can also rebuild the turnstile's list.
 * One test holds the start-up run to the result of selectOverdueMembers followed by
 * blockOverdueMembers, so a rule changed in one path has to change in the other. The rest fix what
 * happens when a file is missing, damaged or held by another program.
 */
#include "access/AccessList.h"
#include "fees/OverdueBlocking.h"
#include "support/TestRows.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"
#include "support/TurnstileRows.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::accessList;
using kv::test::addMember;
using kv::test::insertRow;

namespace {

// The state defaults to "A", which the blocking takes as open; an entry with "F" blocks nobody.
// The amount is fixed at 80,00, which selectOverdueMembers gives back as 8000 cents.
void addEntry(const TestFolder& f, const QString& name, const QString& due, const QString& state = QStringLiteral("A"))
{
    insertRow(f.open(QStringLiteral("CAIXA1.Mdb")), QStringLiteral("CADA"), {{QStringLiteral("NOME"), name}, {QStringLiteral("A1"), due},
                                         {QStringLiteral("A4"), state}, {QStringLiteral("A5"), QStringLiteral("80,00")}});
}

// A status that is null in the file comes back as the text "<null>", so a null can be told from an
// empty status.
QString status(const TestFolder& f, const QString& code)
{
    return f.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu WHERE m1 = ?"), {code});
}

TEST(StartupBlocking, BlocksOpenEntriesDueWithinTheTolerance)
{
    TestFolder f;
    addMember(f, QStringLiteral("0001"), QStringLiteral("MARIA"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0002"), QStringLiteral("JOSE"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0003"), QStringLiteral("ANA"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0004"), QStringLiteral("CARLA"), QStringLiteral("DESISTENTE"));
    addMember(f, QStringLiteral("0005"), QStringLiteral("PEDRO"), QStringLiteral("ATIVO"));
    // With today at 10/12/2026 and a tolerance of 5 the cut-off is 05/12/2026. MARIA is due on
    // that very day and is blocked; JOSE is due one day later and is not.
    addEntry(f, QStringLiteral("MARIA"), QStringLiteral("05/12/2026"));
    addEntry(f, QStringLiteral("JOSE"), QStringLiteral("06/12/2026"));
    // 31/12/1999 lies one day before the period the blocking looks at, so however old the debt is,
    // ANA stays active.
    addEntry(f, QStringLiteral("ANA"), QStringLiteral("31/12/1999"));
    // CARLA and PEDRO are both well past the cut-off. What keeps them as they are is her status
    // DESISTENTE and the "F" on his entry.
    addEntry(f, QStringLiteral("CARLA"), QStringLiteral("01/06/2026"));
    addEntry(f, QStringLiteral("PEDRO"), QStringLiteral("01/06/2026"), QStringLiteral("F"));

    runStartupBlocking(f.data(), QDate(2026, 12, 10), QStringLiteral("5"));

    const std::pair<const char*, const char*> expected[] = {
        {"0001", "BLOQUEADO"}, {"0002", "ATIVO"}, {"0003", "ATIVO"}, {"0004", "DESISTENTE"}, {"0005", "ATIVO"}};
    for (const auto& [code, st] : expected) EXPECT_EQ(status(f, QString::fromLatin1(code)), QString::fromLatin1(st)) << code;
}

TEST(StartupBlocking, ToleranceDecidesTheCutOff)
{
    // The text is passed on as the user would have typed it, because the difference between empty,
    // blank and not numeric is what the cases are about.
    struct Case {
        const char* tolerance;
        const char* expected;
    };
    // An entry due today: blocked only with a tolerance of 0 (or text counting 0).
    const Case cases[] = {{"", "ATIVO"}, {"0", "BLOQUEADO"}, {"1", "ATIVO"}, {"   ", "BLOQUEADO"}, {"abc", "BLOQUEADO"}};
    for (const auto& c : cases) {
        // A new folder for each case: a member blocked by one tolerance would still be blocked in
        // the next case and hide its result.
        TestFolder f;
        addMember(f, QStringLiteral("0001"), QStringLiteral("MARIA"), QStringLiteral("ATIVO"));
        // Due on the day of the run. A tolerance of 0 puts the cut-off on 10/12/2026 and includes
        // the entry, 1 puts it on 09/12/2026 and leaves it out. An empty text does not count as 0:
        // nobody is blocked, while three blanks do count as 0.
        addEntry(f, QStringLiteral("MARIA"), QStringLiteral("10/12/2026"));
        runStartupBlocking(f.data(), QDate(2026, 12, 10), QString::fromLatin1(c.tolerance));
        EXPECT_EQ(status(f, QStringLiteral("0001")), QString::fromLatin1(c.expected)) << "'" << c.tolerance << "'";
    }
}

TEST(blockOverdueMembers, StatusRules)
{
    TestFolder f;
    // The position in this list gives both the code and the name: index 0 becomes 0001, ALUNO 1.
    // Of these five statuses DESISTENTE is the one that a blocking leaves alone.
    const char* statuses[] = {"ATIVO", "EX-ALUNO", "OUTROS", "BLOQUEADO", "DESISTENTE"};
    for (int i = 0; i < 5; ++i)
        addMember(f, QStringLiteral("000%1").arg(i + 1), QStringLiteral("ALUNO %1").arg(i + 1), QString::fromLatin1(statuses[i]));
    // A null status, unlike an empty one, is not overwritten; the member still counts as found.
    addMember(f, QStringLiteral("0006"), QStringLiteral("SEM SITUACAO"), QVariant());
    // Looked up below as "d'ávila", so the match has to ignore case beyond ASCII (Á against á) and
    // carry the apostrophe through unharmed.
    addMember(f, QStringLiteral("0007"), QStringLiteral("D'ÁVILA"), QStringLiteral("ATIVO"));
    // Two members share this name and one line asks for it. The first of them, 0008, is blocked
    // and 0009 keeps ATIVO.
    addMember(f, QStringLiteral("0008"), QStringLiteral("GÊMEO"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0009"), QStringLiteral("GÊMEO"), QStringLiteral("ATIVO"));
    // Names as old files may hold them: the lines travel to the file as one text.
    addMember(f, QStringLiteral("0010"), QStringLiteral("O \"GRANDE\" \\ FILHO"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0011"), QStringLiteral("TAB\tE\nLINHA"), QStringLiteral("ATIVO"));

    // The list mixes letter case, a name nobody has and ALUNO 1 twice, in different letters. The
    // repeated line still answers true although its member has been dealt with by the first one.
    const QStringList names{QStringLiteral("aluno 1"), QStringLiteral("ALUNO 2"), QStringLiteral("ALUNO 3"),
                            QStringLiteral("ALUNO 4"), QStringLiteral("ALUNO 5"), QStringLiteral("SEM SITUACAO"),
                            QStringLiteral("d'ávila"), QStringLiteral("GÊMEO"), QStringLiteral("NINGUÉM"),
                            QStringLiteral("ALUNO 1"), QStringLiteral("O \"GRANDE\" \\ FILHO"),
                            QStringLiteral("TAB\tE\nLINHA")};
    // The answer holds one flag per name, in the order of the names. The flag says that a member
    // was found, not that the status changed: ALUNO 5 and SEM SITUACAO answer true and keep what
    // they had.
    const QList<bool> found = blockOverdueMembers(f.data(), names);
    EXPECT_EQ(found, (QList<bool>{true, true, true, true, true, true, true, true, false, true, true, true}));

    const std::pair<const char*, const char*> expected[] = {
        {"0001", "BLOQUEADO"}, {"0002", "BLOQUEADO"}, {"0003", "BLOQUEADO"}, {"0004", "BLOQUEADO"},
        {"0005", "DESISTENTE"}, {"0006", "<null>"}, {"0007", "BLOQUEADO"}, {"0008", "BLOQUEADO"}, {"0009", "ATIVO"},
        {"0010", "BLOQUEADO"}, {"0011", "BLOQUEADO"}};
    for (const auto& [code, st] : expected) EXPECT_EQ(status(f, QString::fromLatin1(code)), QString::fromUtf8(st)) << code;
}

TEST(selectOverdueMembers, OpenEntriesWithinThePeriodInNameOrder)
{
    TestFolder f;
    // ZECA is inserted first and must come out last, so the order comes from the name and not from
    // the row. By bare character codes Á would sort after Z, so the accented name also shows that
    // the order treats it as a letter A. His due day, 01/01/2000, is the first day of the period
    // and counts.
    addEntry(f, QStringLiteral("ZECA"), QStringLiteral("01/01/2000"));
    addEntry(f, QStringLiteral("ÁUREA"), QStringLiteral("05/12/2026"));
    addEntry(f, QStringLiteral("BETO"), QStringLiteral("06/12/2026"));
    addEntry(f, QStringLiteral("CAIO"), QStringLiteral("01/06/2026"), QStringLiteral("F"));
    // Inserted without addEntry because that helper sets a due day. An open entry that has none is
    // not selected.
    insertRow(f.open(QStringLiteral("CAIXA1.Mdb")), QStringLiteral("CADA"), {{QStringLiteral("NOME"), QStringLiteral("SEM DATA")},
                                                                      {QStringLiteral("A4"), QStringLiteral("A")}});
    // Both ends of the period are included: ÁUREA is due on 05/12/2026 and is selected, BETO on
    // 06/12/2026 is not.
    const auto entries = selectOverdueMembers(f.data(), blockingPeriodStart(), QDate(2026, 12, 5));
    QStringList names;
    for (const auto& e : entries) names << e.memberName;
    EXPECT_EQ(names, (QStringList{QStringLiteral("ÁUREA"), QStringLiteral("ZECA")}));
    EXPECT_EQ(entries.first().amount->cents(), 8000);
    EXPECT_EQ(entries.first().due, QDate(2026, 12, 5));
}

TEST(StartupBlocking, MissingMemberFileChangesNothing)
{
    TestFolder f;
    addEntry(f, QStringLiteral("MARIA"), QStringLiteral("05/12/2026"));
    // The entry stays behind and would be due under a tolerance of 0, so the run has somebody to
    // look for and no member file to find them in.
    QFile::remove(f.file(QStringLiteral("ALU.Mdb")));
    EXPECT_NO_THROW(runStartupBlocking(f.data(), QDate(2026, 12, 10), QStringLiteral("0")));
    // With the member file absent the names are answered with false instead of an exception. A
    // file that is there but cannot be read is treated differently: that one throws, as the next
    // test shows.
    EXPECT_EQ(blockOverdueMembers(f.data(), {QStringLiteral("MARIA")}), QList<bool>{false});
}

// A member or receivables file that cannot be read blocks nobody, and says
// so naming the file, so that the desk knows overdue members are still let in.
TEST(StartupBlocking, AFileThatCannotBeReadIsToldAndChangesNothing)
{
    // MARIA is due on the cut-off day and would be blocked by a run that succeeds, so the ATIVO
    // read at the end proves that the failed runs wrote nothing.
    TestFolder f;
    addMember(f, QStringLiteral("0001"), QStringLiteral("MARIA"), QStringLiteral("ATIVO"));
    addEntry(f, QStringLiteral("MARIA"), QStringLiteral("05/12/2026"));
    // The receivables are only read: another program writing them holds no one up.
    kv::test::expectEachFaultNamesItsFile(f, {{QStringLiteral("ALU.Mdb")}, {QStringLiteral("CAIXA1.Mdb"), kv::test::readFaults()}}, [&] {
        // The lambda hands the helper the text to look for the file's name in. If nothing is
        // thrown the word "blocked" is returned, which names no file.
        try {
            runStartupBlocking(f.data(), QDate(2026, 12, 10), QStringLiteral("5"));
            return QStringLiteral("blocked");
        } catch (const DbError& e) {
            // The first line of the message says that the overdue members were not blocked; the
            // reason and the file come after it. The line break belongs to the text that is
            // compared.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Os alunos com mensalidades em atraso não foram bloqueados.\n")))
                << e.message().toStdString();
            return e.message();
        }
    });
    EXPECT_EQ(status(f, QStringLiteral("0001")), QStringLiteral("ATIVO"));
}

// The start-up blocking finds its members in one read and writes them in one
// update; it must block exactly whom the entry-by-entry selection and
// blocking block.
TEST(StartupBlocking, BlocksWhomTheEntryByEntryBlockingBlocks)
{
    struct Member {
        const char* code;
        const char* name;
        const char* status;  // nullptr: no status
    };
    // The order of the rows matters for the namesakes: the first row with a name decides for that
    // name. JOSÉ 0003 has given up, and the blocking does not move on to JOSÉ 0004.
    const Member members[] = {
        {"0001", "MARIA", "ATIVO"},          {"0002", "MARIA", "ATIVO"},      // twins: only the first
        {"0003", "JOSÉ", "DESISTENTE"},      {"0004", "JOSÉ", "ATIVO"},       // first gave up: nobody
        {"0005", "ANA", "desistente"},       {"0006", "BETO", "Desistente"},  // the word counts letter case
        {"0007", "CAIO", nullptr},           {"0008", "D'ÁVILA", "ATIVO"},    // no status; apostrophe
        {"0009", "LÚCIA", "BLOQUEADO"},      {"0010", "EX ALUNO", "EX-ALUNO"},
        {"0011", "BORDA", "ATIVO"},          {"0012", "DEPOIS", "ATIVO"},     // cut-off day and the day after
        {"0013", "ANTIGO", "ATIVO"},         {"0014", "INÍCIO", "ATIVO"},     // before and on the period start
        {"0015", "PAGO", "ATIVO"},           {"0016", "SEM DATA", "ATIVO"},
        {"0017", "ACAO", "ATIVO"},           {"0018", "AÇÃO", "ATIVO"},       // accents count
        {"0019", "RITA", "BLOQUEADO"},       {"0020", "RITA", "ATIVO"},       // first already blocked: nobody
        {"0021", "O \"GRANDE\" \\ FILHO", "ATIVO"}, {"0022", "TAB\tE\nLINHA", "ATIVO"},  // names as old files hold them
        {"0023", "", "ATIVO"},
    };
    struct Entry {
        const char* name;
        const char* due;
        const char* state;
    };
    // MARIA has entries on three days in three spellings. They must count as one person, or a
    // second entry could reach her twin 0002. "d'ávila" has the state in lower case, and the last
    // entry has an empty name, as member 0023 has.
    const Entry entries[] = {
        {"maria", "01/12/2026", "A"},    {"JOSÉ", "01/12/2026", "A"},    {"ANA", "01/12/2026", "A"},
        {"BETO", "01/12/2026", "A"},     {"CAIO", "01/12/2026", "A"},    {"d'ávila", "01/12/2026", "a"},
        {"LÚCIA", "01/12/2026", "A"},    {"EX ALUNO", "01/12/2026", "A"}, {"BORDA", "05/12/2026", "A"},
        {"DEPOIS", "06/12/2026", "A"},   {"ANTIGO", "31/12/1999", "A"},  {"INÍCIO", "01/01/2000", "A"},
        {"PAGO", "01/12/2026", "F"},     {"SEM DATA", "", "A"},          {"ação", "01/12/2026", "A"},
        {"NINGUÉM", "01/12/2026", "A"},  {"MARIA", "02/12/2026", "A"},   {"Maria", "03/12/2026", "A"},
        {"RITA", "01/12/2026", "A"},     {"O \"GRANDE\" \\ FILHO", "01/12/2026", "A"},
        {"tab\te\nlinha", "01/12/2026", "A"}, {"", "01/12/2026", "A"},
    };
    // "5" puts the cut-off on 05/12/2026, between BORDA and DEPOIS; "0" and "abc" put it on
    // 10/12/2026, where DEPOIS is due as well. The other two test how a number is read out of text
    // with blanks, words or a sign.
    for (const char* tolerance : {"5", " 5 dias", "0", "abc", "-3"}) {
        // Two folders with the same content, because a blocking changes what it reads. byEntry
        // gets the selection and blocking as separate steps and serves as the reference;
        // byStatement gets the start-up run.
        TestFolder byEntry, byStatement;
        for (const TestFolder* f : {&byEntry, &byStatement}) {
            // A nullptr status is stored as a null value, not as an empty text: an empty status
            // would be blocked, a null one is not.
            for (const Member& m : members)
                addMember(*f, QString::fromLatin1(m.code), QString::fromUtf8(m.name),
                          m.status ? QVariant(QString::fromUtf8(m.status)) : QVariant());
            for (const Entry& e : entries)
                addEntry(*f, QString::fromUtf8(e.name), QString::fromLatin1(e.due), QString::fromLatin1(e.state));
        }
        const QDate today(2026, 12, 10);
        const QString tol = QString::fromLatin1(tolerance);
        QStringList names;
        // The reference has to work out the cut-off itself, since selectOverdueMembers takes a
        // day. It uses leadingNumber on the same tolerance text; for "5" that is 10/12/2026 less
        // five days.
        for (const auto& e : selectOverdueMembers(byEntry.data(), blockingPeriodStart(), today.addDays(-leadingNumber(tol))))
            names << e.memberName;
        blockOverdueMembers(byEntry.data(), names);
        runStartupBlocking(byStatement.data(), today, tol);
        for (const Member& m : members) {
            const QString code = QString::fromLatin1(m.code);
            // No expected status is written down here: the two folders are compared member by
            // member. A rule changed in both paths at once passes this test and has to be caught
            // by the ones with fixed results.
            EXPECT_EQ(status(byStatement, code), status(byEntry, code)) << m.code << " tolerance '" << tolerance << "'";
        }
    }
}

}  // namespace

namespace {

// The last argument decides whether the turnstile's list is rebuilt along with the statuses. When
// it is, the two files stand or fall together.
TEST(ConfirmBlocking, AllOrNothingOverStatusesAndTheList)
{
    TestFolder f;
    addMember(f, QStringLiteral("0001"), QStringLiteral("MARIA"), QStringLiteral("ATIVO"));
    addMember(f, QStringLiteral("0002"), QStringLiteral("JOSE"), QStringLiteral("ATIVO"));
    EXPECT_EQ(confirmBlocking(f.data(), {QStringLiteral("NINGUÉM"), QStringLiteral("maria")}, true),
              (QList<bool>{false, true}));
    EXPECT_EQ(status(f, QStringLiteral("0001")), QStringLiteral("BLOQUEADO"));
    // MARIA is blocked by now and so is missing from the list. A line is the name, a blank and the
    // code filled up with zeros to twenty digits.
    EXPECT_EQ(accessList(f), QStringList{QStringLiteral("JOSE 00000000000000000002")});

    // Without the list, only the statuses; a list file that is no database spoils the whole.
    (void)confirmBlocking(f.data(), {QStringLiteral("JOSE")}, false);
    EXPECT_EQ(status(f, QStringLiteral("0002")), QStringLiteral("BLOQUEADO"));
    // JOSE is blocked but still listed: without the flag the list is left as the previous call
    // wrote it.
    EXPECT_EQ(accessList(f), QStringList{QStringLiteral("JOSE 00000000000000000002")});

    // Both members are put back to ATIVO first, otherwise a status written by the failing call
    // could not be told from the one already there.
    f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m13 = 'ATIVO'"));
    // The 14 characters repeated 200 times make 2800 bytes, well past the 100 bytes of an SQLite
    // header, so the file is refused for its content and not for being short.
    f.writeText(QStringLiteral("catraca.MDB"), QByteArray("not a database").repeated(200));
    EXPECT_THROW((void)confirmBlocking(f.data(), {QStringLiteral("MARIA")}, true), DbError);
    // The error in the list's file also takes back the status of MARIA, although ALU.Mdb itself
    // was in order.
    EXPECT_EQ(status(f, QStringLiteral("0001")), QStringLiteral("ATIVO"));
}

// The confirmation over a folder with namesakes, letter case, accents, names
// not found and statuses of every kind: who is blocked, which lines found a
// member and the list rebuilt, as the line-by-line confirmation left them.
TEST(ConfirmBlocking, BlocksTheFirstNamesakeOfEachLineAndRebuildsTheList)
{
    struct Member {
        const char* code;
        const char* name;
        const char* status;  // nullptr: no status
        const char* after;   // the status after the confirmation
    };
    // LONGO and LETRAS are on no line to be blocked. They are here for the list, to show how a
    // code of 21 digits and one without digits are written.
    const Member members[] = {
        {"0001", "MARIA", "ATIVO", "BLOQUEADO"},      {"0002", "MARIA", "ATIVO", "ATIVO"},     // namesakes: the first
        {"0003", "JOSÉ", "DESISTENTE", "DESISTENTE"}, {"0004", "JOSÉ", "ATIVO", "ATIVO"},      // the first gave up
        {"0005", "ANA", "desistente", "BLOQUEADO"},   {"0006", "CAIO", nullptr, nullptr},      // the word counts case
        {"0007", "D'ÁVILA", "ATIVO", "BLOQUEADO"},    {"0008", "LÚCIA", "BLOQUEADO", "BLOQUEADO"},
        {"0009", "EX ALUNO", "EX-ALUNO", "BLOQUEADO"}, {"0010", "ACAO", "ATIVO", "ATIVO"},     // accents count
        {"0011", "AÇÃO", "OUTROS", "BLOQUEADO"},      {"0012", "", "ATIVO", "BLOQUEADO"},      // an empty name
        {"0013", "VAZIO", "", "BLOQUEADO"},           {"0014", "bloq", "bloqueado", "BLOQUEADO"},
        {"123456789012345678901", "LONGO", "ATIVO", "ATIVO"},          {"abc", "LETRAS", "ATIVO", "ATIVO"},
        {"0017", "ZÉLIA", "ATIVO", "ATIVO"},          {"0018", "SEM LINHA", nullptr, nullptr},
    };
    // Three lines ask for MARIA in different letters and all find her, yet the twin 0002 stays
    // active. "MARIA " with a blank at the end and ZELIA without the accent find nobody: case is
    // ignored, blanks and accents are not. The line "caio" is found although his null status
    // stays.
    const struct {
        const char* name;
        bool found;
    } lines[] = {{"maria", true},   {"JOSÉ", true},   {"ANA", true},     {"caio", true},     {"d'ávila", true},
                 {"LÚCIA", true},   {"EX ALUNO", true}, {"ação", true},  {"NINGUÉM", false}, {"", true},
                 {"VAZIO", true},   {"MARIA", true},  {"MARIA ", false}, {"ZELIA", false},   {"bloq", true},
                 {"Maria", true}};
    TestFolder f;
    for (const Member& m : members)
        addMember(f, QString::fromLatin1(m.code), QString::fromUtf8(m.name),
                  m.status ? QVariant(QString::fromLatin1(m.status)) : QVariant());
    // A line left from an earlier list that matches no member. It must be gone afterwards, which
    // shows that the list is replaced and not added to.
    f.exec(QStringLiteral("catraca.MDB"), QStringLiteral("INSERT INTO listaacesso (nome) VALUES ('ANTIGO')"));
    QStringList names;
    QList<bool> expected;
    for (const auto& l : lines) {
        names << QString::fromUtf8(l.name);
        expected << l.found;
    }

    EXPECT_EQ(confirmBlocking(f.data(), names, true), expected);
    QStringList statuses, expectedStatuses;
    // The null expected here is spelled out as "<null>", the text status() returns for it.
    for (const Member& m : members) {
        statuses << status(f, QString::fromLatin1(m.code));
        expectedStatuses << (m.after ? QString::fromLatin1(m.after) : QStringLiteral("<null>"));
    }
    EXPECT_EQ(statuses.join(QLatin1Char('|')).toStdString(), expectedStatuses.join(QLatin1Char('|')).toStdString());
    // Who is listed depends on the status after the blocking: members blocked or without a status
    // are left out, while JOSÉ 0003 with DESISTENTE is in. The order is by name and, for
    // namesakes, by code. The code "abc" becomes twenty zeros and the one of 21 digits is written
    // whole, not cut.
    EXPECT_EQ(accessList(f).join(QLatin1Char('|')).toStdString(), (QStringList{QStringLiteral("ACAO 00000000000000000010"),
                                          QStringLiteral("JOSÉ 00000000000000000003"),
                                          QStringLiteral("JOSÉ 00000000000000000004"),
                                          QStringLiteral("LETRAS 00000000000000000000"), QStringLiteral("LONGO 123456789012345678901"),
                                          QStringLiteral("MARIA 00000000000000000002"),
                                          QStringLiteral("ZÉLIA 00000000000000000017")})
                                                                      .join(QLatin1Char('|'))
                                                                      .toStdString());
}

}  // namespace

namespace {

// Confirming the blockings writes the members and the turnstile's list:
// whichever is damaged or held by another program is the one the message names.
TEST(ConfirmBlocking, AFailingFileIsNamedItself)
{
    TestFolder f;
    addMember(f, QStringLiteral("0001"), QStringLiteral("MARIA"), QStringLiteral("ATIVO"));
    // Both files are written here, so neither is limited to the read faults as the receivables are
    // in the start-up test.
    kv::test::expectEachFaultNamesItsFile(f, {{QStringLiteral("ALU.Mdb")}, {access::accessListFile()}}, [&] {
        try {
            (void)confirmBlocking(f.data(), {QStringLiteral("MARIA")}, true);
            // Reached when the call does not throw. The word names no file, so it cannot pass for
            // the message of a fault.
            return QStringLiteral("confirmed");
        } catch (const DbError& e) {
            return e.message();
        }
    });
}

}  // namespace
