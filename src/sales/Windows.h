#pragma once
#include "services/Services.h"

namespace kv::sales {

// Makes the product, stock and sale windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::sales
