/*
 * Registers each cash-book window under its name with a factory that builds it on request, so none
 * is constructed here.
 */
#include "cashbook/Windows.h"

#include "cashbook/CashBookWindow.h"
#include "cashbook/CashSearchWindow.h"
#include "cashbook/StatementWindow.h"
#include "services/WindowService.h"

namespace kv::cashbook {

void registerWindows(Services& services)
{
    // The factories hold services by reference, so it must outlive the window service's use of
    // them. The two tills share one class and differ by the Till value.
    services.windows->add(QStringLiteral("CAIXA"), [&services] { return new CashBookWindow(services); });
    services.windows->add(QStringLiteral("ABRECX"), [&services] { return new TillDialog(services, Till::Opening); });
    services.windows->add(QStringLiteral("FECHACX"), [&services] { return new TillDialog(services, Till::Closing); });
    services.windows->add(QStringLiteral("BUSCAIXA"), [&services] { return new CashSearchWindow(services); });
    services.windows->add(QStringLiteral("Impecx"), [&services] { return new PeriodReportWindow(services); });
    services.windows->add(QStringLiteral("demo"), [&services] { return new StatementWindow(services); });
}

}  // namespace kv::cashbook
