/*
 * Turns one search of the receivables ledger into a condition, its parameters and its sort keys,
 * then runs it two ways: in pages read into entries, or as a single query that counts and sums.
 * Both ways go through selectionOf, so a total covers the same selection as the pages listed
 * beside it.
 */
#include "fees/ReceivableListings.h"

#include "base/Dates.h"

namespace kv {

namespace {

const QString kTable = QStringLiteral("CADA");

// The entries of a search and their order. A member is matched as stored,
// letter case counting: the name index finds the few rows, the exact
// comparison keeps those written alike; an empty name is also a missing one.
struct Selection {
    // Without the word WHERE; empty selects the whole table, and receivablesTotal then leaves the
    // clause out.
    QString where;
    QVariantList params;
    QList<KeyedPages::Key> keys;
};

Selection selectionOf(const ReceivableSearch& s)
{
    Selection out;
    QStringList where;
    const bool byMember = s.kind == ListingKind::ByMember;
    // The one case with no condition at all. An open search of kind All falls through to the
    // due-date branch below.
    if (s.paid && s.kind == ListingKind::All) {
        out.keys = {{QStringLiteral("NOME")}, {QStringLiteral("CONTROLE")}};
        return out;
    }
    if (s.paid) {
        where << QStringLiteral("A4 <> ?") << QStringLiteral("A4 <> ''") << QStringLiteral("DP BETWEEN ? AND ?");
        // Parameters bind by position: state, first day, last day, and then the name, whose
        // conditions are added last. An entry with a null A4 fails both the paid and the open
        // comparison, so a search by period never lists it.
        out.params << ReceivablesLedger::open() << s.first << s.last;
        out.keys = {{QStringLiteral("DP")}, {QStringLiteral("CONTROLE")}};
    } else {
        where << QStringLiteral("A4 = ?") << QStringLiteral("A1 BETWEEN ? AND ?");
        out.params << ReceivablesLedger::open() << s.first << s.last;
        out.keys = {{QStringLiteral("A1")}, {QStringLiteral("CONTROLE")}};
    }
    if (byMember) {
        if (s.member.isEmpty()) {
            where << QStringLiteral("(NOME IS NULL OR NOME = '')");
        } else {
            where << QStringLiteral("NOME = ?") << caseExact(QStringLiteral("NOME")) + QStringLiteral(" = ?");
            // Bound twice, once for the plain comparison and once for the case-exact one.
            out.params << s.member << s.member;
        }
    }
    out.where = where.join(QStringLiteral(" AND "));
    return out;
}

}  // namespace

ReceivablePages::ReceivablePages(const DataFolder& folder, const ReceivableSearch& search)
    : pages_(folder, [&] {
          const Selection s = selectionOf(search);
          return KeyedPages::Listing{ReceivablesLedger::fileName(), kTable, QStringLiteral("*"), s.where, s.params, s.keys, {}};
      }())
{
}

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

ReceivableTotal receivablesTotal(const DataFolder& folder, const ReceivableSearch& search)
{
    const Selection s = selectionOf(search);
    const Connection db = Connection::open(folder, ReceivablesLedger::fileName(), {}, FileReads::FewRows);
    QString sql = QStringLiteral("SELECT count(*), kv_money_sum(A5) FROM %1").arg(kTable);
    if (!s.where.isEmpty()) sql += QStringLiteral(" WHERE ") + s.where;
    Rows rows = db.query(sql, s.params);
    ReceivableTotal out;
    // An aggregate query gives one row even when no entry matches.
    if (rows.next()) {
        out.entries = rows.value(0).toLongLong();
        out.total = Money::fromCents(rows.value(1).toLongLong());
    }
    return out;
}

QStringList receivableCells(const ReceivablesLedger::Entry& e)
{
    // The third cell stays empty to hold its place, and an entry without an amount shows a blank,
    // not a zero.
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
