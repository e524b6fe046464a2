#include "registers/ClassReads.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::registers {

namespace {

// columns: the classes file's columns these reads name
const FieldColumn<ClassInfo> kClassInfoColumns[] = {
    {"m1", &ClassInfo::code}, {"m2", &ClassInfo::modality}, {"m4", &ClassInfo::days},
    {"m5", &ClassInfo::time}, {"m6", &ClassInfo::capacity}, {"P2", &ClassInfo::teacher},
};
const RecordTable<ClassInfo> kClassInfos("MODA.Mdb", "moda", kClassInfoColumns, {&ClassInfo::code});
const QString kOfModality = QStringLiteral("WHERE m2 = ? ORDER BY m1, rowid");
// end columns

Connection openClasses(const DataFolder& folder)
{
    return Connection::open(folder, kClassInfos.file());
}

}  // namespace

QStringList classesOfModality(const DataFolder& folder, const QString& modality)
{
    QStringList out;
    // The file's comparison disregards letter case; the modality counts letter for letter.
    for (const ClassInfo& c : kClassInfos.listed(openClasses(folder), kOfModality, {modality}))
        if (c.modality == modality) out << c.code;
    return out;
}

std::optional<ClassInfo> classOfCode(const DataFolder& folder, const QString& code)
{
    if (code.isEmpty()) return std::nullopt;
    return kClassInfos.find(openClasses(folder), {code});
}

}  // namespace kv::registers
