#include "payables/Windows.h"

#include "payables/PayablesWindow.h"
#include "platform/WindowService.h"

namespace kv::payables {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("Pagar"), [&services] { return new PayablesWindow(services); });
}

}  // namespace kv::payables
