#include "base/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

bool entryExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir())) return QFile::remove(path) || !entryExists(path);
    if (!info.exists()) return true;
    // A real folder: Qt's removal goes into a folder inside only when it is
    // no link, and removes the links themselves.
    return QDir(path).removeRecursively();
}

bool moveEntry(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    // A file system that cannot refuse a taken name itself.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (!entryExists(from) || entryExists(to)) return false;
    return ::rename(source.constData(), target.constData()) == 0;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes through a link: the file it points at is the one replaced.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}

bool copyWholeFile(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = out.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) break;
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        if (error) *error = in.errorString();
        return false;
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

bool replaceWithBuilt(const QString& builtPath, const QString& target, QString* error)
{
    if (QFileInfo(target).isSymLink()) return copyWholeFile(builtPath, target, error) && removeEntry(builtPath);
    if (std::rename(QFile::encodeName(builtPath).constData(), QFile::encodeName(target).constData()) == 0) return true;
    if (error) *error = systemError();
    return false;
}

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
        if (entryExists(finalPath)) return QString::fromLocal8Bit(std::strerror(EEXIST));
        if (!moveEntry(builtPath, finalPath)) return systemError();
    } else {
        return systemError();
    }
    if (!syncPath(QFileInfo(finalPath).absolutePath(), O_RDONLY | O_DIRECTORY)) return systemError();
    return {};
}

// ------------------------------------------------------- folder replacement

FolderReplacement::FolderReplacement(QString target, const QString& builtTemplate) : target_(std::move(target))
{
    QTemporaryDir built(builtTemplate);
    if (!built.isValid()) {
        error_ = built.errorString();
        return;
    }
    built.setAutoRemove(false);
    built_ = built.path();
}

FolderReplacement::~FolderReplacement()
{
    if (!finished_) undo();
    if (!built_.isEmpty()) removeEntry(built_);
}

bool FolderReplacement::writesThrough() const
{
    return QFileInfo(target_).isSymLink();
}

FolderReplacement::Outcome FolderReplacement::install(const QString& aside)
{
    aside_ = aside;
    if (writesThrough()) {
        const QFileInfo link(target_);
        if (!link.isDir()) {
            failedPath_ = link.symLinkTarget();
            aside_.clear();
            return outcome_ = Outcome::LinkToNoFolder;
        }
        // The copies of the files replaced: the program's own, never in the linked folder.
        if (::mkdir(QFile::encodeName(aside_).constData(), 0700) != 0) {
            failedPath_ = aside_;
            error_ = systemError();
            aside_.clear();
            return outcome_ = Outcome::NotWrittenThrough;
        }
        if (!writeThrough(QString())) {
            unwriteThrough();
            removeEntry(aside_);
            aside_.clear();
            return outcome_ = Outcome::NotWrittenThrough;
        }
        installed_ = true;
        return outcome_ = Outcome::WrittenThrough;
    }
    const bool hadOld = entryExists(target_);
    if (hadOld && !moveEntry(target_, aside_)) {
        aside_.clear();
        return outcome_ = Outcome::OldNotMoved;
    }
    if (!moveEntry(built_, target_)) {
        if (hadOld && moveEntry(aside_, target_)) aside_.clear();
        return outcome_ = Outcome::NewNotPlaced;
    }
    if (!hadOld) aside_.clear();
    installed_ = true;
    return outcome_ = Outcome::Placed;
}

bool FolderReplacement::writeThrough(const QString& relative)
{
    const auto failed = [this](const QString& path, const QString& why) {
        failedPath_ = path;
        error_ = why;
        return false;
    };
    const QDir from(built_ + relative);
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = relative + QLatin1Char('/') + entry.fileName();
        const QString there = target_ + name;
        const QFileInfo thereInfo(there);
        if (entry.isDir() && !entry.isSymLink()) {
            if (!entryExists(there)) {
                if (!QDir().mkdir(there)) return failed(there, QStringLiteral("a pasta não pôde ser criada"));
                QFile::setPermissions(there, entry.permissions());
                madeFolders_ << name;
            } else if (!thereInfo.isDir()) {
                return failed(there, QStringLiteral("o que está lá com esse nome não é uma pasta"));
            }
            if (!QDir().mkdir(aside_ + name)) return failed(aside_ + name, QStringLiteral("a pasta não pôde ser criada"));
            if (!writeThrough(name)) return false;
            continue;
        }
        // A link to nothing there would be written through into a file the gym never had.
        if (entryExists(there) && !thereInfo.isFile())
            return failed(there, QStringLiteral("o que está lá com esse nome não é um arquivo"));
        const bool had = thereInfo.isFile();
        QString why;
        if (had && !copyWholeFile(there, aside_ + name, &why)) return failed(there, why);
        if (!copyWholeFile(entry.filePath(), there, &why)) return failed(there, why);
        // A file replaced keeps its modes; a new one, as a new folder, takes
        // the built one's, which its owner chose (a backup's are closed).
        if (!had) QFile::setPermissions(there, entry.permissions());
        (had ? replaced_ : added_) << name;
    }
    return true;
}

void FolderReplacement::unwriteThrough()
{
    for (const QString& name : std::as_const(replaced_)) copyWholeFile(aside_ + name, target_ + name);
    for (const QString& name : std::as_const(added_)) removeEntry(target_ + name);
    for (auto it = madeFolders_.crbegin(); it != madeFolders_.crend(); ++it) QDir().rmdir(target_ + *it);
    replaced_.clear();
    added_.clear();
    madeFolders_.clear();
}

void FolderReplacement::undo()
{
    if (!installed_) return;
    installed_ = false;
    if (outcome_ == Outcome::WrittenThrough) {
        unwriteThrough();
        removeEntry(aside_);
        aside_.clear();
        return;
    }
    removeEntry(target_);
    if (!aside_.isEmpty() && moveEntry(aside_, target_)) aside_.clear();
}

void FolderReplacement::finish()
{
    finished_ = true;
    if (!aside_.isEmpty()) removeEntry(aside_);
    aside_.clear();
}

QString FolderReplacement::failureText() const
{
    switch (outcome_) {
    case Outcome::Placed:
    case Outcome::WrittenThrough: return {};
    case Outcome::OldNotMoved:
        return QStringLiteral("A pasta %1 não pôde ser substituída; feche os programas que a estejam usando.")
            .arg(shown(target_));
    case Outcome::NewNotPlaced: return QStringLiteral("A pasta %1 não pôde ser criada.").arg(shown(target_));
    case Outcome::LinkToNoFolder:
        return QStringLiteral("A pasta %1 é um atalho para \"%2\", que não é uma pasta; nada foi gravado nela.")
            .arg(shown(target_), shown(failedPath_));
    case Outcome::NotWrittenThrough:
        return QStringLiteral("A pasta %1 é um atalho para \"%2\", e %3 não pôde ser gravado nela: %4. "
                              "Os arquivos que já estavam lá ficaram como estavam.")
            .arg(shown(target_), shown(QFileInfo(target_).symLinkTarget()), shown(failedPath_), error_);
    }
    return {};
}

}  // namespace kv
