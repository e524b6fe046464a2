#include "fees/Windows.h"

#include "fees/FeeWindow.h"
#include "platform/WindowService.h"

namespace kv::fees {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("CONTAS"), [&services] { return new FeeWindow(services); });
}

}  // namespace kv::fees
