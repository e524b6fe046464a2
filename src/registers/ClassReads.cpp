#include "registers/ClassReads.h"

#include "data/Database.h"
#include "registers/RegisterRecords.h"

namespace kv::registers {

namespace {

// columns: the order of a modality's classes
const QString kOfModality = QStringLiteral("WHERE m2 = ? ORDER BY m1, rowid");
// end columns

Connection openClasses(const DataFolder& folder)
{
    return Connection::open(folder, classTable().file());
}

}  // namespace

QStringList classesOfModality(const DataFolder& folder, const QString& modality)
{
    QStringList out;
    // The file's comparison disregards letter case; the modality counts letter for letter.
    for (const GymClass& c : classTable().listed(openClasses(folder), kOfModality, {modality}))
        if (c.modality == modality) out << c.code;
    return out;
}

std::optional<ClassInfo> classOfCode(const DataFolder& folder, const QString& code)
{
    if (code.isEmpty()) return std::nullopt;
    const std::optional<GymClass> c = classTable().find(openClasses(folder), {code});
    if (!c) return std::nullopt;
    return ClassInfo{c->code, c->modality, c->days, c->hours, c->capacity, c->teacher};
}

}  // namespace kv::registers
