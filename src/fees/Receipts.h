#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/KeyedPages.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace kv {

class Clock;
class Prompt;

// A receipt as the receipt tab holds it: the day and the amount read from
// what was typed (receivedDayOf, receivedAmountOf), the rest texts as typed.
// The columns of "RECI" are mapped in one place, beside the receipt book.
struct Receipt {
    QString number;
    QString hiddenTeacher;     // stored, and credited as the teacher of a desk payment
    QString payer;             // "RECEBEMOS DE"
    QString identityDocument;
    QString refersTo;          // "REFERENTE"
    QString modality;
    QString classGroup;
    QDate receivedOn;          // null: no day typed
    Money amount;              // zero: none typed; beyond the limit when typed so
    // What the file held where it held no amount (nothing, or a text written
    // by another program): shown as it is. Nothing when the amount read.
    std::optional<QString> amountAsStored;
    QString shownAmount() const { return amountAsStored ? *amountAsStored : amount.format(); }
    QString bankAndCheque;
    QString dueDay;
    QString referenceMonth;
    QString receivedBy;
    QString paymentForm;       // not stored in the receipt; goes to the cash book
    QString pickedEntry;       // the ledger entry's control number; empty: none
    QString teacher;           // the teacher credited with the settled entry
    // The gym's name, phone, address lines and tax number; the save stores
    // them from the gym's record, whatever the tab held.
    std::array<QString, 5> gym;
    // The tab shows the receipt its own save stored (until "Novo"): saving
    // it again would take the payment twice.
    bool saved = false;
};

// The day and the amount of a receipt as typed into its boxes: a text that
// is no day reads as a null date, one that is no amount as zero (both
// refused by the save as missing); an amount beyond the limit keeps a size
// beyond it, so that the save refuses it with the limit.
QDate receivedDayOf(const QString& typed);
Money receivedAmountOf(const QString& typed);

// The receipts file "RECI.Mdb": numbering, reading, searching and deletion.
// Every failure of the file throws DbError.
class ReceiptBook {
public:
    static QString fileName() { return QStringLiteral("RECI.Mdb"); }
    static constexpr int kNumberWidth = 6;

    explicit ReceiptBook(DataFolder folder) : folder_(std::move(folder)) {}
    // The column of a receipt's number, which a printout of one receipt filters on.
    static QString numberColumn();

    // The highest stored number plus one, six digits ("000001" when empty);
    // past "999999" the number grows.
    QString nextNumber() const;
    std::optional<Receipt> find(const QString& number) const;
    // Deletes the receipt only (its settled entry and cash credit stay), and
    // only while it is the one the list showed (its line's cells): a number
    // given again to another receipt since leaves that one.
    [[nodiscard]] SaveOutcome remove(const QString& number, const QStringList& listed) const;

private:
    DataFolder folder_;
};

// The receipts dated between the two days, both included, newest first and
// the highest number first within a day, a page at a time from the index by
// date and number.
class ReceiptPages {
public:
    ReceiptPages(const DataFolder& folder, const QDate& first, const QDate& last);
    // Up to count further receipts; fewer once the period has ended. Throws DbError.
    QList<Receipt> next(int count);
    // How many receipts the period has, and up to count of them from the
    // position first on, as a scroll bar reaches them. Throw DbError.
    qint64 count() { return pages_.count(); }
    QList<Receipt> at(qint64 first, int count);
    // The count as work for another thread, and the count it came to.
    std::function<qint64()> counting() const { return pages_.counting(); }
    void counted(qint64 rows) { pages_.setCount(rows); }

private:
    KeyedPages pages_;
};

// A receipt's line in the receipt search list: day, amount, payer, modality, number.
QStringList receiptListCells(const Receipt& receipt);

// The receipt tab cleared for a new receipt: the number, today, "0,00" and
// the current month; the hidden texts and the gym's data are kept.
Receipt blankReceipt(const Receipt& current, const ReceiptBook& book, const QDate& today);

// What became of a save.
struct ReceiptSaveOutcome {
    // Duplicate: the tab's receipt was stored already; NotOpen: the picked
    // entry was paid or deleted meanwhile. Only Stored wrote anything.
    enum class Kind { Stored, Refused, Duplicate, NotOpen, Failed } kind = Kind::Failed;
    QString focus;  // the field to correct, when refused
};

// Saving a receipt: the checks, then, all or nothing, the receipt under a
// fresh number, the payer made active, the picked entry settled (or a paid
// entry added when none was picked) and the cash-book credit. A picked
// entry that is no longer open stores nothing. Messages go through the
// prompt.
class ReceiptSave {
public:
    ReceiptSave(DataFolder folder, const Clock& clock, Prompt& prompt)
        : folder_(std::move(folder)), clock_(clock), prompt_(prompt) {}

    // On success the receipt holds its stored number, its amount as stored
    // and the teacher found, and is marked saved; the reload runs after the
    // commit, before "Operação realizada.".
    ReceiptSaveOutcome saveReceipt(Receipt& receipt, const std::function<void()>& reload = {}) const;

private:
    ReceiptSaveOutcome refuse(const QString& message, const QString& focus) const;

    DataFolder folder_;
    const Clock& clock_;
    Prompt& prompt_;
};

}  // namespace kv
