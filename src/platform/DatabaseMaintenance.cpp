#include "platform/DatabaseMaintenance.h"

#include "platform/Database.h"
#include "platform/SqliteCollation.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <sqlite3.h>

namespace kv {

namespace {

QString shortName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// One raw connection to a file, with the text collation that the indexes of
// the data files name; rebuilding an index without it fails.
class RawDb {
public:
    RawDb(const QString& path, int flags) : path_(path)
    {
        // The engine hands back a handle even when the open fails; a
        // constructor that throws runs no destructor, so it closes it here.
        try {
            const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
            if (rc != SQLITE_OK) fail(rc);
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, 5000);
            if (registerFoldedCollation(db_) != SQLITE_OK) fail(SQLITE_ERROR);
        } catch (...) {
            sqlite3_close_v2(db_);
            throw;
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* get() const { return db_; }

    [[noreturn]] void fail(int rc) const
    {
        const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        throw DbError(QStringLiteral("%1: %2").arg(shortName(path_), why));
    }

    void exec(const QString& sql, const QString& bound = {}) const
    {
        Statement s(*this, sql);
        if (!bound.isNull()) s.bind(1, bound);
        while (s.step()) {}
    }

    // The first column of every row, as text.
    QStringList column(const QString& sql) const
    {
        Statement s(*this, sql);
        QStringList out;
        while (s.step()) out << s.text(0);
        return out;
    }

    qint64 integer(const QString& sql) const
    {
        Statement s(*this, sql);
        return s.step() ? sqlite3_column_int64(s.get(), 0) : 0;
    }

    class Statement {
    public:
        Statement(const RawDb& db, const QString& sql) : db_(db)
        {
            const QByteArray utf8 = sql.toUtf8();
            const int rc = sqlite3_prepare_v2(db.get(), utf8.constData(), int(utf8.size()), &stmt_, nullptr);
            if (rc != SQLITE_OK) db.fail(rc);
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        void bind(int index, const QString& value)
        {
            const QByteArray utf8 = value.toUtf8();
            sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        bool step()
        {
            const int rc = sqlite3_step(stmt_);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            db_.fail(rc);
        }
        QString text(int col) const
        {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
            return p ? QString::fromUtf8(p) : QString();
        }
        sqlite3_stmt* get() const { return stmt_; }

    private:
        const RawDb& db_;
        sqlite3_stmt* stmt_ = nullptr;
    };

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

void requireFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) throw DbError(DataFailure::MissingFile, shortName(path));
}

void requireAbsent(const QString& path)
{
    if (QFileInfo::exists(path)) throw DbError(QStringLiteral("O arquivo %1 já existe.").arg(shortName(path)));
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QStringList integrityProblems(const RawDb& db)
{
    QStringList found = db.column(QStringLiteral("PRAGMA integrity_check"));
    if (found == QStringList{QStringLiteral("ok")}) return {};
    return found;
}

QString quoted(const QString& name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// What a sound copy must share with its source: the same definitions and the
// same number of rows in every table.
QStringList contentsOf(const RawDb& db)
{
    QStringList out = db.column(QStringLiteral(
        "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY type, name"));
    for (const QString& table : db.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        out << table + QStringLiteral(": ")
                + QString::number(db.integer(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))));
    return out;
}

// Copies every page of one open database into another in a single step of
// the engine, which writes the target as one transaction. Failures are told
// under the name of the file the caller is working on.
void copyPages(const RawDb& from, const RawDb& to, const QString& name)
{
    sqlite3_backup* b = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!b) to.fail(sqlite3_errcode(to.get()));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 50; ++tries) {
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        QThread::msleep(100);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("%1: %2").arg(shortName(name), QString::fromUtf8(sqlite3_errstr(rc))));
}

}  // namespace

bool isDatabaseFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QStringList checkDatabase(const QString& path)
{
    requireFile(path);
    const RawDb db(path, SQLITE_OPEN_READONLY);
    return integrityProblems(db);
}

void repairDatabase(const QString& path)
{
    requireFile(path);
    const RawDb db(path, SQLITE_OPEN_READWRITE);
    // The whole repair is one transaction, so that a file it cannot mend is
    // rolled back to the bytes it had.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        QStringList problems = integrityProblems(db);
        if (!problems.isEmpty()) {
            db.exec(QStringLiteral("REINDEX"));
            problems = integrityProblems(db);
        }
        if (!problems.isEmpty())
            throw DbError(QStringLiteral("%1: o arquivo está danificado (%2).").arg(shortName(path), problems.first()));
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void compactDatabase(const QString& source, const QString& target)
{
    requireFile(source);
    requireAbsent(target);
    const RawDb src(source, SQLITE_OPEN_READWRITE);
    try {
        src.exec(QStringLiteral("VACUUM INTO ?1"), target);
        const RawDb copy(target, SQLITE_OPEN_READWRITE);
        const QStringList problems = integrityProblems(copy);
        if (!problems.isEmpty())
            throw DbError(QStringLiteral("%1: a cópia compactada está danificada (%2).").arg(shortName(source), problems.first()));
        if (contentsOf(copy) != contentsOf(src))
            throw DbError(QStringLiteral("%1: a cópia compactada difere do original.").arg(shortName(source)));
    } catch (...) {
        removeWithJournal(target);
        throw;
    }
}

void repairAndCompactDatabase(const QString& path, const QString& tempPath)
{
    requireFile(path);
    requireAbsent(tempPath);
    repairDatabase(path);
    compactDatabase(path, tempPath);
    try {
        // Written through the engine rather than by renaming files: the
        // change is journalled (all or nothing) and the file keeps its
        // identity, owner and permissions.
        const RawDb copy(tempPath, SQLITE_OPEN_READONLY);
        const RawDb target(path, SQLITE_OPEN_READWRITE);
        copyPages(copy, target, path);
    } catch (...) {
        removeWithJournal(tempPath);
        throw;
    }
    removeWithJournal(tempPath);
}

void copyDatabase(const QString& source, const QString& target)
{
    requireFile(source);
    requireAbsent(target);
    try {
        // Read-write only so that a journal left by an interrupted write is
        // rolled back first, as any open of the file would do.
        const RawDb from(source, SQLITE_OPEN_READWRITE);
        const RawDb to(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyPages(from, to, source);
    } catch (...) {
        removeWithJournal(target);
        throw;
    }
}

}  // namespace kv
