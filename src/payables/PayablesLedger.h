#pragma once
#include "base/Money.h"
#include "data/LoadedRow.h"
#include "registers/RegisterStore.h"

#include <QDate>
#include <QString>

#include <optional>

namespace kv::payables {

using registers::Browse;

// Whether a bill is still to be paid; a state word the ledger does not know
// is kept and written back as it was.
enum class BillState { Open, Paid, Other };

// The word the ledger stores for a state: "A" open, "B" paid; "" for Other.
QString billStateWord(BillState state);

// A bill of the payables ledger. An amount the row holds none of is none
// here too (the lists show nothing for it).
struct Bill {
    QString code;
    BillState state = BillState::Open;
    QString otherState;          // the stored word when state is Other
    QDate issued;
    QDate due;
    QString document;            // the document number
    QString type;                // the payment form
    std::optional<Money> amount;
    QString supplier;            // the supplier's name
    QString carried;             // a field no window shows or fills
    QString delivered;           // whether the document was delivered: "SIM" or "NÃO"
    QString description;
    QString costCentre;
    QDate paidOn;
    std::optional<Money> discount;
    std::optional<Money> surcharge;
    std::optional<Money> paid;   // the amount paid
    QString notes;
    QString bank;
    QString account;
    QString carriedToo;          // a field no window shows or fills

    bool operator==(const Bill&) const = default;

    // The state's stored word: "A" open, "B" paid.
    QString stateWord() const;
    void setStateWord(const QString& word);
    // Whether the state word says paid, as the searches read it (its first
    // letter "B", in either case).
    bool settled() const;
};

// The payables ledger: "Pagar.mdb", table CADA, one row per bill, six-digit
// codes that go on past "999999". Every failure throws DbError.
class PayablesLedger {
public:
    static const QString kFile;
    static const QString kTable;
    // The columns the register shows and reads (code included).
    static QStringList columns();
    // The columns a save of a stored bill writes: the boxes the register
    // shows. The state and the settlement's columns belong to the
    // settlement; the carried ones no window fills.
    static QStringList registerColumns();
    // The columns a printout of bills filters on.
    static QString stateColumn();
    static QString dueColumn();
    // Whether the loaded bill stored something in the day's column: a day
    // box left empty over it shows a day the program could not read, which
    // a save keeps as stored rather than making it today.
    bool storedDay(const LoadedRow& loaded, QDate Bill::*day) const;

    explicit PayablesLedger(DataFolder folder);

    // The highest stored code (as numbers compare), or an empty text.
    QString highestCode() const;
    QString nextCode() const;
    std::optional<Bill> find(const QString& code) const;
    // The bill for the register window, with what its save and its delete
    // recheck: every column as read.
    std::optional<Loaded<Bill>> load(const QString& code) const;
    // A bill a list showed, read again for the register: the bill stored
    // under its code now, and whether it is still the bill listed (no bill
    // under the code: DeletedElsewhere; any column otherwise: ChangedElsewhere).
    struct Picked {
        SaveOutcome outcome = SaveOutcome::Saved;
        std::optional<Loaded<Bill>> bill;
    };
    Picked loadListed(const Bill& listed) const;
    // Stores the bill. One the register created (no loaded row) takes its
    // code inside the unit of work: none shown, the next; a code shown is a
    // proposal, kept while no bill holds it, else the next code is taken and
    // shownCodeTaken says so. A bill loaded is written only under its own
    // code and only while the register's columns are as loaded: changed or
    // deleted meanwhile, nothing is written and the outcome says so. Over a
    // stored row only the register's fields are written. A row added takes
    // every field: open, or paid when it has a payment day (none: no day stored).
    [[nodiscard]] SavedRecord save(Bill bill, const LoadedRow& loaded = {}) const;
    // Deletes the bill the window loaded, only while every column is as
    // loaded: a bill changed, settled or replaced under its code meanwhile
    // stays (a settled bill has its cash debit). PaidElsewhere: as loaded
    // but for the settlement's columns, and now paid.
    enum class Removed { Done, Gone, Changed, PaidElsewhere };
    [[nodiscard]] Removed remove(const LoadedRow& loaded) const;
    // Whether any bill has the document number (letter case aside).
    bool documentUsed(const QString& number) const;
    // The code a browsing button moves to, as the registers browse.
    std::optional<QString> browse(Browse step, const QString& code) const;

    // Searches: open bills by due date, paid bills by due date, or within a
    // period of payment days; both days included. The total is of the
    // amounts for open bills, of the amounts paid for paid ones.
    struct Found {
        QList<Bill> bills;
        Money total;
    };
    Found search(BillState state) const;
    Found search(BillState state, const QDate& from, const QDate& to) const;
    // Every bill, the newest code first.
    QList<Bill> newestFirst() const;
    // How many bills, open or paid, fall due between the two days, both included.
    int countDueBetween(const QDate& first, const QDate& last) const;

    // The bill the settlement box shows, with what the settlement rechecks:
    // the columns the box shows, those the settlement writes, and those the
    // cash debit takes.
    std::optional<Loaded<Bill>> loadToSettle(const QString& code) const;
    // Settles the bill the box showed: paid, the payment date, no discount
    // nor surcharge and the paid amount; with cashDebit, a debit of the cash
    // book dated today, all in one unit of work, and only while the bill is
    // stored as shown. Gone, changed (another bill under its code among
    // them) or paid meanwhile, or already paid as shown, nothing is written.
    enum class Settled { Done, Gone, Changed, PaidElsewhere, AlreadyPaid };
    [[nodiscard]] Settled settle(const Loaded<Bill>& shown, const QDate& paidOn, Money paid, bool cashDebit,
                                 const QDate& today) const;
    const DataFolder& folder() const { return folder_; }

private:
    // The total is of the amount field given (none: no total).
    Found read(const QString& where, const QVariantList& params, const QString& order,
               std::optional<Money> Bill::*amount) const;

    DataFolder folder_;
    registers::RegisterStore<Bill> store_;
};

}  // namespace kv::payables
