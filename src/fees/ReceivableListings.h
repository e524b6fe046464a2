#pragma once
#include "fees/ReceivablesLedger.h"

#include <QStringList>

namespace kv {

// The listings of the receivables of the fee window's search tab.
enum class ListingKind {
    ByDate,    // paid in, or open and due in, the period
    ByMember,  // the same, of one member (its name exactly as stored)
    All,       // paid: every entry of the ledger; open: as ByDate
};

struct ReceivableListing {
    QList<ReceivablesLedger::Entry> entries;
    Money total;
    // The total label: "0" when nothing is listed, else "###,##0.00".
    QString totalShown() const { return entries.isEmpty() ? QStringLiteral("0") : total.format(); }
};

// Paid entries are those whose state is set and is not "A", selected by the
// payment date (an entry without one is never in a period) in payment-date
// order; open entries are selected by the due date in due-date order.
ReceivableListing listReceivables(const DataFolder& folder, ListingKind kind, bool paid, const QDate& first,
                                  const QDate& last, const QString& member = {});

// The nine cells of a listed entry: name, purpose, (class), reference,
// amount "###,###.00", due date, code, the marker "C" and the payment date.
QStringList receivableCells(const ReceivablesLedger::Entry& entry);

}  // namespace kv
