#include "fees/OverdueBlocking.h"

#include "fees/ReceivablesLedger.h"
#include "platform/Database.h"

namespace kv {

QDate blockingPeriodStart()
{
    return QDate(2000, 1, 1);
}

QList<OverdueEntry> SelecionaInadimplentes(const DataFolder& folder, const QDate& first, const QDate& cutoff)
{
    QList<OverdueEntry> entries;
    const auto rows = ReceivablesLedger(folder).openDueBetween(first, cutoff, ReceivablesLedger::Order::ByName);
    for (const ReceivablesLedger::Entry& r : rows)
        entries.append({r.controle, r.codigo, r.due, r.nome, r.amount.value_or(Money())});
    return entries;
}

QList<bool> BloqueiaInadimplentes(const DataFolder& folder, const QStringList& names)
{
    QList<bool> found;
    try {
        UnitOfWork work(folder, QStringList{QStringLiteral("ALU.Mdb")});
        for (const QString& name : names) {
            Rows rows = work.db().query(
                QStringLiteral("SELECT rowid AS rid, m13 FROM alu WHERE m2 = ? ORDER BY rowid LIMIT 1"), {name});
            if (!rows.next()) {
                found.append(false);
                continue;
            }
            found.append(true);
            // A status without value is left without value.
            if (rows.isNull(QStringLiteral("m13")) || rows.text(QStringLiteral("m13")) == QLatin1String("DESISTENTE"))
                continue;
            work.db().exec(QStringLiteral("UPDATE alu SET m13 = 'BLOQUEADO' WHERE rowid = ?"),
                           {rows.value(QStringLiteral("rid"))});
        }
        work.commit();
    } catch (const DbError&) {
        return QList<bool>(names.size(), false);
    }
    return found;
}

int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
    qint64 n = 0;
    while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') && n < 1000000)
        n = n * 10 + (t[i++].unicode() - '0');
    return int(negative ? -n : n);
}

void runStartupBlocking(const DataFolder& folder, const QDate& today, const QString& tolerance)
{
    if (tolerance.isEmpty()) return;
    const QDate cutoff = today.addDays(-leadingNumber(tolerance));
    QStringList names;
    try {
        for (const OverdueEntry& e : SelecionaInadimplentes(folder, blockingPeriodStart(), cutoff)) names << e.nome;
    } catch (const DbError&) {
        return;  // no receivables to read: nobody to block
    }
    BloqueiaInadimplentes(folder, names);
}

}  // namespace kv
