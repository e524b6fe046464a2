#include "payables/ContasPagar.h"

#include "cashbook/CashBook.h"
#include "data/Database.h"

namespace kv::payables {

const QString PayablesLedger::kFile = QStringLiteral("Pagar.mdb");
const QString PayablesLedger::kTable = QStringLiteral("CADA");

namespace {

const QString kCodeOrder = QStringLiteral("CAST(CODIGO AS INTEGER), CODIGO, rowid");

Record recordOf(const Rows& rows)
{
    Record r;
    for (const QString& c : PayablesLedger::columns()) r.insert(c, rows.text(c));
    return r;
}

// The state is the first letter of TP, as the data files compare it.
const QString kStateIs = QStringLiteral("upper(substr(TP, 1, 1)) = ?");

QString stateLetter(PayablesLedger::State state)
{
    return state == PayablesLedger::State::Open ? QStringLiteral("A") : QStringLiteral("B");
}

registers::RegisterSpec spec()
{
    return {PayablesLedger::kFile, PayablesLedger::kTable, QStringLiteral("CODIGO"), 6, QString(), PayablesLedger::columns()};
}

}  // namespace

const QStringList& PayablesLedger::columns()
{
    static const QStringList c{"CODIGO", "C1",  "C2",  "C3",  "C4",  "C5",  "C6",  "C7",  "C8",  "C9", "C10",
                               "C11",    "C12", "C13", "C14", "C15", "C20", "C21", "C22"};
    return c;
}

const QStringList& PayablesLedger::registerColumns()
{
    static const QStringList c{"C1", "C2", "C3", "C4", "C5", "C6", "C8", "C9", "C10", "C15"};
    return c;
}

PayablesLedger::PayablesLedger(DataFolder folder) : folder_(folder), store_(std::move(folder), spec()) {}

QString PayablesLedger::highestCode() const
{
    const Connection db = Connection::open(folder_, kFile);
    return db
        .scalar(QStringLiteral("SELECT CODIGO FROM CADA WHERE CODIGO <> '' AND CODIGO NOT GLOB '*[^0-9]*' "
                               "ORDER BY CAST(CODIGO AS INTEGER) DESC LIMIT 1"))
        .toString();
}

QString PayablesLedger::nextCode() const
{
    return store_.nextCode();
}

std::optional<Record> PayablesLedger::find(const QString& code) const
{
    return store_.findByCode(code);
}

std::optional<Loaded<Record>> PayablesLedger::load(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA WHERE CODIGO = ? ORDER BY rowid LIMIT 1"), {code});
    if (!rows.next()) return std::nullopt;
    Loaded<Record> loaded{recordOf(rows), LoadedRow(kTable, QStringLiteral("CODIGO"), code, registerColumns())};
    loaded.row.take(rows);
    return loaded;
}

SavedRecord PayablesLedger::save(Record bill, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    SavedRecord saved{bill.value(QStringLiteral("CODIGO")), {}, false};
    saved.outcome = loaded.recheck(db);
    if (!saved.written()) return saved;
    if (saved.code.isEmpty()) saved.code = db.nextCode(kTable, QStringLiteral("CODIGO"), 6);
    saved.added =
        !db.scalar(QStringLiteral("SELECT rowid FROM CADA WHERE CODIGO = ? LIMIT 1"), {saved.code}).isValid();
    Fields fields;
    if (saved.added) {
        const bool paid = !bill.value(QStringLiteral("C11")).trimmed().isEmpty();
        if (!paid) bill.remove(QStringLiteral("C11"));
        fields.append({QStringLiteral("TP"), paid ? QStringLiteral("B") : QStringLiteral("A")});
    }
    const QStringList& written = saved.added ? columns() : registerColumns();
    for (const QString& c : written) {
        if (c == QLatin1String("CODIGO") || !bill.contains(c)) continue;
        fields.append({c, bill.value(c)});
    }
    if (saved.added) fields += Fields{{QStringLiteral("EMPE"), QString()}, {QStringLiteral("USU"), QString()}};
    db.save(kTable, QStringLiteral("CODIGO"), saved.code, fields);
    work.commit();
    return saved;
}

bool PayablesLedger::remove(const QString& code) const
{
    return store_.remove(code);
}

bool PayablesLedger::documentUsed(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(QStringLiteral("SELECT 1 FROM CADA WHERE C3 = ? LIMIT 1"), {number}).isValid();
}

QList<Record> PayablesLedger::inCodeOrder() const
{
    QList<Record> out;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA ORDER BY ") + kCodeOrder);
    while (rows.next()) {
        out.append(recordOf(rows));
    }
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
        found.bills.append(recordOf(rows));
        if (!amount.isEmpty()) found.total += rows.money(amount);
    }
    return found;
}

PayablesLedger::Found PayablesLedger::search(State state) const
{
    return read(kStateIs, {stateLetter(state)}, QStringLiteral("C2, ") + kCodeOrder,
                state == State::Open ? QStringLiteral("C5") : QStringLiteral("C14"));
}

PayablesLedger::Found PayablesLedger::search(State state, const QDate& from, const QDate& to) const
{
    const QString day = state == State::Open ? QStringLiteral("C2") : QStringLiteral("C11");
    return read(kStateIs + QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(day), {stateLetter(state), from, to},
                day + QStringLiteral(", ") + kCodeOrder, state == State::Open ? QStringLiteral("C5") : QStringLiteral("C14"));
}

QList<Record> PayablesLedger::newestFirst() const
{
    return read(QStringLiteral("1"), {}, QStringLiteral("CAST(CODIGO AS INTEGER) DESC, CODIGO DESC, rowid DESC"), QString()).bills;
}

bool PayablesLedger::isPaid(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(QStringLiteral("SELECT 1 FROM CADA WHERE CODIGO = ? AND ") + kStateIs, {code, QStringLiteral("B")}).isValid();
}

PayablesLedger::Settled PayablesLedger::settle(const QString& code, const QDate& paidOn, Money paid, bool cashDebit,
                                         const QDate& today) const
{
    UnitOfWork work(folder_, QStringList{kFile, cashbook::kCashFile});
    const Connection& db = work.db();
    const QString bills = work.table(kFile, kTable);
    cashbook::NewCashEntry debit;
    {
        Rows bill = db.query(QStringLiteral("SELECT TP, C3, C6 FROM %1 WHERE CODIGO = ? LIMIT 1").arg(bills), {code});
        if (!bill.next()) return Settled::NotFound;
        if (bill.text(QStringLiteral("TP")).left(1).toUpper() == QLatin1String("B")) return Settled::AlreadyPaid;
        debit.document = bill.text(QStringLiteral("C3"));
        debit.description = bill.text(QStringLiteral("C6"));
    }
    debit.date = today;
    debit.kind = cashbook::kDebit;
    debit.form = code;
    debit.amount = QVariant::fromValue(paid);
    db.exec(QStringLiteral("UPDATE %1 SET TP = 'B', C11 = ?, C12 = 0, C13 = 0, C14 = ? WHERE CODIGO = ?").arg(bills),
            {paidOn, QVariant::fromValue(paid), code});
    if (cashDebit) cashbook::CashBook::add(work, debit);
    work.commit();
    return Settled::Done;
}

}  // namespace kv::payables
