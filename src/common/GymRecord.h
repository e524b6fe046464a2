#pragma once
#include "platform/DataFolder.h"

#include <QString>
#include <optional>

namespace kv {

// The gym's own record: the one row of NOME in "NOME.Mdb". Every reader of
// the record goes through here; printouts never take it from a window.
struct GymRecord {
    QString n1;   // name
    QString n2;   // phone
    QString n3;   // address, first line
    QString n4;   // address, second line
    QString n5;   // CNPJ or CPF
    QString x10;  // days after which members with an open fee are blocked; empty: never
};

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
