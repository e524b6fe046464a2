#pragma once
#include "common/ReceivablesLedger.h"

#include <QStringList>
#include <optional>

namespace kv {

// What the receipt window shows of a payer: the identity document and code
// of the first member of that name (nothing when none), the modalities of the
// enrolments of the member code, and the payer's open entries.
struct PayerFees {
    std::optional<QString> document;  // m12
    std::optional<QString> code;      // m1
    QStringList modalities;
    QList<ReceivablesLedger::Entry> open;
};
// The code is the member found, else the code the window already holds.
PayerFees payerFees(const DataFolder& folder, const QString& payer, const QString& heldCode);

// The enrolment of the member code in the modality (both compared exactly;
// the last such enrolment counts): its value, due day and class.
struct EnrolmentTerms {
    Money value;
    int dueDay = 0;  // 1 … 31; 0 for none
    QString classCode;
};
std::optional<EnrolmentTerms> enrolmentTerms(const DataFolder& folder, const QString& code, const QString& modality);

// The amount with the surcharge percentage (in hundredths: 1,5% is 150);
// nothing for a percentage of zero. A base beyond the limit of an amount is
// given as it is, and a result beyond it is given whole, never cut down, so
// that the save refuses it with the limit.
std::optional<Money> withSurcharge(Money base, qint64 percentHundredths);

// Days from the due date to today; nothing unless the entry is overdue (a
// null due date never is).
std::optional<qint64> daysOverdue(const QDate& due, const QDate& today);

}  // namespace kv
