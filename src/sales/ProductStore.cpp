/*
 * Ties a product record to the columns of its table once, and builds the look-ups, the save, the
 * lists and the stock sums on that mapping. Most reads open a connection of their own; a save runs
 * in its own unit of work, while addToStock works on the connection it is handed, so its change
 * stands or falls with the caller's other writes. The stock column is treated apart throughout: it
 * is left out of the row a save rechecks, so a sale made while a product is on screen neither
 * blocks the save nor is undone by it.
 */
#include "sales/ProductStore.h"

#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <QRegularExpression>

namespace kv::sales {

// ---- The product file's columns ------------------------------------------
namespace {

// The counts and prices are kept as their texts: a count written plain, a
// price as typed.
constexpr StoredWords<Product> kMinimumStock{[](const Product& p) { return p.minimumStock.plain(); },
                                             [](Product& p, const QString& t) { p.minimumStock = Quantity::parseOrZero(t); }};
constexpr StoredWords<Product> kPrice{[](const Product& p) { return p.price.text(); },
                                      [](Product& p, const QString& t) { p.price = TypedAmount(t); }};
constexpr StoredWords<Product> kSecondPrice{[](const Product& p) { return p.secondPrice.text(); },
                                            [](Product& p, const QString& t) { p.secondPrice = TypedAmount(t); }};
// A text that is no number turns into zero in the record, which is why countBelowMinimum reads the
// raw column instead. The constant also identifies the column, for kStockColumn and for the
// register's keptByOthers.
constexpr StoredWords<Product> kStock{[](const Product& p) { return p.stock.plain(); },
                                      [](Product& p, const QString& t) { p.stock = Quantity::parseOrZero(t); }};
// Kept as the word, any other word as it was.
constexpr StoredWords<Product> kStatus{[](const Product& p) { return p.statusWord(); },
                                       [](Product& p, const QString& t) { p.setStatusWord(t); }};

// columns: a product of Cliente, in the order the save writes it; its day
// is kept as shown. The stock levels are read as stored, to pass over a
// count that is no number.
const FieldColumn<Product> kProductColumns[] = {
    {"CD", &Product::code},
    {"des", &Product::maxDiscount},
    {"A1", &Product::description},
    {"A2", &Product::barcode},
    {"A3", &Product::registered, Kept::AsShown},
    {"A4", &Product::ml},
    {"A5", &Product::supplier},
    {"A6", kMinimumStock},
    {"A7", kPrice},
    {"A8", kSecondPrice},
    {"A9", kStock},
    {"A10", &Product::groupNote},
    {"A11", kStatus},
    {"A12", &Product::hidden},
    {"A13", &Product::notes},
    {"A20", &Product::group},
};
// The code is the key. The constants below are built from this object when the program starts, in
// the order they are written here, so it must stay after the column list and before them.
const RecordTable<Product> kProducts("PRODU.MDB", "Cliente", kProductColumns, {&Product::code});
// %1 takes a column name, the value is bound. Among duplicates the lowest rowid wins, so repeated
// look-ups give the same product.
const QString kFirstOf = QStringLiteral("WHERE %1 = ? ORDER BY rowid LIMIT 1");
const QString kByDescription = QStringLiteral("ORDER BY A1, rowid");
// This text, kByDescription and kStockOf name their columns by hand; a column renamed in the list
// above must be renamed here too.
const QString kStockLevels = QStringLiteral("SELECT A6, A9 FROM Cliente ORDER BY A1");
// The table is a parameter because addToStock is told by its caller which name to use. The rowid
// gets an alias so that it can be read by name.
const QString kStockOf = QStringLiteral("SELECT rowid AS kv_row, A9 FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1");
// end columns

const QString kCode = kProducts.keyColumns().value(0);
const QString kDescription = kProducts.column(&Product::description);
const QString kBarcode = kProducts.column(&Product::barcode);
const QString kStockColumn = kProducts.column(kStock);

// The columns a save writes over a stored product: all but the stock, which
// the movements and sales keep.
QStringList ownColumns()
{
    // These are also the columns loadFirst puts into the recheck row, so a stock changed by a sale
    // does not count as a changed product.
    QStringList own = kProducts.columnNames();
    own.removeOne(kStockColumn);
    return own;
}

}  // namespace

const QString Products::kFile = kProducts.file();
const QString Products::kTable = kProducts.table();

QStringList Products::columns()
{
    return kProducts.columnNames();
}

QString Products::groupColumn()
{
    return kProducts.column(&Product::group);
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

// A word outside the two sets Other and goes to otherStatus, where statusWord finds it again, so
// loading and saving does not alter it.
void Product::setStatusWord(const QString& word)
{
    kProductStatusWords.read(word, status, otherStatus);
}

// The maximum discount is a plain text in Product; this gives it the same stored form as the
// prices.
QString storedAmount(const QString& typed)
{
    return TypedAmount(typed).text();
}

// The parse only judges the text: a readable count comes back as typed, not rewritten in plain
// form.
QString storedCount(const QString& typed)
{
    return Quantity::parse(typed) ? typed : QStringLiteral("0");
}

// register_ is declared before folder_, so it copies the folder before the move empties it.
// Swapping the two members would hand the register a moved-from folder.
ProductStore::ProductStore(DataFolder folder)
    : register_(folder, kProducts, registers::RegisterShape<Product>(Products::kCodeWidth).namedBy(&Product::description).keptByOthers({kStock}).keepingUnread()),
      folder_(std::move(folder))
{
}

// The code is only a proposal and reserves nothing; save settles the code again inside its unit of
// work.
QString ProductStore::nextCode() const
{
    return register_.nextCode();
}

namespace {

// The first product whose column holds the value (letter case as the column
// compares), with the row its save rechecks.
std::optional<Loaded<Product>> loadFirst(const Connection& db, const QString& column, const QString& value)
{
    Rows rows = db.query(kProducts.selectListed(kFirstOf.arg(sqlName(column))), {value});
    if (!rows.next()) return std::nullopt;
    // The record and the recheck row are filled from the same result row, so what a window shows
    // and what its save compares cannot differ. take must run before the rows move on.
    Loaded<Product> loaded{kProducts.read(rows), LoadedRow(kProducts.table(), kCode, rows.text(kCode), ownColumns())};
    loaded.row.take(rows);
    return loaded;
}

std::optional<Loaded<Product>> loadFirst(const DataFolder& folder, const QString& column, const QString& value)
{
    return loadFirst(Connection::open(folder, kProducts.file()), column, value);
}

std::optional<Product> productOf(const std::optional<Loaded<Product>>& loaded)
{
    if (!loaded) return std::nullopt;
    return loaded->record;
}

}  // namespace

// Goes by the table's key and makes no recheck row. Unlike the description and barcode look-ups,
// it does not stop at an empty text.
std::optional<Product> ProductStore::findByCode(const QString& code) const
{
    return kProducts.find(Connection::open(folder_, kProducts.file()), {code});
}

std::optional<Product> ProductStore::findByDescription(const QString& description) const
{
    return productOf(loadByDescription(description));
}

std::optional<Product> ProductStore::findByBarcode(const QString& barcode) const
{
    return productOf(loadByBarcode(barcode));
}

std::optional<Loaded<Product>> ProductStore::loadByCode(const QString& code) const
{
    return loadFirst(folder_, kCode, code);
}

std::optional<Loaded<Product>> ProductStore::loadByDescription(const QString& description) const
{
    if (description.isEmpty()) return std::nullopt;
    return loadFirst(folder_, kDescription, description);
}

std::optional<Loaded<Product>> ProductStore::loadByBarcode(const QString& barcode) const
{
    // An empty text would otherwise match the first product stored without a barcode.
    if (barcode.isEmpty()) return std::nullopt;
    return loadFirst(folder_, kBarcode, barcode);
}

Namesakes ProductStore::withDescription(const QString& description, const QString& shownCode) const
{
    if (description.isEmpty()) return {};
    return namesakes(Connection::open(folder_, kProducts.file()), kProducts.table(), kCode, kDescription, description,
                     shownCode);
}

Namesakes ProductStore::withBarcode(const QString& barcode, const QString& shownCode) const
{
    if (barcode.isEmpty()) return {};
    return namesakes(Connection::open(folder_, kProducts.file()), kProducts.table(), kCode, kBarcode, barcode, shownCode);
}

ProductStore::Saved ProductStore::save(Product product, const LoadedRow& loaded) const
{
    // The code is chosen and the product written in the same unit, so both rest on the same state
    // of the file.
    UnitOfWork work(folder_, QStringList{Products::kFile});
    SavedRecord how = register_.codeFor(work.db(), product.code, loaded);
    if (!how.written()) return {product, how, loaded};
    const QString code = how.code;
    product.code = code;
    product.description = product.description.toUpper();
    // Must follow the choice of the code: if the window showed 00012 but 00013 was taken, the
    // barcode becomes 00013.
    if (product.barcode.isEmpty()) product.barcode = code;
    product.maxDiscount = storedAmount(product.maxDiscount);
    const Connection& db = work.db();
    // The stock is the movements' and sales': only an added product takes the box's.
    how.added = register_.write(db, product);
    Saved saved{product, how, {}};
    // Read back on the same connection before the commit, so the new values are already visible.
    // This brings in the stored stock in place of the box's, and the row the next save needs.
    if (auto stored = loadFirst(db, kCode, code)) {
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

// No group lists everything, whereas an empty text as group lists only the products without one.
ProductList ProductStore::list(const std::optional<QString>& group) const
{
    ProductList out;
    for (const Product& p : kProducts.listed(Connection::open(folder_, kProducts.file()), kByDescription)) {
        // The group view compares as the user typed it: letter case counts.
        if (group && p.group != *group) continue;
        // A price of 2,50 with a stock of 4 adds 10,00 to the total; a stock of -2 takes 5,00
        // away.
        const Money value = p.price.amount().times(p.stock);
        out.lines.append({p.stock, p.code, p.description, p.price.amount(), value});
        out.total += value;
    }
    return out;
}

QStringList ProductStore::descriptions() const
{
    QStringList out;
    for (const Product& p : kProducts.listed(Connection::open(folder_, kProducts.file()), kByDescription))
        out << p.description;
    return out;
}

int ProductStore::countBelowMinimum() const
{
    const Connection db = Connection::open(folder_, kProducts.file());
    Rows rows = db.query(kStockLevels);
    const QString minimumColumn = kProducts.column(kMinimumStock);
    int n = 0;
    while (rows.next()) {
        // Both are in ten-thousandths: a minimum of "10" is 100000 and a stock of "8,5" is 85000,
        // so the product counts. Equal levels do not.
        const auto minimum = stockQuantity(rows.text(minimumColumn));
        const auto stock = stockQuantity(rows.text(kStockColumn));
        if (minimum && stock && *stock < *minimum) ++n;
    }
    return n;
}

std::optional<qint64> stockQuantity(const QString& text)
{
    // Dots must part groups of three digits and a comma needs a digit after it: "1.234,5" passes,
    // "12.34" and "5," do not.
    static const QRegularExpression number(
        QStringLiteral("^([-+]?)((?:\\d{1,3}(?:\\.\\d{3})+)|\\d+)(?:,(\\d+))?$"));
    const auto m = number.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    // Fourteen digits times 10000 stay below the limit of a qint64; more could overflow.
    if (whole.size() > 14) return std::nullopt;
    QString fraction = m.captured(3);
    // Beyond four places the number rounds, halves away from zero.
    const bool roundUp = fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5');
    fraction = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    // "1.234,5" gives 12340000 + 5000 = 12345000. Rounding may carry into the whole part:
    // "1,99995" gives 10000 + 9999 + 1 = 20000. The sign comes last, so negative halves also round
    // away from zero.
    qint64 value = whole.toLongLong() * 10000 + fraction.toLongLong() + (roundUp ? 1 : 0);
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

bool ProductStore::addToStock(const Connection& db, const QString& table, StockKey key, const QString& value,
                              const Quantity& delta)
{
    const QString& column = key == StockKey::Code ? kCode : kDescription;
    Rows rows = db.query(kStockOf.arg(sqlName(table), column), {value});
    if (!rows.next()) return false;
    // The write goes by rowid, so only this row changes even when several products share the
    // description.
    const qint64 id = rows.integer(QStringLiteral("kv_row"));
    // A stored stock that is no number counts as zero, so adding 5 to it gives 5.
    const Quantity stock = Quantity::parseOrZero(rows.text(kStockColumn)) + delta;
    // Written past the limit, the stock would read back as no number at all.
    if (!stock.withinLimit())
        throw DbError(QStringLiteral("O estoque do produto %1 passaria do limite de %2; nada foi gravado.")
                          .arg(value, Quantity::maxText()));
    (void)kProducts.setRow(db, id, {{kStockColumn, stock.plain()}}, {}, table);
    return true;
}

}  // namespace kv::sales
