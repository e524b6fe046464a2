#include "registers/Windows.h"

#include "registers/ClassesRegister.h"
#include "registers/StaffRegister.h"
#include "registers/VisitorsRegister.h"

namespace kv::registers {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("MODA"), [&services] { return new ClassesRegister(services); });
    services.windows->add(QStringLiteral("PRO"), [&services] { return new StaffRegister(services); });
    services.windows->add(QStringLiteral("VISI"), [&services] { return new VisitorsRegister(services); });
}

}  // namespace kv::registers
