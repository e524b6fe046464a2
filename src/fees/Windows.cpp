/*
 * Ties window names to the functions that build the windows, so that the window service can create
 * one by its name alone.
 */
#include "fees/Windows.h"

#include "fees/BlockingWindows.h"
#include "fees/FeeReportsWindow.h"
#include "fees/FeeWindow.h"
#include "fees/ReceiptWindow.h"
#include "fees/LedgerToolWindows.h"
#include "services/WindowService.h"

namespace kv::fees {

void registerWindows(Services& services)
{
    // Nothing is built here: each function makes a new window when it is called. The functions
    // keep a reference to the services, not a copy, so the services must outlive the
    // registrations.
    services.windows->add(QStringLiteral("CONTAS"), [&services] { return new FeeWindow(services); });
    services.windows->add(QStringLiteral("bloque"), [&services] { return new BlockingWindow(services); });
    services.windows->add(QStringLiteral("bloque1"), [&services] { return new BlockByNameWindow(services); });
    services.windows->add(QStringLiteral("RECIBO"), [&services] { return new ReceiptWindow(services); });
    services.windows->add(QStringLiteral("impereci"), [&services] { return new ReceiptPrintWindow(services); });
    services.windows->add(QStringLiteral("GERA"), [&services] { return new FeeReportsWindow(services); });
    services.windows->add(QStringLiteral("REAJUSTE"), [&services] { return new ReadjustmentWindow(services); });
    services.windows->add(QStringLiteral("TODO"), [&services] { return new LedgerBrowserWindow(services); });
}

}  // namespace kv::fees
