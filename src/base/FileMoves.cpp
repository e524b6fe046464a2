#include "base/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Why the last system call failed, in the person's words.
QString systemError(const QString& folder)
{
    return writeFailureCause(errno, folder);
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

QString placeWhole(const QString& builtPath, const QString& finalPath)
{
    const QString folder = QFileInfo(finalPath).absolutePath();
    if (!syncPath(builtPath, O_RDONLY)) return systemError(folder);
    const QByteArray built = QFile::encodeName(builtPath);
    const QByteArray target = QFile::encodeName(finalPath);
    // A link, unlike a rename, never takes the place of a file already there;
    // a file system without links (FAT) is renamed into a name found free.
    if (::link(built.constData(), target.constData()) == 0) {
        ::unlink(built.constData());
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        if (entryExists(finalPath)) return QStringLiteral("já há um arquivo com esse nome");
        if (!moveEntry(builtPath, finalPath)) return systemError(folder);
    } else if (errno == EEXIST) {
        return QStringLiteral("já há um arquivo com esse nome");
    } else {
        return systemError(folder);
    }
    if (!syncPath(folder, O_RDONLY | O_DIRECTORY)) return systemError(folder);
    return {};
}

// ------------------------------------------------------- folder replacement

FolderReplacement::FolderReplacement(QString target, const QString& builtTemplate) : target_(std::move(target))
{
    // Made private to its owner by the system.
    QByteArray name = QFile::encodeName(builtTemplate);
    if (!::mkdtemp(name.data())) {
        error_ = writeFailureCause(errno, QFileInfo(builtTemplate).absolutePath());
        return;
    }
    built_ = QFile::decodeName(name);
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
            error_ = writeFailureCause(errno, QFileInfo(aside_).absolutePath());
            aside_.clear();
            return outcome_ = Outcome::NotWrittenThrough;
        }
        if (!writeAllThrough()) {
            unwriteThrough();
            removeEntry(aside_);
            aside_.clear();
            return outcome_ = Outcome::NotWrittenThrough;
        }
        installed_ = true;
        return outcome_ = Outcome::WrittenThrough;
    }
    const bool hadOld = entryExists(target_);
    if (hadOld && !QFileInfo(target_).isDir()) {
        failedPath_ = target_;
        aside_.clear();
        return outcome_ = Outcome::NoFolderInPlace;
    }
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

// Every built file written whole beside its namesake first, and put in
// place only once all of them are: a drive that fills up midway keeps every
// file it held, and each file the others, never a part of the new ones.
bool FolderReplacement::writeAllThrough()
{
    if (!prepareThrough(QString())) {
        pending_.clear();
        return false;
    }
    // The copies of the replaced files, on the program's own drive, are what undo() puts back.
    for (const Pending& p : pending_) {
        if (!p.replaces) continue;
        const QString there = target_ + p.name;
        const WriteResult kept = copyWholeFile(there, aside_ + p.name, QFileInfo(there).permissions());
        if (!kept) {
            failedPath_ = there;
            error_ = kept.cause;
            pending_.clear();
            return false;
        }
    }
    for (Pending& p : pending_) {
        if (!p.writer->place()) {
            failedPath_ = target_ + p.name;
            error_ = p.writer->result().cause;
            pending_.clear();
            return false;
        }
        (p.replaces ? replaced_ : added_) << p.name;
    }
    pending_.clear();
    return true;
}

bool FolderReplacement::prepareThrough(const QString& relative)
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
                if (::mkdir(QFile::encodeName(there).constData(), 0700) != 0)
                    return failed(there, writeFailureCause(errno, target_ + relative));
                QFile::setPermissions(there, entry.permissions());
                madeFolders_ << name;
            } else if (!thereInfo.isDir()) {
                return failed(there, QStringLiteral("o que está lá com esse nome não é uma pasta"));
            }
            if (::mkdir(QFile::encodeName(aside_ + name).constData(), 0700) != 0)
                return failed(aside_ + name, writeFailureCause(errno, aside_ + relative));
            if (!prepareThrough(name)) return false;
            continue;
        }
        // A link to nothing there would be written through into a file the gym never had.
        if (entryExists(there) && !thereInfo.isFile())
            return failed(there, QStringLiteral("o que está lá com esse nome não é um arquivo"));
        // The built file's modes are the ones its owner chose (a backup's are closed), whatever the old one had.
        auto writer = std::make_unique<WholeFileWriter>(there, entry.permissions());
        if (!writer->writeFileOf(entry.filePath()) || !writer->seal()) return failed(there, writer->result().cause);
        pending_.push_back({name, thereInfo.isFile(), std::move(writer)});
    }
    return true;
}

void FolderReplacement::unwriteThrough()
{
    for (const QString& name : std::as_const(added_)) removeEntry(target_ + name);
    for (const QString& name : std::as_const(replaced_))
        copyWholeFile(aside_ + name, target_ + name, QFileInfo(aside_ + name).permissions());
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
        // A link to a drive not plugged in points at nothing: said so, not called a file.
        if (!QFileInfo::exists(failedPath_))
            return QStringLiteral("A pasta %1 é um atalho para \"%2\", que não está lá: o disco ou a pasta de destino "
                                  "não está ligado ou foi removido. Nada foi gravado; ligue-o e tente de novo.")
                .arg(shown(target_), shown(failedPath_));
        return QStringLiteral("A pasta %1 é um atalho para \"%2\", que não é uma pasta; nada foi gravado nela.")
            .arg(shown(target_), shown(failedPath_));
    case Outcome::NotWrittenThrough:
        return QStringLiteral("A pasta %1 é um atalho para \"%2\", e %3 não pôde ser gravado nela: %4. "
                              "Os arquivos que já estavam lá ficaram como estavam.")
            .arg(shown(target_), shown(QFileInfo(target_).symLinkTarget()), shown(failedPath_), error_);
    case Outcome::NoFolderInPlace:
        return QStringLiteral("Onde fica a pasta %1 há um arquivo com esse nome, e não uma pasta; ele foi mantido "
                              "como estava e nada foi gravado. Mude o nome desse arquivo ou tire-o dali e tente de novo.")
            .arg(shown(target_));
    }
    return {};
}

}  // namespace kv
