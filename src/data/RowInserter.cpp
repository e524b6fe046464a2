/*
 * Writes rows into one table through a single prepared INSERT that is reused for each row.
 * Connection::inserter builds and prepares the statement and hands it to a RowInserter, which owns
 * it and shares the connection handle. Each add() resets the statement, converts and binds one
 * value per column and steps it once. A bind or step that fails goes through failure(), which
 * leaves the statement reset.
 */
#include "data/Database.h"

#include "data/ConnectionInternals.h"

#include <QStringEncoder>
#include <sqlite3.h>
#include <utility>

namespace kv {

using namespace detail;

RowInserter Connection::inserter(const QString& table, const QStringList& columns) const
{
    // Names can't be bound as parameters, so they go into the SQL text itself; the table and each
    // column pass checkIdentifier first.
    checkIdentifier(table);
    if (columns.isEmpty()) throw DbError(QStringLiteral("%1: nenhum campo para gravar em %2.").arg(handle_->fileName, table));
    QList<ColumnKind> kinds;
    QStringList marks;
    for (const QString& column : columns) {
        checkIdentifier(column);
        kinds << columnKindOf(declaredType(*handle_, table, column));
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3* native = nativeHandle(handle_->db());
    if (!native) throw DbError(DataFailure::Refused, handle_->fileName);
    sqlite3_stmt* stmt = nullptr;
    Touched touched;
    int rc = SQLITE_OK;
    {
        Noting noting(*handle_);
        rc = sqlite3_prepare_v2(native, sql.constData(), int(sql.size()), &stmt, nullptr);
        touched = noting.touched;
    }
    // If the prepare noted nothing as written, the schemas are looked up by table name, which
    // gives files something to name.
    if (touched.written.isEmpty()) touched.written = schemasNamedIn(*handle_, table);
    const QString files = filesOf(*handle_, touched.written);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DbError(dataFailureOf(rc), files, QString::fromUtf8(sqlite3_errmsg(native)), rc);
    }
    // Within a transaction the write is noted here once, at preparation, and not for each add().
    if (handle_->inTransaction) noteWritten(*handle_, touched);
    return RowInserter(handle_, table, columns, kinds, stmt, files);
}

RowInserter::RowInserter(std::shared_ptr<detail::ConnectionHandle> handle, QString table, QStringList columns,
                         QList<ColumnKind> kinds, sqlite3_stmt* statement, QString files)
    : handle_(std::move(handle)),
      table_(std::move(table)),
      columns_(std::move(columns)),
      kinds_(std::move(kinds)),
      statement_(statement),
      files_(std::move(files))
{
}

// The source's statement becomes null, so its destructor finalizes nothing and the statement is
// finalized once.
RowInserter::RowInserter(RowInserter&& other) noexcept
    : handle_(std::move(other.handle_)),
      table_(std::move(other.table_)),
      columns_(std::move(other.columns_)),
      kinds_(std::move(other.kinds_)),
      statement_(std::exchange(other.statement_, nullptr)),
      files_(std::move(other.files_))
{
}

RowInserter::~RowInserter()
{
    sqlite3_finalize(statement_);  // before the connection it belongs to
}

// The values follow the order of the columns given to inserter(). As the counts must match, every
// parameter is bound anew before the step, and no value of an earlier row remains, even one that
// failed half-way.
void RowInserter::add(const QVariantList& values)
{
    if (values.size() != columns_.size())
        throw DbError(QStringLiteral("%1: %2 valores para %3 campos de %4.")
                          .arg(files_)
                          .arg(values.size())
                          .arg(columns_.size())
                          .arg(table_));
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    sqlite3_reset(statement_);
    for (int i = 0; i < values.size(); ++i) {
        // Bound as the driver binds a value of its type, so the file holds what insert() stores.
        const QVariant v = bindable(convertedFor(kinds_[i], table_, columns_[i], values[i]));
        const int at = i + 1;
        int rc = SQLITE_OK;
        switch (v.metaType().id()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(statement_, at); break;
        case QMetaType::QString: {
            // Bound in the files' own encoding: a text bound as UTF-16 is
            // converted by the engine again for every row it writes.
            const QString& text = *static_cast<const QString*>(v.constData());
            thread_local QByteArray utf8;
            // One UTF-16 unit takes at most three bytes in UTF-8, so 10 units reserve 30. The
            // buffer isn't shrunk for a shorter text, so the length bound below comes from end and
            // not from utf8.size().
            if (utf8.size() < text.size() * 3) utf8.resize(text.size() * 3);
            QStringEncoder encoder(QStringEncoder::Utf8);
            const char* end = encoder.appendToBuffer(utf8.data(), text);
            // SQLite must take its own copy: the next text column overwrites this buffer before
            // the step.
            rc = sqlite3_bind_text(statement_, at, utf8.constData(), int(end - utf8.constData()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool: rc = sqlite3_bind_int64(statement_, at, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(statement_, at, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(statement_, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = v.toString();
            // The length is in bytes, not characters: 10 characters give 20.
            rc = sqlite3_bind_text16(statement_, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK) throw failure(rc);
    }
    const int rc = sqlite3_step(statement_);
    if (rc != SQLITE_DONE) throw failure(rc);
}

DbError RowInserter::failure(int code) const
{
    // Code and message are read before the reset, because later calls on the connection can
    // replace them. The connection's own code wins; the one passed in serves when the connection
    // reports SQLITE_OK.
    sqlite3* native = sqlite3_db_handle(statement_);
    const int why = sqlite3_errcode(native);
    const QString text = QString::fromUtf8(sqlite3_errmsg(native));
    sqlite3_reset(statement_);
    return DbError(dataFailureOf(why != SQLITE_OK ? why : code), files_, text, why != SQLITE_OK ? why : code);
}

}  // namespace kv
