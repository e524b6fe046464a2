#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>

namespace kv {

// True when the file opens, holds the table and lacks one of the columns: a
// file of another version of the program. A file that does not open, or
// lacks the table, is told by its own readers.
bool lacksColumn(const DataFolder& folder, const QString& file, const QString& table, const QStringList& columns);

}  // namespace kv
