/*
 * Turns the route decided from the data folder into one modeless window and passes on whether it
 * opened. A DbError raised while deciding is shown as a critical message and answers false, so no
 * window opens after it; EndSilently answers false without a message.
 */
#include "shell/Startup.h"

#include "platform/Database.h"
#include "shell/StartupRules.h"

namespace kv::shell {

void registerWindows(Services&) {}

bool start(Services& services)
{
    StartupRoute route;
    try {
        route = decideStartup(services.data);
    } catch (const DbError& e) {
        services.prompt->message(e.message(), Prompt::defaultCaption(), PromptIcon::Critical);
        return false;
    }
    switch (route) {
    case StartupRoute::EndSilently: return false;
    case StartupRoute::SecondMainWindow: return services.windows->open(QStringLiteral("ini2"), OpenMode::Modeless);
    case StartupRoute::EntryPassword: return services.windows->open(QStringLiteral("SENHA2"), OpenMode::Modeless);
    case StartupRoute::MainWindow: return services.windows->open(QStringLiteral("INI"), OpenMode::Modeless);
    case StartupRoute::StayOnStartWindow: return services.windows->open(QStringLiteral("VERI"), OpenMode::Modeless);
    }
    return false;
}

}  // namespace kv::shell
