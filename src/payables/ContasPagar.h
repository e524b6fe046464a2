#pragma once
#include "base/Money.h"
#include "data/LoadedRow.h"
#include "registers/RegisterStore.h"

#include <QDate>

#include <optional>

namespace kv::payables {

using registers::Browse;
using registers::Record;

// The payables ledger: "Pagar.mdb", table CADA, one row per bill, six-digit
// codes that go on past "999999". Records hold the columns as the window
// shows them ("dd/mm/yyyy", "1.500,50"). Every failure throws DbError.
class PayablesLedger {
public:
    static const QString kFile;
    static const QString kTable;
    // The columns the register shows and reads (code included).
    static const QStringList& columns();
    // The columns a save of a stored bill writes: the boxes the register
    // shows. The state and the settlement's columns (TP, C11 to C14) belong
    // to the settlement; the carried ones (C7, C20 to C22) no window fills.
    static const QStringList& registerColumns();

    explicit PayablesLedger(DataFolder folder);

    // The highest stored code (as numbers compare), or an empty text.
    QString highestCode() const;
    QString nextCode() const;
    std::optional<Record> find(const QString& code) const;
    // The bill for the register window, with what its save rechecks.
    std::optional<Loaded<Record>> load(const QString& code) const;
    // Stores the bill: under its CODIGO, or under the next code, taken in
    // the same transaction, when it has none. A bill loaded (loaded) is
    // written only over the row it was read from: changed or deleted
    // meanwhile, nothing is written and the outcome says so. Over a stored
    // row only registerColumns() are written. A row added takes every
    // column: TP "A", or "B" when C11 holds a date; EMPE and USU empty.
    [[nodiscard]] SavedRecord save(Record bill, const LoadedRow& loaded = {}) const;
    [[nodiscard]] bool remove(const QString& code) const;
    // Whether any bill has the document number (letter case aside).
    bool documentUsed(const QString& number) const;
    // Every bill in code order.
    QList<Record> inCodeOrder() const;
    // The code a browsing button moves to, as the registers browse.
    std::optional<QString> browse(Browse step, const QString& code) const;

    // Searches: open bills ("A…") by due date C2, paid bills ("B…") by due
    // date, or within a period of payment dates C11; both days included.
    // The total is of C5 for open bills, of C14 for paid ones.
    enum class State { Open, Paid };
    struct Found {
        QList<Record> bills;
        Money total;
    };
    Found search(State state) const;
    Found search(State state, const QDate& from, const QDate& to) const;
    // Every bill, the newest code first.
    QList<Record> newestFirst() const;

    // Settles a bill: TP "B", the payment date, C12 and C13 zero and the paid
    // amount; with cashDebit, a debit of the cash book dated today, all in
    // one unit of work. A bill already paid is left alone.
    enum class Settled { Done, NotFound, AlreadyPaid };
    [[nodiscard]] Settled settle(const QString& code, const QDate& paidOn, Money paid, bool cashDebit, const QDate& today) const;
    // Whether the bill is stored and already paid.
    bool isPaid(const QString& code) const;

    const DataFolder& folder() const { return folder_; }

private:
    Found read(const QString& where, const QVariantList& params, const QString& order, const QString& amount) const;

    DataFolder folder_;
    registers::RegisterStore store_;
};

}  // namespace kv::payables
