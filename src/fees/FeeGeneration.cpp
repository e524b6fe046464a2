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

namespace {

// The lines sorted into the lists, each billed one checked and its fee made.
struct Billing {
    GenerationResult result;
    QList<ReceivablesLedger::Fee> fees;
};

Billing billingOf(QList<EnrolmentLine> lines, int month, int year, QHash<int, std::optional<DueDate>>& dueOn)
{
    Billing out;
    const QString monthName = monthNames().at(month - 1);
    // Tens of thousands of lines: each is moved to its list, never copied.
    out.fees.reserve(lines.size());
    out.result.billed.reserve(lines.size());
    for (EnrolmentLine& l : lines) {
        if (l.status != MemberStatus::Active) {
            out.result.inactive.append(std::move(l));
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
        out.result.total += *l.value;
        out.fees.append({due->date, due->key, monthName, *l.value, l.modality, l.name});
        out.result.billed.append(std::move(l));
    }
    return out;
}

// One write: the fees are all stored or none. The ledger is not mapped: the
// pages a month's fees touch in its indexes would all stay in the program's
// memory as long as the file is open. A stop asked meanwhile throws out of
// the write, which rolls it back.
QStringList store(const DataFolder& folder, const QList<ReceivablesLedger::Fee>& fees, const Progress& progress,
                  const StopSwitch* stop)
{
    stopIfAsked(stop);
    UnitOfWork work(folder, QStringList{ReceivablesLedger::fileName()}, FileReads::FewRows);
    QStringList added = ReceivablesLedger(work).addFees(fees, [&](qint64 done, qint64 total) {
        stopIfAsked(stop);
        tell(progress, done, total);
    });
    stopIfAsked(stop);
    work.commit();
    return added;
}

}  // namespace

GenerationResult FeeGeneration::generate(int month, int year, const Progress& progress, const StopSwitch* stop,
                                         const FirstScreen* first) const
{
    if (!isYear(year)) throw GenerationRefused(yearRefusal());
    // A month's due dates come from a few dozen due days.
    QHash<int, std::optional<DueDate>> dueOn;
    QStringList addedFirst;
    if (first && first->lines > 0) {
        QList<EnrolmentLine> lines =
            members::enrolmentLines(folder_, members::EnrolmentOrder::ByMemberName, stop, first->lines);
        const bool wholeGym = lines.size() < first->lines;
        Billing screen = billingOf(std::move(lines), month, year, dueOn);
        screen.result.added = store(folder_, screen.fees, {}, stop);
        if (first->written) first->written(screen.result.billed, screen.result.added.size());
        // A gym whose enrolments fit in the first screen is generated.
        if (wholeGym) return std::move(screen.result);
        addedFirst = std::move(screen.result.added);
    }
    Billing all = billingOf(members::enrolmentLines(folder_, members::EnrolmentOrder::ByMemberName, stop), month, year, dueOn);
    // The first screen's fees stand in the ledger now: the write passes over them.
    all.result.added = addedFirst + store(folder_, all.fees, progress, stop);
    return std::move(all.result);
}

}  // namespace kv
