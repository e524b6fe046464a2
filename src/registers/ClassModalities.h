#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>
#include <optional>

// The classes register (and the staff's names), as the other registers and
// subsystems read them: the classes file is read only here and by its window.
namespace kv::registers {

// Each modality once, empty ones left out, in text order (letter case
// aside, as the data files compare).
QStringList modalities(const DataFolder& folder);

// The modality of every class, once per class, in the order of the modality
// and then the class code: a modality of two classes is listed twice.
QStringList modalityOfEachClass(const DataFolder& folder);

// A class as the enrolment of a member reads it.
struct ClassInfo {
    QString code;
    QString modality;
    QString days;
    QString time;
    QString capacity;  // a number kept as typed
    QString teacher;
};
// The class codes whose modality is exactly the text (letter case
// counting), in code order.
QStringList classesOfModality(const DataFolder& folder, const QString& modality);
// The first class of the code; nothing for an empty code or none found.
std::optional<ClassInfo> classOfCode(const DataFolder& folder, const QString& code);
// The names of the staff, each once, empty ones left out, in text order.
QStringList staffNames(const DataFolder& folder);

}  // namespace kv::registers
