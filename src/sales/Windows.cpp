#include "sales/Windows.h"

#include "base/Dates.h"
#include "services/Prompt.h"
#include "services/Services.h"
#include "services/WindowService.h"
#include "sales/InstalmentDialogs.h"
#include "sales/ProductWindow.h"
#include "sales/SaleWindow.h"
#include "sales/Sales.h"
#include "sales/StockMovementWindow.h"

namespace kv::sales {

namespace {

QString counterSaleQuestion(const SaleStore::CounterSaleFound& sale)
{
    const QString day = sale.date.isValid() ? QStringLiteral(", de %1").arg(dates::show(sale.date)) : QString();
    return QStringLiteral("Confirma exclusão da venda número %1%2, total R$ %3?").arg(sale.number, day, sale.total.format());
}

// Answers whether the sale was deleted; every other end is told here.
bool removeCounterSaleAsked(Services& services, const QString& number)
{
    const SaleStore store(services.data);
    const std::optional<SaleStore::CounterSaleFound> sale = store.findCounterSale(number);
    if (!sale) {
        services.prompt->message(QStringLiteral("Venda não encontrada."));
        return false;
    }
    if (!services.prompt->yesNo(counterSaleQuestion(*sale))) return false;
    const SaleStore::Removal removal = store.removeCounterSale(*sale);
    switch (removal.outcome) {
    case SaveOutcome::Saved: break;
    case SaveOutcome::ChangedElsewhere:
        services.prompt->message(QStringLiteral("A venda %1 foi alterada em outra tela desde que foi lida, ou o número foi "
                                                "dado a outra venda. Nada foi apagado: confira a venda e, se for o caso, "
                                                "apague-a de novo.")
                                     .arg(number),
                                 Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    case SaveOutcome::DeletedElsewhere:
        services.prompt->message(QStringLiteral("A venda %1 já foi apagada em outra tela. Nada foi apagado.").arg(number),
                                 Prompt::defaultCaption(), PromptIcon::Warning);
        return false;
    }
    // Stock that had nowhere to go back to is for the desk to count by hand.
    if (!removal.notRestocked.isEmpty())
        services.prompt->message(QStringLiteral("O estoque destes itens não foi devolvido, pois o produto não está "
                                                "mais cadastrado:\n%1")
                                     .arg(removal.notRestocked.join(QLatin1Char('\n'))));
    return true;
}

}  // namespace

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
    // comes back with it, which only the sale's own rule knows. The sale is
    // read and shown in the question, and the delete takes it only as read.
    services.windows->addKeyedAction(QStringLiteral("removeCounterSale"), [&services](const QString& number) {
        return removeCounterSaleAsked(services, number);
    });
}

}  // namespace kv::sales
