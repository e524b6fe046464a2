#include "cashbook/FinancialStatement.h"

#include "members/MemberStore.h"
#include "data/Database.h"

#include <QHash>

namespace kv::cashbook {

namespace {

const QString kExpensesFile = QStringLiteral("DESPE.MDB");

// columns: the fixed expenses (table despe): the key, the description and
// the value as typed.
const QString kAllExpenses = QStringLiteral("SELECT id, dd1, dd2 FROM despe ORDER BY rowid");
const QString kExpenseTable = QStringLiteral("despe");
const QString kDescription = QStringLiteral("dd1");
const QString kValue = QStringLiteral("dd2");
const QString kRemoveExpense = QStringLiteral("DELETE FROM despe WHERE id = ?");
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

QList<FixedExpense> FixedExpenses::all() const
{
    QList<FixedExpense> out;
    Rows rows = Connection::open(folder_, kExpensesFile).query(kAllExpenses);
    while (rows.next()) out.append({rows.value(0).toLongLong(), rows.text(1), Money::parse(rows.text(2)).value_or(Money())});
    return out;
}

void FixedExpenses::add(const QString& description, const QString& value) const
{
    const QString stored = Money::parse(value) ? value : QStringLiteral("0,00");
    Connection::open(folder_, kExpensesFile).insert(kExpenseTable, {{kDescription, description}, {kValue, stored}});
}

bool FixedExpenses::remove(qint64 id) const
{
    return Connection::open(folder_, kExpensesFile).exec(kRemoveExpense, {id}) > 0;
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
