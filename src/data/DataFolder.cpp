#include "data/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kv {

DataFolder::DataFolder(QString path) : path_(QDir::cleanPath(std::move(path))) {}

std::optional<QString> DataFolder::find(const QString& name) const
{
    if (path_.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/'))) return std::nullopt;
    const QString direct = path_ + QLatin1Char('/') + name;
    if (QFileInfo::exists(direct)) return direct;
    const QDir dir(path_);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return std::nullopt;
}

QString DataFolder::pathOf(const QString& name) const
{
    if (auto found = find(name)) return *found;
    return path_ + QLatin1Char('/') + name;
}

namespace {

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

QString placeWhole(const QString& builtPath, const QString& finalPath)
{
    if (!syncPath(builtPath, O_RDONLY)) return systemError();
    const QByteArray built = QFile::encodeName(builtPath);
    const QByteArray target = QFile::encodeName(finalPath);
    // A link, unlike a rename, never takes the place of a file already there;
    // a file system without links (FAT) is renamed into a name found free.
    if (::link(built.constData(), target.constData()) == 0) {
        ::unlink(built.constData());
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        if (QFileInfo::exists(finalPath)) return QString::fromLocal8Bit(std::strerror(EEXIST));
        if (::rename(built.constData(), target.constData()) != 0) return systemError();
    } else {
        return systemError();
    }
    if (!syncPath(QFileInfo(finalPath).absolutePath(), O_RDONLY | O_DIRECTORY)) return systemError();
    return {};
}

}  // namespace kv
