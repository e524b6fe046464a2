/*
 * Checks the rules for the gym's single record, the backup of the day and the database repair on
 * real files in a test folder. Loading the record also gives the row as loaded, which saving needs
 * to tell whether it is still there. A backup gathers its copy in a hidden staging folder and
 * swaps it in as the folder of the day; when that folder is a link, it writes through the link
 * file by file instead. The repair writes a compacted copy under a temporary name before it takes
 * the place of the file. Most checks therefore look at what is left in the folder afterwards as
 * well as at the result.
 */
#include "base/FileMoves.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "shell/DataBackup.h"
#include "shell/DatabaseRepair.h"
#include "shell/GymRecordChanges.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::shell;
using kv::test::TestFolder;
using kv::test::bytesOf;
using kv::test::insertRow;

namespace {

// Fixed, so that names and dates can be written out: the backup folder is "Backup 10.12.2026" and
// the next maintenance, ten days on, is 20 December.
const QDate today(2026, 12, 10);

// Hidden files are listed too, so that leftovers show up. The order ignores letter case, which
// puts "Dt.Mdb" between "cada1.jpg" and "MODA.Mdb". A folder that does not exist gives an empty
// list.
QStringList filesIn(const QString& path)
{
    return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

// Hidden folders are included so that a staging folder left behind fails the comparison. Here
// letter case counts in the order, so "Backup…" comes before "fotos".
QStringList foldersIn(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A file that even the superuser cannot read: a link to a kernel setting
// that is write-only. Without it, the test cannot be made on this machine.
bool makeUnreadable(const QString& path)
{
    QFile::remove(path);
    {
        // The inner block closes the file, so its byte is written before the permissions are taken
        // away.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write("x");
    }
    QFile::setPermissions(path, {});
    // Without permissions an ordinary user is refused, and that is enough. The superuser still
    // gets in, so only then does the code go on to the link.
    if (QFile f(path); !f.open(QIODevice::ReadOnly)) return true;
    // The name must be free again, since a link is not made over an existing file.
    QFile::remove(path);
    if (!QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), path)) return false;
    QFile f(path);
    // Both must hold: the path still counts as a file, so that a backup tries to copy it, and
    // opening it for reading fails.
    return QFileInfo(path).isFile() && !f.open(QIODevice::ReadOnly);
}

// ------------------------------------------------------------------ NOME

TEST(GymRecord, ReadsAndWritesTheOneRow)
{
    schema::GymDetails gym;
    gym.name = QStringLiteral("ACADEMIA FORÇA");
    gym.phone = QStringLiteral("(11) 5555-0000");
    gym.taxNumber = QStringLiteral("12.345.678/0001-90");
    TestFolder f(gym);

    // Gives the record together with the row it came from; saveGymRecord takes both.
    auto loaded = loadGymRecordToEdit(f.data());
    ASSERT_TRUE(loaded.has_value());
    GymRecord& record = loaded->record;
    EXPECT_EQ(record.name, gym.name);
    EXPECT_EQ(record.taxNumber, gym.taxNumber);
    EXPECT_EQ(record.blockingTolerance, QString());

    record.address1 = QStringLiteral("RUA DAS FLORES, 10");
    record.blockingTolerance = QStringLiteral("12");
    // The set-up tool's details are not the window's to write, even changed on it.
    record.name = QStringLiteral("OUTRA");
    record.phone.clear();
    EXPECT_EQ(saveGymRecord(f.data(), record, loaded->row), SaveOutcome::Saved);
    // Joining the columns checks four of them in one comparison: the address and days are the new
    // ones, while phone and name are those laid at the start. A NULL in any of them would make the
    // whole text NULL.
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT N3 || '|' || x10 || '|' || N2 || '|' || N1 FROM NOME")),
              QStringLiteral("RUA DAS FLORES, 10|12|(11) 5555-0000|ACADEMIA FORÇA"));

    // Emptying the days turns the start-up blocking off: an empty text, not NULL.
    loaded = loadGymRecordToEdit(f.data());
    loaded->record.blockingTolerance = QString();
    EXPECT_EQ(saveGymRecord(f.data(), loaded->record, loaded->row), SaveOutcome::Saved);
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT x10 FROM NOME")), QString());
    // Two saves later there is still one row: saving changes the row and adds none.
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT count(*) FROM NOME")), QStringLiteral("1"));
}

TEST(GymRecord, WithoutTheRowNothingIsReadOrWritten)
{
    // The row is loaded while it exists and deleted afterwards, as if another window had removed
    // it in between.
    TestFolder f;
    const auto loaded = loadGymRecordToEdit(f.data());
    ASSERT_TRUE(loaded.has_value());
    f.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("DELETE FROM NOME"));
    EXPECT_FALSE(loadGymRecord(f.data()).has_value());
    EXPECT_FALSE(loadGymRecordToEdit(f.data()).has_value());
    const GymRecord record{QStringLiteral("A"), {}, {}, {}, {}, QStringLiteral("5")};
    EXPECT_EQ(saveGymRecord(f.data(), record, loaded->row), SaveOutcome::DeletedElsewhere);
    // A LoadedRow that was never filled gets the same answer as a row that is gone, and neither
    // save inserts a new one.
    EXPECT_EQ(saveGymRecord(f.data(), record, LoadedRow()), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT count(*) FROM NOME")), QStringLiteral("0"));
}

// ------------------------------------------------------------------ backup

// Five plain files, one of them "DT.MDB", a database among them, and the
// photo folder.
struct BackupFolder {
    BackupFolder()
    {
        schema::createEmptyDataFile(f.data(), QStringLiteral("MODA.Mdb"));
        f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1) VALUES ('0001')"));
        // Two names that differ only in letter case, so the file system must tell them apart. Only
        // the exact "DT.MDB" is left out of a backup.
        f.writeText(QStringLiteral("DT.MDB"), "dt");
        f.writeText(QStringLiteral("Dt.Mdb"), "not the skipped one: letter case counts");
        f.writeText(QStringLiteral("site.txt"), "ACADEMIA\r\n");
        f.writeText(QStringLiteral("cada1.jpg"), QByteArray(3000, '\x7f'));
        QDir(f.path()).mkpath(QStringLiteral("fotos"));
        f.writeText(QStringLiteral("fotos/0001.jpg"), "photo");
    }
    // Makes a new DataBackup on each call, always for the same day, so that repeated runs aim at
    // the same folder.
    DataBackup backup() const { return DataBackup(f.path(), today); }
    QString day() const { return f.file(QStringLiteral("Backup 10.12.2026")); }
    // Starts without any data files, which keeps the count of files known. As a member it is ready
    // before the constructor's body writes into it, although it is declared last.
    TestFolder f{TestFolder::Empty{}};
};

TEST(DataBackup, CopiesThePlainFilesButDtIntoTheFolderOfTheDay)
{
    BackupFolder b;
    // A folder within the photo folder: the photos are copied, but not the folders below them.
    QDir(b.f.path()).mkpath(QStringLiteral("fotos/antigas"));
    QList<int> counted;
    const auto r = b.backup().run([&](int n) { counted << n; });

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.folder, b.day());
    // "DT.MDB" is counted although it is not copied, so five files are looked at and four arrive.
    // The callback gets the running number of each.
    EXPECT_EQ(r.looked, 5);
    EXPECT_EQ(counted, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(filesIn(b.day()), (QStringList{"cada1.jpg", "Dt.Mdb", "MODA.Mdb", "site.txt"}));
    // The member photos go along, byte for byte.
    EXPECT_EQ(foldersIn(b.day()), QStringList{"fotos"});
    EXPECT_EQ(bytesOf(b.day() + QStringLiteral("/fotos/0001.jpg")), QByteArray("photo"));
    EXPECT_TRUE(foldersIn(b.day() + QStringLiteral("/fotos")).isEmpty());
    EXPECT_EQ(bytesOf(b.day() + QStringLiteral("/cada1.jpg")), QByteArray(3000, '\x7f'));
    // Opening the copy as a database and reading its row shows that it is usable, not merely
    // there.
    const Connection copy = Connection::open(DataFolder(b.day()), QStringLiteral("MODA.Mdb"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT M1 FROM MODA")).toString(), QStringLiteral("0001"));
    // Nothing of the work is left in the program folder.
    EXPECT_EQ(foldersIn(b.f.path()), (QStringList{"Backup 10.12.2026", "fotos"}));
}

TEST(DataBackup, SecondBackupOfTheDayReplacesTheFirst)
{
    BackupFolder b;
    ASSERT_TRUE(b.backup().run().ok);
    // One file goes and another comes between the two runs. Had the second backup been written
    // into the first folder, "site.txt" would still be listed.
    QFile::remove(b.f.file(QStringLiteral("site.txt")));
    b.f.writeText(QStringLiteral("novo.txt"), "new");

    const auto r = b.backup().run();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(filesIn(b.day()), (QStringList{"cada1.jpg", "Dt.Mdb", "MODA.Mdb", "novo.txt"}));
    // The first backup folder is not backed up into the second; the photos are.
    EXPECT_EQ(foldersIn(b.day()), QStringList{"fotos"});
    EXPECT_EQ(foldersIn(b.f.path()), (QStringList{"Backup 10.12.2026", "fotos"}));
}

// A folder laid owner-only is backed up owner-only, into the day's folder or
// through a link to a drive: the database files, copied through the engine,
// included, and the files of an earlier copy on the drive that were open to
// others replaced by closed ones.
TEST(DataBackup, ACopyOfAnOwnerOnlyFolderIsOwnerOnly)
{
    const kv::test::CommonMask mask;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked to a drive" : "the day's folder");
        BackupFolder b;
        for (const QString& name : QDir(b.f.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::setPermissions(b.f.file(name), kOwnerOnlyFile));
        ASSERT_TRUE(QFile::setPermissions(b.f.file(QStringLiteral("fotos")), kOwnerOnlyFolder));
        ASSERT_TRUE(QFile::setPermissions(b.f.file(QStringLiteral("fotos/0001.jpg")), kOwnerOnlyFile));
        // Declared outside the condition because the folder is deleted with the object, and the
        // checks below still read it.
        QTemporaryDir drive;
        if (linked) {
            ASSERT_TRUE(QFile::link(drive.path(), b.day()));
            // One database and one plain file, as the two are copied in different ways; each must
            // end up closed although the file it replaces was open to others.
            for (const char* name : {"MODA.Mdb", "site.txt"}) {
                kv::test::writeFile(drive.filePath(QString::fromLatin1(name)), "de outro dia");
                ASSERT_TRUE(QFile::setPermissions(drive.filePath(QString::fromLatin1(name)),
                                                  kOwnerOnlyFile | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            }
        }

        const auto r = b.backup().run();
        ASSERT_TRUE(r.ok) << DataBackup::failureMessage(r).toStdString();
        // Through the link the copies land on the drive itself, so that is where they are looked
        // for.
        const QString copies = linked ? drive.path() : b.day();
        EXPECT_EQ(filesIn(copies), (QStringList{"cada1.jpg", "Dt.Mdb", "MODA.Mdb", "site.txt"}));
        EXPECT_EQ(kv::test::notOwnerOnly(copies), QStringList());
        // The filter keeps only paths that contain "Backup", so the check is about the backup and
        // not about the rest of the program folder.
        EXPECT_EQ(kv::test::notOwnerOnly(b.f.path()).filter(QStringLiteral("Backup")), QStringList());
    }
}

TEST(DataBackup, ABackupKilledMidwayIsCleanedUpByTheNextOne)
{
    BackupFolder b;
    const QDir dir(b.f.path());
    // A staging folder with part of a copy; another set aside after its swap.
    dir.mkpath(QStringLiteral(".backup-aB3dE9"));
    b.f.writeText(QStringLiteral(".backup-aB3dE9/MODA.Mdb"), QByteArray(50000, 'x'));
    // The ending "-anterior" marks an earlier backup set aside. With no ".backup-Zz0011" beside it
    // the swap was finished, so it can go; the Hh2233 pair below has both halves and must stay.
    dir.mkpath(QStringLiteral(".backup-Zz0011-anterior"));
    // A swap stopped halfway keeps both: the earlier backup is in there.
    dir.mkpath(QStringLiteral(".backup-Hh2233"));
    dir.mkpath(QStringLiteral(".backup-Hh2233-anterior"));
    // Folders not of the backup's own making stay.
    dir.mkpath(QStringLiteral(".backup-meu"));
    // This name lacks the leading dot, and ".backup-meu" has three characters after the dash where
    // the backup's own folders have six.
    dir.mkpath(QStringLiteral("backup-aB3dE9"));
    // Set explicitly so that the comparison further down means something: the finished folder must
    // carry the program folder's permissions, not some of its own from staging.
    QFile::setPermissions(b.f.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);

    const auto r = b.backup().run();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList hidden;
    // Names are filtered by their leading dot, which leaves out the folder of the day, the photos
    // and "backup-aB3dE9".
    for (const QFileInfo& e : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (e.fileName().startsWith(QLatin1Char('.'))) hidden << e.fileName();
    EXPECT_EQ(hidden, (QStringList{".backup-Hh2233", ".backup-Hh2233-anterior", ".backup-meu"}));
    EXPECT_TRUE(dir.exists(QStringLiteral("backup-aB3dE9")));
    EXPECT_EQ(QFileInfo(b.day()).permissions(), QFileInfo(b.f.path()).permissions());
    EXPECT_EQ(filesIn(b.day()), (QStringList{"cada1.jpg", "Dt.Mdb", "MODA.Mdb", "site.txt"}));
}

// The day's folder linked to a pen drive that holds other files: both
// backups of the day write through the link, file by file, and the drive's
// other files stay; a staging folder a backup left, linked elsewhere, is
// left alone.
TEST(DataBackup, ADayFolderLinkedToAPenDriveKeepsItsOtherFiles)
{
    BackupFolder b;
    QTemporaryDir drive;
    QTemporaryDir elsewhere;
    // Files that must come through unchanged, placed where a careless copy would hurt them: beside
    // the copied files, inside the "fotos" folder that photos are copied into, in another day's
    // backup, and behind the linked staging folder.
    const std::pair<QString, QByteArray> theirs[] = {
        {drive.filePath(QStringLiteral("ferias.jpg")), "ferias"},
        {drive.filePath(QStringLiteral("fotos/familia.jpg")), "familia"},
        {drive.filePath(QStringLiteral("Backup 09.12.2026/site.txt")), "ontem"},
        {elsewhere.filePath(QStringLiteral("guardado.txt")), "guardado"},
    };
    for (const auto& [path, bytes] : theirs) kv::test::writeFile(path, bytes);
    // Unlike the others, this file has the name of one being backed up, so it must be replaced.
    kv::test::writeFile(drive.filePath(QStringLiteral("site.txt")), "velho");
    ASSERT_TRUE(QFile::link(drive.path(), b.day()));
    // The name looks like a staging folder left by a killed backup. Clearing it through the link
    // would delete "guardado.txt" elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere.path(), b.f.file(QStringLiteral(".backup-aB3dE9"))));

    // The first round replaces the drive's old "site.txt", the second replaces what the first one
    // wrote.
    for (const QByteArray& site : {QByteArray("PRIMEIRO\r\n"), QByteArray("SEGUNDO\r\n")}) {
        b.f.writeText(QStringLiteral("site.txt"), site);
        const auto r = b.backup().run();
        ASSERT_TRUE(r.ok) << DataBackup::failureMessage(r).toStdString();
        EXPECT_EQ(bytesOf(drive.filePath(QStringLiteral("site.txt"))), site);
    }
    // The usual swap would put a real folder in the link's place and the drive would get nothing
    // more.
    EXPECT_TRUE(QFileInfo(b.day()).isSymLink());
    for (const auto& [path, bytes] : theirs) EXPECT_EQ(bytesOf(path), bytes) << path.toStdString();
    EXPECT_EQ(bytesOf(drive.filePath(QStringLiteral("fotos/0001.jpg"))), QByteArray("photo"));
    const Connection copy = Connection::open(DataFolder(drive.path()), QStringLiteral("MODA.Mdb"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT M1 FROM MODA")).toString(), QStringLiteral("0001"));
    QStringList hidden;
    for (const QString& name : QDir(b.f.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.startsWith(QLatin1Char('.'))) hidden << name;
    EXPECT_EQ(hidden, QStringList{QStringLiteral(".backup-aB3dE9")});
}

// The day's folder linked to a file, or to nothing: no backup is written,
// the message names the link, and what it points at stays.
TEST(DataBackup, ADayFolderLinkedToNoFolderIsRefusedByName)
{
    BackupFolder b;
    // The helper receives the backup as a function that returns the failure message, so that it
    // can check the message and the link's target around the run.
    kv::test::expectLinkToNoFolderRefused(b.day(), [&b] {
        const auto r = b.backup().run();
        EXPECT_FALSE(r.ok);
        return DataBackup::failureMessage(r);
    });
}

TEST(DataBackup, DatabaseBeingWrittenIsCopiedAsLastCommittedWithoutItsJournal)
{
    BackupFolder b;
    const Connection writer = b.f.open(QStringLiteral("MODA.Mdb"));
    // The transaction stays open during the whole backup, which keeps the journal on disk; the
    // check below makes sure of it. The rollback must come after the run, or there would be
    // nothing half written to copy.
    writer.begin();
    insertRow(writer, QStringLiteral("MODA"), {{QStringLiteral("M1"), QStringLiteral("0002")}});
    ASSERT_TRUE(QFile::exists(b.f.file(QStringLiteral("MODA.Mdb-journal"))));

    const auto r = b.backup().run();
    writer.rollback();

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The five files and the journal: it is looked at but not copied.
    EXPECT_EQ(r.looked, 6);
    EXPECT_FALSE(r.copied.contains(QStringLiteral("MODA.Mdb-journal")));
    const Connection copy = Connection::open(DataFolder(b.day()), QStringLiteral("MODA.Mdb"));
    // All rows joined in one text: a copy that held the uncommitted row would answer with "0002"
    // as well.
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT group_concat(M1) FROM MODA")).toString(), QStringLiteral("0001"));
}

// A write over several files keeps, for its moment, a journal named after
// its first file ("-mj" and nine characters), which may be gone by the time
// its turn to be copied comes; a file of that name beside a plain file is
// no journal.
TEST(DataBackup, JournalOfAWriteOverSeveralFilesIsNotCopied)
{
    BackupFolder b;
    b.f.writeText(QStringLiteral("MODA.Mdb-mj1A2B3C9D4"), "MODA.Mdb-journal");
    b.f.writeText(QStringLiteral("site.txt-mj1A2B3C9D4"), "not a journal");

    const auto r = b.backup().run();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Of seven files five arrive: "DT.MDB" and the journal of "MODA.Mdb" are left out, while the
    // file with the same ending beside "site.txt" is copied.
    EXPECT_EQ(filesIn(b.day()), (QStringList{"cada1.jpg", "Dt.Mdb", "MODA.Mdb", "site.txt", "site.txt-mj1A2B3C9D4"}));
}

TEST(DataBackup, UnreadableFileKeepsTheEarlierBackupOfTheDay)
{
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "with an earlier backup" : "first backup of the day");
        BackupFolder b;
        if (earlier) {
            ASSERT_TRUE(b.backup().run().ok);
        }
        // Empty when there is no earlier backup, so the same comparison after the failed run
        // covers both cases.
        const QStringList before = filesIn(b.day());
        if (!makeUnreadable(b.f.file(QStringLiteral("m.txt")))) GTEST_SKIP() << "no unreadable file here";

        const auto r = b.backup().run();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failedFile, QStringLiteral("m.txt"));
        EXPECT_EQ(r.earlierKept, earlier);
        EXPECT_EQ(filesIn(b.day()), before);
        // On a first backup that fails, the folder of the day must not exist at all, not even
        // empty, or it could be taken for a backup.
        EXPECT_EQ(QFileInfo(b.day()).isDir(), earlier);
        const QStringList folders = earlier ? QStringList{"Backup 10.12.2026", "fotos"} : QStringList{"fotos"};
        // The staging folder must be gone after a failure too.
        EXPECT_EQ(foldersIn(b.f.path()), folders);

        const QString message = DataBackup::failureMessage(r);
        // The message must name the file, must not speak of success, and may mention the kept
        // backup only when there was one.
        EXPECT_FALSE(message.contains(QStringLiteral("sucesso")));
        EXPECT_TRUE(message.contains(QStringLiteral("\"m.txt\"")));
        EXPECT_EQ(message.contains(QStringLiteral("backup anterior de hoje foi mantido")), earlier);
    }
}

// ------------------------------------------------------------------ repair

TEST(DatabaseRepair, ListsTheDatabaseFilesButTheTemporaryOne)
{
    TestFolder f(TestFolder::Empty{});
    // The ending counts in any letter case, and the list is sorted without regard to it: "a.mdb",
    // "b.MDB", "C.Mdb". "x.mdb.bak" only contains the ending, and "TMP.Mdb" is the repair's own
    // working name.
    for (const char* name : {"b.MDB", "a.mdb", "TMP.Mdb", "C.Mdb", "notas.txt", "x.mdb.bak"}) f.writeText(name, "");
    // A folder with a database's name must not be listed as a file.
    QDir(f.path()).mkpath(QStringLiteral("d.Mdb"));
    EXPECT_EQ(DatabaseRepair(f.path(), today).databaseFiles(), (QStringList{"a.mdb", "b.MDB", "C.Mdb"}));
}

TEST(DatabaseRepair, QuestionNamesTheNumberOfFiles)
{
    // One file has its own wording without a number; from there on the number is named.
    EXPECT_EQ(DatabaseRepair::question(1), QStringLiteral("Deseja reparar o Banco de Dado existente?"));
    EXPECT_EQ(DatabaseRepair::question(3), QStringLiteral("Deseja reparar os 3 Bancos de Dados existentes?"));
    EXPECT_EQ(DatabaseRepair::question(40), QStringLiteral("Deseja reparar os 40 Bancos de Dados existentes?"));
}

TEST(DatabaseRepair, DamagedFileIsNamedAndKeptWhileTheOthersAreRepaired)
{
    TestFolder f;
    f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1, M2) VALUES ('0001', 'NATAÇÃO')"));
    QByteArray junk(6000, '\0');
    // A fixed pattern, the same on every run: 0, 138, 25 and so on. It is no database, and being
    // known in full it can be compared byte for byte after the repair.
    for (int i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919) % 251);
    f.writeText(QStringLiteral("X.Mdb"), junk);
    const DatabaseRepair repair(f.path(), today);

    // The damaged file stands in the middle, so the good result of "NOME.Mdb" shows that the
    // repair goes on after a failure. Outcomes come in the order of the names given.
    const auto outcomes = repair.repairAll({QStringLiteral("MODA.Mdb"), QStringLiteral("X.Mdb"), QStringLiteral("NOME.Mdb")});
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_TRUE(outcomes[2].ok);
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("X.Mdb"))), junk);
    // Searching in small letters checks that the rewritten table still compares text without
    // regard to case, accented letters included.
    EXPECT_EQ(f.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT M2 FROM MODA WHERE M2 = 'natação'")),
              QStringLiteral("NATAÇÃO"));
    EXPECT_FALSE(QFile::exists(f.file(QStringLiteral("TMP.Mdb"))));

    const QString summary = DatabaseRepair::summary(outcomes);
    EXPECT_TRUE(summary.contains(QStringLiteral("X.Mdb: ")));
    EXPECT_FALSE(summary.contains(QStringLiteral("sucesso")));
    // Left with the two good outcomes, the summary is the plain success message; a single failure
    // is enough to replace it with the names of the files.
    EXPECT_EQ(DatabaseRepair::summary({outcomes[0], outcomes[2]}), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(repair.nextMaintenance(), QDate(2026, 12, 20));
}

// A compacted copy left by an interrupted run must never take the place of a
// file: it is removed before the repair writes its own.
TEST(DatabaseRepair, StaleTemporaryCopyNeverReplacesAFile)
{
    TestFolder f;
    f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1) VALUES ('0001')"));
    // The stale copy is a sound database that differs from the real one only in M1. If it were put
    // in place, nothing would fail and only the value 'STALE' would give it away.
    ASSERT_TRUE(QFile::copy(f.file(QStringLiteral("MODA.Mdb")), f.file(QStringLiteral("tmp.mdb"))));
    f.exec(QStringLiteral("tmp.mdb"), QStringLiteral("UPDATE MODA SET M1 = 'STALE'"));

    const auto outcome = DatabaseRepair(f.path(), today).repair(QStringLiteral("MODA.Mdb"));
    EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(f.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT M1 FROM MODA")), QStringLiteral("0001"));
    EXPECT_FALSE(QFile::exists(f.file(QStringLiteral("tmp.mdb"))));
}

}  // namespace
