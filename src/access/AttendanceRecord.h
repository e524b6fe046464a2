#pragma once
#include "platform/DataFolder.h"
#include "platform/KeyedPages.h"

#include <QString>

namespace kv::access {

// The attendance record "freque.Mdb" as the attendance browser changes it.
// Both deletions are one transaction; they throw DbError.

// Deletes the rows whose name is exactly the text (letter case, accents and
// blanks all counting); answers how many went.
[[nodiscard]] int deletePresencesOfName(const DataFolder& folder, const QString& name);

// Deletes every row; answers how many went.
[[nodiscard]] int deleteAllPresences(const DataFolder& folder);

// The attendance browser's list: every presence by name, then day, a day's
// presences of one name as they were written; read from the name index a
// page at a time.
KeyedPages::Listing presencesByName();

}  // namespace kv::access
