#pragma once
#include "data/DataFolder.h"

namespace kv {
class Prompt;
}

namespace kv::access {

// After the operator confirms, the turnstile's local list is replaced by the
// active members; a failure is shown and leaves the list as it was.
void updateLocalTurnstileList(const DataFolder& folder, Prompt& prompt);

}  // namespace kv::access
