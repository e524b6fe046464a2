#include "fees/Windows.h"

#include "fees/BlockingWindows.h"
#include "fees/FeeWindow.h"
#include "platform/WindowService.h"

namespace kv::fees {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("CONTAS"), [&services] { return new FeeWindow(services); });
    services.windows->add(QStringLiteral("bloque"), [&services] { return new BlockingWindow(services); });
    services.windows->add(QStringLiteral("bloque1"), [&services] { return new BlockByNameWindow(services); });
}

}  // namespace kv::fees
