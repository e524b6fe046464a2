#include "access/Windows.h"

#include "access/AttendanceWindow.h"
#include "access/CheckInWindow.h"
#include "access/QtLocalTurnstileList.h"
#include "access/TurnstileFeeds.h"
#include "access/TurnstileModelWindow.h"
#include "access/VendorDatabaseFeed.h"
#include "services/WindowService.h"

#include "widgets/BusyWork.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

namespace kv::access {

void registerWindows(Services& services)
{
    WindowService& w = *services.windows;
    w.add(QStringLiteral("ACESSO"), [&services] { return new CheckInWindow(services); });
    w.add(QStringLiteral("prese"), [&services] { return new AttendanceWindow(services); });
    w.add(QStringLiteral("catraca"), [&services] { return new TurnstileModelWindow(services); });
    w.addAction(QStringLiteral("turnstileExport"), [&services] { runTurnstileExport(services); });
    w.addAction(QStringLiteral("catra"), [&services] { updateLocalTurnstileList(services.data, *services.prompt); });
}

void runTurnstileExport(Services& services)
{
    const FeedOutcome outcome = TurnstileExport(services.data, services.today()).run();
    switch (outcome.kind) {
    case FeedOutcome::Kind::Nothing: return;
    case FeedOutcome::Kind::VendorDatabase: runVendorDatabaseFeed(services, findMySqlDriver()); return;
    case FeedOutcome::Kind::Failed:
        services.prompt->message(outcome.message, Prompt::defaultCaption(), PromptIcon::Critical);
        return;
    case FeedOutcome::Kind::Written:
        services.prompt->message(outcome.message);
        services.shell->openFolder(outcome.folder);
        return;
    }
}

void runVendorDatabaseFeed(Services& services, const QString& driver)
{
    const VendorFeedSettings settings = readVendorFeedSettings(services.data);
    if (driver.isEmpty()) {
        const PromptAnswer answer = services.prompt->ask(
            QStringLiteral("Não foi possível verificar a instalação dos recursos necessários para o programa.\r\n\r\n"
                           "Clique [SIM] para instalar, [CANCELAR] para sair."),
            Prompt::defaultCaption(), PromptButtons::OkCancel, PromptIcon::Warning);
        if (answer == PromptAnswer::Ok) services.shell->openUrl(settings.driverPage);
        services.windows->endProgram();
        return;
    }
    VendorUpdateResult result;
    // The vendor's server may be slow or silent: the desk keeps answering,
    // and the person may stop the update, which then writes nothing.
    if (!runWhileAnswering(QApplication::activeWindow(), QStringLiteral("Atualizando a lista de usuários da catraca..."),
                           [&](const Progress& progress, const StopSwitch& stop) {
                               result = updateVendorDatabase(services.data, driver, settings, &stop, progress);
                           }))
        return;
    if (result.ok) {
        services.prompt->message(QStringLiteral("Base de dados atualizada com sucesso.") + leftOutText(result.leftOut));
        return;
    }
    if (result.stopped) {
        services.prompt->message(result.errorText, Prompt::defaultCaption(), PromptIcon::Warning);
        return;
    }
    services.prompt->message(result.errorText, Prompt::defaultCaption(), PromptIcon::Critical);
    if (services.mail)
        mailFeedFailure(*services.mail, settings, result.errorText, services.clock->now(),
                       QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

}  // namespace kv::access
