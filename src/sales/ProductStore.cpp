#include "sales/ProductStore.h"

#include "data/Database.h"

namespace kv::sales {

const QString Products::kFile = QStringLiteral("PRODU.MDB");
const QString Products::kTable = QStringLiteral("Cliente");

const QStringList& Products::columns()
{
    static const QStringList c{QStringLiteral("CD"),  QStringLiteral("des"), QStringLiteral("A1"),  QStringLiteral("A2"),
                               QStringLiteral("A3"),  QStringLiteral("A4"),  QStringLiteral("A5"),  QStringLiteral("A6"),
                               QStringLiteral("A7"),  QStringLiteral("A8"),  QStringLiteral("A9"),  QStringLiteral("A10"),
                               QStringLiteral("A11"), QStringLiteral("A12"), QStringLiteral("A13"), QStringLiteral("A20")};
    return c;
}

namespace {

registers::RegisterSpec productSpec()
{
    return {Products::kFile, Products::kTable, QStringLiteral("CD"), Products::kCodeWidth, QStringLiteral("A1"),
            Products::columns(), {QStringLiteral("A9")}};
}

// The typed decimals after the comma.
qsizetype decimalsOf(const QString& typed)
{
    const qsizetype comma = typed.indexOf(QLatin1Char(','));
    return comma < 0 ? 0 : typed.size() - comma - 1;
}

}  // namespace

QString storedAmount(const QString& typed)
{
    const std::optional<Money> m = Money::parse(typed);
    if (!m) return QStringLiteral("0,00");
    if (decimalsOf(typed.trimmed()) <= 2) return typed;
    // Rounded, written plain as a typed amount is (no thousands dots).
    const qint64 cents = qAbs(m->cents());
    return QStringLiteral("%1%2,%3")
        .arg(m->cents() < 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString storedCount(const QString& typed)
{
    return Quantity::parse(typed) ? typed : QStringLiteral("0");
}

Money stockValue(const QString& stock, const QString& price)
{
    return Money::parseOrZero(price).times(Quantity::parseOrZero(stock));
}

ProductStore::ProductStore(DataFolder folder) : register_(folder, productSpec()), folder_(std::move(folder)) {}

QString ProductStore::nextCode() const
{
    return register_.nextCode();
}

std::optional<Record> ProductStore::findByCode(const QString& code) const
{
    return register_.findByCode(code);
}

std::optional<Record> ProductStore::findByDescription(const QString& description) const
{
    return register_.findByName(description);
}

std::optional<Record> ProductStore::findByBarcode(const QString& barcode) const
{
    if (barcode.isEmpty()) return std::nullopt;
    const Connection db = Connection::open(folder_, Products::kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM Cliente WHERE A2 = ? ORDER BY rowid LIMIT 1"), {barcode});
    if (!rows.next()) return std::nullopt;
    Record r;
    for (const QString& c : Products::columns()) r.insert(c, rows.text(c));
    return r;
}

std::optional<Loaded<Record>> ProductStore::loadByCode(const QString& code) const
{
    return register_.loadByCode(code);
}

std::optional<Loaded<Record>> ProductStore::loadByDescription(const QString& description) const
{
    return register_.loadByName(description);
}

std::optional<Loaded<Record>> ProductStore::loadByBarcode(const QString& barcode) const
{
    if (barcode.isEmpty()) return std::nullopt;
    return register_.loadBy(QStringLiteral("A2"), barcode);
}

ProductStore::Saved ProductStore::save(Record product, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{Products::kFile});
    SavedRecord how = register_.codeFor(work.db(), product.value(QStringLiteral("CD")), loaded);
    if (!how.written()) return {product, how, loaded};
    const QString code = how.code;
    product.insert(QStringLiteral("CD"), code);
    product.insert(QStringLiteral("A1"), product.value(QStringLiteral("A1")).toUpper());
    if (product.value(QStringLiteral("A2")).isEmpty()) product.insert(QStringLiteral("A2"), code);
    for (const char* c : {"A7", "A8", "des"}) {
        const QString column = QString::fromLatin1(c);
        product.insert(column, storedAmount(product.value(column)));
    }
    for (const char* c : {"A6", "A9"}) {
        const QString column = QString::fromLatin1(c);
        product.insert(column, storedCount(product.value(column)));
    }
    how.added = register_.write(work.db(), product);
    Saved saved{product, how, {}};
    if (auto stored = register_.loadBy(work.db(), QStringLiteral("CD"), code)) {
        saved.product = stored->record;
        saved.row = stored->row;
    }
    work.commit();
    return saved;
}

bool ProductStore::remove(const QString& code) const
{
    return register_.remove(code);
}

ProductList ProductStore::list(const std::optional<QString>& group) const
{
    ProductList out;
    for (const Record& r : register_.all(QStringLiteral("A1"))) {
        // The group view compares as the user typed it: letter case counts.
        if (group && r.value(QStringLiteral("A20")) != *group) continue;
        const QString stock = r.value(QStringLiteral("A9"));
        const QString price = r.value(QStringLiteral("A7"));
        const Money value = stockValue(stock, price);
        out.lines.append({stock, r.value(QStringLiteral("CD")), r.value(QStringLiteral("A1")),
                          Money::parseOrZero(price).format(), value.format()});
        out.total += value;
    }
    return out;
}

QStringList ProductStore::descriptions() const
{
    QStringList out;
    const Connection db = Connection::open(folder_, Products::kFile);
    Rows rows = db.query(QStringLiteral("SELECT A1 FROM Cliente ORDER BY A1, rowid"));
    while (rows.next()) out << rows.text(0);
    return out;
}

bool ProductStore::addToStock(const Connection& db, const QString& table, const QString& column, const QString& value,
                              const Quantity& delta)
{
    Rows rows = db.query(QStringLiteral("SELECT rowid, A9 FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                             .arg(sqlName(table), sqlName(column)),
                         {value});
    if (!rows.next()) return false;
    const qint64 id = rows.value(0).toLongLong();
    const Quantity stock = Quantity::parseOrZero(rows.text(1)) + delta;
    // Written past the limit, the stock would read back as no number at all.
    if (!stock.withinLimit())
        throw DbError(QStringLiteral("O estoque do produto %1 passaria do limite de %2; nada foi gravado.")
                          .arg(value, Quantity::maxText()));
    db.exec(QStringLiteral("UPDATE %1 SET A9 = ? WHERE rowid = ?").arg(sqlName(table)), {stock.plain(), id});
    return true;
}

}  // namespace kv::sales
