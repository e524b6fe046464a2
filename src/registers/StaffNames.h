#pragma once
#include "data/DataFolder.h"

#include <QStringList>

namespace kv::registers {

// The name of every staff member, in name order, empty and repeated names
// included: the teacher and receiver lists of the other windows. Throws DbError.
QStringList everyStaffName(const DataFolder& folder);

}  // namespace kv::registers
