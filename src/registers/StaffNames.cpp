/*
 * Takes the file, table and name column from staffSpec(); the enum chooses between distinct values
 * and one value for each row.
 */
#include "registers/StaffNames.h"

#include "data/Database.h"
#include "registers/RegisterRecords.h"

namespace kv::registers {

QStringList staffNames(const DataFolder& folder, StaffNameList which)
{
    const RegisterSpec spec = staffSpec();
    if (which == StaffNameList::EachOnce) return distinctValues(folder, spec.file, spec.table, spec.nameColumn);
    return valuesOfEveryRow(folder, spec.file, spec.table, spec.nameColumn);
}

}  // namespace kv::registers
