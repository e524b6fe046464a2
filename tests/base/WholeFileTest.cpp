#include "base/WholeFile.h"
#include "support/FileFaults.h"
#include "support/SmallDrive.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using kv::AtLink;
using kv::WriteFault;
using kv::WriteResult;
using kv::test::everyFile;
using kv::test::SmallDrive;

namespace {

unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder holding "velho.txt", on a small drive of its own or on the
// machine's disk, and what stands at the place the write goes to.
struct Place {
    std::optional<SmallDrive> drive;
    QTemporaryDir disk;
    QString folder;
    QString path;
    std::optional<kv::test::ReadOnlyFolder> locked;

    explicit Place(bool onADrive)
    {
        if (onADrive) drive.emplace(1024);
        folder = (onADrive ? drive->path() : disk.path()) + QStringLiteral("/pasta");
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/velho.txt");
        kv::test::writeFile(path, "conteúdo antigo");
    }
    QString drivePath() const { return QDir::toNativeSeparators(drive ? drive->path() : disk.path()); }
};

// A drive is needed and none can be mounted: skipped with the reason, or
// failed in CI.
bool noDrive(const Place& p)
{
    if (!p.drive || p.drive->mounted()) return false;
    if (const QString why = p.drive->skipReason(); !why.isEmpty()) {
        std::cout << "skipped: " << why.toStdString() << '\n';
        return true;
    }
    ADD_FAILURE() << "no tmpfs could be mounted for the test drive";
    return true;
}

// Whatever keeps a write from being whole: nothing changes in the folder (the
// old file keeps its bytes and modes, nothing is left beside it), and the
// answer says why, naming the file, and the drive or folder the cause is of.
TEST(WholeFile, AWriteThatCannotBeWholeLeavesTheFolderAsItWasAndSaysWhy)
{
    struct Case {
        const char* what;
        bool onADrive;
        qsizetype bytes;
        std::function<bool(Place&)> make;  // false: the machine cannot make the case
        WriteFault fault;
        const char* cause;
        bool namesTheDrive;
    };
    const auto nothing = [](Place&) { return true; };
    const Case cases[] = {
        {"a drive that fills midway", true, 256 * 1024,
         [](Place& p) {
             p.drive->leaveFree(16 * 1024);
             return true;
         },
         WriteFault::DiskFull, "está cheio", true},
        {"a full drive", true, 10,
         [](Place& p) {
             p.drive->leaveFree(0);
             return true;
         },
         WriteFault::DiskFull, "está cheio", true},
        {"a read-only drive", true, 10, [](Place& p) { return p.drive->setReadOnly(true); }, WriteFault::ReadOnly,
         "somente leitura", true},
        {"a folder that is not there", false, 10,
         [](Place& p) {
             p.path = p.folder + QStringLiteral("/sumiu/velho.txt");
             return true;
         },
         WriteFault::Gone, "não existe", false},
        {"a folder no one may write in", false, 10,
         [](Place& p) {
             p.locked.emplace(p.folder);
             return p.locked->made();
         },
         WriteFault::NoPermission, "permissão", false},
        {"a folder in the file's place", false, 10,
         [](Place& p) {
             p.path = p.folder + QStringLiteral("/fotos");
             return QDir().mkpath(p.path);
         },
         WriteFault::NotAFile, "pasta", false},
        {"a link to nothing", false, 10,
         [](Place& p) {
             p.path = p.folder + QStringLiteral("/site.txt");
             return QFile::link(p.folder + QStringLiteral("/nada"), p.path);
         },
         WriteFault::NotAFile, "não existe", false},
        {"a link to a folder", false, 10,
         [](Place& p) {
             p.path = p.folder + QStringLiteral("/site.txt");
             return QFile::link(QDir::tempPath(), p.path);
         },
         WriteFault::NotAFile, "pasta", false},
        {"the old file, nothing wrong", false, 10, nothing, WriteFault::None, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place p(c.onADrive);
        if (noDrive(p)) continue;
        if (!c.make(p)) {
            // The immutable mark takes the superuser, whom CI runs as.
            if (c.fault == WriteFault::NoPermission && qgetenv("CI") != "true") {
                std::cout << "skipped: a folder no one may write in needs the superuser\n";
                continue;
            }
            ADD_FAILURE() << "the case could not be made here";
            continue;
        }
        const auto before = everyFile(p.folder);

        const WriteResult r = kv::writeWholeFile(p.path, QByteArray(c.bytes, 'n'));
        EXPECT_EQ(r.fault, c.fault) << r.message().toStdString();
        if (c.fault == WriteFault::None) {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(kv::test::bytesOf(p.path), QByteArray(c.bytes, 'n'));
            continue;
        }
        EXPECT_EQ(everyFile(p.folder), before);
        EXPECT_TRUE(r.message().contains(QDir::toNativeSeparators(p.path))) << r.message().toStdString();
        EXPECT_TRUE(r.cause.contains(QString::fromUtf8(c.cause))) << r.cause.toStdString();
        if (c.namesTheDrive) {
            EXPECT_TRUE(r.cause.contains(p.drivePath())) << r.cause.toStdString();
        }
    }
}

// A copy reads its file whole or writes nothing: a source that cannot be read
// is named as such; a drive that fills keeps the file copied over.
TEST(WholeFile, ACopyIsWholeOrNothing)
{
    Place p(true);
    if (noDrive(p)) return;
    QTemporaryDir from;
    const QString big = from.filePath(QStringLiteral("ALU.Mdb"));
    kv::test::writeFile(big, QByteArray(3 * 1024 * 1024 + 7, 'a'));
    // Unreadable even by the superuser: a kernel setting that is write-only.
    const QString unreadable = from.filePath(QStringLiteral("m.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), unreadable));

    const auto before = everyFile(p.folder);
    WriteResult r = kv::copyWholeFile(unreadable, p.path);
    EXPECT_EQ(r.fault, WriteFault::Unreadable);
    EXPECT_TRUE(r.message().contains(unreadable)) << r.message().toStdString();
    EXPECT_EQ(everyFile(p.folder), before);

    p.drive->leaveFree(1024 * 1024);
    r = kv::copyWholeFile(big, p.path);
    EXPECT_EQ(r.fault, WriteFault::DiskFull) << r.message().toStdString();
    EXPECT_EQ(everyFile(p.folder), before);

    kv::test::writeFile(big, "pequeno");
    r = kv::copyWholeFile(big, p.path);
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(kv::test::bytesOf(p.path), QByteArray("pequeno"));
}

// The file written takes the modes the program gives it, never the old
// file's, through a link too; a link is written through, or gives way to
// the file when asked.
TEST(WholeFile, TheFileWrittenTakesTheModesGivenAndALinkIsTakenAsAsked)
{
    const kv::test::CommonMask mask;
    struct Case {
        const char* what;
        unsigned oldMode;
        QFileDevice::Permissions given;
        unsigned mode;
        bool linked;
        AtLink atLink;
    };
    const Case cases[] = {
        {"an open file made the owner's", 0644, kv::kOwnerOnlyFile, 0600, false, AtLink::WriteThrough},
        {"the owner's file opened to readers", 0600, kv::kReadByOthersFile, 0644, false, AtLink::WriteThrough},
        {"through a link", 0644, kv::kOwnerOnlyFile, 0600, true, AtLink::WriteThrough},
        {"a link replaced", 0644, kv::kOwnerOnlyFile, 0600, true, AtLink::Replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString theirs = dir.filePath(QStringLiteral("deles.txt"));
        const QString path = dir.filePath(QStringLiteral("EMAIL.txt"));
        kv::test::writeFile(c.linked ? theirs : path, "velho");
        ASSERT_TRUE(::chmod(QFile::encodeName(c.linked ? theirs : path).constData(), c.oldMode) == 0);
        if (c.linked) {
            ASSERT_TRUE(QFile::link(theirs, path));
        }

        ASSERT_TRUE(kv::writeWholeFile(path, "novo", c.given, c.atLink));
        const bool through = c.linked && c.atLink == AtLink::WriteThrough;
        EXPECT_EQ(QFileInfo(path).isSymLink(), through);
        EXPECT_EQ(kv::test::bytesOf(path), QByteArray("novo"));
        EXPECT_EQ(modeOf(path), c.mode);
        if (c.linked) {
            EXPECT_EQ(kv::test::bytesOf(theirs), through ? QByteArray("novo") : QByteArray("velho"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), c.linked ? 2 : 1);
    }
}

}  // namespace
