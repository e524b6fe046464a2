#pragma once
#include "data/Database.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kv::schema {

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    bool autoNumber = false;  // the row's number, given by the file on insert
};

// An index of the rows that meet a condition, named by its columns and its name.
struct PartialIndex {
    QString name;
    QStringList columns;
    QString condition;
};

struct Table {
    QString name;
    QList<Column> columns;
    QList<QStringList> indexes;
    QList<QStringList> uniqueIndexes;  // no two rows share the value
    QList<PartialIndex> partialIndexes;
    QList<QStringList> retiredIndexes; // laid by earlier set-ups, dropped from existing files
    QStringList numberedColumns;       // codes handed out as the highest plus one
    QList<QMap<QString, QString>> shippedRows;  // values may hold {placeholders}
    bool isRecord = false;  // one row the program needs, laid again when missing; else a list the gym owns
};

struct DataFile {
    QString name;      // as the program names it, e.g. "ALU.Mdb"
    QString password;  // empty: none
    QList<Table> tables;
};

// Every data file of the system, as the installation ships it.
const QList<DataFile>& dataFiles();
const DataFile* findDataFile(const QString& name);

// The password of the screen-password file.
QString passwordsFilePassword();
// The password of the turnstile's local list ("inner5.Mdb").
QString localTurnstileFilePassword();

// What the installation writes into the gym's own record and "site.txt".
struct GymDetails {
    QString name = QStringLiteral("ACADEMIA");
    QString phone;
    QString addressLine1;
    QString addressLine2;
    QString taxNumber;  // CNPJ or CPF
};

// The password that opens the password editor on a new installation.
QString initialEditorPassword();

struct LayResult {
    QStringList created;   // files laid anew
    QStringList completed; // existing files given missing tables, columns or indexes,
                           // tables rebuilt where a column's kind changed, the row of
                           // an empty record table or a missing password, and report
                           // templates an earlier set-up laid, given the shipped text
    QString error;         // empty on success
};

// Lays a ready data folder: every missing data file with its tables, indexes
// and shipped rows, "site.txt" and the report templates. An existing file is
// never overwritten, but for a report template still as an earlier set-up
// laid it; a data file only gets the tables, columns and indexes it lacks
// (an added column holding, in the rows there, what the shipped rows hold),
// the shipped rows of a table it lacked, the row of a record table left
// without it, and its password. Every file laid is its owner's alone (0600),
// and so is the folder (0700) when laid anew: created, or holding no data
// file yet. A table
// whose column holds another kind than the definition says (a day kept as
// text, say) is rebuilt in one transaction with every row kept, its values
// converted to the new kind where they read as one. A new data file is built
// whole under another name and put in place only then; what a killed run left
// under that name is removed.
LayResult layDataFolder(const QString& folder, const GymDetails& gym = {});

// Lays one data file (which must not exist yet) without its shipped rows.
void createEmptyDataFile(const DataFolder& folder, const QString& name);

}  // namespace kv::schema
