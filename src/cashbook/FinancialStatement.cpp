#include "cashbook/FinancialStatement.h"

#include "common/EnrolmentValue.h"
#include "data/Database.h"
#include "data/FieldColumns.h"
#include "members/MemberReads.h"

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
    ExpectedIncome income;
    const members::ActiveEnrolmentSum sum = members::readActiveEnrolments(folder, [&](const members::ActiveEnrolment& e) {
        const std::optional<Money> value = enrolmentValue(e.valueText);
        // Read as zero, it would make the expected income look agreed.
        if (!value)
            throw DbError(enrolmentValueRefusal(e.code, e.member, e.modality, e.valueText) + QStringLiteral(" Corrija a matrícula."));
        income.lines.append({e.member, e.modality, *value});
    });
    income.total = sum.total;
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
