#include "sales/Windows.h"

#include "services/Prompt.h"
#include "services/Services.h"
#include "services/WindowService.h"
#include "sales/InstalmentDialogs.h"
#include "sales/ProductWindow.h"
#include "sales/SaleWindow.h"
#include "sales/Sales.h"
#include "sales/StockMovementWindow.h"

namespace kv::sales {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("PRODU"), [&services] { return new ProductRegister(services); });
    services.windows->add(QStringLiteral("MOVI"), [&services] { return new StockMovementWindow(services); });
    services.windows->add(QStringLiteral("Venda"), [&services] { return new SaleWindow(services); });
    services.windows->add(QStringLiteral("vendaparcela"),
                          [&services] { return new InstalmentDialog(services, InstalmentDialog::Kind::Sale); });
    services.windows->add(QStringLiteral("CDNF"),
                          [&services] { return new InstalmentDialog(services, InstalmentDialog::Kind::Receipt); });
    // The cash book deletes a counter sale by its number; the stock it took
    // comes back with it, which only the sale's own rule knows.
    services.windows->addKeyedAction(QStringLiteral("removeCounterSale"), [&services](const QString& number) {
        const SaleStore::Removal removal = SaleStore(services.data).removeCounterSale(number);
        // Stock that had nowhere to go back to is for the desk to count by hand.
        if (!removal.notRestocked.isEmpty())
            services.prompt->message(QStringLiteral("O estoque destes itens não foi devolvido, pois o produto não está "
                                                    "mais cadastrado:\n%1")
                                         .arg(removal.notRestocked.join(QLatin1Char('\n'))));
        return removal.removed;
    });
}

}  // namespace kv::sales
