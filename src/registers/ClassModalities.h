#pragma once
#include "data/DataFolder.h"

#include <QStringList>

// The modalities of the classes register, as the other registers and
// subsystems list them: the classes file is read only here and by its window.
namespace kv::registers {

// Each modality once, empty ones left out, in text order (letter case
// aside, as the data files compare).
QStringList modalities(const DataFolder& folder);

// The modality of every class, once per class, in the order of the modality
// and then the class code: a modality of two classes is listed twice.
QStringList modalityOfEachClass(const DataFolder& folder);

}  // namespace kv::registers
