#include "access/Windows.h"

#include "access/LocalTurnstileList.h"
#include "access/TurnstileFeeds.h"
#include "access/TurnstileModelWindow.h"
#include "platform/WindowService.h"

namespace kv::access {

void registerWindows(Services& services)
{
    WindowService& w = *services.windows;
    w.add(QStringLiteral("catraca"), [&services] { return new TurnstileModelWindow(services); });
    w.addAction(QStringLiteral("turnstileExport"), [&services] { runTurnstileExport(services); });
    w.addAction(QStringLiteral("catra"), [&services] { updateLocalTurnstileList(services.data, *services.prompt); });
}

void runTurnstileExport(Services& services)
{
    const FeedOutcome outcome = TurnstileExport(services.data, services.today()).run();
    switch (outcome.kind) {
    case FeedOutcome::Kind::Nothing:
    case FeedOutcome::Kind::VendorDatabase: return;
    case FeedOutcome::Kind::Failed:
        services.prompt->message(outcome.message, Prompt::defaultCaption(), PromptIcon::Critical);
        return;
    case FeedOutcome::Kind::Written:
        services.prompt->message(outcome.message);
        services.shell->openFolder(outcome.folder);
        return;
    }
}

}  // namespace kv::access
