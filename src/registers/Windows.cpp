#include "registers/Windows.h"

#include "registers/ClassesRegister.h"

namespace kv::registers {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("MODA"), [&services] { return new ClassesRegister(services); });
}

}  // namespace kv::registers
