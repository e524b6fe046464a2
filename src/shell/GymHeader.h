#pragma once
#include "data/DataFolder.h"

#include <QString>

namespace kv::shell {

// What the main window shows when it loads.
struct GymHeader {
    QString caption;     // "Korvanel - " and the first line of "site.txt"
    QString gymName;     // NOME.N1
    QString phoneLabel;  // "Tel: " and NOME.N2
    QString tolerance;   // NOME.x10: the blocking tolerance in days; empty for none
    // A data file lacks a column that the loading reads (files of another version).
    bool filesOfAnotherVersion = false;
    // The gym record could not be read (a missing or damaged file): what the
    // user is told before the program ends; empty when it was read.
    QString failure;
};

GymHeader readGymHeader(const DataFolder& folder);

// The message for data files of another version, after which the program ends.
QString anotherVersionMessage();

}  // namespace kv::shell
