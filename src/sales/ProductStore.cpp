#include "sales/ProductStore.h"

#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/ColumnMap.h"
#include "data/Database.h"

#include <QRegularExpression>

namespace kv::sales {

using registers::Record;

const QString Products::kFile = QStringLiteral("PRODU.MDB");
const QString Products::kTable = QStringLiteral("Cliente");

// ---- The product file's columns ------------------------------------------
namespace {

using Col = ColumnOf<Product>;

const Col kProductColumns[] = {
    {"CD", [](const Product& p) { return p.code; }, [](Product& p, const QString& t) { p.code = t; }},
    {"des", [](const Product& p) { return p.maxDiscount; }, [](Product& p, const QString& t) { p.maxDiscount = t; }},
    {"A1", [](const Product& p) { return p.description; }, [](Product& p, const QString& t) { p.description = t; }},
    {"A2", [](const Product& p) { return p.barcode; }, [](Product& p, const QString& t) { p.barcode = t; }},
    {"A3", [](const Product& p) { return dates::show(p.registered); },
     [](Product& p, const QString& t) { p.registered = dates::parse(t).value_or(QDate()); }},
    {"A4", [](const Product& p) { return p.ml; }, [](Product& p, const QString& t) { p.ml = t; }},
    {"A5", [](const Product& p) { return p.supplier; }, [](Product& p, const QString& t) { p.supplier = t; }},
    {"A6", [](const Product& p) { return p.minimumStock.plain(); },
     [](Product& p, const QString& t) { p.minimumStock = Quantity::parseOrZero(t); }},
    {"A7", [](const Product& p) { return p.price.text(); }, [](Product& p, const QString& t) { p.price = TypedAmount(t); }},
    {"A8", [](const Product& p) { return p.secondPrice.text(); },
     [](Product& p, const QString& t) { p.secondPrice = TypedAmount(t); }},
    {"A9", [](const Product& p) { return p.stock.plain(); },
     [](Product& p, const QString& t) { p.stock = Quantity::parseOrZero(t); }},
    {"A10", [](const Product& p) { return p.groupNote; }, [](Product& p, const QString& t) { p.groupNote = t; }},
    {"A11", [](const Product& p) { return p.statusWord(); }, [](Product& p, const QString& t) { p.setStatusWord(t); }},
    {"A12", [](const Product& p) { return p.hidden; }, [](Product& p, const QString& t) { p.hidden = t; }},
    {"A13", [](const Product& p) { return p.notes; }, [](Product& p, const QString& t) { p.notes = t; }},
    {"A20", [](const Product& p) { return p.group; }, [](Product& p, const QString& t) { p.group = t; }},
};
// columns: the product file's keys, the stock the movements and sales
// change, and the group a printout filters on.
const QString kCode = QStringLiteral("CD");
const QString kDescription = QStringLiteral("A1");
const QString kBarcode = QStringLiteral("A2");
const QString kStock = QStringLiteral("A9");
const QString kGroup = QStringLiteral("A20");
const QString kStockLevels = QStringLiteral("SELECT A6, A9 FROM Cliente ORDER BY A1");
// end columns

Product productFromTexts(const QMap<QString, QString>& texts)
{
    return recordFromTexts<Product>(kProductColumns, texts);
}

QMap<QString, QString> textsOfProduct(const Product& product)
{
    return textsOfRecord<Product>(kProductColumns, product);
}

}  // namespace

QStringList Products::columns()
{
    return columnNames<Product>(kProductColumns);
}

QString Products::groupColumn()
{
    return kGroup;
}

namespace {

const EnumWords<ProductStatus> kProductStatusWords{
    {{ProductStatus::Active, QStringLiteral("ATIVO")}, {ProductStatus::Inactive, QStringLiteral("INATIVO")}},
    ProductStatus::Other};

}  // namespace

QStringList productStatusWords()
{
    return kProductStatusWords.words();
}

QString Product::statusWord() const
{
    return kProductStatusWords.wordOf(status, otherStatus);
}

void Product::setStatusWord(const QString& word)
{
    kProductStatusWords.read(word, status, otherStatus);
}

namespace {

registers::RegisterSpec productSpec()
{
    return {Products::kFile, Products::kTable, kCode, Products::kCodeWidth, kDescription, Products::columns(), {kStock}};
}

}  // namespace

QString storedAmount(const QString& typed)
{
    return TypedAmount(typed).text();
}

QString storedCount(const QString& typed)
{
    return Quantity::parse(typed) ? typed : QStringLiteral("0");
}

ProductStore::ProductStore(DataFolder folder) : register_(folder, productSpec()), folder_(std::move(folder)) {}

QString ProductStore::nextCode() const
{
    return register_.nextCode();
}

namespace {

std::optional<Product> productOf(const std::optional<Record>& r)
{
    if (!r) return std::nullopt;
    return productFromTexts(*r);
}

std::optional<Loaded<Product>> productOf(const std::optional<Loaded<Record>>& r)
{
    if (!r) return std::nullopt;
    return Loaded<Product>{productFromTexts(r->record), r->row};
}

}  // namespace

std::optional<Product> ProductStore::findByCode(const QString& code) const
{
    return productOf(register_.findByCode(code));
}

std::optional<Product> ProductStore::findByDescription(const QString& description) const
{
    return productOf(register_.findByName(description));
}

std::optional<Product> ProductStore::findByBarcode(const QString& barcode) const
{
    if (barcode.isEmpty()) return std::nullopt;
    if (const auto loaded = register_.loadBy(kBarcode, barcode)) return productFromTexts(loaded->record);
    return std::nullopt;
}

std::optional<Loaded<Product>> ProductStore::loadByCode(const QString& code) const
{
    return productOf(register_.loadByCode(code));
}

std::optional<Loaded<Product>> ProductStore::loadByDescription(const QString& description) const
{
    return productOf(register_.loadByName(description));
}

std::optional<Loaded<Product>> ProductStore::loadByBarcode(const QString& barcode) const
{
    if (barcode.isEmpty()) return std::nullopt;
    return productOf(register_.loadBy(kBarcode, barcode));
}

ProductStore::Saved ProductStore::save(Product product, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{Products::kFile});
    SavedRecord how = register_.codeFor(work.db(), product.code, loaded);
    if (!how.written()) return {product, how, loaded};
    const QString code = how.code;
    product.code = code;
    product.description = product.description.toUpper();
    if (product.barcode.isEmpty()) product.barcode = code;
    product.maxDiscount = storedAmount(product.maxDiscount);
    how.added = register_.write(work.db(), textsOfProduct(product));
    Saved saved{product, how, {}};
    if (auto stored = productOf(register_.loadBy(work.db(), kCode, code))) {
        saved.product = stored->record;
        saved.row = stored->row;
    }
    work.commit();
    return saved;
}

SaveOutcome ProductStore::remove(const LoadedRow& loaded) const
{
    return register_.remove(loaded);
}

ProductList ProductStore::list(const std::optional<QString>& group) const
{
    ProductList out;
    for (const Record& r : register_.all(kDescription)) {
        const Product p = productFromTexts(r);
        // The group view compares as the user typed it: letter case counts.
        if (group && p.group != *group) continue;
        const Money value = p.price.amount().times(p.stock);
        out.lines.append({p.stock, p.code, p.description, p.price.amount(), value});
        out.total += value;
    }
    return out;
}

QStringList ProductStore::descriptions() const
{
    QStringList out;
    for (const Record& r : register_.all(kDescription)) out << productFromTexts(r).description;
    return out;
}

int ProductStore::countBelowMinimum() const
{
    const Connection db = Connection::open(folder_, Products::kFile);
    Rows rows = db.query(kStockLevels);
    int n = 0;
    while (rows.next()) {
        const auto minimum = stockQuantity(rows.text(0));
        const auto stock = stockQuantity(rows.text(1));
        if (minimum && stock && *stock < *minimum) ++n;
    }
    return n;
}

std::optional<qint64> stockQuantity(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^([-+]?)((?:\\d{1,3}(?:\\.\\d{3})+)|\\d+)(?:,(\\d+))?$"));
    const auto m = number.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    if (whole.size() > 14) return std::nullopt;
    QString fraction = m.captured(3);
    // Beyond four places the number rounds, halves away from zero.
    const bool roundUp = fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5');
    fraction = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    qint64 value = whole.toLongLong() * 10000 + fraction.toLongLong() + (roundUp ? 1 : 0);
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

bool ProductStore::addToStock(const Connection& db, const QString& table, StockKey key, const QString& value,
                              const Quantity& delta)
{
    const QString& column = key == StockKey::Code ? kCode : kDescription;
    Rows rows = db.query(QStringLiteral("SELECT rowid, %3 FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                             .arg(sqlName(table), column, kStock),
                         {value});
    if (!rows.next()) return false;
    const qint64 id = rows.value(0).toLongLong();
    const Quantity stock = Quantity::parseOrZero(rows.text(1)) + delta;
    // Written past the limit, the stock would read back as no number at all.
    if (!stock.withinLimit())
        throw DbError(QStringLiteral("O estoque do produto %1 passaria do limite de %2; nada foi gravado.")
                          .arg(value, Quantity::maxText()));
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(sqlName(table), kStock), {stock.plain(), id});
    return true;
}

}  // namespace kv::sales
