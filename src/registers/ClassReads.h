#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>
#include <optional>

// The classes and the staff's names as a member's enrolment reads them; the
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
// The names of the staff as the enrolment offers them for teacher, each once, empty ones left out, in text order.
QStringList teacherNames(const DataFolder& folder);

}  // namespace kv::registers
