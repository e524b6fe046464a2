#pragma once
#include "platform/Services.h"

namespace kv::fees {

// Makes the fee and receipt windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::fees
