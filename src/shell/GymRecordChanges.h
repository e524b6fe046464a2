#pragma once
#include "common/GymRecord.h"
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv::shell {

using kv::GymRecord;
using kv::loadGymRecord;

// The record for the window that edits it, with what its save rechecks;
// nothing when the file holds no row. Throws DbError.
std::optional<Loaded<GymRecord>> loadGymRecordToEdit(const DataFolder& folder);

// Writes what the window edits (the address and the blocking tolerance)
// over the row it was loaded from; the name, phone and CNPJ belong to the
// set-up tool and are never written here. Nothing is written when the row
// changed meanwhile (ChangedElsewhere), or when the file holds no row or
// none was loaded (DeletedElsewhere). Throws DbError.
[[nodiscard]] SaveOutcome saveGymRecord(const DataFolder& folder, const GymRecord& record, const LoadedRow& loaded);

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
