#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QVariant>
#include <QString>
#include <optional>
#include <span>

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

using GymRecordField = QString GymRecord::*;

class Connection;

// The file that keeps the record; its writers hand their unit of work to the calls below.
const QString& gymRecordFile();

// The record as read to be written, from the row that holds it: the first
// in name order (the file ships with exactly one). Its save rechecks the
// fields given, and the row is the loaded row's key. Nothing when the file
// holds no row.
std::optional<Loaded<GymRecord>> loadGymRecordRow(const Connection& db, std::span<const GymRecordField> rechecked);
// The row id of the record's row; none when there is none.
QVariant gymRecordRowId(const Connection& db);
// Writes the fields of the record into the row (an empty field stores an
// empty text, never NULL); answers whether the row was there.
[[nodiscard]] bool writeGymRecordFields(const Connection& db, const QVariant& row, const GymRecord& record,
                                        std::span<const GymRecordField> fields);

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
