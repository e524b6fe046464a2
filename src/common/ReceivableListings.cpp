/*
 * Turns the rows of a receivables listing into ledger entries, the next batch or a stretch from a
 * position, and an entry into the cells its window shows.
 */
#include "common/ReceivableListings.h"

#include "base/Dates.h"

namespace kv {

// A listing's selection and its total are the ledger's statements: they lie with them.

QList<ReceivablesLedger::Entry> ReceivablePages::next(int count)
{
    QList<ReceivablesLedger::Entry> out;
    pages_.next(count, [&](const Rows& rows) { out.append(ReceivablesLedger::entryOf(rows)); });
    return out;
}

QList<ReceivablesLedger::Entry> ReceivablePages::at(qint64 first, int count)
{
    return pages_.rowsAt<ReceivablesLedger::Entry>(first, count, [](const Rows& rows) { return ReceivablesLedger::entryOf(rows); });
}

QStringList receivableCells(const ReceivablesLedger::Entry& e)
{
    // An entry without an amount gives an empty cell, so the cells after it keep their places.
    return {e.memberName,
            e.purpose,
            QString(),
            e.reference,
            e.amount ? e.amount->formatList() : QString(),
            dates::show(e.due),
            e.code,
            QStringLiteral("C"),
            dates::show(e.paidOn)};
}

}  // namespace kv
