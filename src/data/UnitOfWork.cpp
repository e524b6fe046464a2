/*
 * Runs one transaction over several data files through a single SQLite connection. The first file
 * is opened as the main database and the others are attached to it; table() gives the qualified
 * name by which a statement reaches a table in one of them. Work not committed is rolled back by
 * the destructor.
 */
#include "data/Database.h"

#include "data/ConnectionInternals.h"

namespace kv {


namespace {

QList<UnitOfWork::File> withoutPasswords(const QStringList& files)
{
    QList<UnitOfWork::File> out;
    for (const QString& f : files) out.append({f, QString()});
    return out;
}

Connection openFirst(const DataFolder& folder, const QList<UnitOfWork::File>& files, FileReads reads)
{
    // This runs while db_ is being initialized, before the constructor body, so an empty list is
    // refused before first() is called on it.
    if (files.isEmpty()) throw DbError(QStringLiteral("Nenhum arquivo de dados informado."));
    return Connection::open(folder, files.first().name, files.first().password, reads);
}

}  // namespace

UnitOfWork::UnitOfWork(const DataFolder& folder, const QStringList& files, FileReads reads)
    : UnitOfWork(folder, withoutPasswords(files), reads)
{
}

UnitOfWork::UnitOfWork(const DataFolder& folder, const QList<File>& files, FileReads reads)
    : db_(openFirst(folder, files, reads))
{
    for (const File& f : files) files_ << f.name.toLower();
    for (int i = 1; i < files.size(); ++i) db_.attach(folder, files[i].name, QStringLiteral("f%1").arg(i), files[i].password);
    // Begun only once every file is attached, so the one transaction covers them all.
    db_.begin();
}

UnitOfWork::~UnitOfWork()
{
    // A commit that throws leaves done_ false, so it ends in a rollback here as well.
    if (!done_) db_.rollback();
}

QString UnitOfWork::table(const QString& fileName, const QString& tableName) const
{
    sqlName(tableName);
    const int i = files_.indexOf(fileName.toLower());
    if (i < 0) throw DbError(QStringLiteral("Arquivo %1 fora da operação.").arg(fileName));
    // The position in files_ gives the schema name: with three files, the first is main and the
    // third is f2.
    return (i == 0 ? QStringLiteral("main") : QStringLiteral("f%1").arg(i)) + QLatin1Char('.') + tableName;
}

void UnitOfWork::commit()
{
    db_.commit();
    done_ = true;
}

void setFilePassword(const DataFolder& folder, const QString& fileName, const QString& password)
{
    // One transaction: a check table without its row would open with any password.
    const Connection c = Connection::open(folder, fileName);
    c.begin();
    try {
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kv_meta (k TEXT PRIMARY KEY, v TEXT)"));
        c.exec(QStringLiteral("INSERT OR REPLACE INTO kv_meta (k, v) VALUES ('pwd', ?)"), {detail::passwordDigest(password)});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

}  // namespace kv
