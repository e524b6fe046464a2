/*
 * Registers a factory for each payables window under the name by which it is opened.
 */
#include "payables/Windows.h"

#include "payables/PayablesSearchWindow.h"
#include "payables/PayablesWindow.h"
#include "services/WindowService.h"

namespace kv::payables {

void registerWindows(Services& services)
{
    // The factories keep a reference to services, so it must outlive them.
    services.windows->add(QStringLiteral("Pagar"), [&services] { return new PayablesWindow(services); });
    services.windows->add(QStringLiteral("pagbus"), [&services] { return new PayablesSearchWindow(services); });
    services.windows->add(QStringLiteral("PAGIMPE"), [&services] { return new PayablesReportsWindow(services); });
}

}  // namespace kv::payables
