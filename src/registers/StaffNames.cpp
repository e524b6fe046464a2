#include "registers/StaffNames.h"

#include "data/Database.h"
#include "registers/RegisterRecords.h"

namespace kv::registers {

QStringList staffNames(const DataFolder& folder, StaffNameList which)
{
    const RegisterSpec spec = staffSpec();
    if (which == StaffNameList::EachOnce) return distinctValues(folder, spec.file, spec.table, spec.nameColumn);
    QStringList names;
    Rows rows = Connection::open(folder, spec.file)
                    .query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1, rowid").arg(sqlName(spec.nameColumn), sqlName(spec.table)));
    const int name = rows.columnIndex(spec.nameColumn);
    while (rows.next()) names << rows.text(name);
    return names;
}

}  // namespace kv::registers
