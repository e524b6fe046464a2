#pragma once
#include "common/GymRecord.h"
#include "platform/DataFolder.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv::shell {

using kv::GymRecord;
using kv::loadGymRecord;

// Writes the record over the row; false when there is no row to write to.
// Throws DbError.
[[nodiscard]] bool saveGymRecord(const DataFolder& folder, const GymRecord& record);

// The details the set-up tool is given for a gym that already has its
// record; a detail left out keeps what is stored.
struct GymDetailsChange {
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> address1;
    std::optional<QString> address2;
    std::optional<QString> taxNumber;
    bool isEmpty() const { return !name && !phone && !address1 && !address2 && !taxNumber; }
};

// Why the details cannot be stored, in words for the user; empty when they
// can. The name must not be empty; a CNPJ or CPF, when not empty, must have
// the digits and check digits of one.
QString gymDetailsProblem(const GymDetailsChange& change);

struct GymDetailWritten {
    QString what;   // "nome", "telefone", "site.txt" ...
    QString value;  // as stored
    bool changed;   // false: it already held that
};

// Writes the given details into the record, and the name into the first
// line of "site.txt" as well (its other lines kept), as one piece of work:
// a failure leaves both as they were. Answers each detail with whether it
// changed. Throws DbError, also when the file holds no record.
QList<GymDetailWritten> writeGymDetails(const DataFolder& folder, const GymDetailsChange& change);

}  // namespace kv::shell
