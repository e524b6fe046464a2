#pragma once
#include "services/Services.h"

namespace kv::fees {

// Makes the windows of the fees, receipts and blocking known to the window
// service.
void registerWindows(Services& services);

}  // namespace kv::fees
