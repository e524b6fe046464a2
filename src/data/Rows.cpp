/*
 * Reads a query's result row by row and turns its columns into texts, dates, amounts and numbers.
 * When the Qt driver exposes its SQLite statement, rows are stepped and columns read on it
 * directly; otherwise the calls go through QSqlQuery. next() must have returned true before a
 * field is read. Access by name first finds the index, and conversions without a direct path go
 * through stored().
 */
#include "data/Database.h"

#include "base/Dates.h"
#include "data/ConnectionInternals.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kv {

using detail::amountOf;
using detail::damagedAmong;
using detail::isDamage;

Rows::Rows(std::shared_ptr<detail::ConnectionHandle> handle, std::unique_ptr<QSqlQuery> query, QString files)
    : handle_(std::move(handle)), query_(std::move(query)), files_(std::move(files))
{
    // The declared type of a result column that reads a table column straight.
    const QVariant h = query_->result() ? query_->result()->handle() : QVariant();
    // The handle is used only if its type name is that of a SQLite statement pointer. The
    // statement still belongs to query_; with a null one, reads go through query_ instead.
    sqlite3_stmt* stmt = h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0
        ? *static_cast<sqlite3_stmt* const*>(h.constData())
        : nullptr;
    columns_ = std::make_unique<QSqlRecord>(query_->record());
    const int n = columns_->count();
    kinds_ = QList<ColumnKind>(n, ColumnKind::Text);
    // An expression such as SUM(x) has no declared type: SQLite gives null, which reaches
    // columnKindOf as a null string.
    for (int i = 0; stmt && i < n; ++i)
        kinds_[i] = columnKindOf(QString::fromUtf8(sqlite3_column_decltype(stmt, i)));
    stmt_ = stmt;
}

QVariant Rows::stored(int index) const
{
    if (!stmt_) return query_->value(index);
    switch (sqlite3_column_type(stmt_, index)) {
    // A typed null: isNull() is true for it, while toString() gives an empty text and toLongLong()
    // gives 0.
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, index)));
    }
    default: {
        // The pointer is taken before the length, since asking for the text may convert the value
        // and change its byte count.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(stmt_, index)));
    }
    }
}

// A date that doesn't parse is shown as stored. In a money column a stored integer 1250 is taken
// as 1250 cents, while a text is left as it is.
QString Rows::shown(int index, const QVariant& v) const
{
    if (v.isNull()) return QString(QStringLiteral(""));
    const ColumnKind kind = index < kinds_.size() ? kinds_[index] : ColumnKind::Text;
    if (kind == ColumnKind::Date) {
        const QDate d = dates::fromIso(v.toString());
        return d.isValid() ? dates::show(d) : v.toString();
    }
    if (kind == ColumnKind::Money && v.metaType() != QMetaType::fromType<QString>()) return Money::fromCents(v.toLongLong()).format();
    return v.toString();
}

// Hash and equal_to<> are both transparent, so a lookup with a string_view into the statement
// needs no std::string; one is built when a text is added.
struct Rows::SharedTexts {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts;
};

Rows::Rows(Rows&&) noexcept = default;
Rows& Rows::operator=(Rows&&) noexcept = default;

Rows::~Rows()
{
    query_.reset();  // before the connection it belongs to
}

// With two rows, the first call finds its row already there, the second steps to the next, the
// third gets SQLITE_DONE and sets done_, and a fourth returns false without stepping. query_ isn't
// told of these steps, so its own value() must not be mixed with reads from stmt_.
bool Rows::next()
{
    if (!stmt_) return onRow_ = query_->next();
    // Stepping a finished statement would run it again from the start.
    if (done_) return onRow_ = false;
    if (!started_) {
        // Running the query stepped to its first row already, if it has one.
        started_ = true;
        onRow_ = sqlite3_data_count(stmt_) > 0;
    } else {
        const int rc = sqlite3_step(stmt_);
        onRow_ = rc == SQLITE_ROW;
        if (!onRow_ && rc != SQLITE_DONE) {
            // Set before the throw, so a call after the failure returns false and doesn't step
            // again.
            done_ = true;
            sqlite3* native = sqlite3_db_handle(stmt_);
            const QString text = QString::fromUtf8(sqlite3_errmsg(native));
            QString files = files_;
            if (isDamage(rc) && handle_->schemas.size() > 1)
                if (const QString damaged = damagedAmong(*handle_, handle_->schemas); !damaged.isEmpty()) files = damaged;
            throw DbError(dataFailureOf(rc), files, text, rc);
        }
    }
    if (!onRow_) done_ = true;
    return onRow_;
}

void Rows::requireRow() const
{
    if (!onRow_) throw DbError(QStringLiteral("%1: leitura de campo sem registro atual.").arg(files_));
}

// Names already asked for are found in a list by exact spelling. QSqlRecord ignores case, so NAME
// and name each get an entry with the same index. A name that isn't found throws and isn't kept.
int Rows::indexOf(const QString& column) const
{
    for (const auto& [name, index] : lookedUp_)
        if (name == column) return index;
    const int i = columns_->indexOf(column);
    if (i < 0) throw DbError(QStringLiteral("%1: o campo %2 não existe.").arg(files_, column));
    lookedUp_.append({column, i});
    return i;
}

void Rows::requireColumn(int index) const
{
    requireRow();
    // kinds_ has one entry per column, so an index that passes here is valid for it too.
    if (index < 0 || index >= columns_->count())
        throw DbError(QStringLiteral("%1: coluna %2 fora do resultado.").arg(files_).arg(index));
}

bool Rows::isNull(const QString& column) const
{
    requireRow();
    return isNull(indexOf(column));
}

bool Rows::isNull(int index) const
{
    requireColumn(index);
    return stmt_ ? sqlite3_column_type(stmt_, index) == SQLITE_NULL : query_->isNull(index);
}

QVariant Rows::value(const QString& column) const
{
    requireRow();
    return stored(indexOf(column));
}

QVariant Rows::value(int index) const
{
    requireColumn(index);
    return stored(index);
}

StoredValue Rows::storedValue(const QString& column) const
{
    requireRow();
    const int index = indexOf(column);
    // NULL becomes a variant without a type here, unlike value(), which gives a null of type
    // QString when it reads from the statement.
    return {isNull(index) ? QVariant() : stored(index)};
}

QString Rows::text(const QString& column) const
{
    requireRow();
    return text(indexOf(column));
}

QString Rows::text(int index) const
{
    requireColumn(index);
    // A text of a text column is shown as stored: no variant on the way.
    if (stmt_ && kinds_[index] == ColumnKind::Text && sqlite3_column_type(stmt_, index) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                 sqlite3_column_bytes(stmt_, index));
    return shown(index, stored(index));
}

QString Rows::sharedText(int index) const
{
    requireColumn(index);
    if (!stmt_ || kinds_[index] != ColumnKind::Text || sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return text(index);
    const std::string_view bytes(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                 size_t(sqlite3_column_bytes(stmt_, index)));
    if (!shared_) shared_ = std::make_unique<SharedTexts>();
    if (const auto known = shared_->texts.find(bytes); known != shared_->texts.end()) return known->second;
    QString read = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // A column that hardly repeats is not kept: names would fill the memory saved.
    constexpr size_t kMostKept = 4096;
    // Past the limit, texts already kept are still shared and new ones are converted each time.
    if (shared_->texts.size() < kMostKept) shared_->texts.emplace(std::string(bytes), read);
    return read;
}

// The view is borrowed. From the statement it holds until next() or a conversion of that column;
// from converted_ it holds until another call here converts a value. Copy the bytes to keep them.
std::string_view Rows::utf8(int index) const
{
    requireColumn(index);
    if (stmt_ && kinds_[index] == ColumnKind::Text && sqlite3_column_type(stmt_, index) == SQLITE_TEXT)
        return {reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)), size_t(sqlite3_column_bytes(stmt_, index))};
    converted_ = text(index).toUtf8();
    return {converted_.constData(), size_t(converted_.size())};
}

QDate Rows::date(const QString& column) const
{
    requireRow();
    return date(indexOf(column));
}

QDate Rows::date(int index) const
{
    requireColumn(index);
    // A stored day is read from the statement's bytes: a list reads thousands.
    if (stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_TEXT)
        return dates::fromIso(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                             sqlite3_column_bytes(stmt_, index)));
    return dates::fromIso(stored(index).toString());
}

QString Rows::dateText(const QString& column) const
{
    return dates::show(date(column));
}

Money Rows::money(const QString& column) const
{
    requireRow();
    return money(indexOf(column));
}

Money Rows::money(int index) const
{
    requireColumn(index);
    if (stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_INTEGER) return Money::fromCents(sqlite3_column_int64(stmt_, index));
    return amountOf(stored(index));
}

qint64 Rows::integer(const QString& column) const
{
    requireRow();
    return integer(indexOf(column));
}

qint64 Rows::integer(int index) const
{
    requireColumn(index);
    if (stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_INTEGER) return sqlite3_column_int64(stmt_, index);
    // NULL and a text that isn't a whole number give 0; isNull() tells a NULL from a stored 0.
    return stored(index).toLongLong();
}

int Rows::columnCount() const
{
    return columns_->count();
}

// No current row is needed, and an index out of range gives an empty name.
QString Rows::columnName(int index) const
{
    return columns_->fieldName(index);
}

}  // namespace kv
