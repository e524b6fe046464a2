#pragma once
// What the rooms of the data layer share of an open connection: its handle,
// how a failure names its files, and how statements run. Only src/data
// includes it.
#include "data/Database.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSqlError;
struct sqlite3;
struct sqlite3_value;

namespace kv::detail {

// The schemas ("main" or an attached alias) that a statement reads and
// writes, as the engine tells them while it prepares the statement.
struct Touched {
    QStringList read;
    QStringList written;
};

struct ConnectionHandle {
    QString name;
    QString fileName;
    // The files attached to it, in the order attached.
    QStringList attached;
    // The schema of each file: "main", then the aliases in the order attached.
    QStringList schemas{QStringLiteral("main")};
    FileReads reads = FileReads::Wide;
    // When the engine first found the lock it waits for refused (steady microseconds).
    qint64 busySince = 0;
    bool inTransaction = false;
    // The schemas written since the transaction began: a commit that fails
    // names their files.
    QStringList writtenInTransaction;
    // Where the engine's authorizer notes what the statement being prepared
    // touches; null outside a prepare of the program's own.
    Touched* noting = nullptr;
    // Declared column types by "schema.table", then by column, all lower case.
    QHash<QString, QHash<QString, QString>> columnTypes;
    // Writes prepared once per connection: an operation that adds or changes
    // thousands of rows prepares each statement once, not once per row.
    struct PreparedWrite {
        std::shared_ptr<QSqlQuery> query;
        Touched touched;
    };
    mutable QHash<QString, PreparedWrite> writes;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    QString fileOfSchema(const QString& schema) const
    {
        for (qsizetype i = 1; i < schemas.size(); ++i)
            if (schemas[i].compare(schema, Qt::CaseInsensitive) == 0) return attached.value(i - 1, fileName);
        return fileName;
    }

    ~ConnectionHandle()
    {
        writes.clear();  // before the connection they belong to closes
        {
            QSqlDatabase d = QSqlDatabase::database(name, false);
            if (d.isOpen()) d.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

// Notes what the statements prepared during its life touch.
class Noting {
public:
    explicit Noting(const ConnectionHandle& h) : h_(const_cast<ConnectionHandle&>(h)) { h_.noting = &touched; }
    ~Noting() { h_.noting = nullptr; }
    Noting(const Noting&) = delete;
    Noting& operator=(const Noting&) = delete;
    Touched touched;

private:
    ConnectionHandle& h_;
};


// The failure that an engine error stands for, on the named file.
DbError engineFailure(const QString& fileName, const QSqlError& error);
// A failure of a statement of the connection, on the files it touched.
DbError engineFailure(const ConnectionHandle& h, const QSqlError& error, const Touched& touched, const QString& sql);
// The engine's authorizer: notes what a statement touches, refuses nothing.
int noteTouched(void* handle, int action, const char*, const char*, const char* schema, const char*);
void noteWritten(const ConnectionHandle& h, const Touched& touched);
// The engine's busy handler of every connection.
int waitWhileBusy(void* busySince, int tries);
// The most pages the file may hold, while a test limits its growth.
std::optional<qint64> pageLimitOf(const QString& path);

QString filesOf(const ConnectionHandle& h, const QStringList& schemas);
QString allFiles(const ConnectionHandle& h);
QStringList schemasNamedIn(const ConnectionHandle& h, const QString& sql);
bool isDamage(int code);
QString damagedAmong(const ConnectionHandle& h, const QStringList& schemas);

sqlite3* nativeHandle(const QSqlDatabase& db);
QString uriFor(const QString& path);
QString passwordDigest(const QString& password);
inline void checkIdentifier(const QString& name)
{
    sqlName(name);
}

// A value as the driver binds it: a day as "yyyy-mm-dd", an amount in cents.
QVariant bindable(const QVariant& v);
// A value as a column of the kind stores it; throws DbError for a value the column cannot hold.
QVariant convertedFor(ColumnKind kind, const QString& table, const QString& column, const QVariant& value);
// An amount as a row hands it over (see Rows::stored), read as Rows::money reads it.
Money amountOf(const QVariant& v);

// A statement that returns rows; files, when given, takes the files it reads.
std::unique_ptr<QSqlQuery> runStatement(const ConnectionHandle& h, const QString& sql, const QVariantList& params,
                                        QString* files = nullptr);
// A statement that returns no rows, through the connection's prepared writes.
int runWrite(const ConnectionHandle& h, const QString& sql, const QVariantList& params, qint64* insertedId = nullptr);
// The stored password check of a file (schema "main" or an attached alias).
void checkPassword(const ConnectionHandle& h, const QString& schema, const QString& fileName, const QString& password);
void prepareConnection(const ConnectionHandle& h, const QString& schema, const QString& path);

// "file.table" as its schema and table; a bare table is in the main schema.
struct SchemaTable {
    QString schema;
    QString name;
};
SchemaTable splitTable(const QString& table);
// The declared type of the column, as the file declares it (upper case).
QString declaredType(ConnectionHandle& h, const QString& table, const QString& column);

}  // namespace kv::detail
