#include "registers/ClassModalities.h"

#include "data/Database.h"

namespace kv::registers {

namespace {

const QString kClassesFile = QStringLiteral("MODA.Mdb");

// columns: the classes file's columns these reads name.
const QString kModalities = QStringLiteral("SELECT m2 FROM moda WHERE m2 <> '' GROUP BY m2 ORDER BY m2");
const QString kModalityOfEachClass = QStringLiteral("SELECT m2 FROM moda GROUP BY m2, m1 ORDER BY m2, m1");
// end columns

QStringList firstColumn(const DataFolder& folder, const QString& sql)
{
    QStringList out;
    Rows rows = Connection::open(folder, kClassesFile).query(sql);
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

}  // namespace kv::registers
