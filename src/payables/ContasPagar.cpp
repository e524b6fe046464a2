/*
 * Keeps the bills to be paid in one table, with a single column map behind its reads, saves,
 * listings and sums. Each map entry joins a column, its conversions to and from text, and the
 * writer that sets it; fieldsOf picks columns by writer, so a register save leaves a stored bill's
 * payment alone and a settlement leaves its description alone. An edit goes through load and then
 * save with the LoadedRow, while settle needs only the code and reads the bill again itself. Both
 * save and settle write inside a UnitOfWork, and their early returns leave before its commit.
 */
#include "payables/ContasPagar.h"

#include "cashbook/CashBook.h"
#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/Database.h"
#include "data/MappedRows.h"

#include <algorithm>

namespace kv::payables {

const QString PayablesLedger::kFile = QStringLiteral("Pagar.mdb");
const QString PayablesLedger::kTable = QStringLiteral("CADA");

namespace {

// ---- The ledger's columns ---------------------------------------------------
using Col = ColumnOf<Bill>;

// No amount is written as empty text, which keeps it apart from an amount of zero.
QString amountText(const std::optional<Money>& m)
{
    return m ? m->format() : QString();
}

// Blank text, spaces included, gives no amount; text that is there but can't be read as money
// gives zero.
std::optional<Money> amountOf(const QString& stored)
{
    if (stored.trimmed().isEmpty()) return std::nullopt;
    return Money::read(stored).value_or(Money());
}

// Text that is no date gives a null QDate, so callers test isValid() and not the text.
QDate dayOf(const QString& stored)
{
    return dates::parse(stored).value_or(QDate());
}

// Who writes a column. A bill added takes every column; over a stored bill
// the register writes its boxes and the settlement its own.
enum class Writer {
    // The code goes to db.save as an argument of its own, so no fieldsOf call asks for this
    // writer.
    Key,
    Register,    // the register's boxes
    Settlement,  // the state and the payment
    Added,       // written only into a bill added
    Blank,       // written empty into a bill added; never read
};
// A column has one writer, and that alone decides which statements carry it: changing a writer in
// the map changes what save, settle and load's recheck cover.
struct BillColumn {
    Col column;
    Writer writer;
};

// The fields of a bill, in the order of the map; the statements name their
// columns through them.
enum class BillField { Code, State, Issued, Due, Document, Type, Amount, Supplier, Carried, Delivered, Description,
                   CostCentre, PaidOn, Discount, Surcharge, Paid, Notes, Bank, Account, CarriedToo, Blank1, Blank2 };

// The first lambda gives the text to store, the second puts stored text back into the bill. The
// macros below keep the same order.
#define KV_TEXT(column, field, writer) \
    {{column, [](const Bill& b) { return b.field; }, [](Bill& b, const QString& t) { b.field = t; }}, Writer::writer}
#define KV_DAY(column, field, writer) \
    {{column, [](const Bill& b) { return dates::show(b.field); }, [](Bill& b, const QString& t) { b.field = dayOf(t); }}, \
     Writer::writer}
#define KV_AMOUNT(column, field, writer) \
    {{column, [](const Bill& b) { return amountText(b.field); }, [](Bill& b, const QString& t) { b.field = amountOf(t); }}, \
     Writer::writer}
// Writes empty text and ignores what is read, so such a column needs no field in Bill.
#define KV_BLANK(column) {{column, [](const Bill&) { return QString(); }, [](Bill&, const QString&) {}}, Writer::Blank}
// columns: the ledger's one map, and the statements of its listings and sums.
constexpr BillColumn kBillColumns[] = {
    KV_TEXT("CODIGO", code, Key),
    {{"TP", [](const Bill& b) { return b.stateWord(); }, [](Bill& b, const QString& t) { b.setStateWord(t); }},
     Writer::Settlement},
    KV_DAY("C1", issued, Register),
    KV_DAY("C2", due, Register),
    KV_TEXT("C3", document, Register),
    KV_TEXT("C4", type, Register),
    KV_AMOUNT("C5", amount, Register),
    KV_TEXT("C6", supplier, Register),
    KV_TEXT("C7", carried, Added),
    KV_TEXT("C8", delivered, Register),
    KV_TEXT("C9", description, Register),
    KV_TEXT("C10", costCentre, Register),
    KV_DAY("C11", paidOn, Settlement),
    KV_AMOUNT("C12", discount, Settlement),
    KV_AMOUNT("C13", surcharge, Settlement),
    KV_AMOUNT("C14", paid, Settlement),
    KV_TEXT("C15", notes, Register),
    KV_TEXT("C20", bank, Added),
    KV_TEXT("C21", account, Added),
    KV_TEXT("C22", carriedToo, Added),
    KV_BLANK("EMPE"),
    KV_BLANK("USU"),
};
// Codes are text but are compared as numbers: "1000000" comes above "999999", which text order
// would turn round. The GLOB passes over a code with anything but digits in it, such as "12A",
// which the cast would take for 12.
const QString kHighestCode = QStringLiteral("SELECT %1 FROM CADA WHERE %1 <> '' AND %1 NOT GLOB '*[^0-9]*' "
                                            "ORDER BY CAST(%1 AS INTEGER) DESC LIMIT 1");
// Where a code is stored twice, the row with the lowest rowid is taken, so load and settle see the
// same bill.
const QString kFirstOfKey = QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1");
const QString kKeyStored = QStringLiteral("SELECT rowid FROM CADA WHERE %1 = ? LIMIT 1");
const QString kWithValue = QStringLiteral("SELECT 1 FROM CADA WHERE %1 = ? LIMIT 1");
const QString kAllBy = QStringLiteral("SELECT * FROM CADA ORDER BY ");
const QString kChosenBy = QStringLiteral("SELECT * FROM CADA WHERE %1 ORDER BY %2");
const QString kCountBetween = QStringLiteral("SELECT count(*) FROM CADA WHERE %1 BETWEEN ? AND ?");
const QString kPaidWithKey = QStringLiteral("SELECT 1 FROM CADA WHERE %1 = ? AND ");
// end columns
#undef KV_TEXT
#undef KV_DAY
#undef KV_AMOUNT
#undef KV_BLANK
// This checks the count only. columnOf uses the enum's value as an index into the map, so a new
// column must be put at the same place in both.
static_assert(std::size(kBillColumns) == std::size_t(BillField::Blank2) + 1, "one column a field");

// The map's columns as the record helpers take them: the blank ones aside.
const QList<Col> kBillTexts = [] {
    QList<Col> out;
    for (const BillColumn& c : kBillColumns)
        if (c.writer != Writer::Blank) out << c.column;
    return out;
}();

QString columnOf(BillField field)
{
    return QString::fromLatin1(kBillColumns[int(field)].column.name);
}

// The columns a writer writes, in the map's order.
QStringList columnsOf(std::initializer_list<Writer> writers)
{
    QStringList out;
    // For {Register} this gives C1 to C6, C8 to C10 and C15; C7 is left out because its writer is
    // Added.
    for (const BillColumn& c : kBillColumns)
        if (std::find(writers.begin(), writers.end(), c.writer) != writers.end()) out << QString::fromLatin1(c.column.name);
    return out;
}

// These names must stand above kCodeOrder and kStateIs, which are built from them: constants of
// one file are initialised from top to bottom.
const QString kCode = columnOf(BillField::Code);
const QString kState = columnOf(BillField::State);
const QString kDue = columnOf(BillField::Due);
const QString kDocument = columnOf(BillField::Document);
const QString kAmount = columnOf(BillField::Amount);
const QString kPaidOn = columnOf(BillField::PaidOn);
const QString kPaid = columnOf(BillField::Paid);

// The fields a writer writes, as a write's values.
Fields fieldsOf(const Bill& bill, std::initializer_list<Writer> writers)
{
    Fields out;
    for (const BillColumn& c : kBillColumns)
        if (std::find(writers.begin(), writers.end(), c.writer) != writers.end())
            out.append({QString::fromLatin1(c.column.name), c.column.write(bill)});
    return out;
}

Bill billFromTexts(const QMap<QString, QString>& texts)
{
    return recordFromTexts<Bill>(kBillTexts, texts);
}

// Reads through the same column list as billFromTexts, so a bill comes out alike from a query's
// row and from the store's texts.
Bill billOf(const Rows& rows)
{
    return recordOfRow<Bill>(kBillTexts, rows);
}

// "2" comes before "10" by number; codes of equal number, such as "007" and "7", then go by text,
// and full duplicates by rowid, so the order is the same at each reading.
const QString kCodeOrder = QStringLiteral("CAST(%1 AS INTEGER), %1, rowid").arg(kCode);

// The state is the first letter of TP, as the data files compare it.
const QString kStateIs = QStringLiteral("upper(substr(%1, 1, 1)) = ?").arg(kState);

// Capitals are needed here, since kStateIs compares with the upper-cased first letter of TP.
QString stateLetter(PayablesLedger::State state)
{
    return state == PayablesLedger::State::Open ? QStringLiteral("A") : QStringLiteral("B");
}

// The width of 6 is also given to db.nextCode in save; the two must stay equal, or the code
// proposed and the code taken could differ in form.
registers::RegisterSpec spec()
{
    return {PayablesLedger::kFile, PayablesLedger::kTable, kCode, 6, QString(), PayablesLedger::columns()};
}

// A word that is neither of these makes the state Other, and otherState carries its text for
// stateWord to write.
const EnumWords<BillState> kBillStateWords{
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
    return columnNames<Bill>(kBillTexts);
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

// folder_ is copied before folder is moved into store_; that holds because folder_ is declared
// first in the class.
PayablesLedger::PayablesLedger(DataFolder folder) : folder_(folder), store_(std::move(folder), spec()) {}

QString PayablesLedger::highestCode() const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(kHighestCode.arg(kCode)).toString();
}

// Save does not rely on this value: for a bill without a code it asks for the next one again
// inside its own unit of work.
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
    Rows rows = db.query(kFirstOfKey.arg(kTable, kCode), {code});
    if (!rows.next()) return std::nullopt;
    // The recheck is given the register's columns, the same ones save writes over a stored bill.
    Loaded<Bill> loaded{billOf(rows), LoadedRow(kTable, kCode, code, registerColumns())};
    // Rows must still stand on the row billOf has just read, so that the bill and its recheck come
    // from one reading.
    loaded.row.take(rows);
    return loaded;
}

SavedRecord PayablesLedger::save(Bill bill, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    SavedRecord saved{bill.code, {}, false};
    // The recheck runs in the same unit of work as the write and before a code is taken, so a
    // refused save returns with nothing written.
    saved.outcome = loaded.recheck(db);
    if (!saved.written()) return saved;
    if (saved.code.isEmpty()) saved.code = db.nextCode(kTable, kCode, 6);
    // This is asked after the code is settled, because it decides between a full new row and the
    // register's columns alone.
    saved.added = !db.scalar(kKeyStored.arg(kCode), {saved.code}).isValid();
    // A bill added is paid when it comes with its payment day.
    if (saved.added) bill.state = bill.paidOn.isValid() ? BillState::Paid : BillState::Open;
    // For a stored bill neither the state nor the payment day is among these fields, so values the
    // caller left in them are not written.
    const Fields fields = saved.added
                              ? fieldsOf(bill, {Writer::Register, Writer::Settlement, Writer::Added, Writer::Blank})
                              : fieldsOf(bill, {Writer::Register});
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
    return db.scalar(kWithValue.arg(kDocument), {number}).isValid();
}

QList<Bill> PayablesLedger::inCodeOrder() const
{
    QList<Bill> out;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kAllBy + kCodeOrder);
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
    // Where and order become part of the statement's text, so values belong in params, in the
    // order of their question marks. An empty amount leaves the total at its starting value.
    Found found;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kChosenBy.arg(where, order), params);
    while (rows.next()) {
        found.bills.append(billOf(rows));
        if (!amount.isEmpty()) found.total += rows.money(amount);
    }
    return found;
}

PayablesLedger::Found PayablesLedger::search(State state) const
{
    // Open bills are summed by what is owed (C5), paid ones by what was paid (C14). Both are
    // listed by due day, then by code.
    return read(kStateIs, {stateLetter(state)}, kDue + QStringLiteral(", ") + kCodeOrder, state == State::Open ? kAmount : kPaid);
}

PayablesLedger::Found PayablesLedger::search(State state, const QDate& from, const QDate& to) const
{
    // The day that bounds the period also sorts the list: a bill due on 30 April and paid on 2 May
    // is found in May once paid, and in April while open.
    const QString day = state == State::Open ? kDue : kPaidOn;
    return read(kStateIs + QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(day), {stateLetter(state), from, to},
                day + QStringLiteral(", ") + kCodeOrder, state == State::Open ? kAmount : kPaid);
}

QList<Bill> PayablesLedger::newestFirst() const
{
    // The condition "1" is true for each row, and the order is kCodeOrder with its three keys
    // turned round.
    return read(QStringLiteral("1"), {}, QStringLiteral("CAST(%1 AS INTEGER) DESC, %1 DESC, rowid DESC").arg(kCode), QString()).bills;
}

int PayablesLedger::countDueBetween(const QDate& first, const QDate& last) const
{
    // The state is not looked at, so paid bills count as well as open ones; both end days are
    // included.
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(kCountBetween.arg(kDue), {first, last}).toInt();
}

bool PayablesLedger::isPaid(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    // The code is bound first, as its condition comes first. A code that is not stored gives
    // false, just as an open bill does.
    return db.scalar(kPaidWithKey.arg(kCode) + kStateIs, {code, QStringLiteral("B")}).isValid();
}

PayablesLedger::Settled PayablesLedger::settle(const QString& code, const QDate& paidOn, Money paid, bool cashDebit,
                                         const QDate& today) const
{
    UnitOfWork work(folder_, QStringList{kFile, cashbook::kCashFile});
    const Connection& db = work.db();
    // With two files in the unit of work, the table is named through work.table, and both the read
    // and the write below use that name.
    const QString bills = work.table(kFile, kTable);
    QString document;
    QString supplier;
    {
        Rows rows = db.query(kFirstOfKey.arg(bills, kCode), {code});
        if (!rows.next()) return Settled::NotFound;
        const Bill bill = billOf(rows);
        // The second test covers a stored word such as "Bx", which isPaid and the searches also
        // count as paid by its first letter.
        if (bill.state == BillState::Paid || bill.otherState.left(1).toUpper() == QLatin1String("B")) return Settled::AlreadyPaid;
        document = bill.document;
        supplier = bill.supplier;
    }
    // The debit is dated today even when paidOn is another day, and its form holds the bill's
    // code.
    cashbook::CashEntry debit = cashbook::cashEntry(cashbook::CashKind::Debit, today, document, paid, supplier);
    debit.form = code;
    // The fields left unset here do no harm to the stored bill, as only the settlement's columns
    // are taken from it.
    Bill settled;
    settled.state = BillState::Paid;
    settled.paidOn = paidOn;
    // Money() stores a zero; left unset, the column would be written as empty text.
    settled.discount = Money();
    settled.surcharge = Money();
    settled.paid = paid;
    db.save(bills, kCode, code, fieldsOf(settled, {Writer::Settlement}));
    // The debit joins the same unit of work ahead of the commit, so the bill is not marked paid
    // without it.
    if (cashDebit) cashbook::CashBook::add(work, debit);
    work.commit();
    return Settled::Done;
}

}  // namespace kv::payables
