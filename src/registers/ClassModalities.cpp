#include "registers/ClassModalities.h"

#include "data/Database.h"

namespace kv::registers {

namespace {

const QString kClassesFile = QStringLiteral("MODA.Mdb");
const QString kStaffFile = QStringLiteral("PRO.Mdb");

// columns: the classes file's columns these reads name.
const QString kModalities = QStringLiteral("SELECT m2 FROM moda WHERE m2 <> '' GROUP BY m2 ORDER BY m2");
const QString kModalityOfEachClass = QStringLiteral("SELECT m2 FROM moda GROUP BY m2, m1 ORDER BY m2, m1");
const QString kClassesOfModality = QStringLiteral("SELECT m1, m2 FROM moda WHERE m2 = ? ORDER BY m1, rowid");
const QString kClassOfCode =
    QStringLiteral("SELECT m1, m2, m4, m5, m6, P2 FROM moda WHERE m1 = ? ORDER BY rowid LIMIT 1");
// and the staff file's
const QString kStaffNames = QStringLiteral("SELECT p2 FROM PRO WHERE p2 <> '' GROUP BY p2 ORDER BY p2");
// end columns

QStringList firstColumn(const DataFolder& folder, const QString& sql, const QString& file = kClassesFile)
{
    QStringList out;
    Rows rows = Connection::open(folder, file).query(sql);
    while (rows.next()) out << rows.text(0);
    return out;
}

}  // namespace

QStringList modalities(const DataFolder& folder)
{
    return firstColumn(folder, kModalities);
}

QStringList modalityOfEachClass(const DataFolder& folder)
{
    return firstColumn(folder, kModalityOfEachClass);
}

QStringList classesOfModality(const DataFolder& folder, const QString& modality)
{
    QStringList out;
    Rows rows = Connection::open(folder, kClassesFile).query(kClassesOfModality, {modality});
    // The file's comparison disregards letter case; the modality counts letter for letter.
    while (rows.next())
        if (rows.text(1) == modality) out << rows.text(0);
    return out;
}

std::optional<ClassInfo> classOfCode(const DataFolder& folder, const QString& code)
{
    if (code.isEmpty()) return std::nullopt;
    Rows rows = Connection::open(folder, kClassesFile).query(kClassOfCode, {code});
    if (!rows.next()) return std::nullopt;
    return ClassInfo{rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5)};
}

QStringList staffNames(const DataFolder& folder)
{
    return firstColumn(folder, kStaffNames, kStaffFile);
}

}  // namespace kv::registers
