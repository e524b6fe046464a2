#pragma once
#include "platform/DataFolder.h"

#include <QList>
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
