#pragma once
#include "base/Money.h"
#include "base/TypedAmount.h"
#include "data/LoadedRow.h"
#include "data/DataFolder.h"
#include "registers/RegisterStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {
class Connection;
}

namespace kv::sales {

// The products (table Cliente of PRODU.MDB): every field a text; prices and
// stock are numbers written as typed, read through Money and Quantity.
struct Products {
    static const QString kFile;
    static const QString kTable;
    static constexpr int kCodeWidth = 5;
    // The columns the product window reads and writes, in the order it writes them.
    static QStringList columns();
    // The column of the product group, for a printout filtered by group.
    static QString groupColumn();
};

// Whether a product is sold: the status box's two words; any other stored
// word is kept and written back as it was.
enum class ProductStatus { Active, Inactive, Other };
// The two words, in the status box's order.
QStringList productStatusWords();

// A product of the product file. The prices keep the text typed ("2,5"
// stays "2,5" in the file, as the desk has always seen it) beside the amount;
// the counts are Quantity, written plain.
struct Product {
    QString code;
    QString description;
    QString barcode;
    QDate registered;         // the day in the date box; none for a text that is no day
    QString ml;
    QString supplier;         // the main supplier's name
    Quantity minimumStock;
    TypedAmount price;        // the sale price
    TypedAmount secondPrice;  // the second sale price
    Quantity stock;           // kept by the movements and sales once the product is stored
    QString groupNote;        // the short "Grupo:" text
    ProductStatus status = ProductStatus::Active;
    QString otherStatus;      // the stored word when status is Other
    QString hidden;           // a field no box shows, kept as stored
    QString notes;
    QString group;            // the product group of the group list
    QString maxDiscount;      // the highest discount in percent, as typed

    bool operator==(const Product&) const = default;

    // The status as the status box shows it.
    QString statusWord() const;
    void setStatusWord(const QString& word);
};

// The amount typed into an amount box as it is stored (see TypedAmount).
QString storedAmount(const QString& typed);
// A stock or minimum stock box: empty or no number gives "0".
QString storedCount(const QString& typed);

// A product as the product list shows it.
struct ProductLine {
    Quantity stock;
    QString code;
    QString description;
    Money price;
    Money stockValue;  // stock × price
};

struct ProductList {
    QList<ProductLine> lines;
    Money total;  // the sum of the stock values
};

// A stock or a minimum as the product register keeps it ("1.234,5", "-3",
// "8,5") in ten-thousandths; nothing for an empty text or one that is no
// number.
std::optional<qint64> stockQuantity(const QString& text);

// The product rules that the product, movement and sale windows share.
// Texts typed by the user are always bound as values. Every call opens the
// file and lets it go before it returns.
class ProductStore {
public:
    explicit ProductStore(DataFolder folder);

    // The highest code plus one, five digits ("00001" for none); longer past "99999".
    QString nextCode() const;
    std::optional<Product> findByCode(const QString& code) const;
    // The first product whose description (or barcode) equals the text,
    // letter case disregarded; nothing for an empty text.
    std::optional<Product> findByDescription(const QString& description) const;
    std::optional<Product> findByBarcode(const QString& barcode) const;
    // The same for the product window, with the row its save rechecks.
    std::optional<Loaded<Product>> loadByCode(const QString& code) const;
    std::optional<Loaded<Product>> loadByDescription(const QString& description) const;
    std::optional<Loaded<Product>> loadByBarcode(const QString& barcode) const;
    // The products of that description, or of that barcode, and the one to
    // show: the product on screen when it is one of them (see Namesakes).
    Namesakes withDescription(const QString& description, const QString& shownCode) const;
    Namesakes withBarcode(const QString& barcode, const QString& shownCode) const;

    // What a save stored: the product as stored after it (with the row a
    // next save rechecks), and how (its code above all, and whether it was
    // written at all).
    struct Saved {
        Product product;
        SavedRecord how;
        LoadedRow row;
    };
    // Writes the product as the window's save stores it: a product the
    // window created (a default loaded) under a code taken inside the save
    // (the code shown while it is free), a loaded one under its own code,
    // only over the row it was loaded from (changed or deleted meanwhile,
    // nothing is written and how.outcome says so); the description
    // upper-cased, the code as barcode when there is none, the amounts and
    // counts by the rules above. The stock is the movements' and sales':
    // the box sets the opening stock of a product added, and a stored
    // product's save never writes it. Throws DbError on a failure, with
    // nothing written.
    [[nodiscard]] Saved save(Product product, const LoadedRow& loaded) const;
    // Deletes the product the window loaded, only while it is stored as
    // loaded (its stock aside, which movements and sales keep).
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;

    // Every product in description order; with a group, only the products
    // whose group is exactly that text, letter case included.
    ProductList list(const std::optional<QString>& group = std::nullopt) const;
    // Every description, in description order.
    QStringList descriptions() const;
    // How many products hold less stock than their minimum (a product
    // whose stock or minimum is no number is not counted).
    int countBelowMinimum() const;

    // Inside a unit of work: adds a quantity (negative: takes it away) to the
    // stock of the first product whose code, or description (letter case
    // disregarded), equals the value, writing the result as a plain number
    // ("17", "-0,5"). Answers false when no product matches.
    enum class StockKey { Code, Description };
    [[nodiscard]] static bool addToStock(const Connection& db, const QString& table, StockKey key, const QString& value,
                                         const Quantity& delta);
    [[nodiscard]] static bool addToStockOfCode(const Connection& db, const QString& table, const QString& code,
                                               const Quantity& delta)
    {
        return addToStock(db, table, StockKey::Code, code, delta);
    }

private:
    registers::RegisterStore<Product> register_;
    DataFolder folder_;
};

}  // namespace kv::sales
