/*
 * Mounts a tmpfs of a set size over a temporary folder, so that a test can run out of room or meet
 * a read-only drive for real. Whether the mount worked is kept in mounted_, which decides if the
 * destructor unmounts and if setReadOnly does anything. everyFile stands apart from the drive: it
 * turns any folder into a map that a test can compare before and after.
 */
#include "support/SmallDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace kv::test {

namespace {

QByteArray options(int kilobytes)
{
    return "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
}

}  // namespace

SmallDrive::SmallDrive(int kilobytes) : kilobytes_(kilobytes)
{
    const QByteArray at = QFile::encodeName(root_.path());
    mounted_ = root_.isValid() && ::mount("tmpfs", at.constData(), "tmpfs", 0, options(kilobytes).constData()) == 0;
}

SmallDrive::~SmallDrive()
{
    // MNT_DETACH takes the mount out of the tree even while a file on it is open. It must go
    // before root_, whose destructor runs after this body and removes the folder.
    if (mounted_ && ::umount2(QFile::encodeName(root_.path()).constData(), MNT_DETACH) != 0)
        ADD_FAILURE() << "the test drive stays mounted at " << root_.path().toStdString() << ": " << std::strerror(errno);
}

QString SmallDrive::skipReason() const
{
    if (mounted_ || qgetenv("CI") == "true") return {};
    return QStringLiteral("a drive of its own needs a tmpfs mounted by root");
}

qint64 SmallDrive::freeBytes() const
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path()).constData(), &st) != 0) return -1;
    // f_bavail counts in units of f_frsize: 256 blocks of 4096 bytes are 1048576 bytes.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

void SmallDrive::leaveFree(qint64 bytes) const
{
    const qint64 fill = freeBytes() - bytes;
    if (fill <= 0) return;
    // NewOnly refuses a name already there, so the fill size in the name keeps the fillers of
    // different calls apart.
    QFile filler(file(QStringLiteral(".enchimento-%1").arg(fill)));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        ADD_FAILURE() << "cannot fill the test drive";
        return;
    }
    const QByteArray block(64 * 1024, 'x');
    // Writes 64 KiB at a time and cuts the last block: 150000 bytes go as 65536, 65536 and 18928.
    for (qint64 left = fill; left > 0; left -= block.size()) filler.write(block.constData(), qMin<qint64>(left, block.size()));
    if (!filler.flush()) ADD_FAILURE() << "cannot fill the test drive: " << filler.errorString().toStdString();
}

bool SmallDrive::setReadOnly(bool readOnly)
{
    // The remount repeats the options of the first mount, so the size stays the same while the
    // read-only flag changes.
    return mounted_
        && ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                   options(kilobytes_).constData())
               == 0;
}

QMap<QString, QByteArray> everyFile(const QString& folder)
{
    QMap<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // lstat describes the link itself, so a link to a folder is recorded by its target and
        // never walked into.
        struct stat st {};
        if (::lstat(QFile::encodeName(e.filePath()).constData(), &st) != 0) continue;
        const QByteArray mode = QByteArray::number(st.st_mode & 07777, 8);
        if (S_ISLNK(st.st_mode)) {
            out.insert(e.fileName(), "link " + QFile::encodeName(e.symLinkTarget()));
        } else if (S_ISDIR(st.st_mode)) {
            out.insert(e.fileName(), "folder " + mode);
            const QMap<QString, QByteArray> inner = everyFile(e.filePath());
            for (auto it = inner.cbegin(); it != inner.cend(); ++it) out.insert(e.fileName() + QLatin1Char('/') + it.key(), it.value());
        } else {
            QFile f(e.filePath());
            out.insert(e.fileName(), mode + ' ' + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>")));
        }
    }
    return out;
}

}  // namespace kv::test
