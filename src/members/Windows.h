#pragma once
#include "services/Services.h"

namespace kv::members {

// Makes the member windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::members
