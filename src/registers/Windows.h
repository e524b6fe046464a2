#pragma once
#include "services/Services.h"

namespace kv::registers {

// Makes the register windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::registers
