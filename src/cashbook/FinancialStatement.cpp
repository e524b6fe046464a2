/*
 * Works out the two sides of a monthly forecast: the income expected from active enrolments and
 * the fixed expenses kept in DESPE.MDB. Income lines are streamed from the member reader through a
 * callback, and expectedIncome simply collects that stream into a list. Expenses go through one
 * record table, and a deletion first compares the stored row with the one the user saw.
 */
#include "cashbook/FinancialStatement.h"

#include "common/EnrolmentValue.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "members/MemberReads.h"

namespace kv::cashbook {

namespace {

// columns: a fixed expense of despe; its value is kept as typed.
const FieldColumn<FixedExpense> kExpenseColumns[] = {
    {"id", &FixedExpense::id, Kept::ByFile},
    {"dd1", &FixedExpense::description},
    {"dd2", &FixedExpense::value, Kept::AsShown},
};
const RecordTable<FixedExpense> kExpenses("DESPE.MDB", "despe", kExpenseColumns, {&FixedExpense::id});
// end columns

}  // namespace

ExpectedIncome expectedIncome(const DataFolder& folder)
{
    ExpectedIncome income;
    income.total = eachExpectedIncomeLine(folder, [&](const IncomeLine& line) { income.lines.append(line); });
    return income;
}

Money eachExpectedIncomeLine(const DataFolder& folder, const std::function<void(const IncomeLine&)>& each)
{
    const members::ActiveEnrolmentSum sum = members::readActiveEnrolments(folder, [&](const members::ActiveEnrolment& e) {
        // A refusal can come after earlier lines have already reached each, so a caller that shows
        // them as they arrive must discard them on failure.
        const std::optional<Money> value = enrolmentValue(e.valueText);
        // Read as zero, it would make the expected income look agreed.
        if (!value)
            throw DbError(enrolmentValueRefusal(e.code, e.member, e.modality, e.valueText) + QStringLiteral(" Corrija a matrícula."));
        each({e.member, e.modality, *value});
    });
    return sum.total;
}

QList<FixedExpense> FixedExpenses::all() const
{
    return kExpenses.all(Connection::open(folder_, kExpenses.file()));
}

void FixedExpenses::add(const QString& description, const QString& value) const
{
    const QString stored = Money::parse(value) ? value : QStringLiteral("0,00");
    // The value goes as typed, not as the amount would be written.
    kExpenses.insertRow(Connection::open(folder_, kExpenses.file()),
                        {{kExpenses.column(&FixedExpense::description), description},
                         {kExpenses.column(&FixedExpense::value), stored}});
}

SaveOutcome FixedExpenses::remove(const FixedExpense& listed) const
{
    UnitOfWork work(folder_, QStringList{kExpenses.file()});
    // Find, compare and delete share one unit of work. The early returns leave it uncommitted,
    // with nothing written by then.
    const std::optional<FixedExpense> stored = kExpenses.find(work.db(), {listed.id});
    if (!stored) return SaveOutcome::DeletedElsewhere;
    if (*stored != listed) return SaveOutcome::ChangedElsewhere;
    (void)kExpenses.remove(work.db(), {listed.id});
    work.commit();
    return SaveOutcome::Saved;
}

Money totalOf(const QList<FixedExpense>& expenses)
{
    Money total;
    for (const FixedExpense& e : expenses) total += e.value;
    return total;
}

// anyRow keeps an empty list, shown as "0", apart from rows that add up to zero, which are shown
// as a formatted amount.
QString statementTotal(const Money& total, bool anyRow)
{
    return anyRow ? total.format() : QStringLiteral("0");
}

}  // namespace kv::cashbook
