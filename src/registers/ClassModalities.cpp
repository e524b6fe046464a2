/*
 * Reads the modality column of the classes file, sorted, through two fixed queries and one helper
 * that runs either. The first gives each non-empty modality once; the second repeats them and
 * keeps empty ones.
 */
#include "registers/ClassModalities.h"

#include "data/Database.h"
#include "registers/RegisterRecords.h"

namespace kv::registers {

namespace {

// columns: the classes file's columns these reads name.
const QString kModalities = QStringLiteral("SELECT m2 FROM moda WHERE m2 <> '' GROUP BY m2 ORDER BY m2");
// Grouping by m1 too gives a row for each distinct pair: one m2 with two m1 values appears twice.
const QString kModalityOfEachClass = QStringLiteral("SELECT m2 FROM moda GROUP BY m2, m1 ORDER BY m2, m1");
// end columns

QStringList modalitiesRead(const DataFolder& folder, const QString& sql)
{
    const RecordTable<GymClass>& classes = classTable();
    // This must name the m2 column, which the SQL spells out.
    const QString modality = classes.column(&GymClass::modality);
    QStringList out;
    Rows rows = Connection::open(folder, classes.file()).query(sql);
    while (rows.next()) out << rows.text(modality);
    return out;
}

}  // namespace

QStringList modalities(const DataFolder& folder)
{
    return modalitiesRead(folder, kModalities);
}

QStringList modalityOfEachClass(const DataFolder& folder)
{
    return modalitiesRead(folder, kModalityOfEachClass);
}

}  // namespace kv::registers
