#pragma once
#include "services/Services.h"

namespace kv::payables {

// Makes the payables windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::payables
