#include "sales/Windows.h"

#include "platform/WindowService.h"
#include "sales/ProductWindow.h"

namespace kv::sales {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("PRODU"), [&services] { return new ProductRegister(services); });
}

}  // namespace kv::sales
