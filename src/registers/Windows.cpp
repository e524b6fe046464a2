#include "registers/Windows.h"

#include "registers/ClassesRegister.h"
#include "registers/StaffRegister.h"
#include "registers/VisitorsRegister.h"
#include "registers/SupplierRegister.h"

namespace kv::registers {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("MODA"), [&services] { return new ClassesRegister(services); });
    services.windows->add(QStringLiteral("PRO"), [&services] { return new StaffRegister(services); });
    services.windows->add(QStringLiteral("VISI"), [&services] { return new VisitorsRegister(services); });
    services.windows->add(QStringLiteral("FORNE"), [&services] { return new SupplierRegister(services); });
}

}  // namespace kv::registers
