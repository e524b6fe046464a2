#include "data/ConnectionInternals.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QUrl>
#include <sqlite3.h>

namespace kv::detail {

// Files named together, in the order of the connection: "A", "A e B", "A, B e C".
QString namedTogether(QStringList files)
{
    if (files.size() < 2) return files.value(0);
    const QString last = files.takeLast();
    return files.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

// The files of the schemas, in the order of the connection; the first file
// when no schema is known.
QString filesOf(const ConnectionHandle& h, const QStringList& schemas)
{
    QStringList files;
    for (qsizetype i = 0; i < h.schemas.size(); ++i)
        if (schemas.contains(h.schemas[i], Qt::CaseInsensitive)) files << h.fileOfSchema(h.schemas[i]);
    return files.isEmpty() ? h.fileName : namedTogether(files);
}

QString allFiles(const ConnectionHandle& h)
{
    return filesOf(h, h.schemas);
}

// The schemas a statement that the engine refused to prepare names in its
// text ("f2.CADA"): the engine tells nothing of a statement it cannot read.
QStringList schemasNamedIn(const ConnectionHandle& h, const QString& sql)
{
    QStringList out;
    for (const QString& schema : h.schemas) {
        const QRegularExpression named(QStringLiteral("(^|[^A-Za-z0-9_])%1\\s*\\.").arg(schema),
                                       QRegularExpression::CaseInsensitiveOption);
        if (named.match(sql).hasMatch()) out << schema;
    }
    return out;
}

bool isDamage(int code)
{
    return dataFailureOf(code) == DataFailure::Damaged;
}

// The one file among the schemas whose pages the engine's check finds
// damaged; empty when none or several are. A statement over several files
// that meets a damaged page does not tell whose page it was, and the person
// told "one of them" may restore a sound file from an older backup.
QString damagedAmong(const ConnectionHandle& h, const QStringList& schemas)
{
    QString found;
    QStringList checked;
    for (const QString& schema : schemas) {
        // A statement that reads and writes a file lists it twice.
        if (checked.contains(schema, Qt::CaseInsensitive)) continue;
        checked << schema;
        QSqlQuery check(h.db());
        check.setForwardOnly(true);
        const bool sound = check.exec(QStringLiteral("PRAGMA %1.quick_check(1)").arg(schema)) && check.next()
                           && check.value(0).toString() == QLatin1String("ok");
        if (sound) continue;
        if (!found.isEmpty()) return {};
        found = h.fileOfSchema(schema);
    }
    return found;
}

// A failure of a statement of the connection, on the files it touched. A full
// disk during a write over attached files names every file of the write; a
// file that cannot be written is sought among those the statement writes.
DbError engineFailure(const ConnectionHandle& h, const QSqlError& error, const Touched& touched, const QString& sql)
{
    const int primary = error.nativeErrorCode().toInt() & 0xFF;
    if (primary == SQLITE_FULL) return engineFailure(allFiles(h), error);
    QStringList schemas = touched.read + touched.written;
    if (primary == SQLITE_READONLY && !touched.written.isEmpty()) schemas = touched.written;
    if (schemas.isEmpty()) schemas = schemasNamedIn(h, sql);
    if (isDamage(error.nativeErrorCode().toInt()) && schemas.size() > 1)
        if (const QString damaged = damagedAmong(h, schemas); !damaged.isEmpty()) return engineFailure(damaged, error);
    return engineFailure(filesOf(h, schemas), error);
}

// The engine's authorizer, asked for every table and column a statement
// reads or writes while it is prepared: notes the schemas, refuses nothing.
int noteTouched(void* handle, int action, const char*, const char*, const char* schema, const char*)
{
    Touched* noting = static_cast<ConnectionHandle*>(handle)->noting;
    if (!noting || !schema || qstrcmp(schema, "temp") == 0) return SQLITE_OK;
    QStringList* list = nullptr;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_PRAGMA: list = &noting->read; break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: list = &noting->written; break;
    default: return SQLITE_OK;
    }
    const QString name = QString::fromUtf8(schema);
    if (!list->contains(name, Qt::CaseInsensitive)) list->append(name);
    return SQLITE_OK;
}

void noteWritten(const ConnectionHandle& h, const Touched& touched)
{
    auto& written = const_cast<ConnectionHandle&>(h).writtenInTransaction;
    for (const QString& schema : touched.written)
        if (!written.contains(schema, Qt::CaseInsensitive)) written << schema;
}


sqlite3* nativeHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString uriFor(const QString& path)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?mode=rw");
}

QString passwordDigest(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(("korvanel:" + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A statement that returns rows; files, when given, takes the files it reads.
std::unique_ptr<QSqlQuery> runStatement(const ConnectionHandle& h, const QString& sql, const QVariantList& params,
                                        QString* files)
{
    auto q = std::make_unique<QSqlQuery>(h.db());
    q->setForwardOnly(true);
    Touched touched;
    {
        Noting noting(h);
        const bool prepared = q->prepare(sql);
        touched = noting.touched;
        if (!prepared) throw engineFailure(h, q->lastError(), touched, sql);
    }
    for (int i = 0; i < params.size(); ++i) q->bindValue(i, bindable(params[i]));
    if (!q->exec()) throw engineFailure(h, q->lastError(), touched, sql);
    if (files) *files = filesOf(h, touched.read + touched.written);
    return q;
}

// A statement that returns no rows, through the connection's prepared writes.
int runWrite(const ConnectionHandle& h, const QString& sql, const QVariantList& params, qint64* insertedId)
{
    ConnectionHandle::PreparedWrite& w = h.writes[sql];
    if (!w.query) {
        auto q = std::make_shared<QSqlQuery>(h.db());
        q->setForwardOnly(true);
        Noting noting(h);
        if (!q->prepare(sql)) {
            const QSqlError why = q->lastError();
            const Touched touched = noting.touched;
            h.writes.remove(sql);
            throw engineFailure(h, why, touched, sql);
        }
        w.query = std::move(q);
        w.touched = noting.touched;
    }
    QSqlQuery* q = w.query.get();
    for (int i = 0; i < params.size(); ++i) q->bindValue(i, bindable(params[i]));
    const bool ok = q->exec();
    const int affected = ok ? q->numRowsAffected() : 0;
    if (ok && insertedId) *insertedId = q->lastInsertId().toLongLong();
    const QSqlError why = ok ? QSqlError() : q->lastError();
    q->finish();
    if (!ok) throw engineFailure(h, why, w.touched, sql);
    if (h.inTransaction) noteWritten(h, w.touched);
    return affected;
}

// The stored password check of a file (schema "main" or an attached alias).
void checkPassword(const ConnectionHandle& h, const QString& schema, const QString& fileName, const QString& password)
{
    QSqlQuery q(h.db());
    q.setForwardOnly(true);
    // Reading the catalogue also proves the file readable: a file that is no
    // data file, or cannot be read, fails here rather than passing the check.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = 'kv_meta'")
                    .arg(schema))
        || !q.next())
        throw engineFailure(fileName, q.lastError());
    // A file without the check table has no password: any password given is ignored.
    if (q.value(0).toInt() == 0) return;
    if (!q.exec(QStringLiteral("SELECT v FROM %1.kv_meta WHERE k = 'pwd'").arg(schema)))
        throw engineFailure(fileName, q.lastError());
    if (!q.next()) return;
    if (q.value(0).toString() != passwordDigest(password))
        throw DbError(DataFailure::WrongPassword, fileName);
}

void prepareConnection(const ConnectionHandle& h, const QString& schema, const QString& path)
{
    QSqlDatabase db = h.db();
    QSqlQuery q(db);
    if (const auto limit = pageLimitOf(path))
        q.exec(QStringLiteral("PRAGMA %1.max_page_count=%2").arg(schema).arg(*limit));
    q.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
    // Per file: an attached file does not follow the setting of "main".
    q.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
    // Every operation opens its file afresh: reading through a mapping spares
    // copying each page of a large ledger into a new cache.
    if (h.reads == FileReads::Wide) q.exec(QStringLiteral("PRAGMA %1.mmap_size=268435456").arg(schema));
}


SchemaTable splitTable(const QString& table)
{
    checkIdentifier(table);
    SchemaTable st{QStringLiteral("main"), table};
    if (const int dot = table.indexOf(QLatin1Char('.')); dot >= 0) {
        st.schema = table.left(dot);
        st.name = table.mid(dot + 1);
    }
    return st;
}

QString declaredType(ConnectionHandle& h, const QString& table, const QString& column)
{
    const auto [schema, name] = splitTable(table);
    const QString key = (schema + QLatin1Char('.') + name).toLower();
    auto it = h.columnTypes.find(key);
    if (it == h.columnTypes.end()) {
        QHash<QString, QString> types;
        auto q = runStatement(h, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, name), {});
        while (q->next()) types.insert(q->value(1).toString().toLower(), q->value(2).toString().toUpper());
        if (types.isEmpty())
            throw DbError(QStringLiteral("%1: a tabela %2 não existe.").arg(h.fileOfSchema(schema), table));
        it = h.columnTypes.insert(key, types);
    }
    const auto col = it->find(column.toLower());
    if (col == it->end())
        throw DbError(QStringLiteral("%1: o campo %2 não existe em %3.").arg(h.fileOfSchema(schema), column, table));
    return *col;
}


}  // namespace kv::detail
