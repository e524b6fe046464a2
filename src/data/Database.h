#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/SavedRecord.h"

#include <QDate>
#include <optional>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QHash>
#include <QString>
#include <QStringList>

#include <string_view>
#include <utility>
#include <QVariant>
#include <memory>
#include <stdexcept>

class QSqlQuery;
class QSqlRecord;
struct sqlite3_stmt;

Q_DECLARE_METATYPE(kv::Money)

namespace kv {

// What kind of failure of the data files a person is told about, each
// worded once, in Portuguese, with what to do next.
enum class DataFailure {
    Other,               // a fault the program words itself (an invalid date, a missing column)
    MissingFile,         // the data file is not in the program folder
    Damaged,             // damaged, or no data file at all
    Busy,                // locked or busy: another program or connection is writing it
    DiskFullOrReadOnly,  // the disk is full, or the file or folder cannot be written
    WrongPassword,       // the file's password is not the one given
    Refused,             // the engine refused the statement (a table or column missing, a rule broken)
};

class FieldCaptions;

// Any failure of the data layer: a missing file, a wrong password, a statement
// that the engine refuses, a column that does not exist, an invalid date.
// message() is what the user reads: Portuguese, naming the file and the next
// step; the engine's own words, when there are any, only on a last line.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    DbError(DataFailure kind, const QString& fileName, const QString& engineText = {}, int engineCode = 0);
    // A value that a column cannot hold. message() says what is wrong with
    // the value and names no column: a person knows the box, not the
    // column. problem completes "O campo [X] ..." ("tem um valor inválido"),
    // plainly the text that message() starts with ("Valor inválido").
    static DbError refusedValue(const QString& column, const QString& plainly, const QString& problem,
                                const QString& value = {});
    QString message() const { return message_; }
    DataFailure kind() const { return kind_; }
    QString fileName() const { return fileName_; }
    // The engine's words, for support; empty when the program worded the failure itself.
    QString engineText() const { return engineText_; }
    // The column of a refused value; empty for any other failure.
    QString refusedColumn() const { return refusedColumn_; }
    // The message with the box the refused value was typed into named by
    // its caption, when the captions know its column; message() otherwise.
    QString messageNaming(const FieldCaptions& captions) const;

private:
    QString message_;
    DataFailure kind_ = DataFailure::Other;
    QString fileName_;
    QString engineText_;
    QString refusedColumn_;
    QString problem_;
    QString value_;
};

// The captions of a window's boxes by the column each is stored in ("A5" is
// "VALOR:"), letter case aside.
class FieldCaptions {
public:
    FieldCaptions() = default;
    FieldCaptions(std::initializer_list<std::pair<QString, QString>> captions);
    void add(const QString& column, const QString& caption);
    // The caption as a message names it ("VALOR:" is "VALOR"); empty when unknown.
    QString of(const QString& column) const;

private:
    QHash<QString, QString> byColumn_;
};

// The failure kind of an engine result code (SQLITE_BUSY, SQLITE_NOTADB …).
DataFailure dataFailureOf(int engineCode);

// How long an operation waits for a file that another connection is writing
// before it reports the file busy (5 seconds unless changed).
void setBusyWait(int milliseconds);
int busyWait();

// For tests: stands for a disk about to fill up. Every data file now in the
// folder may grow by at most this many pages beyond its present size, on
// every connection opened from then on; a negative number lifts the limit.
void limitFileGrowth(const DataFolder& folder, int pages);

// What a column's declared type means to the program: the one rule, used by
// reads, writes, reports, exports and the set-up alike. "DATE…" holds a day
// (stored "yyyy-mm-dd", so SQL compares it as a date), "MONEY…" an amount in
// whole cents, "INT…" a whole number; anything else is text.
enum class ColumnKind { Text, Date, Money, Integer };
ColumnKind columnKindOf(const QString& declaredType);
// The declared type a data file gives a column of the kind.
QString declaredTypeOf(ColumnKind kind);

// A table, column or schema name that goes into SQL text (values never do):
// letters, digits and "_", optionally "schema.name". Anything else throws.
const QString& sqlName(const QString& name);

// The statement that reads the highest code made only of digits (see
// Connection::nextCode); with the numbering index it reads one index entry.
QString numberingQuery(const QString& table, const QString& column);

// The statement that lets a write of tens of thousands of rows into the file
// of a table ("schema.name" or a name of "main") keep the index pages it
// changes in memory until the commit, instead of writing them out (and
// syncing the journal) every few hundred rows.
QString largeWriteCacheStatement(const QString& table);

// A column (a checked name) compared with letter case counting, for the rules
// that match a stored word exactly ("DESISTENTE" but not "desistente").
QString caseExact(const QString& column);

// An amount typed for a money column: none for an empty text; a text that is
// no amount, or one past the limit, throws DbError naming the column (or the
// box it was typed into), as a write into the column would.
std::optional<Money> amountFor(const QString& column, const QString& text);

// Column values for a write, by column name. A null QString is stored as an
// empty text; a default-constructed QVariant stores NULL.
using Fields = QList<QPair<QString, QVariant>>;

// A value as the file stored it, written back exactly, past the conversions
// of its column's kind: a day or an amount the program could not read (a day
// "2026-02-31", an amount "abc", from an old file or another program) stays
// as it was instead of becoming NULL, an empty day or 0.
struct StoredValue {
    QVariant value;  // invalid for NULL
    bool operator==(const StoredValue&) const = default;
};

namespace detail { struct ConnectionHandle; }

// The rows of one statement, read forward. Field reads by column name
// disregard letter case.
class Rows {
public:
    Rows(Rows&&) noexcept;
    Rows& operator=(Rows&&) noexcept;
    ~Rows();

    bool next();

    bool isNull(const QString& column) const;
    bool isNull(int index) const;
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    // The column's value as stored, to be written back unchanged.
    StoredValue storedValue(const QString& column) const;
    // As the program shows it: NULL reads as "", a day of a date column as
    // "dd/mm/yyyy", an amount of a money column as "###,##0.00".
    QString text(const QString& column) const;
    QString text(int index) const;
    // The same for a text that repeats down the rows (a status, a modality, a
    // due day): read once and shared by every row that holds it, as a list of
    // a hundred thousand rows would otherwise hold as many copies.
    QString sharedText(int index) const;
    // A text column's bytes as the file keeps them (UTF-8), valid until the
    // next row: a read that keeps few of many texts spares making each one.
    // NULL and other kinds read as the bytes of their shown text.
    std::string_view utf8(int index) const;
    // Date columns: the stored day, or a null date; shown as "dd/mm/yyyy".
    QDate date(const QString& column) const;
    QDate date(int index) const;
    QString dateText(const QString& column) const;
    Money money(const QString& column) const;
    Money money(int index) const;
    qint64 integer(const QString& column) const;
    qint64 integer(int index) const;

    int columnCount() const;
    QString columnName(int index) const;
    // The place of a result column by its name (letter case aside), found once
    // by a list that reads the same columns over thousands of rows; throws
    // DbError when the statement has no such column.
    int columnIndex(const QString& column) const { return indexOf(column); }

private:
    friend class Connection;
    Rows(std::shared_ptr<detail::ConnectionHandle> handle, std::unique_ptr<QSqlQuery> query, QString files);
    int indexOf(const QString& column) const;
    void requireRow() const;
    void requireColumn(int index) const;
    // The value as the driver would give it: NULL as a null text, integers,
    // reals, texts and blobs by their stored kind.
    QVariant stored(int index) const;
    QString shown(int index, const QVariant& v) const;

    std::shared_ptr<detail::ConnectionHandle> handle_;
    std::unique_ptr<QSqlQuery> query_;
    // The files the statement reads, as a failure names them.
    QString files_;
    // The query's own statement, stepped and read here: the driver would
    // copy every column of every row into variants first.
    sqlite3_stmt* stmt_ = nullptr;
    bool started_ = false;
    bool done_ = false;
    bool onRow_ = false;
    // The declared kind of each result column.
    QList<ColumnKind> kinds_;
    // The result's columns, taken once: QSqlQuery::record() copies every
    // value of the row each time it is asked.
    std::unique_ptr<QSqlRecord> columns_;
    // The texts sharedText() read so far.
    struct SharedTexts;
    mutable std::unique_ptr<SharedTexts> shared_;
    // Names already looked up, as the caller wrote them: a list reads the same
    // names on every row, and the record's search ignores letter case.
    mutable QList<std::pair<QString, int>> lookedUp_;
    // utf8()'s bytes of a value that is not stored as text.
    mutable QByteArray converted_;
};

// Adds rows to one table through a statement prepared once; each value is
// converted by its column's declared kind (see Connection::valueFor).
// It belongs to the connection (and its transaction) that made it.
class RowInserter {
public:
    RowInserter(RowInserter&& other) noexcept;
    RowInserter& operator=(RowInserter&&) = delete;
    ~RowInserter();

    // The values in the order of the columns; throws DbError.
    void add(const QVariantList& values);

private:
    friend class Connection;
    RowInserter(std::shared_ptr<detail::ConnectionHandle> handle, QString table, QStringList columns,
                QList<ColumnKind> kinds, sqlite3_stmt* statement, QString files);
    DbError failure(int code) const;

    std::shared_ptr<detail::ConnectionHandle> handle_;
    QString table_;
    QStringList columns_;
    QList<ColumnKind> kinds_;
    sqlite3_stmt* statement_ = nullptr;
    // The file it writes, as a failure names it.
    QString files_;
};
// How an operation reads its file. Wide reads (lists, reports, exports,
// set-based updates over most rows) go through a memory mapping of the file,
// which spares copying each page; an operation that touches few pages beside
// the file's size (a check-in, the start-up blocking) is quicker without the
// mapping, which costs a page fault per page touched and its teardown when
// the file closes.
enum class FileReads { Wide, FewRows };

// One open data file (and the files attached to it). It closes when the last
// copy and the last Rows read from it are gone; each operation opens what it
// needs and lets it go before it returns.
class Connection {
public:
    // Opens an existing file of the folder; never creates one. A password is
    // checked against a file that has one and ignored for a file that has none.
    static Connection open(const DataFolder& folder, const QString& fileName, const QString& password = {},
                           FileReads reads = FileReads::Wide);

    // Makes the tables of another file of the folder reachable as alias.table,
    // so that one transaction covers both files.
    void attach(const DataFolder& folder, const QString& fileName, const QString& alias,
                const QString& password = {});

    Rows query(const QString& sql, const QVariantList& params = {}) const;
    // The first column of the first row; an invalid QVariant for NULL or no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // Runs a statement that returns no rows; answers the number of rows changed.
    int exec(const QString& sql, const QVariantList& params = {}) const;

    // The value as the column stores it, converted by the column's declared
    // type: a "dd/mm/yyyy" text into a date column, an amount text into a
    // money column, NULL for an empty one; a value the column cannot hold
    // throws DbError naming the column.
    QVariant valueFor(const QString& table, const QString& column, const QVariant& value) const;

    // One statement, prepared once, that adds rows with values for these
    // columns, for an operation that adds thousands of rows.
    RowInserter inserter(const QString& table, const QStringList& columns) const;

    // Highest code made only of digits, plus one, zero-padded to the width;
    // the first code for a table without such codes.
    QString nextCode(const QString& table, const QString& column, int width) const;
    // The code a record the window created is stored under, taken inside a
    // unit of work (its write lock keeps any other saver from taking the same
    // code): the code proposed, written to the width, while no row holds it;
    // else the next code, and the code proposed in shownCodeTaken. A proposal
    // that is empty or not a number takes the next code. Throws DbError
    // outside a transaction.
    SavedRecord takeCode(const QString& table, const QString& column, const QString& proposed, int width) const;
    // Lays the index that lets nextCode read the highest code without reading
    // every row (a ledger keeps a million of them); answers false when the
    // index was already there.
    bool addNumberingIndex(const QString& index, const QString& table, const QString& column) const;

    bool hasColumn(const QString& table, const QString& column) const;
    bool hasTable(const QString& table) const;

    void begin() const;
    // A transaction that only reads: every statement until commit sees the
    // files as the first read found them, so that a list and its sum, read
    // one after the other, agree. Takes no write lock.
    void beginReading() const;
    void commit() const;
    void rollback() const;
    bool inTransaction() const;

    QString fileName() const;

private:
    explicit Connection(std::shared_ptr<detail::ConnectionHandle> handle);

    std::shared_ptr<detail::ConnectionHandle> handle_;
};

// Several files written as one: every change is committed together or rolled
// back together; the destructor rolls back whatever was not committed.
// The first file is "main"; the others are reached through table().
class UnitOfWork {
public:
    struct File {
        QString name;
        QString password;
    };
    // A save of a record or two touches a handful of pages of large files:
    // FewRows spares it mapping each file and tearing the mapping down.
    UnitOfWork(const DataFolder& folder, const QList<File>& files, FileReads reads = FileReads::Wide);
    UnitOfWork(const DataFolder& folder, const QStringList& files, FileReads reads = FileReads::Wide);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    const Connection& db() const { return db_; }
    // The qualified name of a table of one of the files ("f1.CADA").
    QString table(const QString& fileName, const QString& tableName) const;
    void commit();

private:
    Connection db_;
    QStringList files_;
    bool done_ = false;
};

// Stores a password check in a file, so that the file then opens only with it.
void setFilePassword(const DataFolder& folder, const QString& fileName, const QString& password);

}  // namespace kv

Q_DECLARE_METATYPE(kv::StoredValue)
