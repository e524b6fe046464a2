#pragma once
#include "services/Services.h"

namespace kv::cashbook {

// Makes the cash-book windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::cashbook
