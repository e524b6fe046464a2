/*
 * Runs the turnstile exports against small data files in a test folder and compares what they
 * leave behind, by bytes or by rows, together with the message they give. Feeds is the shared
 * fixture: its constructor stores members and staff, exporter() hands out a TurnstileExport over
 * the same folder, and feed(), feedFiles() and listaRows() read the results back. A test changes
 * the stored rows or lays an earlier feed first, then exports, then compares. The last group calls
 * updateLocalTurnstileList instead, which reports through a ScriptedPrompt whose answers have to
 * be set before the call.
 */
#include "access/LocalTurnstileList.h"
#include "access/QtLocalTurnstileList.h"
#include "access/TurnstileFeeds.h"
#include "access/TurnstileModel.h"

#include "base/TextFiles.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "support/TestRows.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <utime.h>

using namespace kv;
using namespace kv::access;
using kv::test::ScriptedPrompt;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

// A fixed day goes to each exporter made here, so that no result can depend on the date the tests
// run.
const QDate today(2026, 12, 10);

// Filled by position in braces, so the order of the fields matters: addMember stores them in m1,
// m2, m13, m21 and m28 of the table alu. Swapping two fields would still compile, all of them
// being strings.
struct Member {
    QString code, name, status, password, message;
};

// Two members (one active, one blocked) and two staff rows.
struct Feeds {
    // Member ANA SOUZA and staff row CARLOS share the code 0001 on purpose: a feed that carries
    // both has to keep them apart by something other than the number. Tests that add rows rely on
    // these four being there, and on the codes 0003 and up being free for members.
    Feeds()
    {
        addMember({"0001", "ANA SOUZA", "ATIVO", "", "BEM-VINDA"});
        addMember({"0002", "BRUNO LIMA", "BLOQUEADO", "1234", ""});
        addStaff("0007", "JOSE");
        addStaff("0001", "CARLOS");
    }
    // Const although it adds a row: the change goes into the data file in the folder, not into
    // this object. The values are stored as given, so a test can bring in an odd status or a code
    // that is too wide.
    void addMember(const Member& m) const
    {
        insertRow(folder.open(QStringLiteral("ALU.Mdb")), QStringLiteral("alu"), {{QStringLiteral("m1"), m.code},
                                            {QStringLiteral("m2"), m.name},
                                            {QStringLiteral("m13"), m.status},
                                            {QStringLiteral("m21"), m.password},
                                            {QStringLiteral("m28"), m.message}});
    }
    void addStaff(const QString& code, const QString& name) const
    {
        insertRow(folder.open(QStringLiteral("PRO.Mdb")), QStringLiteral("PRO"), {{QStringLiteral("p1"), code}, {QStringLiteral("p2"), name}});
    }
    // Only the members go; the two staff rows stay, and a TOP DATA feed made afterwards still has
    // their lines.
    void clearMembers() const { folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("DELETE FROM alu")); }
    TurnstileExport exporter() const { return TurnstileExport(folder.data(), today); }
    QString feedFolder() const { return folder.file(QStringLiteral("Catraca")); }
    // Folders are listed as well as files, so a stray subfolder also breaks a comparison with the
    // expected names. A feed folder that does not exist gives the same empty list as an empty one;
    // a test that cares must ask for its existence separately.
    QStringList feedFiles() const { return QDir(feedFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from a file that is
    // there but empty.
    QByteArray feed(const QString& name) const
    {
        QFile f(feedFolder() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A feed of an earlier export that a failed one must leave in place.
    void earlierFeed() const
    {
        QDir(folder.path()).mkdir(QStringLiteral("Catraca"));
        folder.writeText(QStringLiteral("Catraca/antigo.txt"), "antes\r\n");
    }
    // Rows come in rowid order, the order in which they were put in, each as seven cells joined by
    // "|". A blocked member reads, for example, "00000000000002|BRUNO LIMA|1|00:00|24:00||S",
    // where the empty cell is the message.
    QStringList listaRows() const
    {
        QStringList out;
        Rows rows = folder.open(QStringLiteral("lista.MDB")).query(QStringLiteral("SELECT * FROM lista ORDER BY rowid"));
        while (rows.next()) {
            QStringList cells;
            // The order of these names is also the order of the fields expected in lista.dbf: the
            // ACCESS CONTROLS test compares the cells of that file, taken by position, with the
            // same strings.
            for (const char* c : {"LICODIGO", "LINOME", "LIVIA", "LIHORINI", "LIHORFIN", "LIMENSAG", "LIBLOQUEIO"})
                cells << rows.text(QString::fromLatin1(c));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    TestFolder folder;
};

// The export's messages show paths with the separators of the platform, so expected paths go
// through the same conversion; on Unix it changes nothing.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The width counts the digits of the number, not the characters of the text. The 23 characters of
// the fifth case are the number 1 and give "0001", while 18 real digits in a width of 16 are
// refused rather than shortened. Sixteen digits in a width of 16 just fit. An empty code counts as
// zero, a leading blank is skipped, and "12a" is read up to its letter.
TEST(TurnstileCodes, WidenedAsNumbersAndNeverCut)
{
    struct Case {
        const char* code;
        int width;
        const char* widened;  // nullptr: refused
    } const cases[] = {
        {"0042", 20, "00000000000000000042"},
        {"10000", 14, "00000000010000"},
        {"1234567890123456", 16, "1234567890123456"},
        {"123456789012345678", 16, nullptr},
        {"00000000000000000000001", 4, "0001"},  // leading zeros are no digits of the number
        {"", 4, "0000"},
        {" 7", 4, "0007"},
        {"12a", 4, "0012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The result is empty when the number does not fit, which a caller must tell apart from
        // the all-zero text that an empty code gives.
        const auto got = widenCode(QString::fromLatin1(c.code), c.width);
        if (c.widened) {
            // ASSERT and not EXPECT, since the next line dereferences the optional. A failure here
            // leaves the whole test, so the cases after it are not run.
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(*got, QString::fromLatin1(c.widened));
        } else {
            EXPECT_FALSE(got.has_value());
        }
    }
}

// The stored text is kept to the character, and only an exact name stands for a model. "madis "
// comes back with its trailing blank and in lower case, and therefore maps to None.
TEST(TurnstileModel, ReadsTheFirstRowExactlyAndNothingWithoutOne)
{
    TestFolder f;
    EXPECT_EQ(readTurnstileModel(f.data()), QStringLiteral("TOP DATA"));
    EXPECT_TRUE(saveTurnstileModel(f.data(), QStringLiteral("madis ")));
    EXPECT_EQ(readTurnstileModel(f.data()), QStringLiteral("madis "));
    EXPECT_EQ(turnstileModelOf(QStringLiteral("madis ")), TurnstileModel::None);
    EXPECT_EQ(turnstileModelOf(QStringLiteral("MADIS")), TurnstileModel::Madis);
    EXPECT_EQ(turnstileModelOf(QStringLiteral("HENRY")), TurnstileModel::Henry);
    EXPECT_EQ(turnstileModelOf(QString()), TurnstileModel::None);

    f.exec(QStringLiteral("TP.Mdb"), QStringLiteral("DELETE FROM TP"));
    // Saving changes the row that is there and does not add one: with the table emptied it returns
    // false, and the count stays 0.
    EXPECT_FALSE(saveTurnstileModel(f.data(), QStringLiteral("MADIS")));
    EXPECT_EQ(f.value(QStringLiteral("TP.Mdb"), QStringLiteral("SELECT count(*) FROM TP")), QStringLiteral("0"));
    EXPECT_EQ(readTurnstileModel(f.data()), QString());

    // A missing file and a file that is no database both read as an empty model, the same answer
    // as a table without rows. By turnstileModelOf that is None, so the caller needs no error path
    // of its own.
    QFile::remove(f.file(QStringLiteral("TP.Mdb")));
    EXPECT_EQ(readTurnstileModel(f.data()), QString());
    f.writeText(QStringLiteral("TP.Mdb"), "not a database at all, just text");
    EXPECT_EQ(readTurnstileModel(f.data()), QString());
}

// Both members are written, whatever their status; the flag after the name tells them apart, 0 for
// ATIVO and 1 for the rest. The earlier feed is laid first to show that a successful export
// replaces the folder's content: antigo.txt must be gone afterwards.
TEST(TurnstileFeeds, MadisWritesEveryMemberFreeOrBlocked)
{
    Feeds s;
    s.earlierFeed();
    const FeedOutcome out = s.exporter().madis();
    ASSERT_EQ(out.kind, FeedOutcome::Kind::Written) << out.message.toStdString();
    EXPECT_EQ(s.feedFiles(), QStringList{QStringLiteral("Cartoes.txt")});
    // The code has 20 digits and the name is filled with blanks to 30: "ANA SOUZA" has 9
    // characters and takes 21 blanks, "BRUNO LIMA" has 10 and takes 20. The password closes the
    // line and is left empty when there is none.
    EXPECT_EQ(s.feed(QStringLiteral("Cartoes.txt")),
              "00000000000000000001;ANA SOUZA" + QByteArray(21, ' ') + ";0;000;1;00;\r\n"
              "00000000000000000002;BRUNO LIMA" + QByteArray(20, ' ') + ";1;000;1;00;1234\r\n");
    // The count here is of all members written, 2, while the other two feeds report the active
    // ones.
    EXPECT_EQ(out.message, QStringLiteral("Arquivo gerado com sucesso, diretório:  ")
                               + nativePath(s.feedFolder() + QStringLiteral("/Cartoes.txt")) + QStringLiteral(" - Alunos = 2"));
    EXPECT_EQ(out.folder, nativePath(s.feedFolder()));
}

// BRUNO LIMA is blocked and has no line at all, as this feed carries no flag for him. Staff lines
// follow the members' and start with a 1 before 15 digits, so CARLOS with code 0001 becomes
// 1000000000000001 and does not clash with ANA SOUZA's 0000000000000001.
TEST(TurnstileFeeds, TopDataWritesActiveMembersThenStaffByName)
{
    Feeds s;
    const FeedOutcome out = s.exporter().topData();
    ASSERT_EQ(out.kind, FeedOutcome::Kind::Written) << out.message.toStdString();
    EXPECT_EQ(s.feedFiles(), QStringList{QStringLiteral("Catraca.txt")});
    const QByteArray expected = "0000000000000001ANA SOUZA" + QByteArray(31, ' ') + "00100\r\n"
                                "1000000000000001CARLOS" + QByteArray(34, ' ') + "00100\r\n"
                                "1000000000000007JOSE" + QByteArray(36, ' ') + "00100\r\n";
    EXPECT_EQ(s.feed(QStringLiteral("Catraca.txt")), expected);
    // Checks the expected text itself: 16 characters of code, 40 of name and the 5 of "00100" make
    // 61. The text ends in a line feed, so the split gives an empty last piece, which is passed
    // over.
    for (const QByteArray& line : expected.split('\n'))
        if (!line.isEmpty()) {
            EXPECT_EQ(line.size(), 62);  // 61 characters and the CR
        }
    // Staff are not counted: three lines were written, and the message still says 1.
    EXPECT_TRUE(out.message.endsWith(QStringLiteral("/Catraca/Catraca.txt - Alunos ativos = 1")))
        << out.message.toStdString();
}

// The table lista is filled anew, so the row VELHO laid beforehand must not survive, and the dBASE
// file holds the same rows. Blocked members are included and marked S in the last column, yet the
// message counts only the active one.
TEST(TurnstileFeeds, AccessControlsRefillsTheListAndCopiesItToDbase)
{
    Feeds s;
    insertRow(s.folder.open(QStringLiteral("lista.MDB")), QStringLiteral("lista"), {{QStringLiteral("LINOME"), QStringLiteral("VELHO")}});
    const FeedOutcome out = s.exporter().accessControls();
    ASSERT_EQ(out.kind, FeedOutcome::Kind::Written) << out.message.toStdString();
    const QStringList rows{QStringLiteral("00000000000001|ANA SOUZA|1|00:00|24:00|BEM-VINDA|N"),
                           QStringLiteral("00000000000002|BRUNO LIMA|1|00:00|24:00||S")};
    EXPECT_EQ(s.listaRows(), rows);
    EXPECT_EQ(s.feedFiles(), QStringList{QStringLiteral("lista.dbf")});
    EXPECT_TRUE(out.message.endsWith(QStringLiteral("/Catraca/lista.dbf - Alunos ativos = 1"))) << out.message.toStdString();

    // The file is read back with shapelib, independently of the export's own code, to see that
    // another dBASE reader finds the same records.
    DBFHandle dbf = DBFOpen(QFile::encodeName(s.feedFolder() + QStringLiteral("/lista.dbf")).constData(), "rb");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFGetRecordCount(dbf), 2);
    QStringList read;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        // DBFReadStringAttribute returns a buffer that the library reuses on its next call, so
        // each cell is decoded into a string at once. decodeAnsi is needed because the file holds
        // code page bytes and not UTF-8.
        for (int c = 0; c < DBFGetFieldCount(dbf); ++c) cells << decodeAnsi(DBFReadStringAttribute(dbf, r, c));
        read << cells.join(QLatin1Char('|'));
    }
    DBFClose(dbf);
    EXPECT_EQ(read, rows);
}

// One set of members goes through all three feeds, to show where they differ in cutting names and
// in leaving members out. The lower-case "ativo" counts as not active in each of them.
TEST(TurnstileFeeds, NamesAndStatusAsEachVendorReadsThem)
{
    Feeds s;
    s.clearMembers();
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHI");
    // The name has to be longer than both name widths, 30 for MADIS and 40 for TOP DATA, or the
    // cuts checked below would prove nothing.
    ASSERT_EQ(longName.size(), 45);
    s.addMember({"0003", "JOÃO", "OUTROS", "", ""});
    s.addMember({"0004", longName, "ATIVO", "", ""});
    s.addMember({"0005", "PEDRO", "ativo", "a-b", ""});
    s.addMember({"10000", "LIA", "ATIVO", "", ""});

    ASSERT_EQ(s.exporter().madis().kind, FeedOutcome::Kind::Written);
    // Splitting at the line feed leaves the carriage return at the end of each piece, hence the
    // "\r" in the expected lines.
    const QList<QByteArray> madis = s.feed(QStringLiteral("Cartoes.txt")).split('\n');
    // The accented letter is one byte, C3, in the feed, so "JOÃO" takes 4 bytes and 26 blanks fill
    // it to 30. Counted in UTF-8 it would be 5 bytes, and the fields after it would shift by one.
    EXPECT_EQ(madis[0], "00000000000000000003;JO\xC3O" + QByteArray(26, ' ') + ";1;000;1;00;\r");
    EXPECT_EQ(madis[1], "00000000000000000004;" + longName.left(30).toLatin1() + ";0;000;1;00;\r");
    // Not active: the status is compared exactly.
    EXPECT_EQ(madis[2], "00000000000000000005;PEDRO" + QByteArray(25, ' ') + ";1;000;1;00;a-b\r");
    EXPECT_EQ(madis[3], "00000000000000010000;LIA" + QByteArray(27, ' ') + ";0;000;1;00;\r");

    ASSERT_EQ(s.exporter().topData().kind, FeedOutcome::Kind::Written);
    const QList<QByteArray> top = s.feed(QStringLiteral("Catraca.txt")).split('\n');
    // Members 0003 and 0005 are not active and have no line here, so the first line is 0004, the
    // second is 10000, and staff begin at index 2.
    EXPECT_EQ(top[0], "0000000000000004" + longName.left(40).toLatin1() + "00100\r");
    EXPECT_EQ(top[1], "0000000000010000LIA" + QByteArray(37, ' ') + "00100\r");
    EXPECT_TRUE(top[2].startsWith("1000000000000001CARLOS"));

    ASSERT_EQ(s.exporter().accessControls().kind, FeedOutcome::Kind::Written);
    const QStringList lista = s.listaRows();
    // The lines below index the list, which must not be done past its end.
    ASSERT_EQ(lista.size(), 4);
    EXPECT_TRUE(lista[2].startsWith(QStringLiteral("00000000000005|PEDRO|"))) << lista[2].toStdString();
    EXPECT_TRUE(lista[2].endsWith(QStringLiteral("|S")));
}

// A member whose name, password or message, written around the program,
// would forge a line or shift a field of a feed is kept out of it and named
// in the export's message; the file is the one the other members make.
TEST(TurnstileFeeds, AFieldThatWouldForgeALineKeepsItsMemberOutByName)
{
    using Feed = FeedOutcome (TurnstileExport::*)() const;
    // A password that ends its own line and brings a complete MADIS line along: a code of 20
    // digits, a name and the flag 0, which would let in a card that no member has.
    const QString forged = QStringLiteral("1234\r\n00000000000000000777;INTRUSO;0;000;1;00;");
    // Each case runs one export, by pointer to member, over the usual members plus the poisoned
    // one, and names the reason the message must give. The zero character needs fromUtf16 with an
    // explicit length of 5, as the text would otherwise end at "MA". In the emoji case 20 emoji
    // take 40 UTF-16 units, so the line break lies beyond the first 40 units of the name and has
    // to be found all the same.
    const struct {
        const char* feed;
        Feed run;
        const char* file;
        Member poisoned;
        const char* why;
    } cases[] = {
        {"MADIS", &TurnstileExport::madis, "Cartoes.txt", {"0009", "MALU", "ATIVO", forged, ""}, "a senha tem uma quebra de linha"},
        {"MADIS", &TurnstileExport::madis, "Cartoes.txt", {"0009", "MALU\nINTRUSO", "BLOQUEADO", "", ""}, "o nome tem uma quebra de linha"},
        {"MADIS", &TurnstileExport::madis, "Cartoes.txt", {"0009", "MALU;0", "ATIVO", "", ""}, "o nome tem o caractere \";\""},
        {"MADIS", &TurnstileExport::madis, "Cartoes.txt", {"0009", "MALU", "ATIVO", "12;34", ""}, "a senha tem o caractere \";\""},
        {"TOP DATA", &TurnstileExport::topData, "Catraca.txt", {"0009", "MALU\r\n0000000000000777INTRUSO", "ATIVO", "", ""}, "o nome tem uma quebra de linha"},
        {"TOP DATA", &TurnstileExport::topData, "Catraca.txt", {"0009", QString::fromUtf16(u"MA\u0000LU", 5), "ATIVO", "", ""}, "o nome tem um caractere de controle"},
        {"TOP DATA", &TurnstileExport::topData, "Catraca.txt", {"0009", "MALU;1", "ATIVO", "", ""}, "o nome tem o caractere \";\""},
        // Checked as written: what the code page shrinks slides the rest into the width.
        {"TOP DATA", &TurnstileExport::topData, "Catraca.txt",
         {"0009", "MALU" + QStringLiteral("😀").repeated(20) + "\r\n0000000000000777", "ATIVO", "", ""}, "o nome tem uma quebra de linha"},
        {"MADIS", &TurnstileExport::madis, "Cartoes.txt",
         {"0009", "MALU" + QStringLiteral("\u200B").repeated(30) + "ZE;0;000;1;00;FORJADO", "BLOQUEADO", "", ""}, "o nome tem o caractere \";\""},
        {"ACCESS CONTROLS", &TurnstileExport::accessControls, "lista.dbf", {"0009", "MALU\nINTRUSO", "ATIVO", "", ""}, "o nome tem uma quebra de linha"},
        {"ACCESS CONTROLS", &TurnstileExport::accessControls, "lista.dbf", {"0009", "MALU", "ATIVO", "", "OI\x01"}, "a mensagem tem um caractere de controle"},
    };
    // The expected result is not spelled out but made by the same export over an untouched
    // fixture. Keeping the poisoned member out must lead to exactly that result, so the other
    // members lose nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.feed) + ": " + c.why);
        Feeds clean;
        const FeedOutcome expected = (clean.exporter().*c.run)();
        ASSERT_EQ(expected.kind, FeedOutcome::Kind::Written);

        Feeds s;
        // The values are bound to the placeholders, so line breaks and control characters need no
        // quoting in the SQL text.
        s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13, m21, m28) VALUES (?, ?, ?, ?, ?)"),
                      {c.poisoned.code, c.poisoned.name, c.poisoned.status, c.poisoned.password, c.poisoned.message});
        const FeedOutcome out = (s.exporter().*c.run)();
        ASSERT_EQ(out.kind, FeedOutcome::Kind::Written) << out.message.toStdString();
        const QString file = QString::fromLatin1(c.file);
        // Text feeds are compared byte by byte. For the dBASE feed the rows are compared through
        // the table lista, and the file by its size, which one record more would change.
        if (file.endsWith(QLatin1String(".txt"))) {
            EXPECT_EQ(s.feed(file), clean.feed(file));
        } else {
            EXPECT_EQ(s.listaRows(), clean.listaRows());
            EXPECT_EQ(s.feed(file).size(), clean.feed(file).size());
        }
        // The export's own message, the same counter, then who was kept out and why.
        const QString said = QString(expected.message).replace(nativePath(clean.feedFolder()), nativePath(s.feedFolder()));
        // The two messages differ in the path of their test folders, so that path is exchanged
        // before comparing. The member counter stays that of the clean run: whoever is kept out is
        // not counted, only named after it.
        EXPECT_TRUE(out.message.startsWith(said + QStringLiteral("\n\n1 cadastro ficou fora"))) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(QStringLiteral("- o aluno 0009 - MALU"))) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.why))) << out.message.toStdString();
    }
}

// Staff go into the TOP DATA feed too, under the same rule.
TEST(TurnstileFeeds, AStaffNameThatWouldForgeALineKeepsItOutByName)
{
    Feeds s;
    s.addStaff("0008", "ZECA\n1000000000000777INTRUSO");
    const FeedOutcome out = s.exporter().topData();
    ASSERT_EQ(out.kind, FeedOutcome::Kind::Written) << out.message.toStdString();
    // Three line feeds stand for ANA SOUZA, CARLOS and JOSE; a fourth would be either ZECA or the
    // forged line.
    EXPECT_EQ(s.feed(QStringLiteral("Catraca.txt")).count('\n'), 3);
    EXPECT_FALSE(s.feed(QStringLiteral("Catraca.txt")).contains("INTRUSO"));
    // In the message the line break of the name is shown as a blank, so the entry stays on one
    // line and the operator can still recognise the record.
    EXPECT_TRUE(out.message.contains(QStringLiteral("- o funcionário 0008 - ZECA 1000000000000777INTRUSO: o nome tem uma quebra de linha.")))
        << out.message.toStdString();
}

// An export without members counts as done, not as failed. The earlier feed has to go too, or the
// turnstile would keep reading members that are no longer there.
TEST(TurnstileFeeds, NoMemberLeavesTheFolderEmpty)
{
    Feeds s;
    s.clearMembers();
    s.earlierFeed();
    const FeedOutcome out = s.exporter().madis();
    ASSERT_EQ(out.kind, FeedOutcome::Kind::Written);
    // Asked for separately, because feedFiles() gives an empty list for a missing folder as well.
    EXPECT_TRUE(QDir(s.feedFolder()).exists());
    EXPECT_EQ(s.feedFiles(), QStringList());
    EXPECT_TRUE(out.message.endsWith(QStringLiteral(" - Alunos = 0")));
}

TEST(TurnstileFeeds, TheStoredModelChoosesTheFeed)
{
    // The model is matched exactly: "madis" and "MADIS " choose no feed. HENRY has a result kind
    // of its own and writes no file here; for it, as for the unknown names, the folder stays
    // untouched and the message empty.
    struct Case {
        const char* model;
        FeedOutcome::Kind kind;
        const char* file;  // written into the feed folder; nullptr: the folder is untouched
    } const cases[] = {
        {"MADIS", FeedOutcome::Kind::Written, "Cartoes.txt"},
        {"TOP DATA", FeedOutcome::Kind::Written, "Catraca.txt"},
        {"ACCESS CONTROLS", FeedOutcome::Kind::Written, "lista.dbf"},
        {"HENRY", FeedOutcome::Kind::VendorDatabase, nullptr},
        {"madis", FeedOutcome::Kind::Nothing, nullptr},
        {"MADIS ", FeedOutcome::Kind::Nothing, nullptr},
        {"", FeedOutcome::Kind::Nothing, nullptr},
    };
    // One fixture serves all cases, so each round must first undo the one before: the feed folder
    // is removed, lista emptied and the earlier feed laid again. Without that, a file from the
    // previous model could pass for the result of this one.
    Feeds s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        QDir(s.feedFolder()).removeRecursively();
        s.folder.exec(QStringLiteral("lista.MDB"), QStringLiteral("DELETE FROM lista"));
        s.earlierFeed();
        // run() takes the model from this table, which is the difference from calling madis(),
        // topData() or accessControls() directly.
        s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = ?"), {QString::fromLatin1(c.model)});
        const FeedOutcome out = s.exporter().run();
        EXPECT_EQ(out.kind, c.kind);
        if (c.file) {
            EXPECT_EQ(s.feedFiles(), QStringList{QString::fromLatin1(c.file)});
        } else {
            EXPECT_TRUE(out.message.isEmpty());
            EXPECT_EQ(s.feedFiles(), QStringList{QStringLiteral("antigo.txt")});
            EXPECT_EQ(s.listaRows(), QStringList());
        }
    }
}

// A failed export must leave everything as it was, so that the turnstile keeps its last good list.
// Each case spoils one thing in a fresh fixture and checks the feed folder, the table lista and
// the folders beside the data files.
TEST(TurnstileFeeds, AFailureWritesNothingAndKeepsTheEarlierFeed)
{
    struct Case {
        const char* what;
        std::function<void(Feeds&)> spoil;
        std::function<FeedOutcome(const TurnstileExport&)> feed;
        const char* named;  // the message names it
    };
    const auto topData = [](const TurnstileExport& e) { return e.topData(); };
    const auto access = [](const TurnstileExport& e) { return e.accessControls(); };
    const auto madis = [](const TurnstileExport& e) { return e.madis(); };
    // The codes are longer than their feed allows: 18 digits against 16 for a TOP DATA member, 16
    // against 15 for staff, whose first place is taken by the 1, 15 against 14 for ACCESS CONTROLS
    // and 21 against 20 for MADIS. The last two belong to members who are not active, whom these
    // feeds write as well.
    const Case cases[] = {
        {"staff file not a database",
         [](Feeds& s) { s.folder.writeText(QStringLiteral("PRO.Mdb"), QByteArray(4096, 'x')); }, topData, "PRO.Mdb"},
        {"member file missing", [](Feeds& s) { QFile::remove(s.folder.file(QStringLiteral("ALU.Mdb"))); }, madis,
         "ALU.Mdb"},
        {"list file missing", [](Feeds& s) { QFile::remove(s.folder.file(QStringLiteral("lista.MDB"))); }, access,
         "lista.MDB"},
        {"code too wide for TOP DATA",
         [](Feeds& s) { s.addMember({"123456789012345678", "LONGA", "ATIVO", "", ""}); }, topData, "LONGA"},
        {"staff code too wide for TOP DATA", [](Feeds& s) { s.addStaff("1234567890123456", "ZECA"); }, topData,
         "ZECA"},
        {"code too wide for ACCESS CONTROLS",
         [](Feeds& s) { s.addMember({"123456789012345", "LONGA", "OUTROS", "", ""}); }, access, "LONGA"},
        {"code too wide for MADIS", [](Feeds& s) { s.addMember({"123456789012345678901", "LONGA", "", "", ""}); },
         madis, "LONGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feeds s;
        s.earlierFeed();
        // An old row in lista makes a lost one visible: an export that emptied the table before
        // failing would not give listaBefore again.
        insertRow(s.folder.open(QStringLiteral("lista.MDB")), QStringLiteral("lista"), {{QStringLiteral("LINOME"), QStringLiteral("VELHO")}});
        // Taken before the fixture is spoiled, as one of the cases removes lista.MDB.
        const QStringList listaBefore = s.listaRows();
        c.spoil(s);
        const FeedOutcome out = c.feed(s.exporter());
        EXPECT_EQ(out.kind, FeedOutcome::Kind::Failed);
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(c.named))) << out.message.toStdString();
        EXPECT_FALSE(out.message.contains(QStringLiteral("sucesso")));
        EXPECT_EQ(s.feedFiles(), QStringList{QStringLiteral("antigo.txt")});
        // In the case without lista.MDB there are no rows left to compare.
        if (QFile::exists(s.folder.file(QStringLiteral("lista.MDB")))) {
            EXPECT_EQ(s.listaRows(), listaBefore);
        }
        // No half-built folder is left beside the data files.
        EXPECT_EQ(QDir(s.folder.path()).entryList({QStringLiteral("Catraca.novo*"), QStringLiteral("Catraca.antiga*")},
                                                  QDir::AllEntries),
                  QStringList());
    }
}

// Exports killed midway left folders beside the data files; the next export
// clears them, after putting the earlier feed back when the kill fell between
// its two renames, so that a failure of its own still leaves that feed.
TEST(TurnstileFeeds, AnExportClearsWhatKilledExportsLeft)
{
    // feedInPlace tells how far the killed export got: with true the new folder already stood as
    // "Catraca", with false the earlier feed exists only in the folder set aside. fails makes the
    // next export fail too.
    struct Case {
        const char* what;
        bool feedInPlace;  // the swap of the killed export was done
        bool fails;
        QStringList feedAfter;
    };
    const Case cases[] = {
        {"feed in place", true, false, {"Catraca.txt"}},
        {"swap stopped halfway", false, false, {"Catraca.txt"}},
        {"swap stopped halfway, then a failed export", false, true, {"antigo.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feeds s;
        const QDir dir(s.folder.path());
        // The first three names are of the form the export gives its own folders and must be
        // cleared. "Catraca.novo-meu" and "Catraca.velha" only resemble them and have to stay.
        for (const char* name : {"Catraca.antiga-1", "Catraca.antiga-2", "Catraca.novo-aB3dE9", "Catraca.novo-meu", "Catraca.velha"})
            dir.mkdir(QString::fromLatin1(name));
        s.folder.writeText(QStringLiteral("Catraca.antiga-1/velho.txt"), "muito antes\r\n");
        s.folder.writeText(QStringLiteral("Catraca.novo-aB3dE9/Catraca.txt"), "pela met");
        // The folder set aside by the last kill holds the newest feed.
        const struct utimbuf longAgo{1000000000, 1000000000};
        // Makes Catraca.antiga-1 the older of the two folders set aside, so its velho.txt must not
        // be what comes back. The time is set after the file is written into the folder, since
        // adding a file renews the folder's own modification time.
        ASSERT_EQ(::utime(QFile::encodeName(s.folder.file(QStringLiteral("Catraca.antiga-1"))).constData(), &longAgo), 0);
        if (c.feedInPlace) {
            s.earlierFeed();
        } else {
            s.folder.writeText(QStringLiteral("Catraca.antiga-2/antigo.txt"), "antes\r\n");
        }
        // Sixteen digits do not fit a staff code, so topData() fails.
        if (c.fails) s.addStaff("1234567890123456", "ZECA");

        const FeedOutcome out = s.exporter().topData();
        EXPECT_EQ(out.kind, c.fails ? FeedOutcome::Kind::Failed : FeedOutcome::Kind::Written) << out.message.toStdString();
        // In the failing case the list must hold antigo.txt from Catraca.antiga-2, which shows
        // that the earlier feed was put back before the new export began to fail.
        EXPECT_EQ(s.feedFiles().join(u' ').toStdString(), c.feedAfter.join(u' ').toStdString());
        // Folders not of the export's own making stay.
        EXPECT_EQ(dir.entryList({QStringLiteral("Catraca*")}, QDir::Dirs, QDir::Name).join(u' ').toStdString(),
                  "Catraca Catraca.novo-meu Catraca.velha");
    }
}

// "Catraca" linked to the folder the vendor's software keeps its own files
// in: every feed writes its file through the link, twice, and the vendor's
// other files stay; a folder an export left, linked elsewhere, is left alone.
TEST(TurnstileFeeds, ALinkedFeedFolderKeepsTheVendorsFiles)
{
    // A feed is run through its pointer to member, and model only labels the case in a failure;
    // the stored model plays no part here.
    struct Case {
        const char* model;
        FeedOutcome (TurnstileExport::*feed)() const;
        const char* file;
    };
    const Case cases[] = {
        {"MADIS", &TurnstileExport::madis, "Cartoes.txt"},
        {"TOP DATA", &TurnstileExport::topData, "Catraca.txt"},
        {"ACCESS CONTROLS", &TurnstileExport::accessControls, "lista.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // An export into an ordinary folder gives the bytes that the export through the link must
        // match.
        Feeds plain;
        ASSERT_EQ((plain.exporter().*c.feed)().kind, FeedOutcome::Kind::Written);
        const QByteArray expected = plain.feed(QString::fromLatin1(c.file));

        Feeds s;
        QTemporaryDir vendor;
        const QString vendorFile = vendor.filePath(QString::fromLatin1(c.file));
        const std::pair<QString, QByteArray> theirs[] = {
            {vendor.filePath(QStringLiteral("config.ini")), "[henry]\r\n"},
            {vendor.filePath(QStringLiteral("logs/hoje.log")), "entrada 0001\r\n"},
        };
        QTemporaryDir elsewhere;
        const QString leftover = elsewhere.filePath(QStringLiteral("guardado.txt"));
        for (const auto& [path, bytes] : theirs) kv::test::writeFile(path, bytes);
        // The vendor's folder already has a file with the feed's name; this one is to be
        // overwritten, unlike the others there.
        kv::test::writeFile(vendorFile, "antigo");
        kv::test::writeFile(leftover, "guardado");
        // The link can only be made while no "Catraca" exists, and a new fixture has none.
        ASSERT_TRUE(QFile::link(vendor.path(), s.feedFolder()));
        // These names are of the form the export clears away, but they are links. Following them
        // while clearing would delete guardado.txt in a folder that is not the export's.
        for (const char* name : {"Catraca.novo-aB3dE9", "Catraca.antiga-1"})
            ASSERT_TRUE(QFile::link(elsewhere.path(), s.folder.file(QString::fromLatin1(name))));

        // The second run meets the file the first one wrote, and must replace it just as it
        // replaced the vendor's old one.
        for (int run = 0; run < 2; ++run) {
            const FeedOutcome out = (s.exporter().*c.feed)();
            EXPECT_EQ(out.kind, FeedOutcome::Kind::Written) << out.message.toStdString();
            EXPECT_EQ(kv::test::bytesOf(vendorFile), expected);
        }
        // Exchanging the folder by renaming would put a real folder in the link's place and cut
        // the vendor's software off from the feed.
        EXPECT_TRUE(QFileInfo(s.feedFolder()).isSymLink());
        for (const auto& [path, bytes] : theirs) EXPECT_EQ(kv::test::bytesOf(path), bytes) << path.toStdString();
        EXPECT_EQ(kv::test::bytesOf(leftover), QByteArray("guardado"));
        EXPECT_EQ(QDir(s.folder.path()).entryList({QStringLiteral("Catraca*")}, QDir::Dirs, QDir::Name),
                  (QStringList{"Catraca", "Catraca.antiga-1", "Catraca.novo-aB3dE9"}));
    }
}

// "Catraca" linked to a file, or to nothing: nothing is written, the message
// names the link, and what it points at stays.
TEST(TurnstileFeeds, AFeedFolderLinkedToNoFolderIsRefusedByName)
{
    // The export is passed as a function that returns its message, so the helper can run it
    // against the links it lays at this path and check the wording.
    Feeds s;
    kv::test::expectLinkToNoFolderRefused(s.feedFolder(), [&s] {
        const FeedOutcome out = s.exporter().madis();
        EXPECT_EQ(out.kind, FeedOutcome::Kind::Failed);
        return out.message;
    });
}

// The turnstile's own local list, behind its password.
TEST(LocalTurnstileList, ReplacesUsersAndSchedulesAfterTheQuestion)
{
    // Here CARLA's "ativo" counts as active, while the feeds above take the same text for not
    // active. BRUNO LIMA is blocked and is in neither table afterwards.
    Feeds s;
    s.addMember({"0003", "CARLA", "ativo", "", ""});  // the list compares the status as the data files do
    const Connection inner = s.folder.open(QStringLiteral("inner5.Mdb"));
    insertRow(inner, QStringLiteral("usuarios"), {{QStringLiteral("cartao"), QStringLiteral("999")}, {QStringLiteral("nome"), QStringLiteral("VELHO")}});
    insertRow(inner, QStringLiteral("lista01"), {{QStringLiteral("cartao"), QStringLiteral("999")}, {QStringLiteral("horario1"), QStringLiteral("Lib")}});
    // Users first, then schedules, each in the order they were put in. The file is opened anew on
    // each call, so what is compared is what was stored.
    const auto contents = [&s] {
        QStringList out;
        Rows u = s.folder.open(QStringLiteral("inner5.Mdb")).query(QStringLiteral("SELECT cartao, nome FROM usuarios ORDER BY rowid"));
        while (u.next()) out << u.text(0) + QLatin1Char('|') + u.text(1);
        Rows l = s.folder.open(QStringLiteral("inner5.Mdb")).query(QStringLiteral("SELECT cartao, horario1 FROM lista01 ORDER BY rowid"));
        while (l.next()) out << l.text(0) + QLatin1Char('|') + l.text(1);
        return out;
    };
    const QStringList before = contents();

    ScriptedPrompt prompt;
    // The answer is set before the call because the question is asked inside it.
    prompt.answerNo();
    updateLocalTurnstileList(s.folder.data(), prompt);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("Confirma atualização do banco de dados da catraca?"));
    EXPECT_EQ(prompt.shown()[0].icon, PromptIcon::Question);
    // After a No even the old card 999 has to be there still.
    EXPECT_EQ(contents(), before);

    prompt.clear();
    prompt.answerYes();
    updateLocalTurnstileList(s.folder.data(), prompt);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("Operação realizada."));
    // Both tables are emptied and refilled: card 999 is gone, and each active member has a user
    // row and a schedule row "Lib" under the same code of 12 digits.
    EXPECT_EQ(contents(), (QStringList{QStringLiteral("000000000001|ANA SOUZA"), QStringLiteral("000000000003|CARLA"),
                                       QStringLiteral("000000000001|Lib"), QStringLiteral("000000000003|Lib")}));

    // The file opens only with its password.
    EXPECT_THROW(Connection::open(s.folder.data(), QStringLiteral("inner5.Mdb")), DbError);
    EXPECT_THROW(Connection::open(s.folder.data(), QStringLiteral("inner5.Mdb"), QStringLiteral("errada")), DbError);
}

TEST(LocalTurnstileList, ANameThatWouldForgeARowKeepsItsMemberOutByName)
{
    Feeds s;
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0009', ?, 'ATIVO')"),
                  {QStringLiteral("MALU\r\nINTRUSO")});
    ScriptedPrompt prompt;
    prompt.answerYes();
    updateLocalTurnstileList(s.folder.data(), prompt);
    EXPECT_TRUE(prompt.lastText().startsWith(QStringLiteral("Operação realizada.\n\n1 cadastro ficou fora")))
        << prompt.lastText().toStdString();
    EXPECT_TRUE(prompt.lastText().contains(QStringLiteral("- o aluno 0009 - MALU INTRUSO: o nome tem uma quebra de linha.")));
    // group_concat puts a comma between rows, so a single pair without one also proves that no
    // second user was stored.
    EXPECT_EQ(s.folder.value(QStringLiteral("inner5.Mdb"), QStringLiteral("SELECT group_concat(cartao || '|' || nome) FROM usuarios")),
              QStringLiteral("000000000001|ANA SOUZA"));
    // The member kept out of usuarios must be missing here too, or a schedule would remain for a
    // card without a user.
    EXPECT_EQ(s.folder.value(QStringLiteral("inner5.Mdb"), QStringLiteral("SELECT group_concat(cartao) FROM lista01")),
              QStringLiteral("000000000001"));
}

// One code of 13 digits, where 12 fit, stops the whole update: ANA SOUZA's valid row is not stored
// either, and the count stays 0.
TEST(LocalTurnstileList, AFailureIsShownAndChangesNothing)
{
    Feeds s;
    s.addMember({"1234567890123", "LONGA", "ATIVO", "", ""});
    ScriptedPrompt prompt;
    prompt.answerYes();
    updateLocalTurnstileList(s.folder.data(), prompt);
    EXPECT_TRUE(prompt.lastText().contains(QStringLiteral("LONGA"))) << prompt.lastText().toStdString();
    EXPECT_EQ(prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_EQ(s.folder.value(QStringLiteral("inner5.Mdb"), QStringLiteral("SELECT count(*) FROM usuarios")), QStringLiteral("0"));

    prompt.clear();
    prompt.answerYes();
    // LONGA has to go first, or her code could still be the cause of the second failure instead of
    // the missing file.
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("DELETE FROM alu WHERE m2 = 'LONGA'"));
    QFile::remove(s.folder.file(QStringLiteral("inner5.Mdb")));
    updateLocalTurnstileList(s.folder.data(), prompt);
    EXPECT_TRUE(prompt.lastText().contains(QStringLiteral("inner5.Mdb"))) << prompt.lastText().toStdString();
    // The message names the file, and it must not be the plain report of success either.
    EXPECT_NE(prompt.lastText(), QStringLiteral("Operação realizada."));
}

}  // namespace
