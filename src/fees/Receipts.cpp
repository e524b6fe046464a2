/*
 * Maps a receipt to its row in RECI.Mdb and runs the reading, paging, deleting and saving of
 * receipts on that one map. The column table feeds kReceipts, whose table and column names serve
 * the queries as well. blankReceipt proposes a number and saveReceipt takes a fresh one when it
 * stores. A save checks the fields first, then writes receipt, member, receivables and cash book
 * in a single unit of work, so they are committed together or not at all. A delete goes through
 * only if the stored row still shows the cells the operator saw.
 */
#include "fees/Receipts.h"

#include "base/Dates.h"
#include "data/RecordTable.h"
#include "cashbook/CashBook.h"
#include "common/GymRecord.h"
#include "fees/FeeGeneration.h"
#include "common/ReceivablesLedger.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"
#include "services/Clock.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "services/DataErrors.h"

namespace kv {

namespace {

using Column = FieldColumn<Receipt>;

// One of the gym's lines, as the receipt keeps them.
template <int line>
StoredWords<Receipt> gymLine()
{
    // The index is a template argument, so neither lambda captures anything. Columns N1 to N5
    // follow the order saveReceipt fills: name, phone, two address lines, tax number.
    return {[](const Receipt& r) { return r.gym[line]; }, [](Receipt& r, const QString& t) { r.gym[line] = t; }};
}
// The amount as typed; a text that is no amount is kept as it was.
const StoredWords<Receipt> kAmountAsTyped{[](const Receipt& r) { return r.shownAmount(); },
                                          [](Receipt& r, const QString& t) {
                                              // Reading "abc" leaves amount at Money() and keeps
                                              // "abc", untrimmed, in amountAsStored; a text that
                                              // parses clears amountAsStored.
                                              const std::optional<Money> amount = Money::parse(t.trimmed());
                                              r.amount = amount.value_or(Money());
                                              r.amountAsStored = amount ? std::nullopt : std::optional<QString>(t);
                                          }};

// columns: the receipts file: the one map of a receipt's fields, and the
// clauses that name its columns. R6 is a date column, the rest text.
const Column kReceiptColumns[] = {
    {"CODIGO", &Receipt::number}, {"S2", &Receipt::hiddenTeacher},
    {"R1", &Receipt::payer}, {"R2", &Receipt::identityDocument},
    {"R3", &Receipt::refersTo}, {"R4", &Receipt::modality},
    {"R5", &Receipt::classGroup}, {"R6", &Receipt::receivedOn},
    {"R7", kAmountAsTyped}, {"R8", &Receipt::bankAndCheque},
    {"R10", &Receipt::dueDay}, {"R11", &Receipt::referenceMonth},
    {"R12", &Receipt::receivedBy}, {"N1", gymLine<0>()},
    {"N2", gymLine<1>()}, {"N3", gymLine<2>()}, {"N4", gymLine<3>()}, {"N5", gymLine<4>()},
};
// Both ends count: a receipt dated on the first or the last day is found. ReceiptPages binds the
// two days in this order.
const QString kReceivedBetween = QStringLiteral("R6 BETWEEN ? AND ?");
// The boxes a refusal sends the operator back to, named as their columns.
enum Box { PayerBox, RefersToBox, ReceivedOnBox, AmountBox };
// Indexed by Box, so the two lists must keep the same order: RefersToBox is 1 and gives "R3".
const QString kBoxNames[] = {QStringLiteral("r1"), QStringLiteral("R3"), QStringLiteral("R6"), QStringLiteral("R7")};
// end columns

const RecordTable<Receipt> kReceipts("RECI.Mdb", "RECI", kReceiptColumns, {&Receipt::number});
// These names are read from kReceipts while the file's constants are being initialised, which runs
// from top to bottom, so they must stay below it.
const QString kTable = kReceipts.table();
const QString kNumber = kReceipts.column(&Receipt::number);
const QString kReceivedOn = kReceipts.column(&Receipt::receivedOn);

const QString kCheckCaption = QStringLiteral("Verifique");

}  // namespace

// Text that is no date gives an invalid QDate, which saveReceipt refuses.
QDate receivedDayOf(const QString& typed)
{
    return dates::parse(typed.trimmed()).value_or(QDate());
}

// Keeps two failures apart for saveReceipt: a number too large becomes Money::overflow(), while
// other unreadable text becomes Money().
Money receivedAmountOf(const QString& typed)
{
    if (const auto amount = Money::read(typed.trimmed())) return *amount;
    return Money::isTooLarge(typed) ? Money::overflow() : Money();
}

// Reserves nothing: another window can be shown the same number, so saveReceipt asks again inside
// its unit of work.
QString ReceiptBook::nextNumber() const
{
    const Connection db = Connection::open(folder_, fileName());
    return db.nextCode(kTable, kNumber, kNumberWidth);
}

std::optional<Receipt> ReceiptBook::find(const QString& number) const
{
    return kReceipts.find(Connection::open(folder_, fileName()), {number});
}

// Sorting by date and number can still leave ties; rowid settles them, so the order is fixed and
// pages neither repeat nor skip a row because of equal keys.
ReceiptPages::ReceiptPages(const DataFolder& folder, const QDate& first, const QDate& last)
    : pages_(folder, {ReceiptBook::fileName(), kTable, QStringLiteral("*"), kReceivedBetween, {first, last},
                      {{kReceivedOn, true}, {kNumber, true}, {QStringLiteral("rowid"), true}}, {}})
{
}

QList<Receipt> ReceiptPages::next(int count)
{
    QList<Receipt> out;
    pages_.next(count, [&](const Rows& rows) { out.append(kReceipts.read(rows)); });
    return out;
}

QList<Receipt> ReceiptPages::at(qint64 first, int count)
{
    return pages_.rowsAt<Receipt>(first, count, [](const Rows& rows) { return kReceipts.read(rows); });
}

// Loads and deletes within one unit of work. Both early returns leave it uncommitted, so nothing
// is written.
SaveOutcome ReceiptBook::remove(const QString& number, const QStringList& listed) const
{
    UnitOfWork work(folder_, QStringList{fileName()});
    const std::optional<Loaded<Receipt>> stored = kReceipts.load(work.db(), {number});
    if (!stored) return SaveOutcome::DeletedElsewhere;
    // listed must hold the cells in the order receiptListCells builds them, or an unchanged
    // receipt would be reported as changed.
    if (receiptListCells(stored->record) != listed) return SaveOutcome::ChangedElsewhere;
    const SaveOutcome outcome = stored->row.remove(work.db());
    work.commit();
    return outcome;
}

QString ReceiptBook::numberColumn()
{
    return kNumber;
}

// Serves as the comparison key in remove too: a cell added or moved here has to be matched by the
// list the caller passes there.
QStringList receiptListCells(const Receipt& r)
{
    return {dates::show(r.receivedOn), r.shownAmount(), r.payer, r.modality, r.number};
}

// Carries over only the hidden teacher and the gym's lines. today must be a valid date, since its
// month picks the name: March is 3 and takes index 2.
Receipt blankReceipt(const Receipt& current, const ReceiptBook& book, const QDate& today)
{
    Receipt r;
    r.hiddenTeacher = current.hiddenTeacher;
    r.gym = current.gym;
    r.receivedOn = today;
    r.referenceMonth = monthNames().at(today.month() - 1);
    r.number = book.nextNumber();
    return r;
}

// focus goes back in the outcome as a column name from kBoxNames, telling the caller which box to
// return to.
ReceiptSaveOutcome ReceiptSave::refuse(const QString& message, const QString& focus) const
{
    prompt_.message(message, kCheckCaption, PromptIcon::Warning);
    return {ReceiptSaveOutcome::Kind::Refused, focus};
}

// receipt is overwritten only after a commit; on each other outcome it stays as passed in, so the
// operator can correct it and try again. reload runs before the closing message.
ReceiptSaveOutcome ReceiptSave::saveReceipt(Receipt& receipt, const std::function<void()>& reload) const
{
    using Kind = ReceiptSaveOutcome::Kind;
    if (receipt.payer.trimmed().isEmpty())
        return refuse(QStringLiteral("O campo [Recebemos de], não pode ficar em branco."), kBoxNames[PayerBox]);
    if (receipt.refersTo.trimmed().isEmpty())
        return refuse(QStringLiteral("O campo [Referente], não pode ficar em branco."), kBoxNames[RefersToBox]);
    if (!receipt.receivedOn.isValid())
        return refuse(QStringLiteral("O campo [Referência], não pode ficar sem valor."), kBoxNames[ReceivedOnBox]);
    // The limit is tested before zero so that an oversized amount gets its own message.
    if (!receipt.amount.withinLimit()) return refuse(Money::tooLargeMessage(), kBoxNames[AmountBox]);
    if (receipt.amount.isZero()) return refuse(QStringLiteral("O campo [Valor], não pode ficar sem valor."), kBoxNames[AmountBox]);
    const QDate received = receipt.receivedOn;
    const Money amount = receipt.amount;

    if (receipt.saved) {
        prompt_.message(QStringLiteral("Este recibo já foi incluido."), kCheckCaption, PromptIcon::Warning);
        return {Kind::Duplicate, QString()};
    }

    const QDate today = clock_.today();
    // Number, gym lines and teacher are changed on this copy, so a rollback leaves no trace in the
    // caller's receipt.
    Receipt stored = receipt;
    // Told after the unit of work has let the files go: a message box left
    // open must not keep the other computers from writing.
    QString notOpen;
    const bool ran = runShowingDataErrors(prompt_, RunOnOpening{QStringLiteral("O recibo não foi gravado:"), kCheckCaption}, [&] {
        // The gym's details as they stand now: a window opened before the
        // record changed still holds the old ones.
        const std::optional<GymRecord> gym = gymRecordIfAny(folder_);
        stored.gym = gym ? std::array<QString, 5>{gym->name, gym->phone, gym->address1, gym->address2, gym->taxNumber}
                         : std::array<QString, 5>{};
        // Names all five files the save touches, so that one commit covers them.
        UnitOfWork work(folder_, QStringList{members::kMembersFile, ReceiptBook::fileName(), ReceivablesLedger::fileName(),
                                             members::kEnrolmentsFile, cashbook::kCashFile},
                        FileReads::FewRows);
        const Connection& db = work.db();
        // The unit spans several files, so the table's name comes from work.table; nextNumber,
        // with a connection to the one file, uses kTable directly.
        const QString reci = work.table(ReceiptBook::fileName(), kTable);
        // The number shown may have been taken by another window since: the
        // receipt takes the next free one.
        stored.number = db.nextCode(reci, kNumber, ReceiptBook::kNumberWidth);
        kReceipts.insert(db, stored, reci);

        // The payer is active again: the first member of that name. A member
        // already marked so is left unwritten, which spares the member file
        // its own journal and synchronised writes in the commit.
        members::reactivateFirstNamed(work, stored.payer);

        const ReceivablesLedger ledger(work);
        // With no entry picked, the payment is added to the ledger as a new one; otherwise the
        // picked entry is settled.
        if (stored.pickedEntry.trimmed().isEmpty()) {
            // The throw leaves the unit of work uncommitted: the receipt rolls back.
            if (!ledger.addPayment({today, amount, stored.payer, stored.modality, stored.hiddenTeacher}))
                throw DbError(QStringLiteral("O código do lançamento em contas a receber já estava em uso. "
                                             "Nada foi gravado; tente de novo."));
        } else {
            // Without a matching enrolment the teacher already on the receipt stands, and settle
            // receives that one.
            if (const auto teacher = members::teacherOfEnrolment(work, stored.payer, stored.modality))
                stored.teacher = *teacher;
            bool isNumber = false;
            const qint64 controlNumber = stored.pickedEntry.trimmed().toLongLong(&isNumber);
            // A text such as "12a" is no number and stops here before settle is tried.
            if (!isNumber || !ledger.settle(controlNumber, today, stored.teacher)) {
                // settle only says that it failed, so a second look picks the message: an entry
                // still on file was already paid, and none found means it is gone.
                const auto entry = isNumber ? ledger.byControlNumber(controlNumber) : std::nullopt;
                notOpen = entry ? QStringLiteral("Esta parcela já foi paga.")
                                : QStringLiteral("Esta parcela não está mais em contas a receber.");
                notOpen += QStringLiteral("\nNada foi gravado; clique em [< Busca parcelas] para ver as parcelas em aberto.");
            }
        }

        // Skipping the commit drops the receipt inserted above and the member's reactivation along
        // with it.
        if (notOpen.isEmpty()) {
            // The cash entry takes the receipt's own date, while the ledger was given today:
            // received on 3 May and saved on 5 May, the two differ.
            cashbook::CashEntry credit =
                cashbook::cashEntry(cashbook::CashKind::Credit, received, stored.number, amount, stored.payer);
            credit.form = stored.paymentForm;
            credit.costCentre = stored.refersTo;
            credit.modality = stored.modality;
            credit.deskMark = ReceivablesLedger::deskMark();
            credit.teacher = stored.hiddenTeacher;
            cashbook::CashBook::add(work, credit);
            work.commit();
        }
    });
    if (!ran) return {Kind::Failed, QString()};
    if (!notOpen.isEmpty()) {
        prompt_.message(notOpen, kCheckCaption, PromptIcon::Warning);
        return {Kind::NotOpen, QString()};
    }
    // Set only after the commit; saving the same receipt again then ends in Duplicate.
    stored.saved = true;
    receipt = stored;
    // Calling an empty std::function throws, so a caller may pass none.
    if (reload) reload();
    prompt_.message(QStringLiteral("Operação realizada."));
    return {Kind::Stored, QString()};
}

}  // namespace kv
