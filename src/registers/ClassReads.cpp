#include "registers/ClassReads.h"

#include "data/Database.h"

namespace kv::registers {

namespace {

// columns: the classes file's and the staff file's columns these reads name
const QString kClassesOfModality = QStringLiteral("SELECT m1, m2 FROM moda WHERE m2 = ? ORDER BY m1, rowid");
const QString kClassOfCode = QStringLiteral("SELECT m1, m2, m4, m5, m6, P2 FROM moda WHERE m1 = ? ORDER BY rowid LIMIT 1");
const QString kStaffNames = QStringLiteral("SELECT p2 FROM PRO WHERE p2 <> '' GROUP BY p2 ORDER BY p2");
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

QStringList teacherNames(const DataFolder& folder)
{
    QStringList out;
    Rows rows = Connection::open(folder, QStringLiteral("PRO.Mdb")).query(kStaffNames);
    while (rows.next()) out << rows.text(0);
    return out;
}

}  // namespace kv::registers
