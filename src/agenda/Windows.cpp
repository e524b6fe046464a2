#include "agenda/Windows.h"

#include "agenda/AgendaWindow.h"
#include "agenda/EmailWindow.h"
#include "agenda/HolidaysWindow.h"
#include "platform/WindowService.h"

namespace kv::agenda {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("Server"), [&services] { return new EmailWindow(services); });
    services.windows->add(QStringLiteral("AGENDA"), [&services] { return new AgendaWindow(services); });
    services.windows->add(QStringLiteral("AGENDA2"), [&services] { return new HolidaysWindow(services); });
}

}  // namespace kv::agenda
