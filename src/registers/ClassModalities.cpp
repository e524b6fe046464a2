#include "registers/ClassModalities.h"

#include "data/Database.h"

namespace kv::registers {

namespace {

const QString kClassesFile = QStringLiteral("MODA.Mdb");

// columns: the classes file's columns these reads name.
const QString kModalityColumn = QStringLiteral("m2");
const QString kModalities = QStringLiteral("SELECT m2 FROM moda WHERE m2 <> '' GROUP BY m2 ORDER BY m2");
const QString kModalityOfEachClass = QStringLiteral("SELECT m2 FROM moda GROUP BY m2, m1 ORDER BY m2, m1");
// end columns

QStringList modalitiesOf(const DataFolder& folder, const QString& sql)
{
    QStringList out;
    Rows rows = Connection::open(folder, kClassesFile).query(sql);
    const int modality = rows.columnIndex(kModalityColumn);
    while (rows.next()) out << rows.text(modality);
    return out;
}

}  // namespace

QStringList modalities(const DataFolder& folder)
{
    return modalitiesOf(folder, kModalities);
}

QStringList modalityOfEachClass(const DataFolder& folder)
{
    return modalitiesOf(folder, kModalityOfEachClass);
}

}  // namespace kv::registers
