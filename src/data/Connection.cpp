/*
 * Opens a data file as a uniquely named SQLite connection, attaches further files to it, and runs
 * statements and transactions over them all. Connection keeps its state in a shared
 * ConnectionHandle, which closes and unregisters the connection when its last owner goes.
 * Statements pass through runStatement or runWrite, which note the schemas touched so that a
 * failure can name its files. A transaction starts with begin or beginReading and ends with commit
 * or rollback; the writes in between are recorded in the handle for commit to name.
 */
#include "data/Database.h"

#include "data/ConnectionInternals.h"
#include "data/SqliteCollation.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <sqlite3.h>

namespace kv {

using namespace detail;

// ---------------------------------------------------------------- Connection

Connection::Connection(std::shared_ptr<detail::ConnectionHandle> handle) : handle_(std::move(handle)) {}

Connection Connection::open(const DataFolder& folder, const QString& fileName, const QString& password,
                            FileReads reads)
{
    const auto path = folder.find(fileName);
    if (!path || !QFileInfo(*path).isFile()) throw DbError(DataFailure::MissingFile, fileName);

    // Work aside opens connections on its own thread: names never repeat.
    static std::atomic<int> counter = 0;
    auto h = std::make_shared<ConnectionHandle>();
    h->name = QStringLiteral("kv%1").arg(++counter);
    h->fileName = QFileInfo(*path).fileName();
    h->reads = reads;
    {
        // This copy lives in an inner block because Qt wants no QSqlDatabase left in use when a
        // connection is removed: if a step below throws, db goes first and the handle's destructor
        // then closes and removes the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), h->name);
        // uriFor yields a "file:...?mode=rw" name, which SQLite reads as a URI only with this
        // option; mode=rw makes a missing file an error instead of creating it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyWait()));
        db.setDatabaseName(uriFor(*path));
        if (!db.open()) throw engineFailure(h->fileName, db.lastError());
        sqlite3* native = nativeHandle(db);
        if (!native) throw DbError(QStringLiteral("Driver SQLite indisponível."));
        if (registerFoldedCollation(native) != SQLITE_OK || registerFoldedLike(native) != SQLITE_OK
            || registerMoneyFunctions(native) != SQLITE_OK)
            throw DbError(QStringLiteral("Não foi possível preparar %1.").arg(h->fileName));
        // Set once: setting it again would make the engine prepare every statement anew.
        sqlite3_set_authorizer(native, noteTouched, h.get());
        // SQLite keeps one busy handler per connection, so this replaces the timeout set through
        // the options. It holds an address inside the handle, which therefore must stay put for as
        // long as the connection is open.
        sqlite3_busy_handler(native, waitWhileBusy, &h->busySince);
    }
    prepareConnection(*h, QStringLiteral("main"), *path);
    checkPassword(*h, QStringLiteral("main"), h->fileName, password);
    return Connection(std::move(h));
}

void Connection::attach(const DataFolder& folder, const QString& fileName, const QString& alias, const QString& password)
{
    checkIdentifier(alias);
    const auto path = folder.find(fileName);
    if (!path || !QFileInfo(*path).isFile()) throw DbError(DataFailure::MissingFile, fileName);
    const QString name = QFileInfo(*path).fileName();
    {
        // Attaching reads the file's tables: a damaged or locked file fails here, under its own name.
        QSqlQuery q(handle_->db());
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias));
        q.bindValue(0, uriFor(*path));
        if (!q.exec()) throw engineFailure(name, q.lastError());
    }
    try {
        prepareConnection(*handle_, alias, *path);
        checkPassword(*handle_, alias, name, password);
        // Recorded only once the file has passed both steps. The two lists must grow together, as
        // fileOfSchema pairs schemas[i] with attached[i - 1]: the first alias is schemas[1] and
        // its file attached[0].
        handle_->attached.append(name);
        handle_->schemas.append(alias);
    } catch (...) {
        // A file refused stays out of reach of the connection.
        QSqlQuery(handle_->db()).exec(QStringLiteral("DETACH DATABASE %1").arg(alias));
        throw;
    }
}

Rows Connection::query(const QString& sql, const QVariantList& params) const
{
    QString files;
    auto q = runStatement(*handle_, sql, params, &files);
    return Rows(handle_, std::move(q), files);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) const
{
    auto q = runStatement(*handle_, sql, params);
    // No row and a NULL in the first column give the same invalid QVariant; a caller that must
    // tell them apart needs query.
    if (!q->next() || q->isNull(0)) return QVariant();
    return q->value(0);
}

int Connection::exec(const QString& sql, const QVariantList& params) const
{
    // runWrite keeps the prepared statement under its SQL text: values belong in params, as text
    // with values written into it would add a new entry for each one.
    return runWrite(*handle_, sql, params);
}

QVariant Connection::valueFor(const QString& table, const QString& column, const QVariant& value) const
{
    sqlName(table);
    sqlName(column);
    // An unknown table or column throws here, before any conversion. declaredType reads the
    // table's columns on first use and then answers from the handle.
    return convertedFor(columnKindOf(declaredType(*handle_, table, column)), table, column, value);
}

bool Connection::hasTable(const QString& table) const
{
    // A bare name is looked for in "main" alone, though SQLite itself would go on to search
    // attached files. Views do not count.
    const auto [schema, name] = splitTable(table);
    return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)")
                      .arg(schema),
                  {name})
               .toInt()
        > 0;
}

bool Connection::hasColumn(const QString& table, const QString& column) const
{
    try {
        declaredType(*handle_, table, column);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void Connection::begin() const
{
    if (handle_->inTransaction) throw DbError(QStringLiteral("Transação já iniciada."));
    ConnectionHandle& h = *handle_;
    sqlite3* native = nativeHandle(h.db());
    if (!native) throw DbError(DataFailure::Refused, h.fileName);
    sqlite3_stmt* stmt = nullptr;
    // IMMEDIATE takes the write locks now rather than at the first write. The native calls keep
    // the failed statement open, so that the locks it holds can still be examined below.
    int rc = sqlite3_prepare_v2(native, "BEGIN IMMEDIATE", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        // Code and message are copied first, because later calls on the connection may replace
        // them.
        const int why = sqlite3_extended_errcode(native);
        const QString text = QString::fromUtf8(sqlite3_errmsg(native));
        // The engine takes the write lock of each file in the order of the
        // connection and, when one is refused, keeps those it took until the
        // statement ends: the first file without one is the one that refused.
        QString failed;
        // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY. With
        // "main" holding its write lock and "f2" not, the file of "f2" is named.
        if ((why & 0xFF) == SQLITE_BUSY || (why & 0xFF) == SQLITE_LOCKED)
            for (const QString& schema : h.schemas)
                if (sqlite3_txn_state(native, schema.toUtf8().constData()) != SQLITE_TXN_WRITE) {
                    failed = h.fileOfSchema(schema);
                    break;
                }
        sqlite3_finalize(stmt);
        // Otherwise the file that can no longer be read is the one.
        if (failed.isEmpty() && h.schemas.size() > 1)
            for (const QString& schema : h.schemas) {
                QSqlQuery probe(h.db());
                if (!probe.exec(QStringLiteral("PRAGMA %1.schema_version").arg(schema))) {
                    failed = h.fileOfSchema(schema);
                    break;
                }
            }
        throw DbError(dataFailureOf(why), failed.isEmpty() ? allFiles(h) : failed, text, why);
    }
    sqlite3_finalize(stmt);
    // Set only on success: after a failed start the caller has nothing to roll back.
    h.inTransaction = true;
    h.writtenInTransaction.clear();
}

void Connection::beginReading() const
{
    if (handle_->inTransaction) throw DbError(QStringLiteral("Transação já iniciada."));
    QSqlQuery q(handle_->db());
    // DEFERRED locks nothing yet: each file is held from its first read, and from then on reads as
    // it stood at that moment.
    if (!q.exec(QStringLiteral("BEGIN DEFERRED"))) throw engineFailure(allFiles(*handle_), q.lastError());
    handle_->inTransaction = true;
    handle_->writtenInTransaction.clear();
}

void Connection::commit() const
{
    ConnectionHandle& h = *handle_;
    QSqlQuery q(h.db());
    // The engine does not tell which file refused the commit: the failure
    // names the files written (a full disk, every file of the connection).
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError why = q.lastError();
        const bool full = (why.nativeErrorCode().toInt() & 0xFF) == SQLITE_FULL;
        throw engineFailure(full || h.writtenInTransaction.isEmpty() ? allFiles(h) : filesOf(h, h.writtenInTransaction),
                            why);
    }
    // Not reached when COMMIT fails: the transaction still counts as open, and the caller must
    // commit again or roll back.
    h.inTransaction = false;
}

void Connection::rollback() const
{
    // The flag is cleared whatever ROLLBACK answers, as SQLite may already have rolled back by
    // itself after an error such as a full disk, and then refuses the statement.
    handle_->inTransaction = false;
    QSqlQuery q(handle_->db());
    q.exec(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return handle_->inTransaction;
}

QString Connection::fileName() const
{
    return handle_->fileName;
}


}  // namespace kv
