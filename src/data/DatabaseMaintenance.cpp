#include "data/DatabaseMaintenance.h"

#include "base/WholeFile.h"

#include "base/FileMoves.h"
#include "data/Database.h"
#include "data/SqliteCollation.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <chrono>
#include <cstring>
#include <sqlite3.h>
#include <thread>

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

QString shortName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Tries again every millisecond until the moment given: a copy of the program
// that saves one sale after another leaves a file free only for a moment
// between two of them, which the engine's own lengthening waits would miss.
int retryUntil(void* until, int)
{
    if (Clock::now() >= *static_cast<const Clock::time_point*>(until)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// How a connection keeps its file: against writers (another connection may
// still read) or against every other connection.
enum class Lock { AgainstWriters, Exclusive };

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
            sqlite3_busy_timeout(db_, busyWait());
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

    // Takes the file's lock and keeps it until the connection closes, between
    // its own statements too. Answers the engine's code: SQLITE_BUSY when
    // another connection still kept the file at the moment given.
    int hold(Lock lock, Clock::time_point until) const
    {
        sqlite3_busy_handler(db_, retryUntil, &until);
        // Taken in the normal mode, which lets go of what a failed try took:
        // the keeping mode would keep a shared lock that a writer committing
        // waits on while this waits on the writer. Kept from the commit on.
        int rc = sqlite3_exec(db_,
                              lock == Lock::Exclusive ? "BEGIN EXCLUSIVE"
                                                      : "BEGIN; SELECT count(*) FROM sqlite_master",
                              nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, busyWait());
        return rc;
    }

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
    // A link to nothing counts: the engine would create its file through it.
    if (entryExists(path)) throw DbError(QStringLiteral("O arquivo %1 já existe.").arg(shortName(path)));
}

void removeWithJournal(const QString& path)
{
    removeEntry(path);
    removeEntry(path + QStringLiteral("-journal"));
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

// The rows of a table in the order of their ids, which a compaction keeps
// (the program reads "the first row" of a code by them).
std::unique_ptr<RawDb::Statement> rowsInOrder(const RawDb& db, const QString& table)
{
    try {
        return std::make_unique<RawDb::Statement>(db, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quoted(table)));
    } catch (const DbError&) {
        // A table without row ids, read in the order of its key.
        return std::make_unique<RawDb::Statement>(db, QStringLiteral("SELECT * FROM %1").arg(quoted(table)));
    }
}

bool sameValues(sqlite3_stmt* a, sqlite3_stmt* b)
{
    const int columns = sqlite3_column_count(a);
    if (columns != sqlite3_column_count(b)) return false;
    for (int i = 0; i < columns; ++i) {
        const int type = sqlite3_column_type(a, i);
        if (type != sqlite3_column_type(b, i)) return false;
        switch (type) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
            if (sqlite3_column_int64(a, i) != sqlite3_column_int64(b, i)) return false;
            break;
        case SQLITE_FLOAT: {
            const double x = sqlite3_column_double(a, i), y = sqlite3_column_double(b, i);
            if (std::memcmp(&x, &y, sizeof x) != 0) return false;
            break;
        }
        default: {
            const void* x = sqlite3_column_blob(a, i);
            const int size = sqlite3_column_bytes(a, i);
            const void* y = sqlite3_column_blob(b, i);
            if (size != sqlite3_column_bytes(b, i) || (size > 0 && std::memcmp(x, y, size_t(size)) != 0)) return false;
        }
        }
    }
    return true;
}

// The first part of the source that its copy does not hold exactly (the
// definitions, or a table's name); empty when the copy holds every row of
// every table, value by value. Equal counts would pass a copy that lost a
// sale and held another one written meanwhile.
QString firstDifference(const RawDb& source, const RawDb& copy)
{
    const QString definitions = QStringLiteral(
        "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY type, name");
    if (source.column(definitions) != copy.column(definitions)) return QStringLiteral("definições das tabelas");
    for (const QString& table :
         source.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0 ORDER BY name"))) {
        const auto a = rowsInOrder(source, table);
        const auto b = rowsInOrder(copy, table);
        for (;;) {
            const bool inSource = a->step();
            if (inSource != b->step()) return table;
            if (!inSource) break;
            if (!sameValues(a->get(), b->get())) return table;
        }
    }
    return {};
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

// The bytes of a database file as it stands, copied page by page by the engine.
QByteArray copyInMemory(const RawDb& from, const QString& name)
{
    const RawDb to(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A copy in memory keeps the page size it starts with.
    const QString pageSize = from.column(QStringLiteral("PRAGMA main.page_size")).value(0);
    to.exec(QStringLiteral("PRAGMA main.page_size = %1").arg(pageSize.toInt()));
    copyPages(from, to, name);
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(to.get(), "main", &size, 0);
    if (!bytes) throw DbError(QStringLiteral("%1: não há memória para a cópia.").arg(shortName(name)));
    QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
    sqlite3_free(bytes);
    return out;
}

bool isBusy(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// Keeps the file for the life of the connection, waiting at most the busy
// wait for other connections to let it go.
void holdFile(const RawDb& db, Lock lock, const QString& path)
{
    const int rc = db.hold(lock, Clock::now() + std::chrono::milliseconds(busyWait()));
    if (rc == SQLITE_OK) return;
    if (isBusy(rc)) throw DbError(DataFailure::Busy, shortName(path), QString::fromUtf8(sqlite3_errmsg(db.get())), rc);
    db.fail(rc);
}

// The whole repair is one transaction, so that a file it cannot mend is
// rolled back to the bytes it had.
void repairOpen(const RawDb& db, const QString& path)
{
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

// The compacted copy of an open source, checked against it and left open
// for the caller; a failed copy is removed. The source must be held, or the
// check would compare the copy with a file that moved on.
std::unique_ptr<RawDb> compactOpen(const RawDb& src, const QString& source, const QString& target)
{
    try {
        src.exec(QStringLiteral("VACUUM INTO ?1"), target);
        auto copy = std::make_unique<RawDb>(target, SQLITE_OPEN_READONLY);
        const QStringList problems = integrityProblems(*copy);
        if (!problems.isEmpty())
            throw DbError(QStringLiteral("%1: a cópia compactada está danificada (%2).").arg(shortName(source), problems.first()));
        if (const QString part = firstDifference(src, *copy); !part.isEmpty())
            throw DbError(QStringLiteral("%1: a cópia compactada difere do original (%2).").arg(shortName(source), part));
        return copy;
    } catch (...) {
        removeWithJournal(target);
        throw;
    }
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
    repairOpen(db, path);
}

void compactDatabase(const QString& source, const QString& target)
{
    requireFile(source);
    requireAbsent(target);
    const RawDb src(source, SQLITE_OPEN_READWRITE);
    holdFile(src, Lock::AgainstWriters, source);
    compactOpen(src, source, target);
}

void repairAndCompactDatabase(const QString& path, const QString& tempPath)
{
    requireFile(path);
    requireAbsent(tempPath);
    const RawDb db(path, SQLITE_OPEN_READWRITE);
    // Nobody else reads or writes the file from the first read to the last
    // write: a sale committed after the compaction would be written over.
    holdFile(db, Lock::Exclusive, path);
    repairOpen(db, path);
    try {
        // Written through the engine rather than by renaming files: the
        // change is journalled (all or nothing), and the file keeps its
        // identity, owner and permissions, and the locks that another copy
        // of the program waits on.
        const std::unique_ptr<RawDb> copy = compactOpen(db, path, tempPath);
        copyPages(*copy, db, path);
    } catch (...) {
        removeWithJournal(tempPath);
        throw;
    }
    removeWithJournal(tempPath);
}

void copyDatabase(const QString& source, const QString& target)
{
    requireFile(source);
    HeldDatabases({source}).copy(source, target);
}

// ---------------------------------------------------------------- held files

struct HeldDatabases::File {
    explicit File(const QString& p) : path(p), db(p, SQLITE_OPEN_READWRITE) {}
    QString path;
    // Read-write so that a journal left by an interrupted write is rolled
    // back first, as any open of the file would do.
    RawDb db;
};

HeldDatabases::HeldDatabases(const QStringList& paths)
{
    // A writer that is committing keeps each of its files in turn, and may
    // be waiting for one held here while this waits for one it keeps: after
    // a short wait every file is let go and the round starts again, so that
    // neither waits on the other.
    constexpr std::chrono::milliseconds patience(200);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(busyWait());
    for (;;) {
        int rc = SQLITE_OK;
        for (const QString& path : paths) {
            if (!QFileInfo(path).isFile()) continue;  // gone since it was listed
            auto file = std::make_unique<File>(path);
            rc = file->db.hold(Lock::AgainstWriters, std::min(end, Clock::now() + patience));
            if (rc != SQLITE_OK) {
                files_.clear();
                if (!isBusy(rc)) file->db.fail(rc);
                if (Clock::now() >= end)
                    throw DbError(DataFailure::Busy, shortName(path), QString::fromUtf8(sqlite3_errstr(rc)), rc);
                break;
            }
            files_.push_back(std::move(file));
        }
        if (rc == SQLITE_OK) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(10)));
    }
}

HeldDatabases::~HeldDatabases() = default;

bool HeldDatabases::holds(const QString& path) const
{
    for (const auto& file : files_)
        if (file->path == path) return true;
    return false;
}

void HeldDatabases::copy(const QString& path, const QString& target) const
{
    requireAbsent(target);
    for (const auto& file : files_) {
        if (file->path != path) continue;
        // The engine copies into memory, and the copy reaches the disk through
        // the one writer, every byte checked: a drive that fills midway leaves
        // no copy that opens as a damaged file. A copy of the gym's records
        // is as closed as they are.
        const WriteResult written = writeWholeFile(target, copyInMemory(file->db, path), QFileInfo(path).permissions());
        if (!written) throw DbError(QStringLiteral("%1: %2").arg(shortName(path), written.cause));
        return;
    }
    throw DbError(DataFailure::MissingFile, shortName(path));
}

}  // namespace kv
