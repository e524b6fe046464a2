#include "cashbook/Windows.h"

#include "cashbook/CashBookWindow.h"
#include "platform/WindowService.h"

namespace kv::cashbook {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("CAIXA"), [&services] { return new CashBookWindow(services); });
    services.windows->add(QStringLiteral("ABRECX"), [&services] { return new TillDialog(services, Till::Opening); });
    services.windows->add(QStringLiteral("FECHACX"), [&services] { return new TillDialog(services, Till::Closing); });
}

}  // namespace kv::cashbook
