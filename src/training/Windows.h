#pragma once
#include "services/Services.h"

namespace kv::training {

// Makes the exercise card windows known to the window service.
void registerWindows(Services& services);

}  // namespace kv::training
