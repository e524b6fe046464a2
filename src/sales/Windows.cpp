#include "sales/Windows.h"

#include "platform/WindowService.h"
#include "sales/ProductWindow.h"
#include "sales/StockMovementWindow.h"

namespace kv::sales {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("PRODU"), [&services] { return new ProductRegister(services); });
    services.windows->add(QStringLiteral("MOVI"), [&services] { return new StockMovementWindow(services); });
}

}  // namespace kv::sales
