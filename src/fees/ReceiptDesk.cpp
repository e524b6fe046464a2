/*
 * Answers the receipt window's questions about a payer from the member file and the receivables,
 * and holds its rules for surcharge and lateness.
 */
#include "fees/ReceiptDesk.h"

#include "members/MemberStore.h"

namespace kv {

PayerFees payerFees(const DataFolder& folder, const QString& payer, const QString& heldCode)
{
    PayerFees out;
    const members::MemberStore store(folder);
    // The held code serves only when no member has the payer's name.
    QString code = heldCode;
    if (const auto member = store.findByName(payer)) {
        out.document = member->rg;
        out.code = member->code;
        code = member->code;
    }
    if (!code.isEmpty())
        for (const auto& e : store.enrolments(code)) out.modalities << e.modality;
    out.open = ReceivablesLedger(folder).rowsOf(payer, true);
    return out;
}

std::optional<EnrolmentTerms> enrolmentTerms(const DataFolder& folder, const QString& code, const QString& modality)
{
    if (code.isEmpty()) return std::nullopt;
    std::optional<EnrolmentTerms> found;
    // The loop runs on after a match, so a later enrolment in the same modality replaces an
    // earlier one.
    for (const auto& e : members::MemberStore(folder).enrolments(code))
        if (e.modality == modality) found = EnrolmentTerms{e.value, e.dueDay, e.classCode};
    return found;
}

std::optional<Money> withSurcharge(Money base, qint64 percentHundredths)
{
    if (percentHundredths == 0) return std::nullopt;
    if (!base.withinLimit()) return base;
    // For example, 200,00 with 150 hundredths (1,5%) gives 203,00.
    return base.plusPercent(percentHundredths);
}

std::optional<qint64> daysOverdue(const QDate& due, const QDate& today)
{
    // An entry due today is not overdue; one due yesterday gives 1.
    if (!due.isValid() || due >= today) return std::nullopt;
    return due.daysTo(today);
}

}  // namespace kv
