/*
 * Ties window names to the lambdas that build them and hands both to the window service.
 * Registering builds no window: a constructor runs only when its lambda is called.
 */
#include "agenda/Windows.h"

#include "agenda/AgendaSearchWindow.h"
#include "agenda/AgendaWindow.h"
#include "agenda/RecurringWindow.h"
#include "agenda/EmailTemplatesWindow.h"
#include "agenda/EmailWindow.h"
#include "agenda/HolidaysWindow.h"
#include "agenda/NoticesWindow.h"
#include "agenda/RemindersWindow.h"
#include "services/WindowService.h"

namespace kv::agenda {

void registerWindows(Services& services)
{
    // The lambdas hold services by reference, so that object must outlive every later call to
    // them. Each call makes a new window and returns it as a bare pointer; nothing here keeps or
    // deletes it.
    services.windows->add(QStringLiteral("Server"), [&services] { return new EmailWindow(services); });
    services.windows->add(QStringLiteral("cademail"), [&services] { return new EmailTemplatesWindow(services); });
    services.windows->add(QStringLiteral("AGENDA"), [&services] { return new AgendaWindow(services); });
    services.windows->add(QStringLiteral("AGENDA2"), [&services] { return new HolidaysWindow(services); });
    services.windows->add(QStringLiteral("AGENDA3"), [&services] { return new AgendaSearchWindow(services); });
    services.windows->add(QStringLiteral("AGENDA4"), [&services] { return new RecurringWindow(services); });
    services.windows->add(QStringLiteral("LEMBRA"), [&services] { return new RemindersWindow(services); });
    services.windows->add(QStringLiteral("veraviso"), [&services] { return new NoticesWindow(services); });
}

}  // namespace kv::agenda
