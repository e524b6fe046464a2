#include "fees/ReceivableListings.h"

#include "base/Dates.h"

namespace kv {

ReceivableListing listReceivables(const DataFolder& folder, ListingKind kind, bool paid, const QDate& first,
                                  const QDate& last, const QString& member)
{
    const ReceivablesLedger ledger(folder);
    ReceivableListing out;
    const auto take = [&](const ReceivablesLedger::Entry& e) {
        out.entries.append(e);
        if (e.amount) out.total += *e.amount;
    };
    const auto inPeriod = [&](const QDate& d) { return d.isValid() && d >= first && d <= last; };
    if (paid && kind == ListingKind::All) {
        for (const auto& e : ledger.allRows()) take(e);
    } else if (paid) {
        for (const auto& e : ledger.paidRows()) {
            if (e.state.isEmpty()) continue;
            if (kind == ListingKind::ByMember && e.nome != member) continue;
            if (inPeriod(e.paidOn)) take(e);
        }
    } else {
        for (const auto& e : ledger.openDueBetween(first, last)) {
            if (kind == ListingKind::ByMember && e.nome != member) continue;
            take(e);
        }
    }
    return out;
}

QStringList receivableCells(const ReceivablesLedger::Entry& e)
{
    return {e.nome,
            e.purpose,
            QString(),
            e.reference,
            e.amount ? e.amount->formatList() : QString(),
            dates::show(e.due),
            e.codigo,
            QStringLiteral("C"),
            dates::show(e.paidOn)};
}

}  // namespace kv
