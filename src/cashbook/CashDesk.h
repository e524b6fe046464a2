#pragma once
#include "cashbook/CashBook.h"

#include <QDateTime>

namespace kv::cashbook {

// The description a counter sale gives its cash entry.
inline const QString kCounterSale = QStringLiteral("Venda rapida");

// A manual entry of the cash-book window: the message of the first field
// that is missing, or an empty text when the entry can be saved.
QString missingField(const CashEntry& entry);

// The amount typed into a cash box, an empty box as zero. A text that is no
// amount, or one past the limit, throws DbError naming the book's amount
// column, which the window tells by its box's caption.
Money typedCashAmount(const QString& typed);

// The amount box of a manual entry left without an amount (emptied, or but
// a comma): its message; an empty text when it holds one, "0,00" included.
// An amount past the limit is typedCashAmount's to refuse.
QString missingAmount(const QString& typed);

// The till's opening (a credit) and closing (a debit) of the amount shown
// in its box, dated today and timed in place of a document number. The
// amount is read as typedCashAmount reads it (and may throw so).
enum class Till { Opening, Closing };
CashEntry tillEntry(Till till, const QString& amount, const QDateTime& now);

// A typed sale number as sales store it: six digits ("45" is "000045");
// a text that is not a number is kept as typed.
QString saleNumber(const QString& typed);

}  // namespace kv::cashbook
