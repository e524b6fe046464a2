/*
 * Makes a data file damaged or locked, or a folder unwritable, for the life of an object, and
 * checks what an operation then tells the person. expectEachFaultNamesItsFile drives the file
 * faults: it notes the bytes, builds a FaultOnFile, runs the operation, and lets the destructor
 * undo the fault before comparing. The busy wait outlives each fault object, so its destructor has
 * to set it again.
 */
#include "support/FileFaults.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kv::test {

const char* nameOf(FileFault fault)
{
    switch (fault) {
    case FileFault::Damaged: return "damaged";
    case FileFault::DamagedPages: return "pages damaged";
    case FileFault::WriteLocked: return "write-locked";
    case FileFault::Locked: return "locked";
    }
    return "?";
}

namespace {

bool markImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags just read are written back with one bit changed, so the folder's other
        // attributes survive.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path), made_(markImmutable(path, true)) {}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Without a mark set there is nothing to undo. A mark that stays would keep the folder from
    // being deleted, so that fails the test.
    if (made_ && !markImmutable(path_, false)) ADD_FAILURE() << "the folder stays read-only: " << path_.toStdString();
}

QString diskName(const TestFolder& folder, const QString& file)
{
    const auto path = folder.data().find(file);
    return path ? QFileInfo(*path).fileName() : file;
}

FaultOnFile::FaultOnFile(const TestFolder& folder, const QString& file, FileFault fault)
    : path_(*folder.data().find(file))
{
    // An operation that meets the lock gives up soon instead of sitting out the 5000 set again at
    // the end.
    setBusyWait(50);
    switch (fault) {
    case FileFault::Damaged: {
        bytes_ = bytesOf(path_);
        QFile f(path_);
        if (!f.open(QIODevice::ReadWrite)) ADD_FAILURE() << "cannot damage " << file.toStdString();
        // ReadWrite does not truncate: only the first 100 bytes change and the rest of the file
        // stays.
        f.write(QByteArray(100, 'x'));
        break;
    }
    case FileFault::DamagedPages: {
        bytes_ = bytesOf(path_);
        // The page size stands big-endian at offset 16; 1 means 65536.
        int pageSize = bytes_.size() >= 18 ? (quint8(bytes_[16]) << 8) | quint8(bytes_[17]) : 0;
        if (pageSize == 1) pageSize = 65536;
        QFile f(path_);
        if (pageSize <= 0 || bytes_.size() <= pageSize || !f.open(QIODevice::ReadWrite))
            ADD_FAILURE() << "cannot damage the pages of " << file.toStdString();
        // With bytes 0x10 0x00 the page size is 4096, so a file of 12288 bytes is overwritten from
        // 4096 to its end and keeps its length.
        f.seek(pageSize);
        // No page of the engine starts with this byte.
        f.write(QByteArray(bytes_.size() - pageSize, '\x33'));
        break;
    }
    case FileFault::WriteLocked:
        // The connection is kept in the object because the lock lasts only as long as its
        // transaction.
        holder_ = folder.open(file);
        holder_->begin();
        break;
    case FileFault::Locked:
        holder_ = folder.open(file);
        holder_->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        break;
    }
}

FaultOnFile::~FaultOnFile()
{
    // A fault leaves either a lock or saved bytes, so only one of these two steps has work to do.
    if (holder_) holder_->rollback();
    if (!bytes_.isEmpty()) {
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes_);
    }
    setBusyWait(5000);
}

namespace {

bool names(const QString& message, const QString& file)
{
    // The name must stand alone: "itens.db" is not found within "subitens.db", and escaping makes
    // its dot match only a dot.
    const QRegularExpression word(QStringLiteral("(^|[^A-Za-z0-9_])%1($|[^A-Za-z0-9_])").arg(QRegularExpression::escape(file)));
    return word.match(message).hasMatch();
}

}  // namespace

void expectEachFaultNamesItsFile(const TestFolder& folder, const QList<FileOfOperation>& files,
                                 const std::function<QString()>& failure, bool unchanged)
{
    QStringList disk;
    for (const FileOfOperation& f : files) disk << diskName(folder, f.name);
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (const FileFault fault : files[i].faults) {
            const std::string context = disk[i].toStdString() + " " + nameOf(fault);
            QList<QByteArray> before;
            for (const QString& name : disk) before << bytesOf(folder.file(name));
            QString message;
            {
                // The inner scope lifts the fault before the files are read again below.
                FaultOnFile on(folder, files[i].name, fault);
                message = failure();
            }
            const bool damaged = fault == FileFault::Damaged || fault == FileFault::DamagedPages;
            const QString told = damaged ? QStringLiteral("O arquivo %1 está danificado")
                                         : QStringLiteral("O arquivo %1 está em uso");
            EXPECT_TRUE(message.contains(told.arg(disk[i]))) << context << ": " << message.toStdString();
            for (qsizetype j = 0; j < disk.size(); ++j) {
                if (j != i) {
                    EXPECT_FALSE(names(message, disk[j])) << context << " also names " << disk[j].toStdString();
                }
            }
            if (!unchanged) continue;
            for (qsizetype j = 0; j < disk.size(); ++j)
                EXPECT_EQ(bytesOf(folder.file(disk[j])), before[j]) << context << ": " << disk[j].toStdString() << " changed";
        }
    }
}

}  // namespace kv::test
