#pragma once
#include "services/Services.h"

namespace kv::shell {

// Makes the shell's windows known to the window service.
void registerWindows(Services& services);

// The start of the program: shows its first window. Answers false when the
// program must end at once. Files held by another program are waited for
// startupBusyBudget() milliseconds in all, then named in the message.
bool start(Services& services);
constexpr int startupBusyBudget() { return 3000; }

}  // namespace kv::shell
