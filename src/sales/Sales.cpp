#include "sales/Sales.h"

#include "cashbook/CashBook.h"
#include "cashbook/CashDesk.h"
#include "data/Database.h"
#include "sales/ProductStore.h"

namespace kv::sales {

const QString SaleStore::kFile = QStringLiteral("C20.Mdb");

namespace {

Quantity typedQuantity(const QString& quantity)
{
    return quantity.isEmpty() ? Quantity::units(1) : Quantity::parseOrZero(quantity);
}

Money storedPrice(const std::optional<QString>& price)
{
    return price ? Money::parseOrZero(*price) : Money();
}

}  // namespace

SaleLine saleLine(const QString& quantity, const QString& description, const std::optional<QString>& price,
                  const QString& barcode)
{
    const Quantity q = typedQuantity(quantity);
    const Money unit = storedPrice(price);
    return {q, description, unit, unit.times(q), barcode};
}

std::optional<QString> saleLineRefusal(const QString& quantity, const std::optional<QString>& price)
{
    if (Quantity::isTooLarge(quantity)) return Quantity::tooLargeMessage();
    if (!storedPrice(price).times(typedQuantity(quantity)).withinLimit()) return Money::tooLargeMessage();
    return std::nullopt;
}

SaleTotals saleTotals(const QList<SaleLine>& lines, const Money& discount, const Money& paid)
{
    SaleTotals t;
    for (const SaleLine& l : lines) t.subtotal += l.total;
    t.discount = discount;
    t.total = t.subtotal - t.discount;
    t.paid = paid;
    if (!t.paid.isZero()) t.change = t.paid - t.total;
    return t;
}

Money typedAmount(const QString& typed)
{
    return Money::read(typed).value_or(Money());
}

SaleStore::SaleStore(DataFolder folder) : folder_(std::move(folder)) {}

QString SaleStore::nextNumber() const
{
    return Connection::open(folder_, kFile).nextCode(QStringLiteral("C20"), QStringLiteral("CODIGO"), kNumberWidth);
}

QString SaleStore::save(const Sale& sale, const QDate& today) const
{
    const SaleTotals totals = saleTotals(sale.lines, sale.discount, sale.paid);
    // A negative total would be credited to the cash book as a negative sale.
    if (totals.discount.withinLimit() && totals.discount > totals.subtotal)
        throw SaleRefused(QStringLiteral("O desconto não pode ser maior que o sub total."));
    // The window refuses these at the boxes; nothing beyond them is stored.
    for (const SaleLine& line : sale.lines) {
        if (!line.quantity.withinLimit()) throw SaleRefused(Quantity::tooLargeMessage());
        if (!line.unitPrice.withinLimit() || !line.total.withinLimit()) throw SaleRefused(Money::tooLargeMessage());
    }
    if (!sale.discount.withinLimit() || !sale.paid.withinLimit() || !totals.subtotal.withinLimit())
        throw SaleRefused(Money::tooLargeMessage());
    const bool counterSale = sale.member.isEmpty();
    QStringList files{kFile, Products::kFile};
    if (counterSale) files << cashbook::kCashFile;
    UnitOfWork work(folder_, files);
    const QString number = work.db().nextCode(QStringLiteral("C20"), QStringLiteral("CODIGO"), kNumberWidth);
    const QString products = work.table(Products::kFile, Products::kTable);
    // The amount paid is kept as typed, as long as the typed text is that amount.
    const QString paid = typedAmount(sale.paidAsTyped) == sale.paid && !sale.paidAsTyped.isEmpty()
                             ? storedAmount(sale.paidAsTyped)
                             : sale.paid.format();
    for (const SaleLine& line : sale.lines) {
        work.db().insert(QStringLiteral("C20"), {{QStringLiteral("CODIGO"), number},
                                                 {QStringLiteral("DATA"), today},
                                                 {QStringLiteral("tp1"), QString()},
                                                 {QStringLiteral("tp2"), QStringLiteral("CAIXA")},
                                                 {QStringLiteral("tp3"), QString()},
                                                 {QStringLiteral("A3"), QString()},
                                                 {QStringLiteral("T1"), totals.subtotal.format()},
                                                 {QStringLiteral("T2"), paid},
                                                 {QStringLiteral("T3"), totals.total.format()},
                                                 {QStringLiteral("PLACA"), sale.member},
                                                 {QStringLiteral("QT"), line.quantity.plain()},
                                                 {QStringLiteral("A1"), line.description},
                                                 {QStringLiteral("A2"), line.unitPrice.format()},
                                                 {QStringLiteral("ST"), line.total.format()},
                                                 {QStringLiteral("TC"), QStringLiteral("0,00")}});
        // A line whose description is no registered product has no stock to take from.
        (void)ProductStore::addToStock(work.db(), products, QStringLiteral("A1"), line.description,
                                       -line.quantity);
    }
    if (counterSale)
        cashbook::CashBook::add(work, {today, cashbook::kCredit, number, sale.paymentForm, QVariant::fromValue(totals.total),
                                       cashbook::kCounterSale, QString(), {}});
    work.commit();
    return number;
}

SaleStore::Removal SaleStore::removeCounterSale(const QString& number) const
{
    UnitOfWork work(folder_, QStringList{kFile, Products::kFile, cashbook::kCashFile});
    const QString sales = work.table(kFile, QStringLiteral("C20"));
    const QString products = work.table(Products::kFile, Products::kTable);
    QList<QPair<QString, Quantity>> sold;
    {
        Rows rows = work.db().query(QStringLiteral("SELECT A1, QT FROM %1 WHERE CODIGO = ? ORDER BY rowid").arg(sales), {number});
        while (rows.next()) sold.append({rows.text(0), Quantity::parseOrZero(rows.text(1))});
    }
    Removal removal;
    // What the save took from the stock, line by line, goes back.
    for (const auto& [description, quantity] : sold)
        if (!quantity.isZero() && !ProductStore::addToStock(work.db(), products, QStringLiteral("A1"), description, quantity))
            removal.notRestocked << description;
    const int items = work.db().exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(sales), {number});
    const int entries = cashbook::CashBook::removeEntries(work, number, cashbook::kCounterSale);
    work.commit();
    removal.removed = items + entries > 0;
    return removal;
}

QList<SaleOfPeriod> SaleStore::ofPeriod(const QDate& from, const QDate& to) const
{
    QList<SaleOfPeriod> out;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT DATA, CODIGO, T3 FROM C20 WHERE DATA BETWEEN ? AND ? "
                                        "GROUP BY DATA, CODIGO, T3 ORDER BY DATA, length(CODIGO), CODIGO"),
                         {from, to});
    while (rows.next())
        out.append({rows.date(QStringLiteral("DATA")), rows.text(1), Money::parseOrZero(rows.text(2))});
    return out;
}

std::optional<StoredSale> SaleStore::load(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM C20 WHERE CODIGO = ? ORDER BY rowid"), {number});
    std::optional<StoredSale> s;
    while (rows.next()) {
        if (!s)
            s = StoredSale{rows.text(QStringLiteral("CODIGO")), rows.text(QStringLiteral("PLACA")),
                           Money::parseOrZero(rows.text(QStringLiteral("T1"))),
                           Money::parseOrZero(rows.text(QStringLiteral("T2"))),
                           Money::parseOrZero(rows.text(QStringLiteral("T3"))), {}};
        s->lines.append({Quantity::parseOrZero(rows.text(QStringLiteral("QT"))), rows.text(QStringLiteral("A1")),
                         Money::parseOrZero(rows.text(QStringLiteral("A2"))),
                         Money::parseOrZero(rows.text(QStringLiteral("ST"))), QString()});
    }
    return s;
}

}  // namespace kv::sales
