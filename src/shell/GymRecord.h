#pragma once
#include "platform/DataFolder.h"

#include <QString>
#include <optional>

namespace kv::shell {

// The gym's own record: the one row of NOME in "NOME.Mdb".
struct GymRecord {
    QString n1;   // name
    QString n2;   // phone
    QString n3;   // address, first line
    QString n4;   // address, second line
    QString n5;   // CNPJ or CPF
    QString x10;  // days after which members with an open fee are blocked; empty: never
};

// The record; nothing when the file holds no row. Throws DbError.
std::optional<GymRecord> loadGymRecord(const DataFolder& folder);

// Writes the record over the row; false when there is no row to write to.
// Throws DbError.
[[nodiscard]] bool saveGymRecord(const DataFolder& folder, const GymRecord& record);

}  // namespace kv::shell
