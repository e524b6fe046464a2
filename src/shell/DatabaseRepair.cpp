/*
 * Repairs the "*.mdb" files of one folder and turns the results into messages for the user. Each
 * repair first clears the temporary name, then proves that the folder takes a new file, and only
 * then hands the file to the engine together with the temporary path. What goes wrong on the way
 * is stored in an Outcome, so a run over several files goes on past a failed one. The message
 * builders work from these outcomes alone and never touch the disk.
 */
#include "shell/DatabaseRepair.h"

#include "base/FileMoves.h"
#include "data/Database.h"
#include "data/DatabaseMaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv::shell {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The wording every window gives a file that cannot be written, split into
// what is wrong (after the file's name) and what to do.
QStringList readOnlyWording(const QString& file)
{
    // The first line of the message is expected to say what is wrong and the second what to do.
    // The leading "O arquivo X " is cut off because the callers print the file name themselves.
    QStringList lines = DbError(DataFailure::DiskFullOrReadOnly, file).message().split(QLatin1Char('\n'));
    const QString named = QStringLiteral("O arquivo %1 ").arg(file);
    if (lines.value(0).startsWith(named)) lines[0] = lines[0].mid(named.size());
    return lines;
}

QString withoutFilePrefix(const QString& message, const QString& file)
{
    const QString prefix = file + QStringLiteral(": ");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

}  // namespace

DatabaseRepair::DatabaseRepair(QString programFolder, QDate today)
    : programFolder_(std::move(programFolder)), today_(today)
{
}

QStringList DatabaseRepair::databaseFiles() const
{
    QDir dir(programFolder_);
    dir.setNameFilters({QStringLiteral("*.mdb")});
    dir.setFilter(QDir::Files);  // name filters disregard letter case
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // The temporary name is left out in any spelling, so a "tmp.mdb" is not offered for repair
    // either.
    QStringList out;
    for (const QString& name : dir.entryList())
        if (name.compare(temporaryName(), Qt::CaseInsensitive) != 0) out << name;
    return out;
}

QString DatabaseRepair::question(int count)
{
    if (count == 1) return QStringLiteral("Deseja reparar o Banco de Dado existente?");
    return QStringLiteral("Deseja reparar os %1 Bancos de Dados existentes?").arg(count);
}

bool DatabaseRepair::removeStaleTemporary(QString* why) const
{
    // The folder is listed, rather than one path tested, to find the name in any letter case and
    // also when it is hidden. The loop goes on after a hit, since a file system that tells case
    // apart can hold several spellings.
    for (const QString& name : QDir(programFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(temporaryName(), Qt::CaseInsensitive) != 0) continue;
        const QString path = QDir(programFolder_).filePath(name);
        if (!removeEntry(path)) {
            *why = QStringLiteral("o arquivo temporário %1 não pôde ser apagado").arg(name);
            return false;
        }
        removeEntry(path + QStringLiteral("-journal"));
    }
    return true;
}

bool DatabaseRepair::folderTakesNewFiles() const
{
    // NewOnly fails on a file that exists, so this test means something only after
    // removeStaleTemporary has run.
    QFile probe(QDir(programFolder_).filePath(temporaryName()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    probe.close();
    removeEntry(probe.fileName());
    return true;
}

DatabaseRepair::Outcome DatabaseRepair::repair(const QString& fileName) const
{
    Outcome out;
    out.file = fileName;
    if (!removeStaleTemporary(&out.error)) return out;
    // Told as a read-only folder, not as the engine's failure to open the copy.
    if (!folderTakesNewFiles()) {
        out.readOnlyFolder = true;
        // Only what is wrong is kept here; summary and singleMessage add what to do.
        out.error = readOnlyWording(fileName).value(0);
        return out;
    }
    try {
        repairAndCompactDatabase(QDir(programFolder_).filePath(fileName),
                                 QDir(programFolder_).filePath(temporaryName()));
        out.ok = true;
    } catch (const DbError& e) {
        // summary puts "file: " before each error; with the prefix left in, the name would be
        // printed twice.
        out.error = withoutFilePrefix(e.message(), fileName);
    }
    return out;
}

QList<DatabaseRepair::Outcome> DatabaseRepair::repairAll(const QStringList& fileNames) const
{
    QList<Outcome> out;
    for (const QString& name : fileNames) out << repair(name);
    return out;
}

QString DatabaseRepair::summary(const QList<Outcome>& outcomes)
{
    QStringList failed;
    bool readOnly = false;
    // With three outcomes of which one failed, the text says "1 de 3" and lists that one.
    for (const Outcome& o : outcomes) {
        if (!o.ok) failed << QStringLiteral("%1: %2").arg(o.file, o.error);
        readOnly = readOnly || o.readOnlyFolder;
    }
    if (failed.isEmpty()) return QStringLiteral("Operação realizada com sucesso.");
    QString text = QStringLiteral("Não foi possível reparar %1 de %2 Bancos de Dados, que foram mantidos como estavam:")
                       .arg(failed.size())
                       .arg(outcomes.size())
        + crlf + failed.join(crlf);
    // What to do is said once, after the list.
    if (readOnly) text += crlf + readOnlyWording(QString()).value(1);
    return text;
}

QString DatabaseRepair::singleMessage(const Outcome& outcome)
{
    if (outcome.ok) return QStringLiteral("Banco de Dados reparado com sucesso.");
    QString text = QStringLiteral("Não foi possível reparar o Banco de Dados %1, que foi mantido como estava:").arg(outcome.file)
        + crlf + outcome.error;
    if (outcome.readOnlyFolder) text += crlf + readOnlyWording(outcome.file).value(1);
    return text;
}

}  // namespace kv::shell
