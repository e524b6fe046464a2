/*
 * Lays down a file so that its name goes from the old content to the new in a single rename. The
 * writer's constructor settles the real target and opens a hidden temporary in the same folder;
 * write() and writeFileOf() append and count bytes, seal() syncs and compares sizes, place()
 * renames. The first fault stays in result_ and cancels the write, after which the later steps do
 * nothing and return false, so a caller may run them all and read commit()'s result. The helpers
 * at the top turn system errors into Portuguese causes that name the drive, the folder or the
 * file.
 */
#include "base/WholeFile.h"
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Qt's permission bits have other values than the system's, so each is carried over by name.
// kOwnerOnlyFile becomes 0600 and kReadByOthersFile 0644, before the umask takes its part.
mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

// The folder at which the drive holding the path is mounted: what the person
// knows as the pen drive.
QString driveOf(const QString& folder)
{
    // canonicalFilePath() resolves links, so the climb below follows the real folders; it is empty
    // for a path that does not exist, hence the absolute path instead.
    QString at = QFileInfo(folder).canonicalFilePath();
    if (at.isEmpty()) at = QFileInfo(folder).absoluteFilePath();
    struct stat st {};
    // A folder gone is named by the nearest one still there.
    while (::stat(QFile::encodeName(at).constData(), &st) != 0) {
        // The root is its own parent, so up == at ends the climb.
        const QString up = QFileInfo(at).absolutePath();
        if (up == at) return shown(folder);
        at = up;
    }
    // Climbs while the parent is on the same device; the last folder reached is the mount point.
    // For /media/pen/docs, with /media on another device, the answer is /media/pen.
    const dev_t drive = st.st_dev;
    for (;;) {
        const QString up = QFileInfo(at).absolutePath();
        struct stat above {};
        if (up == at || ::stat(QFile::encodeName(up).constData(), &above) != 0 || above.st_dev != drive) break;
        at = up;
    }
    return shown(at);
}

// What a system error means to the person, for a write into the folder.
std::pair<WriteFault, QString> writeFailure(int error, const QString& folder)
{
    // Found for every error, though the messages about a missing folder or a lack of permission
    // name the folder itself.
    const QString drive = driveOf(folder);
    switch (error) {
    case ENOSPC:
    case EDQUOT: return {WriteFault::DiskFull, QStringLiteral("o disco \"%1\" está cheio").arg(drive)};
    case EFBIG: return {WriteFault::DiskFull, QStringLiteral("o arquivo é grande demais para o disco \"%1\"").arg(drive)};
    case EROFS:
        return {WriteFault::ReadOnly,
                QStringLiteral("o disco \"%1\" está protegido contra gravação (somente leitura)").arg(drive)};
    case ENOENT:
    case ENOTDIR: return {WriteFault::Gone, QStringLiteral("a pasta \"%1\" não existe").arg(shown(folder))};
    case EIO:
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN:
    case ESHUTDOWN:
        return {WriteFault::Gone,
                QStringLiteral("o disco \"%1\" parou de responder; veja se ele continua conectado").arg(drive)};
    // These concern the folder and not the drive: the temporary is created there and the rename
    // changes its entries.
    case EACCES:
    case EPERM:
        return {WriteFault::NoPermission, QStringLiteral("não há permissão para gravar na pasta \"%1\"").arg(shown(folder))};
    default:
        return {WriteFault::Other,
                QStringLiteral("o disco \"%1\" recusou a gravação (erro %2 do sistema)").arg(drive).arg(error)};
    }
}

QString readFailure(int error, const QString& file)
{
    switch (error) {
    case ENOENT: return QStringLiteral("o arquivo \"%1\" não existe mais").arg(shown(file));
    case EACCES:
    case EPERM: return QStringLiteral("não há permissão para ler o arquivo \"%1\"").arg(shown(file));
    // Opening a folder for reading succeeds on Linux; it is the first read() that gives EISDIR.
    case EISDIR: return QStringLiteral("\"%1\" é uma pasta, não um arquivo").arg(shown(file));
    case EIO:
        return QStringLiteral("o disco \"%1\" não conseguiu ler o arquivo \"%2\"")
            .arg(driveOf(QFileInfo(file).absolutePath()), shown(file));
    default: return QStringLiteral("o arquivo \"%1\" não pôde ser lido (erro %2 do sistema)").arg(shown(file)).arg(error);
    }
}

// removeLeftTemporaries() knows the temporaries by this shape, six ASCII letters or digits, so the
// two must change together.
QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    // sizeof counts the closing NUL too: 63 less 1 is 62, and bounded() leaves its limit out, so
    // the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i) out += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return out;
}

// A rename changes the folder, not the file, so syncing the file alone would not put its new name
// on the disk.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The file is whole under its name already; a folder that cannot be
    // synced (some drives refuse) leaves nothing to undo.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

QString writeFailureCause(int systemError, const QString& folder)
{
    return writeFailure(systemError, folder).second;
}

// The causes are written without a full stop, because the sentence here adds it. For Unreadable,
// file is the source of the copy, not the target.
QString WriteResult::message() const
{
    switch (fault) {
    case WriteFault::None: return {};
    case WriteFault::Unreadable: return QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.").arg(shown(file), cause);
    default: return QStringLiteral("O arquivo \"%1\" não foi gravado: %2.").arg(shown(file), cause);
    }
}

WholeFileWriter::WholeFileWriter(const QString& path, QFileDevice::Permissions mode, AtLink atLink)
    : path_(path), final_(path)
{
    result_.file = path;
    const QFileInfo info(path);
    if (info.isSymLink() && atLink == AtLink::WriteThrough) {
        // Empty when the link points at nothing: there is then no file to replace and no folder to
        // write beside.
        final_ = info.canonicalFilePath();
        if (final_.isEmpty()) {
            failWith(WriteFault::NotAFile, QStringLiteral("é um atalho para \"%1\", que não existe").arg(shown(info.symLinkTarget())));
            return;
        }
    }
    const QFileInfo target(final_);
    // Skipped for a link that is to be replaced: the rename takes the place of the link itself,
    // whatever it points at.
    if ((!info.isSymLink() || atLink == AtLink::WriteThrough) && target.exists() && !target.isFile()) {
        failWith(WriteFault::NotAFile, target.isDir() ? QStringLiteral("ali está uma pasta com esse nome")
                                                      : QStringLiteral("ali está outra coisa com esse nome, não um arquivo"));
        return;
    }
    // The temporary must be in the target's own folder, since rename() cannot move a file from one
    // file system to another.
    const QString folder = target.absolutePath();
    // Hidden, so that nothing that lists the folder takes a file half written for one.
    for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
        temporary_ = folder + QStringLiteral("/.") + target.fileName() + QLatin1Char('-') + randomPart();
        // O_EXCL refuses a name already taken instead of opening that file. EEXIST draws another
        // name, up to 100 times; any other error ends the loop at once.
        fd_ = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeOf(mode));
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        // Kept before anything else runs, as later calls may change errno. The name is cleared so
        // that cancel() does not unlink a file this writer did not create.
        const int error = errno;
        temporary_.clear();
        fail(error);
    }
}

WholeFileWriter::~WholeFileWriter()
{
    cancel();
}

// Keeps the first fault, which is the cause of those after it, and returns false so that callers
// can return its answer directly.
bool WholeFileWriter::failWith(WriteFault fault, const QString& cause)
{
    if (result_.ok()) {
        result_.fault = fault;
        result_.cause = cause;
    }
    cancel();
    return false;
}

bool WholeFileWriter::fail(int error)
{
    const auto [fault, cause] = writeFailure(error, QFileInfo(final_).absolutePath());
    return failWith(fault, cause);
}

// Can be called again without harm: a closed descriptor is -1 and a placed or removed temporary
// has an empty name. The destructor relies on this after place().
void WholeFileWriter::cancel()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!placed_ && !temporary_.isEmpty()) ::unlink(QFile::encodeName(temporary_).constData());
    temporary_.clear();
    sealed_ = false;
}

bool WholeFileWriter::write(QByteArrayView bytes)
{
    if (fd_ < 0 || sealed_) return false;
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped; each
        // request is held to 1 GiB.
        const ssize_t n = ::write(fd_, at, size_t(qMin<qsizetype>(left, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing and says no more is a full drive.
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        at += n;
        left -= n;
        written_ += n;
    }
    return true;
}

bool WholeFileWriter::writeFileOf(const QString& source)
{
    if (fd_ < 0 || sealed_) return false;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    // Turns the result's file to the source, so that the message names the file that could not be
    // read and not the target.
    const auto unreadable = [&](int error) {
        result_.file = source;
        return failWith(WriteFault::Unreadable, readFailure(error, source));
    };
    if (in < 0) return unreadable(errno);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    bool done = true;
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), size_t(piece.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            return unreadable(error);
        }
        if (n == 0) break;
        // write() has already recorded the fault and cancelled; what is left is to close the
        // source.
        if (!write(QByteArrayView(piece.constData(), n))) {
            done = false;
            break;
        }
    }
    ::close(in);
    return done;
}

bool WholeFileWriter::seal()
{
    if (fd_ < 0) return false;
    if (sealed_) return true;
    // EINVAL means that this kind of file cannot be synced, which is let pass; the size is still
    // compared below.
    if (::fsync(fd_) != 0 && errno != EINVAL) return fail(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(errno);
    if (st.st_size != written_)
        return failWith(WriteFault::Other,
                        QStringLiteral("o disco \"%1\" guardou %2 de %3 bytes")
                            .arg(driveOf(QFileInfo(final_).absolutePath()))
                            .arg(qint64(st.st_size))
                            .arg(written_));
    // Taken out of fd_ before closing, so that cancel() cannot close the number again: Linux frees
    // the descriptor even when close() reports an error.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        fd_ = -1;
        return fail(error);
    }
    sealed_ = true;
    return true;
}

bool WholeFileWriter::place()
{
    if (!sealed_ && !seal()) return false;
    // rename() replaces the target in one step: whoever opens it finds the old file or the new one
    // whole. If it fails, the old file stays and fail() removes the temporary.
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(final_).constData()) != 0) return fail(errno);
    placed_ = true;
    temporary_.clear();
    syncFolder(QFileInfo(final_).absolutePath());
    return true;
}

WriteResult WholeFileWriter::commit()
{
    // The answer is not needed here, since a failure is already in result_.
    place();
    return result_;
}

QString removeLeftTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = QStringLiteral(".") + target.fileName() + QLatin1Char('-');
    QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString rest = name.mid(prefix.size());
        // The wildcard also matches other files that share the prefix. For "gym.mdb",
        // ".gym.mdb-a1B2c3" is removed and ".gym.mdb-copy" stays.
        const bool ours = rest.size() == 6
            && std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; });
        if (ours && !folder.remove(name)) return folder.filePath(name);
    }
    return {};
}

WriteResult writeWholeFile(const QString& path, QByteArrayView bytes, QFileDevice::Permissions mode, AtLink atLink)
{
    WholeFileWriter out(path, mode, atLink);
    // A failure here closes the descriptor, so commit() places nothing and returns the fault
    // recorded.
    out.write(bytes);
    return out.commit();
}

WriteResult copyWholeFile(const QString& source, const QString& target, QFileDevice::Permissions mode)
{
    WholeFileWriter out(target, mode);
    out.writeFileOf(source);
    return out.commit();
}

}  // namespace kv
