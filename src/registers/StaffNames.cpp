#include "registers/StaffNames.h"

#include "data/Database.h"

namespace kv::registers {

namespace {

// columns: the staff register's names, as the other windows list them.
const QString kStaffFile = QStringLiteral("PRO.Mdb");
const QString kStaffNames = QStringLiteral("SELECT p2 FROM PRO ORDER BY p2, rowid");
// end columns

}  // namespace

QStringList everyStaffName(const DataFolder& folder)
{
    QStringList names;
    Rows rows = Connection::open(folder, kStaffFile).query(kStaffNames);
    while (rows.next()) names << rows.text(0);
    return names;
}

}  // namespace kv::registers
