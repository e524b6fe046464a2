#include "fees/ReceiptDesk.h"

#include "base/Dates.h"
#include "members/MemberStore.h"

namespace kv {

PayerFees payerFees(const DataFolder& folder, const QString& payer, const QString& heldCode)
{
    PayerFees out;
    const members::MemberStore store(folder);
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
    for (const auto& e : members::MemberStore(folder).enrolments(code))
        if (e.modality == modality) found = EnrolmentTerms{e.value.format(), e.dueDayText(), e.classCode};
    return found;
}

std::optional<QString> withSurcharge(const QString& base, const QString& percent)
{
    const std::optional<qint64> hundredths = parseHundredths(percent.trimmed());
    const std::optional<Money> amount = Money::parse(base.trimmed());
    if (!hundredths || *hundredths == 0) return std::nullopt;
    if (!amount) return Money::isTooLarge(base) ? std::optional<QString>(base.trimmed()) : std::nullopt;
    return amount->plusPercent(*hundredths).format();
}

std::optional<qint64> daysOverdue(const QString& due, const QDate& today)
{
    const std::optional<QDate> d = dates::parse(due);
    if (!d || *d >= today) return std::nullopt;
    return d->daysTo(today);
}

}  // namespace kv
