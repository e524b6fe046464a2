#pragma once
#include "data/DataFolder.h"

#include <QVariant>
#include <QString>
#include <optional>

namespace kv {

// The gym's own record: the one row of NOME in "NOME.Mdb". Every reader of
// the record goes through here; printouts never take it from a window.
struct GymRecord {
    QString name;
    QString phone;
    QString address1;
    QString address2;
    QString taxNumber;          // CNPJ or CPF
    QString blockingTolerance;  // days after which members with an open fee are blocked; empty: never
};

// Where each field is kept in NOME; the reader and the writer both go by it.
struct GymRecordColumn {
    const char* column;
    QString GymRecord::*field;
};
inline constexpr GymRecordColumn kGymRecordColumns[] = {
    {"N1", &GymRecord::name},      {"N2", &GymRecord::phone},     {"N3", &GymRecord::address1},
    {"N4", &GymRecord::address2},  {"N5", &GymRecord::taxNumber}, {"x10", &GymRecord::blockingTolerance},
};

// The column that keeps the field.
inline QString gymRecordColumn(QString GymRecord::*field)
{
    for (const GymRecordColumn& c : kGymRecordColumns)
        if (c.field == field) return QString::fromLatin1(c.column);
    return {};
}

class Connection;
class Rows;

// The row that holds the record: the first in name order (the file ships
// with exactly one). Every reader and writer of the record goes by it. The
// query answers the row with its rowid as "kv_row"; nothing when there is none.
Rows queryGymRecordRow(const Connection& db);
QVariant gymRecordRowId(const Connection& db);
// The record's fields in the row the query stands on.
GymRecord gymRecordIn(const Rows& rows);

// The record; nothing when the file holds no row. Throws DbError, also
// when the file is missing.
std::optional<GymRecord> loadGymRecord(const DataFolder& folder);

// The record as the main window and the printouts take it: a folder without
// the file has no record yet. Any other failure throws DbError.
std::optional<GymRecord> gymRecordIfAny(const DataFolder& folder);

// The gym's name as printouts show it; empty without a record. Throws DbError.
QString gymName(const DataFolder& folder);

// True when the file holds the record's table but lacks a column the record
// is read from (files of another version).
bool gymRecordOfAnotherVersion(const DataFolder& folder);

}  // namespace kv
