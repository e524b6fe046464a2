/*
 * Registers a factory for each shell window under its code name, then starts the program by
 * opening the one that decideStartup's route calls for. Registration has to come first, because
 * start opens windows by those names. A false answer means that the program should end, after a
 * message or silently.
 */
#include "shell/StartupWindows.h"

#include "data/BusyBudget.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "shell/ListMenuWindows.h"
#include "shell/MainWindow.h"
#include "shell/MaintenanceWindows.h"
#include "shell/PasswordWindows.h"
#include "shell/StartupRules.h"
#include "widgets/BusyWork.h"

namespace kv::shell {

void registerWindows(Services& services)
{
    WindowService& w = *services.windows;
    w.add(QStringLiteral("VERI"), [] { return new StartWindow; });
    w.add(QStringLiteral("INI"), [&services] { return new MainWindow(services); });
    w.add(QStringLiteral("senhax"), [&services] { return new PasswordPrompt(services); });
    w.add(QStringLiteral("SENHA2"), [&services] { return new EntryPasswordWindow(services); });
    w.add(QStringLiteral("CADSENHA"), [&services] { return new PasswordEditor(services); });
    w.add(QStringLiteral("ini2"), [&services] { return new SecondMainWindow(services); });
    w.add(QStringLiteral("lay"), [&services] { return new LayoutWindow(services); });
    // The lambda copies the menu pointer, which stays valid because it points to a string literal;
    // a reference to the loop variable would dangle by the time the window is made.
    for (const char* menu : {"opera3", "OPERA2", "opera5", "OPERA"})
        w.add(QString::fromLatin1(menu), [&services, menu] { return makeListMenu(services, QString::fromLatin1(menu)); });
    registerMaintenanceWindows(services);
}

bool start(Services& services)
{
    // Files another program holds are waited for a few seconds in all, then
    // named: a wait per statement would leave the desk before an empty
    // screen for half a minute.
    const BusyBudget budget(startupBusyBudget());
    StartupRoute route;
    // The route has no value until the lambda has run to its end, so a false answer must return
    // before the switch reads it.
    if (!runShowingDataErrors(*services.prompt, [&] { route = decideStartup(services.data); })) return false;
    WindowService& w = *services.windows;
    switch (route) {
    case StartupRoute::EndSilently: return false;
    case StartupRoute::LayoutRowMissing:
    case StartupRoute::PasswordRecordMissing:
        services.prompt->message(startupProblem(route, services.data), Prompt::defaultCaption(), PromptIcon::Critical);
        return false;
    case StartupRoute::StayOnStartWindow: return w.open(QStringLiteral("VERI"), OpenMode::Modeless);
    case StartupRoute::SecondMainWindow: return w.open(QStringLiteral("ini2"), OpenMode::Modeless);
    case StartupRoute::EntryPassword:
        return w.open(QStringLiteral("SENHA2"), OpenMode::Modeless, [](QWidget* window) {
            if (auto* s = qobject_cast<EntryPasswordWindow*>(window)) s->setField(keyOf(GuardedScreen::Entry));
        });
    case StartupRoute::MainWindow: {
        // The inner block ends the busy display before the answer is worked out. Opening INI is
        // not enough for true: if the window service has ended meanwhile, the program must still
        // stop.
        bool shown = false;
        {
            const BusyWork loading(nullptr);
            shown = w.open(QStringLiteral("INI"), OpenMode::Modeless);
        }
        return shown && !w.ended();
    }
    }
    return false;
}

}  // namespace kv::shell
