#include "sales/Sales.h"

#include "base/Dates.h"
#include "cashbook/CashBook.h"
#include "cashbook/CashDesk.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "sales/ProductStore.h"

namespace kv::sales {

const QString SaleStore::kFile = QStringLiteral("C20.Mdb");

namespace {

Quantity typedQuantity(const QString& quantity)
{
    return quantity.isEmpty() ? Quantity::units(1) : Quantity::parseOrZero(quantity);
}

// One stored row: the sale's header, repeated on the row of each line.
struct SaleRow {
    StoredSale sale;
    // The amount paid as it is stored: as the cashier typed it, or the
    // amount written "###,##0.00" when empty.
    QString paidAsStored;
    SaleLine line;
};

Money storedMoney(const QString& stored)
{
    return Money::read(stored).value_or(Money());
}

QString writtenEmpty(const SaleRow&)
{
    return QString();
}

void notRead(SaleRow&, const QString&) {}

// ---- The sales file's columns ---------------------------------------------------
using Col = FieldColumn<SaleRow>;
// Each column read and written as its text.
using Words = StoredWords<SaleRow>;

const Col kSaleColumns[] = {
    {"CODIGO", Words{[](const SaleRow& r) { return r.sale.number; }, [](SaleRow& r, const QString& t) { r.sale.number = t; }}},
    {"DATA", Words{[](const SaleRow& r) { return dates::show(r.sale.date); },
     [](SaleRow& r, const QString& t) { r.sale.date = dates::parse(t).value_or(QDate()); }}},
    // Always empty, or always the same words: nothing of a sale.
    {"tp1", Words{writtenEmpty, notRead}},
    {"tp2", Words{[](const SaleRow&) { return QStringLiteral("CAIXA"); }, notRead}},
    {"tp3", Words{writtenEmpty, notRead}},
    {"A3", Words{writtenEmpty, notRead}},
    {"TC", Words{[](const SaleRow&) { return QStringLiteral("0,00"); }, notRead}},
    {"T1", Words{[](const SaleRow& r) { return r.sale.subtotal.format(); }, [](SaleRow& r, const QString& t) { r.sale.subtotal = storedMoney(t); }}},
    {"T2", Words{[](const SaleRow& r) { return r.paidAsStored.isEmpty() ? r.sale.paid.format() : r.paidAsStored; },
     [](SaleRow& r, const QString& t) { r.sale.paid = storedMoney(t); }}},
    {"T3", Words{[](const SaleRow& r) { return r.sale.total.format(); }, [](SaleRow& r, const QString& t) { r.sale.total = storedMoney(t); }}},
    {"PLACA", Words{[](const SaleRow& r) { return r.sale.member; }, [](SaleRow& r, const QString& t) { r.sale.member = t; }}},
    {"QT", Words{[](const SaleRow& r) { return r.line.quantity.plain(); },
     [](SaleRow& r, const QString& t) { r.line.quantity = Quantity::parseOrZero(t); }}},
    {"A1", Words{[](const SaleRow& r) { return r.line.description; }, [](SaleRow& r, const QString& t) { r.line.description = t; }}},
    {"A2", Words{[](const SaleRow& r) { return r.line.unitPrice.format(); },
     [](SaleRow& r, const QString& t) { r.line.unitPrice = storedMoney(t); }}},
    {"ST", Words{[](const SaleRow& r) { return r.line.total.format(); }, [](SaleRow& r, const QString& t) { r.line.total = storedMoney(t); }}},
};
// columns: the clauses of the sales file's listings. A period lists each
// sale once: its rows carry the same header.
const QString kRowsOfNumber = QStringLiteral("WHERE CODIGO = ? ORDER BY rowid");
const QString kOfPeriod = QStringLiteral("WHERE DATA BETWEEN ? AND ? "
                                         "GROUP BY DATA, CODIGO, T3 ORDER BY DATA, length(CODIGO), CODIGO");
// A sale is every row of its number.
const RecordTable<SaleRow> kSales("C20.Mdb", "C20", kSaleColumns, {kSaleColumns[0].field});
// end columns
const QString kTable = kSales.table();
const QString kNumber = kSales.keyColumns().value(0);

// The columns the delete rechecks on every row of its number.
QStringList savedColumns()
{
    QStringList columns = kSales.columnNames();
    columns.removeOne(kNumber);
    return columns;
}

// Every row of the number, for an action on the sale that rechecks them.
LoadedRow rowsOfNumber(const QString& number)
{
    return LoadedRow(kTable, kNumber, number, savedColumns(), LoadedRow::Extent::AllRows);
}

// The sale under the number, and its rows as read.
std::optional<StoredSale> readSale(const Connection& db, const QString& table, const QString& number, LoadedRow* rows)
{
    *rows = rowsOfNumber(number);
    std::optional<StoredSale> s;
    Rows read = db.query(kSales.selectListed(kRowsOfNumber, table), {number});
    while (read.next()) {
        const SaleRow row = kSales.read(read);
        if (!s) s = row.sale;
        s->lines.append(row.line);
        rows->take(read);
    }
    return s;
}

}  // namespace

SaleLine saleLine(const QString& quantity, const QString& description, Money price, const QString& barcode)
{
    const Quantity q = typedQuantity(quantity);
    return {q, description, price, price.times(q), barcode};
}

std::optional<QString> saleLineRefusal(const QString& quantity, Money price)
{
    if (Quantity::isTooLarge(quantity)) return Quantity::tooLargeMessage();
    if (!price.times(typedQuantity(quantity)).withinLimit()) return Money::tooLargeMessage();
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
    return Connection::open(folder_, kFile).nextCode(kTable, kNumber, kNumberWidth);
}

QString SaleStore::save(const Sale& sale, const QDate& today, LoadedRow* written) const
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
    const QString number = work.db().nextCode(kTable, kNumber, kNumberWidth);
    const QString products = work.table(Products::kFile, Products::kTable);
    SaleRow row{{number, sale.member, totals.subtotal, totals.paid, totals.total, {}, today}, {}, {}};
    // The amount paid is kept as typed, as long as the typed text is that amount.
    if (typedAmount(sale.paidAsTyped) == sale.paid && !sale.paidAsTyped.isEmpty())
        row.paidAsStored = storedAmount(sale.paidAsTyped);
    for (const SaleLine& line : sale.lines) {
        row.line = line;
        // Through the data layer, which stores the day's text as a day.
        kSales.insertRow(work.db(), kSales.fields(row));
        // A line whose description is no registered product has no stock to take from.
        (void)ProductStore::addToStock(work.db(), products, ProductStore::StockKey::Description, line.description,
                                       -line.quantity);
    }
    if (counterSale) {
        cashbook::CashEntry credit = cashbook::cashEntry(cashbook::CashKind::Credit, today, number, totals.total, cashbook::kCounterSale);
        credit.form = sale.paymentForm;
        cashbook::CashBook::add(work, credit);
    }
    if (written) (void)readSale(work.db(), work.table(kFile, kTable), number, written);
    work.commit();
    return number;
}

std::optional<SaleStore::CounterSaleFound> SaleStore::findCounterSale(const QString& number) const
{
    CounterSaleFound found{number, {}, {}, rowsOfNumber(number), {}};
    {
        const Connection db = Connection::open(folder_, kFile);
        Rows rows = db.query(kSales.selectListed(kRowsOfNumber), {number});
        while (rows.next()) {
            if (!found.rows.found()) {
                const StoredSale sale = kSales.read(rows).sale;
                found.date = sale.date;
                found.total = sale.total;
            }
            found.rows.take(rows);
        }
    }
    const QList<cashbook::ListedEntry> entries = cashbook::CashBook(folder_).listedOf(number, cashbook::kCounterSale);
    for (const cashbook::ListedEntry& e : entries) found.entries << e.row;
    if (found.rows.found()) return found;
    if (entries.isEmpty()) return std::nullopt;
    found.date = entries.first().entry.date;
    found.total = entries.first().entry.amount;
    return found;
}

SaleStore::Removal SaleStore::removeCounterSale(const CounterSaleFound& sale) const
{
    Removal removal;
    if (!sale.rows.isLoaded()) {
        removal.outcome = SaveOutcome::DeletedElsewhere;
        return removal;
    }
    UnitOfWork work(folder_, QStringList{kFile, Products::kFile, cashbook::kCashFile});
    const QString sales = work.table(kFile, kTable);
    const QString products = work.table(Products::kFile, Products::kTable);
    // Read under the write lock: while the rows are as found, these are the
    // lines that took the stock.
    QList<SaleLine> sold;
    for (const SaleRow& row : kSales.listed(work.db(), kRowsOfNumber, {sale.number}, sales)) sold.append(row.line);
    // Nothing is committed unless both parts are as read: a part that
    // fails its check undoes the other's delete.
    const SaveOutcome items = sale.rows.found() ? sale.rows.remove(work.db(), sales) : sale.rows.recheck(work.db(), sales);
    const SaveOutcome entries = cashbook::CashBook::removeEntries(work, sale.number, cashbook::kCounterSale, sale.entries);
    if (items != SaveOutcome::Saved || entries != SaveOutcome::Saved) {
        // Gone: each part deleted meanwhile, or as it was with nothing read.
        const auto gone = [](SaveOutcome o, bool read) { return o == SaveOutcome::DeletedElsewhere || (o == SaveOutcome::Saved && !read); };
        removal.outcome = gone(items, sale.rows.found()) && gone(entries, !sale.entries.isEmpty()) ? SaveOutcome::DeletedElsewhere
                                                                                                  : SaveOutcome::ChangedElsewhere;
        return removal;
    }
    // What the save took from the stock, line by line, goes back.
    for (const SaleLine& line : sold)
        if (!line.quantity.isZero() &&
            !ProductStore::addToStock(work.db(), products, ProductStore::StockKey::Description, line.description, line.quantity))
            removal.notRestocked << line.description;
    work.commit();
    return removal;
}

QList<SaleOfPeriod> SaleStore::ofPeriod(const QDate& from, const QDate& to) const
{
    QList<SaleOfPeriod> out;
    for (const SaleRow& row : kSales.listed(Connection::open(folder_, kFile), kOfPeriod, {from, to}))
        out.append({row.sale.date, row.sale.number, row.sale.total});
    return out;
}

SaleStore::Reopened SaleStore::reopen(const SaleOfPeriod& listed) const
{
    Reopened out;
    out.sale = readSale(Connection::open(folder_, kFile), kTable, listed.number, &out.rows);
    if (!out.sale)
        out.outcome = SaveOutcome::DeletedElsewhere;
    else if (out.sale->date != listed.date || out.sale->total != listed.total)
        out.outcome = SaveOutcome::ChangedElsewhere;
    if (out.outcome != SaveOutcome::Saved) out = {out.outcome, {}, {}};
    return out;
}

SaveOutcome SaleStore::recheck(const UnitOfWork& work, const LoadedRow& rows)
{
    return rows.recheck(work.db(), work.table(kFile, kTable));
}

std::optional<StoredSale> SaleStore::load(const QString& number) const
{
    LoadedRow unused;
    return readSale(Connection::open(folder_, kFile), kTable, number, &unused);
}

}  // namespace kv::sales
