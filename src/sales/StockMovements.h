#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "data/SavedRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kv::sales {

// The operation's stored words, as the operation box shows them.
inline const QString kEntryWord = QStringLiteral("ENTRADA");
inline const QString kExitWord = QStringLiteral("SAÍDA");

// Whether a movement brings goods in or takes them out; a stored word of
// neither is kept and written back as it was, and moves no stock.
enum class MovementKind { Entry, Exit, Other };

// The operation box as it is left and saved: "ENTRADA" or "SAÍDA" in any
// letter case are written upper-cased; any other text is "ENTRADA".
QString operationOf(const QString& typed);

// A line's quantity and cost as typed into their boxes, read once: a text
// that is no number counts as 0, and a number past the limits reads as past
// them (overflowed), so that the line's refusal names it.
struct TypedLine {
    Quantity quantity;
    Money cost;
};
TypedLine typedLine(const QString& quantity, const QString& cost);

// Quantity × cost; while the quantity or the cost is past its limit (the
// launch refuses the line) the sub total is 0.
Money lineSubtotal(const Quantity& quantity, const Money& cost);
// Why a line of the quantity and cost cannot be launched: a quantity, a cost
// or a sub total beyond the limits (a barcode scanned into the quantity box);
// nothing when it can.
std::optional<QString> movementLineRefusal(const Quantity& quantity, const Money& cost);

// One item line of a movement.
struct StockMovementLine {
    QString description;
    QString code;  // the product's code
    Quantity quantity;
    Money cost;
    Money subtotal;
    bool operator==(const StockMovementLine&) const = default;
};

// The line of the quantity and cost, its sub total worked out from them.
StockMovementLine movementLine(const QString& description, const QString& code, const Quantity& quantity,
                               const Money& cost);

// A movement: its header and its lines.
struct StockMovement {
    QString number;
    QDate date;
    MovementKind kind = MovementKind::Entry;
    QString otherKind;  // the stored word when kind is Other
    QString document;
    QString supplier;
    Money total;
    QList<StockMovementLine> lines;

    bool operator==(const StockMovement&) const = default;

    // The operation's stored word.
    QString kindWord() const;
    void setKindWord(const QString& word);
};

// A movement as the registered list shows it.
struct MovementEntry {
    QString operation;
    QDate date;
    QString document;
    QString supplier;
    Money total;
    QString number;
};

// The stock movements (movi.MDB, one row per line, the header on each row)
// and their effect on the stock of the products. Every call opens what it
// needs and lets it go before it returns; every failure throws DbError with
// nothing changed.
class MovementStore {
public:
    static constexpr int kNumberWidth = 6;
    explicit MovementStore(DataFolder folder);

    // The highest number plus one ("000001" for none); longer past "999999".
    QString nextNumber() const;
    // One entry per movement, the newest day first (then the highest number).
    QList<MovementEntry> registered() const;
    // The movement stored under the number, its lines in stored order, with
    // the rows its save rechecks (every row of the number).
    std::optional<Loaded<StockMovement>> load(const QString& number) const;

    // Stores the movement's lines and moves the stock: each line adds (an
    // entry) or takes (an exit) its quantity on the product with its code; a
    // code no product has moves nothing. A movement the window created (a
    // default loaded) takes its number inside the save (the number shown
    // while it is free); a loaded one replaces the rows of its own number,
    // taking back first what they had moved, only when they are as they were
    // loaded: changed or deleted meanwhile, nothing is written and the
    // outcome says so. One transaction over both files. A quantity, an amount
    // or a stock beyond the limits throws DbError, with nothing stored.
    [[nodiscard]] SavedRecord save(const StockMovement& movement, const LoadedRow& loaded = {}) const;
    // Deletes the movement the window loaded (every row of its number) and
    // takes back what those rows had moved, in one transaction over both
    // files, only while they are stored as loaded: rows changed meanwhile, or
    // a number given again to another movement, stay with their stock, and
    // the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;

private:
    DataFolder folder_;
};

}  // namespace kv::sales
