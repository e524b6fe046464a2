#pragma once
#include "services/Services.h"

namespace kv::agenda {

// Makes the windows of the agenda, reminders, notices and e-mail known to
// the window service.
void registerWindows(Services& services);

}  // namespace kv::agenda
