#pragma once
#include "common/ReceivablesLedger.h"
#include "data/KeyedPages.h"

#include <QStringList>

namespace kv {

// The listings of the receivables of the fee window's search tab.
enum class ListingKind {
    ByDate,    // paid in, or open and due in, the period
    ByMember,  // the same, of one member (its name exactly as stored)
    All,       // paid: every entry of the ledger; open: as ByDate
};

// Paid entries are those whose state is set and is not "A", selected by the
// payment date (an entry without one is never in a period) in payment-date
// order; open entries are selected by the due date in due-date order; every
// entry goes by name. Ties keep the order the entries were added in.
struct ReceivableSearch {
    ListingKind kind = ListingKind::ByDate;
    bool paid = true;
    QDate first;
    QDate last;
    QString member;
};

// A listing as its window reads it: the entries a page at a time, in the
// listing's order, each page from an index in that order.
class ReceivablePages {
public:
    ReceivablePages(const DataFolder& folder, const ReceivableSearch& search);
    // Up to count further entries; fewer once the listing has ended. Throws DbError.
    QList<ReceivablesLedger::Entry> next(int count);
    // How many entries the listing has, and up to count of them from the
    // position first on, as a scroll bar reaches them. Throw DbError.
    qint64 count() { return pages_.count(); }
    QList<ReceivablesLedger::Entry> at(qint64 first, int count);
    // The count worked out aside (receivablesTotal's), told before the
    // reads by position reach for the end.
    void counted(qint64 rows) { pages_.setCount(rows); }

private:
    KeyedPages pages_;
};

// What a listing sums, by one statement over the same entries.
struct ReceivableTotal {
    qint64 entries = 0;
    Money total;
    // The total label: "0" when nothing is listed, else "###,##0.00".
    QString shown() const { return entries == 0 ? QStringLiteral("0") : total.format(); }
};
ReceivableTotal receivablesTotal(const DataFolder& folder, const ReceivableSearch& search);

// The nine cells of a listed entry: name, purpose, (class), reference,
// amount "###,###.00", due date, code, the marker "C" and the payment date.
QStringList receivableCells(const ReceivablesLedger::Entry& entry);

}  // namespace kv
