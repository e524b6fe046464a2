#pragma once
#include "access/Windows.h"
#include "agenda/Windows.h"
#include "cashbook/Windows.h"
#include "fees/Windows.h"
#include "members/Windows.h"
#include "payables/Windows.h"
#include "services/Services.h"
#include "registers/Windows.h"
#include "sales/Windows.h"
#include "shell/StartupWindows.h"
#include "training/Windows.h"

namespace kv {

// Every subsystem's windows, made known to the window service: the program
// and the whole-program tests start from the same set.
inline void registerEveryWindow(Services& services)
{
    shell::registerWindows(services);
    registers::registerWindows(services);
    cashbook::registerWindows(services);
    fees::registerWindows(services);
    agenda::registerWindows(services);
    members::registerWindows(services);
    training::registerWindows(services);
    payables::registerWindows(services);
    access::registerWindows(services);
    sales::registerWindows(services);
}

}  // namespace kv
