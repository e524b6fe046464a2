#include "payables/PayablesLedger.h"

#include "cashbook/CashBook.h"
#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <algorithm>

namespace kv::payables {

const QString PayablesLedger::kFile = QStringLiteral("Pagar.mdb");
const QString PayablesLedger::kTable = QStringLiteral("CADA");

namespace {

// ---- The ledger's columns ---------------------------------------------------
using Col = FieldColumn<Bill>;

// Who writes a column. A bill added takes every column; over a stored bill
// the register writes its boxes and the settlement its own.
enum class Writer {
    Key,
    Register,    // the register's boxes
    Settlement,  // the state and the payment
    Added,       // written only into a bill added
    Blank,       // written empty into a bill added; never read
};
struct BillColumn {
    Col column;
    Writer writer;
};

// The fields of a bill, in the order of the map; the statements name their
// columns through them.
enum class BillField { Code, State, Issued, Due, Document, Type, Amount, Supplier, Carried, Delivered, Description,
                       CostCentre, PaidOn, Discount, Surcharge, Paid, Notes, Bank, Account, CarriedToo, Blank1, Blank2 };

const StoredWords<Bill> kStateWord{[](const Bill& b) { return b.stateWord(); },
                                   [](Bill& b, const QString& t) { b.setStateWord(t); }};
const StoredWords<Bill> kNoWord{[](const Bill&) { return QString(); }, [](Bill&, const QString&) {}};

// columns: the ledger's one map, and the statements of its listings and sums.
// C1 is a text column: the issue day is kept as shown.
const BillColumn kBillColumns[] = {
    {{"CODIGO", &Bill::code}, Writer::Key},
    {{"TP", kStateWord}, Writer::Settlement},
    {{"C1", &Bill::issued, Kept::AsShown}, Writer::Register},
    {{"C2", &Bill::due}, Writer::Register},
    {{"C3", &Bill::document}, Writer::Register},
    {{"C4", &Bill::type}, Writer::Register},
    {{"C5", &Bill::amount}, Writer::Register},
    {{"C6", &Bill::supplier}, Writer::Register},
    {{"C7", &Bill::carried}, Writer::Added},
    {{"C8", &Bill::delivered}, Writer::Register},
    {{"C9", &Bill::description}, Writer::Register},
    {{"C10", &Bill::costCentre}, Writer::Register},
    {{"C11", &Bill::paidOn}, Writer::Settlement},
    {{"C12", &Bill::discount}, Writer::Settlement},
    {{"C13", &Bill::surcharge}, Writer::Settlement},
    {{"C14", &Bill::paid}, Writer::Settlement},
    {{"C15", &Bill::notes}, Writer::Register},
    {{"C20", &Bill::bank}, Writer::Added},
    {{"C21", &Bill::account}, Writer::Added},
    {{"C22", &Bill::carriedToo}, Writer::Added},
    {{"EMPE", kNoWord}, Writer::Blank},
    {{"USU", kNoWord}, Writer::Blank},
};
const QString kHighestCode = QStringLiteral("SELECT %1 FROM CADA WHERE %1 <> '' AND %1 NOT GLOB '*[^0-9]*' "
                                            "ORDER BY CAST(%1 AS INTEGER) DESC LIMIT 1");
const QString kKeyStored = QStringLiteral("SELECT rowid FROM CADA WHERE %1 = ? LIMIT 1");
const QString kWithValue = QStringLiteral("SELECT 1 FROM CADA WHERE %1 = ? LIMIT 1");
const QString kWhereOrderBy = QStringLiteral("WHERE %1 ORDER BY %2");
const QString kCountBetween = QStringLiteral("SELECT count(*) FROM CADA WHERE %1 BETWEEN ? AND ?");
// end columns
static_assert(std::size(kBillColumns) == std::size_t(BillField::Blank2) + 1, "one column a field");

// The map as the record table takes it.
const QList<Col> kBillFields = [] {
    QList<Col> out;
    for (const BillColumn& c : kBillColumns) out << c.column;
    return out;
}();
const RecordTable<Bill> kBills("Pagar.mdb", "CADA", kBillFields, {&Bill::code});

QString columnOf(BillField field)
{
    return QString::fromLatin1(kBillColumns[int(field)].column.name);
}

bool writes(std::initializer_list<Writer> writers, Writer w)
{
    return std::find(writers.begin(), writers.end(), w) != writers.end();
}

// The columns the writers write, in the map's order.
QStringList columnsOf(std::initializer_list<Writer> writers)
{
    QStringList out;
    for (const BillColumn& c : kBillColumns)
        if (writes(writers, c.writer)) out << QString::fromLatin1(c.column.name);
    return out;
}

QStringList columnsOf(std::initializer_list<BillField> fields)
{
    QStringList out;
    for (BillField f : fields) out << columnOf(f);
    return out;
}

// The bill as the settlement box shows it (its code, supplier, document,
// amount and due day); with the state and payment the settlement writes,
// every column a settlement and its cash debit depend on.
const QStringList kSettlementShows =
    columnsOf({BillField::Code, BillField::Due, BillField::Document, BillField::Amount, BillField::Supplier});
const QStringList kSettlementChecks =
    kSettlementShows + columnsOf({BillField::State, BillField::PaidOn, BillField::Discount, BillField::Surcharge, BillField::Paid});

const QString kCode = columnOf(BillField::Code);
const QString kState = columnOf(BillField::State);
const QString kDue = columnOf(BillField::Due);
const QString kDocument = columnOf(BillField::Document);
const QString kPaidOn = columnOf(BillField::PaidOn);

// The fields the writers write, in the map's order.
QList<Col::Field> fieldsOf(std::initializer_list<Writer> writers)
{
    QList<Col::Field> out;
    for (const BillColumn& c : kBillColumns)
        if (writes(writers, c.writer)) out << c.column.field;
    return out;
}
const QList<Col::Field> kRegisterFields = fieldsOf({Writer::Register});
const QList<Col::Field> kSettlementFields = fieldsOf({Writer::Settlement});

const QString kCodeOrder = QStringLiteral("CAST(%1 AS INTEGER), %1, rowid").arg(kCode);

// The state is the first letter of TP, as the data files compare it.
const QString kStateIs = QStringLiteral("upper(substr(%1, 1, 1)) = ?").arg(kState);

const EnumWords<BillState> kBillStateWords{
    {{BillState::Open, QStringLiteral("A")}, {BillState::Paid, QStringLiteral("B")}}, BillState::Other};

// The letter the searches compare a stored state by.
QString stateLetter(BillState state)
{
    return billStateWord(state).left(1).toUpper();
}

}  // namespace

QString billStateWord(BillState state)
{
    return kBillStateWords.wordOf(state, QString());
}

QString Bill::stateWord() const
{
    return kBillStateWords.wordOf(state, otherState);
}

void Bill::setStateWord(const QString& word)
{
    kBillStateWords.read(word, state, otherState);
}

bool Bill::settled() const
{
    return state == BillState::Paid || otherState.left(1).toUpper() == stateLetter(BillState::Paid);
}

QStringList PayablesLedger::columns()
{
    return columnsOf({Writer::Key, Writer::Register, Writer::Settlement, Writer::Added});
}

QStringList PayablesLedger::registerColumns()
{
    return columnsOf({Writer::Register});
}

QString PayablesLedger::stateColumn()
{
    return kState;
}

QString PayablesLedger::dueColumn()
{
    return kDue;
}

bool PayablesLedger::storedDay(const LoadedRow& loaded, QDate Bill::*day) const
{
    return loaded.found() && kBills.storesUnreadDay(Connection::open(folder_, kFile), {loaded.key()}, day);
}

PayablesLedger::PayablesLedger(DataFolder folder) : folder_(folder), store_(std::move(folder), kBills, registers::RegisterShape<Bill>(6)) {}

QString PayablesLedger::highestCode() const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(kHighestCode.arg(kCode)).toString();
}

QString PayablesLedger::nextCode() const
{
    return store_.nextCode();
}

std::optional<Bill> PayablesLedger::find(const QString& code) const
{
    return kBills.find(Connection::open(folder_, kFile), {code});
}

std::optional<Loaded<Bill>> PayablesLedger::load(const QString& code) const
{
    return kBills.load(Connection::open(folder_, kFile), {code});
}

PayablesLedger::Picked PayablesLedger::loadListed(const Bill& listed) const
{
    Picked picked{SaveOutcome::Saved, load(listed.code)};
    if (!picked.bill)
        picked.outcome = SaveOutcome::DeletedElsewhere;
    else if (picked.bill->record != listed)
        picked.outcome = SaveOutcome::ChangedElsewhere;
    return picked;
}

SavedRecord PayablesLedger::save(Bill bill, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    SavedRecord saved;
    if (loaded.isLoaded()) {
        saved.code = loaded.key().toString();
        // The save writes the register's columns only, so only they must be
        // as loaded: the settlement's are the settlement's, and a bill paid
        // meanwhile takes the register's change and stays paid as settled.
        saved.outcome = loaded.only(registerColumns()).recheck(db);
        if (!saved.written()) return saved;
    } else if (bill.code.isEmpty()) {
        saved.code = db.nextCode(kTable, kCode, 6);
    } else {
        saved = db.takeCode(kTable, kCode, bill.code, 6);
    }
    bill.code = saved.code;
    saved.added = !db.scalar(kKeyStored.arg(kCode), {saved.code}).isValid();
    // A bill added is paid when it comes with its payment day.
    if (saved.added) bill.state = bill.paidOn.isValid() ? BillState::Paid : BillState::Open;
    // A bill added takes every field; over a stored one only the register's.
    if (saved.added)
        kBills.insert(db, bill);
    else
        kBills.update(db, bill, kRegisterFields);
    work.commit();
    return saved;
}

PayablesLedger::Removed PayablesLedger::remove(const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    switch (loaded.remove(db)) {
    case SaveOutcome::Saved: work.commit(); return Removed::Done;
    case SaveOutcome::DeletedElsewhere: return Removed::Gone;
    case SaveOutcome::ChangedElsewhere: break;
    }
    // The register's columns as loaded: only the settlement wrote the rest.
    const bool registerAsLoaded = loaded.only(registerColumns()).recheck(db) == SaveOutcome::Saved;
    const std::optional<Bill> now = kBills.find(db, {loaded.key()});
    return registerAsLoaded && now && now->settled() ? Removed::PaidElsewhere : Removed::Changed;
}

bool PayablesLedger::documentUsed(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(kWithValue.arg(kDocument), {number}).isValid();
}

std::optional<QString> PayablesLedger::browse(Browse step, const QString& code) const
{
    return store_.browse(step, code);
}

PayablesLedger::Found PayablesLedger::read(const QString& where, const QVariantList& params, const QString& order,
                                           std::optional<Money> Bill::*amount) const
{
    Found found;
    found.bills = kBills.listed(Connection::open(folder_, kFile), kWhereOrderBy.arg(where, order), params);
    if (amount)
        for (const Bill& b : found.bills) found.total += (b.*amount).value_or(Money());
    return found;
}

PayablesLedger::Found PayablesLedger::search(BillState state) const
{
    return read(kStateIs, {stateLetter(state)}, kDue + QStringLiteral(", ") + kCodeOrder,
                state == BillState::Open ? &Bill::amount : &Bill::paid);
}

PayablesLedger::Found PayablesLedger::search(BillState state, const QDate& from, const QDate& to) const
{
    const QString day = state == BillState::Open ? kDue : kPaidOn;
    return read(kStateIs + QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(day), {stateLetter(state), from, to},
                day + QStringLiteral(", ") + kCodeOrder, state == BillState::Open ? &Bill::amount : &Bill::paid);
}

QList<Bill> PayablesLedger::newestFirst() const
{
    return read(QStringLiteral("1"), {}, QStringLiteral("CAST(%1 AS INTEGER) DESC, %1 DESC, rowid DESC").arg(kCode), nullptr).bills;
}

int PayablesLedger::countDueBetween(const QDate& first, const QDate& last) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(kCountBetween.arg(kDue), {first, last}).toInt();
}

std::optional<Loaded<Bill>> PayablesLedger::loadToSettle(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kBills.selectByKey(), {code});
    if (!rows.next()) return std::nullopt;
    Loaded<Bill> loaded{kBills.read(rows), LoadedRow(kTable, kCode, code, kSettlementChecks)};
    loaded.row.take(rows);
    return loaded;
}

PayablesLedger::Settled PayablesLedger::settle(const Loaded<Bill>& shown, const QDate& paidOn, Money paid, bool cashDebit,
                                               const QDate& today) const
{
    UnitOfWork work(folder_, QStringList{kFile, cashbook::kCashFile});
    const Connection& db = work.db();
    const QString bills = work.table(kFile, kTable);
    if (!shown.row.found()) return Settled::Gone;
    const QString code = shown.row.key().toString();
    switch (shown.row.recheck(db, bills)) {
    case SaveOutcome::DeletedElsewhere: return Settled::Gone;
    case SaveOutcome::ChangedElsewhere: {
        // The same bill as shown but for its state and payment: paid by another desk.
        const bool asShown = shown.row.only(kSettlementShows).recheck(db, bills) == SaveOutcome::Saved;
        const std::optional<Bill> now = kBills.find(db, {code}, bills);
        return asShown && now && now->settled() && !shown.record.settled() ? Settled::PaidElsewhere : Settled::Changed;
    }
    case SaveOutcome::Saved: break;
    }
    // As shown, so the debit takes what the person saw.
    if (shown.record.settled()) return Settled::AlreadyPaid;
    cashbook::CashEntry debit =
        cashbook::cashEntry(cashbook::CashKind::Debit, today, shown.record.document, paid, shown.record.supplier);
    debit.form = code;
    Bill payment;
    payment.code = code;
    payment.state = BillState::Paid;
    payment.paidOn = paidOn;
    payment.discount = Money();
    payment.surcharge = Money();
    payment.paid = paid;
    kBills.update(db, payment, kSettlementFields, bills);
    if (cashDebit) cashbook::CashBook::add(work, debit);
    work.commit();
    return Settled::Done;
}

}  // namespace kv::payables
