#include "fees/FeeGeneration.h"

#include "common/EnrolmentValue.h"
#include "common/ReceivablesLedger.h"
#include "data/Database.h"

#include <QHash>

namespace kv {

const QStringList& monthNames()
{
    static const QStringList names{
        QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),    QStringLiteral("ABRIL"),
        QStringLiteral("MAIO"),    QStringLiteral("JUNHO"),     QStringLiteral("JULHO"),    QStringLiteral("AGOSTO"),
        QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),  QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")};
    return names;
}

namespace {

bool isYear(int year)
{
    return year >= 1 && year <= 9999;
}

}  // namespace

QString FeeGeneration::yearRefusal()
{
    return QStringLiteral("Digite o ano com quatro algarismos (por exemplo, 2026).");
}

std::optional<int> FeeGeneration::yearOf(const QString& typed)
{
    if (typed.size() != 4) return std::nullopt;
    for (const QChar c : typed)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int year = typed.toInt();
    if (!isYear(year)) return std::nullopt;
    return year;
}

QList<EnrolmentLine> FeeGeneration::activeEnrolments() const
{
    QList<EnrolmentLine> out;
    for (const EnrolmentLine& l : members::enrolmentLines(folder_, members::EnrolmentOrder::ByMemberCode))
        if (l.status == MemberStatus::Active) out.append(l);
    return out;
}

GenerationResult FeeGeneration::generate(int month, int year, const Progress& progress, const StopSwitch* stop) const
{
    if (!isYear(year)) throw GenerationRefused(yearRefusal());
    GenerationResult result;
    QList<ReceivablesLedger::Fee> fees;
    const QString monthName = monthNames().at(month - 1);
    // A month's due dates come from a few dozen due days.
    QHash<int, std::optional<DueDate>> dueOn;
    QList<EnrolmentLine> lines = members::enrolmentLines(folder_, members::EnrolmentOrder::ByMemberName, stop);
    // Tens of thousands of lines: each is moved to its list, never copied.
    fees.reserve(lines.size());
    result.billed.reserve(lines.size());
    for (EnrolmentLine& l : lines) {
        if (l.status != MemberStatus::Active) {
            result.inactive.append(std::move(l));
            continue;
        }
        if (!l.billed[month - 1]) continue;
        if (!l.value)
            throw GenerationRefused(enrolmentValueRefusal(l.code, l.name, l.modality, l.valueText)
                                    + QStringLiteral(" Corrija a matrícula antes de gerar as mensalidades."));
        auto known = dueOn.constFind(l.dueDay);
        if (known == dueOn.cend()) known = dueOn.insert(l.dueDay, dueDateFor(l.dueDay, month, year));
        const std::optional<DueDate>& due = *known;
        if (!due)
            throw GenerationRefused(QStringLiteral("O dia de vencimento %1 (\"%2\") não é um dia válido. "
                                                   "Corrija a matrícula antes de gerar as mensalidades.")
                                        .arg(enrolmentKnownAs(l.code, l.name, l.modality), l.dueDayText));
        result.total += *l.value;
        fees.append({due->date, due->key, monthName, *l.value, l.modality, l.name});
        result.billed.append(std::move(l));
    }

    // One write: the month's fees are all stored or none. The ledger is not
    // mapped: the pages a month's fees touch in its indexes would all stay in
    // the program's memory as long as the file is open.
    // A stop asked meanwhile throws out of the write, which rolls it back.
    stopIfAsked(stop);
    UnitOfWork work(folder_, QStringList{ReceivablesLedger::fileName()}, FileReads::FewRows);
    result.added = ReceivablesLedger(work).addFees(fees, [&](qint64 done, qint64 total) {
        stopIfAsked(stop);
        tell(progress, done, total);
    });
    stopIfAsked(stop);
    work.commit();
    return result;
}

}  // namespace kv
