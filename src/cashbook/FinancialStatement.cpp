#include "cashbook/FinancialStatement.h"

#include "members/MemberStore.h"
#include "data/Database.h"
#include "data/FieldColumns.h"

#include <QHash>

namespace kv::cashbook {

namespace {

const QString kExpensesFile = QStringLiteral("DESPE.MDB");

// columns: a fixed expense's key, description and value (stored as typed) in
// despe, and the statements that list, add and delete them.
const ColumnOf<FixedExpense> kExpenseColumns[] = {
    {"id", [](const FixedExpense& e) { return QString::number(e.id); },
     [](FixedExpense& e, const QString& t) { e.id = t.toLongLong(); }},
    textColumn<&FixedExpense::description>("dd1"),
    {"dd2", [](const FixedExpense& e) { return e.value.format(); },
     [](FixedExpense& e, const QString& t) { e.value = Money::parse(t).value_or(Money()); }},
};
const QString kAllExpenses = QStringLiteral("SELECT id, dd1, dd2 FROM despe ORDER BY rowid");
const QString kAddExpense = QStringLiteral("INSERT INTO despe (dd1, dd2) VALUES (?, ?)");
const QString kRemoveExpense = QStringLiteral("DELETE FROM despe WHERE id = ?");
const QString kExpenseOfKey = QStringLiteral("SELECT id, dd1, dd2 FROM despe WHERE id = ?");
// end columns

}  // namespace

ExpectedIncome expectedIncome(const DataFolder& folder)
{
    const members::MemberStore store(folder);
    QHash<QString, QList<members::StoredEnrolment>> byCode;
    for (const auto& e : store.allEnrolments()) byCode[e.code].append(e);
    ExpectedIncome income;
    for (const members::Member& m : store.allByName()) {
        if (!m.isActive()) continue;
        for (const auto& e : byCode.value(m.code)) {
            income.lines.append({m.name, e.modality, e.value});
            income.total += e.value;
        }
    }
    return income;
}

namespace {

FixedExpense expenseOf(const Rows& rows)
{
    FixedExpense e;
    for (const auto& c : kExpenseColumns) c.read(e, rows.text(QString::fromLatin1(c.name)));
    return e;
}

}  // namespace

QList<FixedExpense> FixedExpenses::all() const
{
    QList<FixedExpense> out;
    Rows rows = Connection::open(folder_, kExpensesFile).query(kAllExpenses);
    while (rows.next()) out.append(expenseOf(rows));
    return out;
}

void FixedExpenses::add(const QString& description, const QString& value) const
{
    const QString stored = Money::parse(value) ? value : QStringLiteral("0,00");
    Connection::open(folder_, kExpensesFile).exec(kAddExpense, {description, stored});
}

SaveOutcome FixedExpenses::remove(const FixedExpense& listed) const
{
    UnitOfWork work(folder_, QStringList{kExpensesFile});
    {
        Rows rows = work.db().query(kExpenseOfKey, {listed.id});
        if (!rows.next()) return SaveOutcome::DeletedElsewhere;
        if (expenseOf(rows) != listed) return SaveOutcome::ChangedElsewhere;
    }
    work.db().exec(kRemoveExpense, {listed.id});
    work.commit();
    return SaveOutcome::Saved;
}

Money totalOf(const QList<FixedExpense>& expenses)
{
    Money total;
    for (const FixedExpense& e : expenses) total += e.value;
    return total;
}

QString statementTotal(const Money& total, bool anyRow)
{
    return anyRow ? total.format() : QStringLiteral("0");
}

}  // namespace kv::cashbook
