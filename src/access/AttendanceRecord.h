#pragma once
#include "data/DataFolder.h"
#include "data/KeyedPages.h"

#include <QString>

namespace kv::access {

// The attendance browser's list: every presence by name, then day, a day's
// presences of one name as they were written; read from the name index a
// page at a time.
// Its result columns are named by meaning: "code", "name", "day" and "time".
KeyedPages::Listing presencesByName();

}  // namespace kv::access
