#pragma once
#include "data/DataFolder.h"

#include <QStringList>

namespace kv::registers {

enum class StaffNameList {
    EveryRow,  // empty and repeated names included: the receiver lists of the fee windows
    EachOnce,  // each name once, empty ones left out: the teacher lists
};

// The names of the staff register, in name order. Throws DbError.
QStringList staffNames(const DataFolder& folder, StaffNameList which);

}  // namespace kv::registers
