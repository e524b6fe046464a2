/*
 * Gives the window service a factory for each of four register windows, under the short name that
 * stands for it; a window is built only when its factory runs.
 */
#include "registers/Windows.h"

#include "services/WindowService.h"
#include "registers/ClassesWindow.h"
#include "registers/StaffWindow.h"
#include "registers/SupplierWindow.h"
#include "registers/VisitorsWindow.h"

namespace kv::registers {

void registerWindows(Services& services)
{
    // The lambdas hold the services by reference, so these must outlive them.
    services.windows->add(QStringLiteral("MODA"), [&services] { return new ClassesRegister(services); });
    services.windows->add(QStringLiteral("PRO"), [&services] { return new StaffRegister(services); });
    services.windows->add(QStringLiteral("VISI"), [&services] { return new VisitorsRegister(services); });
    services.windows->add(QStringLiteral("FORNE"), [&services] { return new SupplierRegister(services); });
}

}  // namespace kv::registers
