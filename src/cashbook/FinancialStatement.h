#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/SavedRecord.h"

#include <QList>
#include <QString>

namespace kv::cashbook {

// One enrolment of an active member: the expected monthly income it brings.
struct IncomeLine {
    QString member;
    QString modality;
    Money value;
};

struct ExpectedIncome {
    QList<IncomeLine> lines;
    Money total;  // summed by the file, over the lines listed
};

// Every enrolment of every member whose status is exactly "ATIVO", in
// member-name order (a member's enrolments in stored order), at its full
// monthly value whatever the plan. A value that is no amount is refused
// (DbError naming the enrolment), never counted as zero. Reads the members
// and enrolments only, tens of thousands of rows at a large gym: run it off
// the window's thread. Throws DbError.
ExpectedIncome expectedIncome(const DataFolder& folder);
// The same, each line handed to each as it is read; answers the total.
Money eachExpectedIncomeLine(const DataFolder& folder, const std::function<void(const IncomeLine&)>& each);

// A fixed monthly expense of "DESPE.MDB".
struct FixedExpense {
    qint64 id = 0;        // the row's own key
    QString description;  // dd1
    Money value;          // dd2, read in any form; no amount counts 0

    bool operator==(const FixedExpense&) const = default;
};

// The register of fixed expenses. Throws DbError.
class FixedExpenses {
public:
    explicit FixedExpenses(DataFolder folder) : folder_(std::move(folder)) {}

    // In the order the file keeps them.
    QList<FixedExpense> all() const;
    // Stores the value as typed; a value that is no amount as "0,00".
    void add(const QString& description, const QString& value) const;
    // Deletes the expense as listed, only while its row still holds it (a
    // key given to another expense since leaves that one).
    [[nodiscard]] SaveOutcome remove(const FixedExpense& listed) const;

private:
    DataFolder folder_;
};

Money totalOf(const QList<FixedExpense>& expenses);

// A statement total as shown: "0" before anything is counted, otherwise
// "###,##0.00".
QString statementTotal(const Money& total, bool anyRow);

}  // namespace kv::cashbook
