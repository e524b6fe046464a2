#pragma once
#include "platform/Services.h"

namespace kv::payables {

// Makes the payables windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::payables
