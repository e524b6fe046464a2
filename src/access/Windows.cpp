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

namespace {

// A copy of this computer exporting is waited for this long; another
// computer only briefly, since one switched off midway never lets go and the
// person is the one to know.
constexpr int kWaitForThisComputerMs = 30000;
constexpr int kWaitForAnotherComputerMs = 1000;

// The feed folder's lock, held by another export: waited for off the window's
// thread, and one of another computer taken over once the person says that
// computer is off.
FeedLock::State waitForFeedLock(Services& services, FeedLock& lock)
{
    for (;;) {
        FeedLock::State state = FeedLock::State::GivenUp;
        if (!runWhileAnswering(QApplication::activeWindow(),
                               QStringLiteral("Aguardando a outra geração do arquivo da catraca terminar..."),
                               [&](const Progress&, const StopSwitch& stop) {
                                   state = lock.wait(stop, kWaitForThisComputerMs, kWaitForAnotherComputerMs);
                               }))
            return FeedLock::State::GivenUp;
        if (state != FeedLock::State::HeldElsewhere || !lock.holder()) return state;
        const LockHolder holder = *lock.holder();
        const QString question =
            QStringLiteral("A pasta da catraca está travada pelo computador %1 (programa %2, processo %3): ele está "
                           "gerando o arquivo da catraca, ou foi desligado no meio de uma geração.\r\n\r\n"
                           "Se o computador %1 estiver desligado, ou com o programa fechado, clique [Sim] para "
                           "gerar o arquivo neste computador. Se não, clique [Não], aguarde e tente de novo.")
                .arg(holder.computer, holder.program)
                .arg(holder.process);
        if (!services.prompt->yesNo(question, Prompt::defaultCaption(), PromptIcon::Question))
            return FeedLock::State::GivenUp;
        if (lock.takeOver(holder)) return FeedLock::State::Taken;
        // A lock that would not go is that computer's still; another holder,
        // come while the person read, is waited for afresh.
        const auto now = lock.holder();
        if (now && now->computer == holder.computer && now->process == holder.process) return state;
    }
}

}  // namespace

void runTurnstileExport(Services& services)
{
    const FeedOutcome outcome =
        TurnstileExport(services.data, services.today(), [&services](FeedLock& lock) {
            return waitForFeedLock(services, lock);
        }).run();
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
