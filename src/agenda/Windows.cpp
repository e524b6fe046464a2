#include "agenda/Windows.h"

#include "agenda/EmailWindow.h"
#include "platform/WindowService.h"

namespace kv::agenda {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("Server"), [&services] { return new EmailWindow(services); });
}

}  // namespace kv::agenda
