#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>
#include <optional>

// The classes as a member's enrolment reads them; the
// classes file is read only in the registers.
namespace kv::registers {

// A class: its code, modality, week days, time, capacity (a number kept as
// typed) and teacher.
struct ClassInfo {
    QString code, modality, days, time, capacity, teacher;
};

// The class codes whose modality is exactly the text (letter case
// counting), in code order.
QStringList classesOfModality(const DataFolder& folder, const QString& modality);
// The first class of the code; nothing for an empty code or none found.
std::optional<ClassInfo> classOfCode(const DataFolder& folder, const QString& code);

}  // namespace kv::registers
