#pragma once
#include "data/DataFolder.h"

namespace kv {
class Prompt;
}

namespace kv::access {

// The turnstile's local list ("inner5.Mdb", behind its own password): after
// the operator confirms, its users and their schedules are replaced by the
// active members, both tables in one transaction; a failure is shown and
// leaves the list as it was.
void updateLocalTurnstileList(const DataFolder& folder, Prompt& prompt);

}  // namespace kv::access
