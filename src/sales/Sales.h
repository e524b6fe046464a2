#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace kv {
class UnitOfWork;
}

namespace kv::sales {

// One item line of a sale: what the sale window's grid shows and the save stores.
struct SaleLine {
    Quantity quantity;
    QString description;
    Money unitPrice;
    Money total;      // unitPrice × quantity
    QString barcode;  // not stored
    bool operator==(const SaleLine&) const = default;
};

// The line of a product (its description, its price and barcode; a typed
// description of no product is priced at nothing) sold in the quantity typed
// (empty: 1; malformed: nothing).
SaleLine saleLine(const QString& quantity, const QString& description, Money price, const QString& barcode);

// Why a line of the quantity typed (empty: 1) at the product's price cannot
// be sold: a quantity or a line total beyond the limits (a barcode scanned
// into the quantity box); nothing when it can.
std::optional<QString> saleLineRefusal(const QString& quantity, Money price);

// The totals of a sale, worked out from its lines, the discount and the
// amount paid.
struct SaleTotals {
    Money subtotal;  // the sum of the line totals
    Money discount;
    Money total;     // subtotal − discount
    Money paid;
    // paid − total; nothing when nothing is paid (the change shown stays).
    std::optional<Money> change;
};
SaleTotals saleTotals(const QList<SaleLine>& lines, const Money& discount, const Money& paid);

// An amount box's text as the sale reads it: an amount whatever its size (the
// save refuses one past the limit); empty or malformed, nothing.
Money typedAmount(const QString& typed);

// A sale as the window hands it to the save.
struct Sale {
    QString member;        // empty: a counter sale
    QString paymentForm;
    QList<SaleLine> lines;
    Money discount;
    Money paid;
    // The amount paid as the cashier typed it ("30", "30,5"): the stored
    // sale keeps it so when it reads as `paid`.
    QString paidAsTyped;
};

// A sale stored under its number, as the search reads it back.
struct StoredSale {
    QString number;
    QString member;
    Money subtotal;
    Money paid;
    Money total;
    QList<SaleLine> lines;
    QDate date;
    bool operator==(const StoredSale&) const = default;
};

// One sale of a period: its day, number and total.
struct SaleOfPeriod {
    QDate date;
    QString number;
    Money total;
};

// A sale the save refuses, with the message to show.
class SaleRefused : public std::runtime_error {
public:
    explicit SaleRefused(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The sales (C20.Mdb, one row per item line, the sale's header on each row).
class SaleStore {
public:
    static const QString kFile;
    static constexpr int kNumberWidth = 6;
    explicit SaleStore(DataFolder folder);

    // The highest sale number plus one ("000001" for none); longer past "999999".
    QString nextNumber() const;

    // Stores the sale dated today in one unit of work over the sales, the
    // products and the cash book: the next number, one row per line, each
    // product (found by description) lowered by its line's quantity, and for
    // a counter sale the cash credit "Venda rapida" of the total. Answers the
    // number. A discount above the sub total, or a quantity or an amount
    // beyond the limits, is refused (SaleRefused), with nothing stored; a
    // failure of a file throws DbError, with nothing stored. With written,
    // the sale's rows as stored, for an action on the sale shown.
    QString save(const Sale& sale, const QDate& today, LoadedRow* written = nullptr) const;

    // A counter sale as the cash book's delete reads it, to ask before the
    // delete: its day and total (those of its first item row; for a number
    // whose item rows are gone, those of its own cash entry), every item
    // row of the number and its own cash entries, as read.
    struct CounterSaleFound {
        QString number;
        QDate date;  // null when none is stored
        Money total;
        LoadedRow rows;  // none found: its cash entry stood alone
        QList<ListedRow> entries;
    };
    // The sale of the number: its item rows or its own cash entry ("Venda
    // rapida" under its number); nothing when there is neither.
    std::optional<CounterSaleFound> findCounterSale(const QString& number) const;

    // Deletes the sale as it was found, in one unit of work over the sales,
    // the products and the cash book, only while its item rows and its own
    // cash entries are stored as read: its item rows, the stock each line
    // had taken given back to the product of its description, and its own
    // cash entries (a receipt's or a bill's entry with the same number
    // stays). A sale whose rows or entries changed meanwhile, or whose
    // number was given again to another sale, is left whole, and the
    // outcome says so (DeletedElsewhere when nothing read is stored any
    // more). Answers the outcome and the lines whose stock had nowhere to go
    // back to (no product of that description any more); a failure of a
    // file throws DbError, with nothing changed.
    struct Removal {
        SaveOutcome outcome = SaveOutcome::Saved;
        QStringList notRestocked;
        bool removed() const { return outcome == SaveOutcome::Saved; }
    };
    [[nodiscard]] Removal removeCounterSale(const CounterSaleFound& sale) const;

    // The sales of the period, both days included, one per number, in day
    // order and then by number.
    QList<SaleOfPeriod> ofPeriod(const QDate& from, const QDate& to) const;
    // The sale stored under the number, its lines in stored order; nothing
    // when no row holds it.
    std::optional<StoredSale> load(const QString& number) const;
    // The sale of a row the search listed, only while it is stored as listed
    // (its day and total under its number): deleted meanwhile, or changed
    // (its number given to another sale), nothing and the outcome.
    struct Reopened {
        SaveOutcome outcome = SaveOutcome::Saved;
        std::optional<StoredSale> sale;
        LoadedRow rows;  // the sale's rows as read, for an action on the sale shown
    };
    Reopened reopen(const SaleOfPeriod& listed) const;
    // Whether the sale's rows, as read or written, are stored so, inside the
    // caller's unit of work (which must hold kFile): DeletedElsewhere when
    // none is, ChangedElsewhere when they changed or the number went to
    // another sale; Saved for none read.
    static SaveOutcome recheck(const UnitOfWork& work, const LoadedRow& rows);

private:
    DataFolder folder_;
};

}  // namespace kv::sales
