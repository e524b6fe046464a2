#include "shell/DataBackup.h"

#include "base/FileMoves.h"
#include "data/DataFolder.h"
#include "data/Database.h"
#include "data/DatabaseMaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace kv::shell {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The engine's journals of a database file: its copy is made through the
// engine, and a journal beside that copy would be rolled into it on opening.
// A write over several files also leaves for its moment a journal naming
// the others ("-mj" and nine characters).
bool isJournal(const QFileInfo& file)
{
    static const QRegularExpression journal(QStringLiteral("^(.+)(-journal|-wal|-shm|-mj[0-9A-Fa-f]{9})$"));
    const QRegularExpressionMatch m = journal.match(file.fileName());
    return m.hasMatch() && isDatabaseFile(file.dir().filePath(m.captured(1)));
}

bool isSkipped(const QFileInfo& file)
{
    const QString name = file.fileName();
    return name == QLatin1String("DT.MDB") || name == QLatin1String("DT.ldb") || isJournal(file);
}

const QString kSetAside = QStringLiteral("-anterior");
const QString kReplacedCopies = QStringLiteral("-substituidos");

// What a backup killed midway left: its staging folder (".backup-" and six
// characters) goes. A folder set aside ("-anterior") held the day's earlier
// backup and goes only once its staging folder took its place; with both
// still there the swap stopped halfway, and both are kept. The copies of
// the files a backup written through a link replaced ("-substituidos") go.
void removeStaleStaging(const QString& programFolder)
{
    static const QRegularExpression own(QStringLiteral("^(\\.backup-[A-Za-z0-9]{6})(-anterior|-substituidos)?$"));
    const QDir dir(programFolder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = own.match(entry.fileName());
        if (!m.hasMatch() || entry.isSymLink()) continue;
        const QString staging = m.captured(1);
        if (m.captured(2) == kSetAside ? dir.exists(staging) : m.captured(2).isEmpty() && dir.exists(staging + kSetAside))
            continue;
        removeEntry(entry.filePath());
    }
}

}  // namespace

DataBackup::DataBackup(QString programFolder, QDate today) : programFolder_(std::move(programFolder)), today_(today) {}

QString DataBackup::folderName(const QDate& day)
{
    return QStringLiteral("Backup ") + day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString DataBackup::folder() const
{
    return QDir(programFolder_).filePath(folderName(today_));
}

DataBackup::Result DataBackup::run(const std::function<void(int)>& progress) const
{
    Result r;
    r.folder = folder();
    removeStaleStaging(programFolder_);
    const QFileInfoList files =
        QDir(programFolder_).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // A failure leaves the day's place as it was: the earlier backup is kept
    // when there was one, which a pen drive's folder holds only where it
    // holds the files a backup writes.
    const auto earlierBackupThere = [&] {
        const QFileInfo day(r.folder);
        if (!day.isDir()) return false;
        if (!day.isSymLink()) return true;
        const QDir linked(r.folder);
        for (const QFileInfo& file : files)
            if (QFileInfo(linked.filePath(file.fileName())).isFile()) return true;
        return false;
    };
    const auto fail = [&](const QString& file, const QString& why) {
        r.failedFile = file;
        r.error = why;
        r.earlierKept = earlierBackupThere();
        return r;
    };
    FolderReplacement replacement(r.folder, QDir(programFolder_).filePath(QStringLiteral(".backup-XXXXXX")));
    if (!replacement.isValid())
        return fail({}, QStringLiteral("A pasta de backup não pôde ser criada: %1.").arg(replacement.errorString()));
    const QDir staging(replacement.builtPath());
    // Made for the owner alone; the backup is read as the data folder is.
    QFile::setPermissions(staging.path(), QFileInfo(programFolder_).permissions());

    // The plain files first: the database files are then copied together,
    // kept from writers for no longer than their copy takes.
    QStringList databases;
    for (const QFileInfo& file : files) {
        ++r.looked;
        if (progress) progress(r.looked);
        const QString name = file.fileName();
        if (isSkipped(file)) continue;
        if (isDatabaseFile(file.filePath())) {
            databases << name;
            continue;
        }
        const WriteResult copied = copyWholeFile(file.filePath(), staging.filePath(name), file.permissions());
        if (!copied) {
            if (!QFileInfo::exists(file.filePath())) continue;  // gone since it was listed: no longer in the folder
            return fail(name, copied.cause);
        }
        r.copied << name;
    }
    QStringList paths;
    for (const QString& name : databases) paths << QDir(programFolder_).filePath(name);
    QString current;  // the file a failure is about
    try {
        // One state of all of them: a sale copied with its stock and its
        // cash entry, never one without the other.
        const HeldDatabases held(paths);
        for (const QString& path : paths) {
            if (!held.holds(path)) continue;
            current = QFileInfo(path).fileName();
            held.copy(path, staging.filePath(current));
            r.copied << current;
        }
    } catch (const DbError& e) {
        QString why = e.message();
        if (current.isEmpty()) {
            current = e.fileName();
            for (const QString& name : databases)
                if (why.startsWith(name + QStringLiteral(": "))) current = name;
        }
        if (why.startsWith(current + QStringLiteral(": "))) why = why.mid(current.size() + 2);
        return fail(current, why);
    }

    // The member photos are part of the members' records: the files of the
    // photo folder go along (its sub-folders do not).
    if (const std::optional<QString> photos = DataFolder(programFolder_).find(QStringLiteral("fotos"));
        photos && QFileInfo(*photos).isDir()) {
        const QString name = QFileInfo(*photos).fileName();
        const QString target = staging.filePath(name);
        if (!QDir().mkpath(target)) return fail(name, QStringLiteral("a pasta não pôde ser criada"));
        QFile::setPermissions(target, QFileInfo(*photos).permissions());
        for (const QFileInfo& photo : QDir(*photos).entryInfoList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const WriteResult copied = copyWholeFile(photo.filePath(), QDir(target).filePath(photo.fileName()), photo.permissions());
            if (!copied) return fail(name + QLatin1Char('/') + photo.fileName(), copied.cause);
        }
    }

    // The complete copy takes the place of the day's folder; the earlier one
    // is moved aside first and put back if the swap fails. A day's folder
    // linked to a pen drive is written through, the drive's other files kept.
    const QString aside = replacement.builtPath() + (replacement.writesThrough() ? kReplacedCopies : kSetAside);
    const FolderReplacement::Outcome outcome = replacement.install(aside);
    if (outcome != FolderReplacement::Outcome::Placed && outcome != FolderReplacement::Outcome::WrittenThrough)
        return fail({}, replacement.failureText());
    replacement.finish();
    r.ok = true;
    return r;
}

QString DataBackup::successMessage()
{
    return QStringLiteral("Operação realizada com sucesso.") + crlf
        + QStringLiteral("Backup realizado no computador, porém é importante que se faça uma cópia da pasta toda do "
                         "backup em um,")
        + crlf
        + QStringLiteral("PENDRIVE ou CD, para que não seja perdida nenhuma informação em caso de problemas com o "
                         "computador.");
}

QString DataBackup::failureMessage(const Result& result)
{
    QString text = QStringLiteral("O backup não foi realizado.") + crlf;
    if (!result.failedFile.isEmpty())
        text += QStringLiteral("Não foi possível copiar o arquivo \"%1\": %2.").arg(result.failedFile, result.error);
    else
        text += result.error;
    text += crlf;
    text += result.earlierKept
        ? QStringLiteral("O backup anterior de hoje foi mantido em %1.").arg(QDir::toNativeSeparators(result.folder))
        : QStringLiteral("Nenhuma pasta de backup foi gravada hoje.");
    return text;
}

}  // namespace kv::shell
