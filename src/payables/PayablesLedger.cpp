#include "payables/PayablesLedger.h"

#include "cashbook/CashBook.h"
#include "base/Dates.h"
#include "base/StoredWords.h"
#include "data/Database.h"
#include "data/MappedRows.h"

namespace kv::payables {

const QString PayablesLedger::kFile = QStringLiteral("Pagar.mdb");
const QString PayablesLedger::kTable = QStringLiteral("CADA");

namespace {

// ---- The ledger's columns ---------------------------------------------------
using Col = ColumnOf<Bill>;

QString amountText(const std::optional<Money>& m)
{
    return m ? m->format() : QString();
}

std::optional<Money> amountOf(const QString& stored)
{
    if (stored.trimmed().isEmpty()) return std::nullopt;
    return Money::read(stored).value_or(Money());
}

QDate dayOf(const QString& stored)
{
    return dates::parse(stored).value_or(QDate());
}

#define KV_TEXT(column, field) {column, [](const Bill& b) { return b.field; }, [](Bill& b, const QString& t) { b.field = t; }}
#define KV_DAY(column, field) \
    {column, [](const Bill& b) { return dates::show(b.field); }, [](Bill& b, const QString& t) { b.field = dayOf(t); }}
#define KV_AMOUNT(column, field) \
    {column, [](const Bill& b) { return amountText(b.field); }, [](Bill& b, const QString& t) { b.field = amountOf(t); }}
const Col kBillColumns[] = {
    KV_TEXT("CODIGO", code),
    {"TP", [](const Bill& b) { return b.stateWord(); }, [](Bill& b, const QString& t) { b.setStateWord(t); }},
    KV_DAY("C1", issued),
    KV_DAY("C2", due),
    KV_TEXT("C3", document),
    KV_TEXT("C4", type),
    KV_AMOUNT("C5", amount),
    KV_TEXT("C6", supplier),
    KV_TEXT("C7", carried),
    KV_TEXT("C8", delivered),
    KV_TEXT("C9", description),
    KV_TEXT("C10", costCentre),
    KV_DAY("C11", paidOn),
    KV_AMOUNT("C12", discount),
    KV_AMOUNT("C13", surcharge),
    KV_AMOUNT("C14", paid),
    KV_TEXT("C15", notes),
    KV_TEXT("C20", bank),
    KV_TEXT("C21", account),
    KV_TEXT("C22", carriedToo),
};
#undef KV_TEXT
#undef KV_DAY
#undef KV_AMOUNT
// columns: the ledger's key and the columns its searches, its save and its
// settlement name.
const QString kCode = QStringLiteral("CODIGO");
const QString kState = QStringLiteral("TP");
const QString kDue = QStringLiteral("C2");
const QString kDocument = QStringLiteral("C3");
const QString kAmount = QStringLiteral("C5");
const QString kPaidOn = QStringLiteral("C11");
const QString kPaid = QStringLiteral("C14");
// The columns the register's boxes write over a stored bill.
const QStringList kRegisterColumns{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),  QStringLiteral("C4"),
                                   QStringLiteral("C5"), QStringLiteral("C6"), QStringLiteral("C8"),  QStringLiteral("C9"),
                                   QStringLiteral("C10"), QStringLiteral("C15")};
// Written empty into every bill added: no window fills them.
const QStringList kAddedEmpty{QStringLiteral("EMPE"), QStringLiteral("USU")};
// The columns a settlement writes.
const QStringList kSettlementColumns{kState, kPaidOn, QStringLiteral("C12"), QStringLiteral("C13"), kPaid};
// end columns

Bill billFromTexts(const QMap<QString, QString>& texts)
{
    return recordFromTexts<Bill>(kBillColumns, texts);
}

Bill billOf(const Rows& rows)
{
    return recordOfRow<Bill>(kBillColumns, rows);
}

const QString kCodeOrder = QStringLiteral("CAST(%1 AS INTEGER), %1, rowid").arg(kCode);

// The state is the first letter of TP, as the data files compare it.
const QString kStateIs = QStringLiteral("upper(substr(%1, 1, 1)) = ?").arg(kState);

QString stateLetter(PayablesLedger::State state)
{
    return state == PayablesLedger::State::Open ? QStringLiteral("A") : QStringLiteral("B");
}

registers::RegisterSpec spec()
{
    return {PayablesLedger::kFile, PayablesLedger::kTable, kCode, 6, QString(), PayablesLedger::columns()};
}

const StoredWords<BillState> kBillStateWords{
    {{BillState::Open, QStringLiteral("A")}, {BillState::Paid, QStringLiteral("B")}}, BillState::Other};

}  // namespace

QString Bill::stateWord() const
{
    return kBillStateWords.wordOf(state, otherState);
}

void Bill::setStateWord(const QString& word)
{
    kBillStateWords.read(word, state, otherState);
}

QStringList PayablesLedger::columns()
{
    return columnNames<Bill>(kBillColumns);
}

QStringList PayablesLedger::registerColumns()
{
    return kRegisterColumns;
}

QString PayablesLedger::stateColumn()
{
    return kState;
}

QString PayablesLedger::dueColumn()
{
    return kDue;
}

PayablesLedger::PayablesLedger(DataFolder folder) : folder_(folder), store_(std::move(folder), spec()) {}

QString PayablesLedger::highestCode() const
{
    const Connection db = Connection::open(folder_, kFile);
    return db
        .scalar(QStringLiteral("SELECT %1 FROM CADA WHERE %1 <> '' AND %1 NOT GLOB '*[^0-9]*' "
                               "ORDER BY CAST(%1 AS INTEGER) DESC LIMIT 1")
                    .arg(kCode))
        .toString();
}

QString PayablesLedger::nextCode() const
{
    return store_.nextCode();
}

std::optional<Bill> PayablesLedger::find(const QString& code) const
{
    if (const auto r = store_.findByCode(code)) return billFromTexts(*r);
    return std::nullopt;
}

std::optional<Loaded<Bill>> PayablesLedger::load(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(kCode), {code});
    if (!rows.next()) return std::nullopt;
    Loaded<Bill> loaded{billOf(rows), LoadedRow(kTable, kCode, code, registerColumns())};
    loaded.row.take(rows);
    return loaded;
}

SavedRecord PayablesLedger::save(Bill bill, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    SavedRecord saved{bill.code, {}, false};
    saved.outcome = loaded.recheck(db);
    if (!saved.written()) return saved;
    if (saved.code.isEmpty()) saved.code = db.nextCode(kTable, kCode, 6);
    saved.added = !db.scalar(QStringLiteral("SELECT rowid FROM CADA WHERE %1 = ? LIMIT 1").arg(kCode), {saved.code}).isValid();
    // A bill added is paid when it comes with its payment day.
    if (saved.added) bill.state = bill.paidOn.isValid() ? BillState::Paid : BillState::Open;
    Fields fields;
    for (const Col& c : kBillColumns) {
        const QString column = QString::fromLatin1(c.name);
        if (column == kCode || (!saved.added && !kRegisterColumns.contains(column))) continue;
        fields.append({column, c.write(bill)});
    }
    if (saved.added)
        for (const QString& c : kAddedEmpty) fields.append({c, QString()});
    db.save(kTable, kCode, saved.code, fields);
    work.commit();
    return saved;
}

SaveOutcome PayablesLedger::remove(const LoadedRow& loaded) const
{
    return store_.remove(loaded);
}

bool PayablesLedger::documentUsed(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(QStringLiteral("SELECT 1 FROM CADA WHERE %1 = ? LIMIT 1").arg(kDocument), {number}).isValid();
}

QList<Bill> PayablesLedger::inCodeOrder() const
{
    QList<Bill> out;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA ORDER BY ") + kCodeOrder);
    while (rows.next()) out.append(billOf(rows));
    return out;
}

std::optional<QString> PayablesLedger::browse(Browse step, const QString& code) const
{
    return store_.browse(step, code);
}

PayablesLedger::Found PayablesLedger::read(const QString& where, const QVariantList& params, const QString& order,
                                     const QString& amount) const
{
    Found found;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA WHERE %1 ORDER BY %2").arg(where, order), params);
    while (rows.next()) {
        found.bills.append(billOf(rows));
        if (!amount.isEmpty()) found.total += rows.money(amount);
    }
    return found;
}

PayablesLedger::Found PayablesLedger::search(State state) const
{
    return read(kStateIs, {stateLetter(state)}, kDue + QStringLiteral(", ") + kCodeOrder, state == State::Open ? kAmount : kPaid);
}

PayablesLedger::Found PayablesLedger::search(State state, const QDate& from, const QDate& to) const
{
    const QString day = state == State::Open ? kDue : kPaidOn;
    return read(kStateIs + QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(day), {stateLetter(state), from, to},
                day + QStringLiteral(", ") + kCodeOrder, state == State::Open ? kAmount : kPaid);
}

QList<Bill> PayablesLedger::newestFirst() const
{
    return read(QStringLiteral("1"), {}, QStringLiteral("CAST(%1 AS INTEGER) DESC, %1 DESC, rowid DESC").arg(kCode), QString()).bills;
}

bool PayablesLedger::isPaid(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(QStringLiteral("SELECT 1 FROM CADA WHERE %1 = ? AND ").arg(kCode) + kStateIs, {code, QStringLiteral("B")})
        .isValid();
}

PayablesLedger::Settled PayablesLedger::settle(const QString& code, const QDate& paidOn, Money paid, bool cashDebit,
                                         const QDate& today) const
{
    UnitOfWork work(folder_, QStringList{kFile, cashbook::kCashFile});
    const Connection& db = work.db();
    const QString bills = work.table(kFile, kTable);
    cashbook::NewCashEntry debit;
    {
        Rows rows = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(bills, kCode), {code});
        if (!rows.next()) return Settled::NotFound;
        const Bill bill = billOf(rows);
        if (bill.state == BillState::Paid || bill.otherState.left(1).toUpper() == QLatin1String("B")) return Settled::AlreadyPaid;
        debit.document = bill.document;
        debit.description = bill.supplier;
    }
    debit.date = today;
    debit.kind = cashbook::kDebit;
    debit.form = code;
    debit.amount = QVariant::fromValue(paid);
    Bill settled;
    settled.state = BillState::Paid;
    settled.paidOn = paidOn;
    settled.discount = Money();
    settled.surcharge = Money();
    settled.paid = paid;
    Fields fields;
    for (const Col& c : kBillColumns) {
        const QString column = QString::fromLatin1(c.name);
        if (kSettlementColumns.contains(column)) fields.append({column, c.write(settled)});
    }
    db.save(bills, kCode, code, fields);
    if (cashDebit) cashbook::CashBook::add(work, debit);
    work.commit();
    return Settled::Done;
}

}  // namespace kv::payables
