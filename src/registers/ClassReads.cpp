#include "registers/ClassReads.h"

#include "data/Database.h"

namespace kv::registers {

namespace {

// columns: the classes file's columns these reads name
const QString kClassesOfModality = QStringLiteral("SELECT m1, m2 FROM moda WHERE m2 = ? ORDER BY m1, rowid");
const QString kClassOfCode = QStringLiteral("SELECT m1, m2, m4, m5, m6, P2 FROM moda WHERE m1 = ? ORDER BY rowid LIMIT 1");
// end columns

Rows readClasses(const DataFolder& folder, const QString& sql, const QString& value)
{
    return Connection::open(folder, QStringLiteral("MODA.Mdb")).query(sql, {value});
}

}  // namespace

QStringList classesOfModality(const DataFolder& folder, const QString& modality)
{
    QStringList out;
    Rows rows = readClasses(folder, kClassesOfModality, modality);
    // The file's comparison disregards letter case; the modality counts letter for letter.
    while (rows.next())
        if (rows.text(1) == modality) out << rows.text(0);
    return out;
}

std::optional<ClassInfo> classOfCode(const DataFolder& folder, const QString& code)
{
    if (code.isEmpty()) return std::nullopt;
    Rows rows = readClasses(folder, kClassOfCode, code);
    if (!rows.next()) return std::nullopt;
    return ClassInfo{rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5)};
}

}  // namespace kv::registers
