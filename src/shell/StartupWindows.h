#pragma once
#include "platform/Services.h"

namespace kv::shell {

// Makes the shell's windows known to the window service.
void registerWindows(Services& services);

// The start of the program: shows its first window. Answers false when the
// program must end at once.
bool start(Services& services);

}  // namespace kv::shell
