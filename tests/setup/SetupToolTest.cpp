#include "base/FileMoves.h"
#include "base/TextFiles.h"
#include "shell/GymHeader.h"
#include "shell/StartupRules.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::bytesOf;
using kv::test::randomBytes;
using kv::test::TestFolder;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(KV_SETUP_TOOL), arguments);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

ToolRun setup(const QString& folder, const QStringList& options)
{
    return run(QStringList{folder} + options);
}

QString record(const TestFolder& f, const char* column)
{
    return f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT %1 FROM NOME").arg(QString::fromLatin1(column)));
}

// A laid folder whose gym keeps an address, blocking days and a second line in site.txt.
struct LaidFolder : TestFolder {
    LaidFolder()
    {
        exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N3 = 'RUA A, 10', x10 = '5'"));
        writeText(QStringLiteral("site.txt"), "ACADEMIA\r\nwww.exemplo.com.br\r\n");
    }
};

TEST(SetupTool, AnExistingFolderTakesTheGivenDetailsAndSaysWhatChanged)
{
    LaidFolder f;
    const QByteArray members = bytesOf(f.file(QStringLiteral("ALU.Mdb")));
    const ToolRun run = setup(f.path(), {QStringLiteral("--nome"), QStringLiteral("ACADEMIA XYZ"), QStringLiteral("--fone"),
                                     QStringLiteral("(11)1234-5678"), QStringLiteral("--cnpj"),
                                     QStringLiteral("11.222.333/0001-81")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(record(f, "N1"), QStringLiteral("ACADEMIA XYZ"));
    EXPECT_EQ(record(f, "N2"), QStringLiteral("(11)1234-5678"));
    EXPECT_EQ(record(f, "N5"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(record(f, "N3"), QStringLiteral("RUA A, 10"));
    EXPECT_EQ(record(f, "x10"), QStringLiteral("5"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT count(*) FROM NOME")), QStringLiteral("1"));
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("site.txt"))), QByteArray("ACADEMIA XYZ\r\nwww.exemplo.com.br\r\n"));
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("ALU.Mdb"))), members);
    for (const char* line : {"alterado: nome = ACADEMIA XYZ", "alterado: telefone = (11)1234-5678",
                             "alterado: CNPJ ou CPF = 11.222.333/0001-81", "alterado: site.txt = ACADEMIA XYZ"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(line))) << line << "\n" << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("endereço")));

    // Only the phone, and a CPF: the name and site.txt stay; the same value again is no change.
    const ToolRun again = setup(f.path(), {QStringLiteral("--fone"), QStringLiteral("(11)1234-5678"), QStringLiteral("--cnpj"),
                                       QStringLiteral("529.982.247-25")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(record(f, "N1"), QStringLiteral("ACADEMIA XYZ"));
    EXPECT_EQ(record(f, "N5"), QStringLiteral("529.982.247-25"));
    EXPECT_TRUE(again.out.contains(QStringLiteral("sem mudança: telefone = (11)1234-5678"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("alterado: CNPJ ou CPF = 529.982.247-25"))) << again.out.toStdString();
    EXPECT_FALSE(again.out.contains(QStringLiteral("site.txt")));
}

// A folder laid anew with details given says each as recorded.
TEST(SetupTool, ANewFolderSaysTheDetailsItWasLaidWith)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("app"));
    const ToolRun run = setup(folder, {QStringLiteral("--nome"), QStringLiteral("ACADEMIA XYZ"), QStringLiteral("--fone"),
                                       QStringLiteral("(11)1234-5678")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* line : {"gravado: nome = ACADEMIA XYZ", "gravado: telefone = (11)1234-5678"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(line))) << line << "\n" << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("alterado")));
    EXPECT_FALSE(run.out.contains(QStringLiteral("sem mudança")));
}

TEST(SetupTool, AnExistingFolderWithoutDetailsIsLeftAndSaidToBeLaid)
{
    LaidFolder f;
    const QByteArray gym = bytesOf(f.file(QStringLiteral("NOME.Mdb")));
    const QByteArray site = bytesOf(f.file(QStringLiteral("site.txt")));
    const ToolRun run = setup(f.path(), {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("já estava preparada"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--nome"))) << run.out.toStdString();
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("NOME.Mdb"))), gym);
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("site.txt"))), site);
}

// A run killed while writing a template or a text leaves its temporary; the
// next run takes it away, and leaves whatever else the folder holds.
TEST(SetupTool, TheNextRunRemovesTheTemporariesOfAKilledOne)
{
    LaidFolder f;
    const struct {
        const char* name;
        bool stays;
    } cases[] = {
        {".R4.rpt-BgsJqI", false},
        {".site.txt-a1B2c3", false},
        {".enderecos.ini-zzzzzz", false},
        {".cada2.jpg-NDxVbt", false},
        {".R4.rpt-copia", true},         // not a writer's name
        {".R4.rpt-BgsJqI7", true},       // nor this
        {".ALU.Mdb-notes.txt", true},
    };
    for (const auto& c : cases) f.writeText(QString::fromUtf8(c.name), "meio");
    const ToolRun run = setup(f.path(), {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const auto& c : cases) EXPECT_EQ(QFileInfo::exists(f.file(QString::fromUtf8(c.name))), c.stays) << c.name;
}

TEST(SetupTool, DetailsThatCannotBeStoredAreRefusedAndNothingIsWritten)
{
    struct Case {
        QStringList options;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--cnpj"), QStringLiteral("11.222.333/0001-82")}, "dígitos verificadores"},
        {{QStringLiteral("--cnpj"), QStringLiteral("529.982.247-26")}, "CPF"},
        {{QStringLiteral("--cnpj"), QStringLiteral("111.111.111-11")}, "não é válido"},
        {{QStringLiteral("--cnpj"), QStringLiteral("12.345")}, "14"},
        {{QStringLiteral("--cnpj"), QStringLiteral("11.222.333/0001-8X")}, "só pode ter números"},
        {{QStringLiteral("--nome"), QStringLiteral("   ")}, "nome da academia"},
    };
    for (const Case& c : cases) {
        LaidFolder f;
        const QByteArray gym = bytesOf(f.file(QStringLiteral("NOME.Mdb")));
        const QByteArray site = bytesOf(f.file(QStringLiteral("site.txt")));
        // Given with a valid name, the bad detail still stops the whole run.
        const ToolRun run = setup(f.path(), QStringList{QStringLiteral("--nome"), QStringLiteral("ACADEMIA XYZ")} + c.options);
        EXPECT_EQ(run.exitCode, 1) << c.options.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(bytesOf(f.file(QStringLiteral("NOME.Mdb"))), gym) << c.options.join(' ').toStdString();
        EXPECT_EQ(bytesOf(f.file(QStringLiteral("site.txt"))), site) << c.options.join(' ').toStdString();
    }

    // A new folder is not laid either.
    TestFolder empty{TestFolder::Empty{}};
    const QString fresh = empty.file(QStringLiteral("nova"));
    EXPECT_EQ(setup(fresh, {QStringLiteral("--cnpj"), QStringLiteral("123")}).exitCode, 1);
    EXPECT_FALSE(QDir(fresh).exists());
}

// What keeps a data folder from being whole: each data file that is there
// opens as the program opens it, guards itself with its password, and holds
// its tables, their columns and its shipped rows (a value the set-up fills in
// from its options is not compared). With `complete`, every data file is there.
QStringList faultsOf(const QString& folderPath, bool complete)
{
    const DataFolder folder(folderPath);
    QStringList faults;
    for (const schema::DataFile& file : schema::dataFiles()) {
        if (!folder.find(file.name)) {
            if (complete) faults << file.name + QStringLiteral(": missing");
            continue;
        }
        try {
            const Connection db = Connection::open(folder, file.name, file.password);
            if (!file.password.isEmpty()) {
                try {
                    Connection::open(folder, file.name, QStringLiteral("errada"));
                    faults << file.name + QStringLiteral(": opens without its password");
                } catch (const DbError&) {
                }
            }
            for (const schema::Table& t : file.tables) {
                if (!db.hasTable(t.name)) {
                    faults << file.name + QStringLiteral(": no table ") + t.name;
                    continue;
                }
                for (const schema::Column& c : t.columns)
                    if (!db.hasColumn(t.name, c.name)) faults << file.name + QStringLiteral(": no column ") + c.name;
                for (const auto& row : t.shippedRows) {
                    QStringList where{QStringLiteral("1")};
                    QVariantList values;
                    for (auto it = row.begin(); it != row.end(); ++it) {
                        if (it.value().contains(QLatin1Char('{'))) continue;
                        where << QStringLiteral("coalesce(%1, '') = ?").arg(it.key());
                        values << it.value();
                    }
                    const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(t.name, where.join(QStringLiteral(" AND ")));
                    if (db.scalar(sql, values).toInt() == 0)
                        faults << file.name + QStringLiteral(": no shipped row ") + row.values().join(QLatin1Char('|'));
                }
            }
        } catch (const DbError& e) {
            faults << file.name + QStringLiteral(": ") + e.message();
        }
    }
    return faults;
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// How many data files are in the folder, found in one listing.
int laidCount(const QString& folder)
{
    QSet<QString> names;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) names.insert(name.toLower());
    int laid = 0;
    for (const schema::DataFile& file : schema::dataFiles()) laid += names.contains(file.name.toLower()) ? 1 : 0;
    return laid;
}

std::string listed(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The set-up killed at random moments of laying a new folder (the power cut,
// the closed terminal) leaves each data file whole or absent; run again, it
// completes the folder as a run never killed lays it, and the program starts
// on it.
TEST(SetupTool, KilledAtAnyMomentThenRunAgainLeavesEveryFileWhole)
{
    // A kill is no power cut: nothing need reach the disk, so the folders are
    // laid in memory where the system offers it, and the loop kills more runs.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir root((QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) + QStringLiteral("/kv-setup-XXXXXX"));
    ASSERT_TRUE(root.isValid());
    const QStringList options{QStringLiteral("--nome"), QStringLiteral("ACADEMIA FORÇA")};
    const QString reference = root.filePath(QStringLiteral("inteira"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(setup(reference, options).exitCode, 0);
    const qint64 wholeRun = clock.elapsed();
    const QStringList laidNames = namesIn(reference);
    ASSERT_TRUE(faultsOf(reference, true).isEmpty()) << listed(faultsOf(reference, true));
    const int fileCount = int(schema::dataFiles().size());

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    constexpr int kKills = 32;
    int brokenMidway = 0;  // kills that left the folder with some data files but not all
    clock.restart();
    int kills = 0;
    for (; kills < kKills && clock.elapsed() < 35000; ++kills) {
        const int i = kills;
        const QString folder = root.filePath(QStringLiteral("pasta%1").arg(i));
        // Half the kills after a delay over the whole run, its start-up
        // included, and a little past it; half a few milliseconds after a
        // chosen data file appears, as a run's start takes more or less time.
        const bool byTime = i % 2 == 0;
        const int delay = int(random.bounded(quint32(byTime ? wholeRun * 11 / 10 + 1 : 6)));
        const int afterFiles = 1 + int(random.bounded(quint32(fileCount - 1)));
        const std::string where = "kill " + std::to_string(i) + " after " + std::to_string(delay) + " ms"
            + (byTime ? std::string() : " from data file " + std::to_string(afterFiles)) + " (seed " + std::to_string(seed) + ")";
        QProcess p;
        p.start(QStringLiteral(KV_SETUP_TOOL), QStringList{folder} + options);
        ASSERT_TRUE(p.waitForStarted()) << where;
        if (!byTime)
            while (laidCount(folder) < afterFiles && p.state() == QProcess::Running) QThread::usleep(200);
        QThread::msleep(delay);
        p.kill();
        p.waitForFinished();

        EXPECT_TRUE(faultsOf(folder, false).isEmpty()) << where << "\n" << listed(faultsOf(folder, false));
        const int laid = laidCount(folder);
        if (laid > 0 && laid < fileCount) ++brokenMidway;

        const ToolRun again = setup(folder, options);
        ASSERT_EQ(again.exitCode, 0) << where << "\n" << again.err.toStdString();
        EXPECT_TRUE(faultsOf(folder, true).isEmpty()) << where << "\n" << listed(faultsOf(folder, true));
        EXPECT_EQ(listed(namesIn(folder)), listed(laidNames)) << where;
        EXPECT_EQ(shell::decideStartup(DataFolder(folder)), shell::StartupRoute::MainWindow) << where;
        const shell::GymHeader header = shell::readGymHeader(DataFolder(folder));
        EXPECT_TRUE(header.failure.isEmpty()) << where << " " << header.failure.toStdString();
        EXPECT_FALSE(header.filesOfAnotherVersion) << where;
        EXPECT_EQ(header.gymName, QStringLiteral("ACADEMIA FORÇA")) << where;
        EXPECT_EQ(header.caption, QStringLiteral("Korvanel - ACADEMIA FORÇA")) << where;
        QDir(folder).removeRecursively();
    }
    // The loop reached into the laying itself, not only before or after it.
    EXPECT_GE(brokenMidway, kills / 4) << "a whole run takes " << wholeRun << " ms";
    std::printf("%d kills in %lld ms, %d amid the data files; a whole run %lld ms\n", kills, clock.elapsed(), brokenMidway,
                wholeRun);
}

// A folder an older set-up left broken (a record file with its tables but
// not its row, an empty file, a file without its password, a file built in
// part) is mended by the next run; what the gym changed in its rows stays,
// a list it emptied included.
TEST(SetupTool, AFolderLackingShippedRowsIsMendedAndTheGymsRowsStay)
{
    LaidFolder f;
    for (const char* file : {"lay.Mdb", "NOME.Mdb", "CC1.Mdb", "TP.Mdb"}) {
        const schema::DataFile* def = schema::findDataFile(QString::fromLatin1(file));
        f.exec(def->name, QStringLiteral("DELETE FROM %1").arg(def->tables.first().name));
    }
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DELETE FROM CDSEN"));
    f.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DROP TABLE kv_meta"));
    f.writeText(QStringLiteral("AGE1.mdb"), QByteArray());
    QFile::remove(f.file(QStringLiteral("MODA.Mdb")));
    f.writeText(QStringLiteral("MODA.Mdb.parcial"), randomBytes(3000));
    f.writeText(QStringLiteral("MODA.Mdb.parcial-journal"), randomBytes(600));
    // The gym's own changes: a payment list pruned and added to, a label renamed.
    f.exec(QStringLiteral("c1.mdb"), QStringLiteral("DELETE FROM A1 WHERE A1 = 'AVALIAÇÃO FÍSICA'"));
    f.exec(QStringLiteral("c1.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES ('PERSONAL')"));
    f.exec(QStringLiteral("X1.mdb"), QStringLiteral("UPDATE X1 SET X1 = 'PESO (KG)'"));
    f.exec(QStringLiteral("ema1.MDB"), QStringLiteral("UPDATE ema1 SET A6 = 'OUTRA'"));
    EXPECT_EQ(shell::decideStartup(f.data()), shell::StartupRoute::LayoutRowMissing);

    const ToolRun run = setup(f.path(), {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char* file : {"lay.Mdb", "NOME.Mdb", "TP.Mdb", "CDSE.Mdb", "AGE1.mdb"})
        EXPECT_TRUE(run.out.contains(QStringLiteral("completado: %1\n").arg(QString::fromLatin1(file)))) << file << "\n"
                                                                                                       << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("criado: MODA.Mdb\n"))) << run.out.toStdString();
    for (const char* file : {"c1.mdb", "CC1.Mdb"})
        EXPECT_FALSE(run.out.contains(QString::fromLatin1(file))) << file << "\n" << run.out.toStdString();
    EXPECT_FALSE(QFile::exists(f.file(QStringLiteral("MODA.Mdb.parcial"))));
    EXPECT_FALSE(QFile::exists(f.file(QStringLiteral("MODA.Mdb.parcial-journal"))));

    const QStringList faults = faultsOf(f.path(), true);
    QStringList expected;
    for (const char* payment : {"DINHEIRO", "CHEQUE", "CARTÃO DE CRÉDITO", "CARTÃO DE DÉBITO", "PIX", "BOLETO"})
        expected << QStringLiteral("CC1.Mdb: no shipped row ") + QString::fromUtf8(payment);
    expected << QStringList{QStringLiteral("c1.mdb: no shipped row AVALIAÇÃO FÍSICA"),
                               QStringLiteral("ema1.MDB: no shipped row |||||KORVANEL"),
                               QStringLiteral("X1.mdb: no shipped row PESO|PANTURRILHA|ALTURA|TÓRAX|CINTURA|ABDÔMEN|QUADRIL|BRAÇO|ANTEBRAÇO|COXA")};
    EXPECT_EQ(listed(faults), listed(expected));
    EXPECT_EQ(f.value(QStringLiteral("c1.mdb"), QStringLiteral("SELECT group_concat(A1, ',') FROM (SELECT A1 FROM A1 ORDER BY rowid)")),
              QStringLiteral("MENSALIDADE,MATRÍCULA,PERSONAL"));
    EXPECT_EQ(f.value(QStringLiteral("X1.mdb"), QStringLiteral("SELECT count(*) || X1 FROM X1")), QStringLiteral("1PESO (KG)"));
    EXPECT_EQ(f.value(QStringLiteral("CC1.Mdb"), QStringLiteral("SELECT count(*) FROM A1")), QStringLiteral("0"));
    EXPECT_EQ(f.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A1 FROM CDSEN WHERE CODIGO = '1'")),
              QStringLiteral("KORVANEL"));
    EXPECT_EQ(shell::decideStartup(f.data()), shell::StartupRoute::MainWindow);
    EXPECT_EQ(record(f, "N1"), QStringLiteral("ACADEMIA"));

    // The gym's record is there again to take the details.
    const ToolRun named = setup(f.path(), {QStringLiteral("--nome"), QStringLiteral("ACADEMIA XYZ")});
    ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
    EXPECT_EQ(record(f, "N1"), QStringLiteral("ACADEMIA XYZ"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT count(*) FROM NOME")), QStringLiteral("1"));

    // A run on a whole folder changes none of its files.
    const QByteArray cards = bytesOf(f.file(QStringLiteral("CC1.Mdb")));
    const ToolRun idle = setup(f.path(), {});
    ASSERT_EQ(idle.exitCode, 0) << idle.err.toStdString();
    EXPECT_FALSE(idle.out.contains(QStringLiteral("completado"))) << idle.out.toStdString();
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("CC1.Mdb"))), cards);
}

// Every list that ships rows (the exercise types, how members heard of the
// gym, the carriers, ...), emptied by the gym, stays empty however often the
// set-up runs, as it does at every start through run.sh. Only the records the
// program needs are laid again; a list counted among them would be refilled.
TEST(SetupTool, AListTheGymEmptiedStaysEmpty)
{
    LaidFolder f;
    QList<std::pair<QString, QString>> lists;
    QStringList records;
    for (const schema::DataFile& file : schema::dataFiles())
        for (const schema::Table& table : file.tables) {
            if (table.shippedRows.isEmpty()) continue;
            if (table.isRecord)
                records << file.name;
            else
                lists.append({file.name, table.name});
        }
    EXPECT_EQ(records, (QStringList{"lay.Mdb", "CDSE.Mdb", "NOME.Mdb", "ema1.MDB", "TP.Mdb", "X1.mdb"}));
    ASSERT_FALSE(lists.isEmpty());
    for (const auto& [file, table] : lists) f.exec(file, QStringLiteral("DELETE FROM %1").arg(table));
    for (int run = 0; run < 2; ++run) {
        const ToolRun again = setup(f.path(), {});
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_FALSE(again.out.contains(QStringLiteral("completado"))) << again.out.toStdString();
        for (const auto& [file, table] : lists)
            EXPECT_EQ(f.value(file, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringLiteral("0")) << file.toStdString();
    }
}

// A passwords file of an older layout, without the columns a later set-up
// added (the entry password among them): the set-up gives them what a new
// folder holds, and the program starts on it with the gym's passwords.
TEST(SetupTool, AnOlderPasswordsFileUpgradedStartsTheProgram)
{
    LaidFolder f;
    f.writeOlderFile(QStringLiteral("CDSE.Mdb"),
                     {QStringLiteral("CREATE TABLE CDSEN (CODIGO TEXT, A1 TEXT, A2 TEXT, A3 TEXT, A4 TEXT, A5 TEXT, "
                                     "A6 TEXT, A7 TEXT, A8 TEXT, A9 TEXT, A10 TEXT, A11 TEXT)"),
                      QStringLiteral("INSERT INTO CDSEN (CODIGO, A1, A2) VALUES ('1', 'DONO', 'CAIXA')")});
    const ToolRun run = setup(f.path(), {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("completado: CDSE.Mdb\n"))) << run.out.toStdString();
    EXPECT_EQ(shell::decideStartup(f.data()), shell::StartupRoute::MainWindow);
    EXPECT_EQ(f.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A1 || '|' || A2 || '|' || A20 FROM CDSEN")),
              QStringLiteral("DONO|CAIXA|"));
}

// A folder laid anew, whether the tool makes it or finds it empty (run.sh
// makes it for the program first), is its owner's alone with every file in
// it; a folder already holding data keeps the access the gym gave it, and
// only a file laid into it is closed.
TEST(SetupTool, AFolderLaidAnewIsItsOwnersAlone)
{
    const kv::test::CommonMask mask;
    QTemporaryDir root;
    const QString made = root.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(made));
    for (const QString& folder : {made, root.filePath(QStringLiteral("nova/dados"))}) {
        const ToolRun run = setup(folder, {});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    EXPECT_EQ(kv::test::notOwnerOnly(made), QStringList());
    EXPECT_EQ(kv::test::notOwnerOnly(root.filePath(QStringLiteral("nova"))), QStringList());

    const auto opened = QFile::ReadGroup | QFile::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(made, kOwnerOnlyFolder | opened));
    ASSERT_TRUE(QFile::setPermissions(made + QStringLiteral("/site.txt"), kOwnerOnlyFile | QFile::ReadGroup));
    ASSERT_TRUE(QFile::remove(made + QStringLiteral("/Ajuda.html")));
    const ToolRun again = setup(made, {});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(kv::test::notOwnerOnly(made), QStringList{QStringLiteral("site.txt 640")});
    EXPECT_EQ(kv::test::notOwnerOnly(root.path()).filter(QStringLiteral("app ")), QStringList{QStringLiteral("app 750")});
}

// The tool speaks Portuguese, as the program does: its help, and its words
// for a command line it cannot take, which lay nothing.
TEST(SetupTool, HelpAndCommandLineFaultsArePortuguese)
{
    const ToolRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* words : {"Uso: korvanel-setup [opções] pasta", "Opções:", "Mostra esta ajuda.", "--nome <nome>",
                              "Nome da academia.", "--cnpj <numero>", "Pasta de dados"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(words))) << words << "\n" << help.out.toStdString();

    TestFolder empty{TestFolder::Empty{}};
    const QString fresh = empty.file(QStringLiteral("nova"));
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{fresh, QStringLiteral("--cor"), QStringLiteral("azul")}, "erro: opção desconhecida: cor."},
        {{fresh, QStringLiteral("--nome")}, "erro: falta o valor de uma opção."},
        {{}, "erro: informe uma pasta de dados."},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Uso: korvanel-setup"))) << r.err.toStdString();
        EXPECT_FALSE(QDir(fresh).exists());
    }
    for (const ToolRun& r : {help, run({})})
        for (const char* english : {"Usage", "Options", "Arguments", "Displays"})
            EXPECT_FALSE((r.out + r.err).contains(QString::fromLatin1(english))) << english;
}

}  // namespace
