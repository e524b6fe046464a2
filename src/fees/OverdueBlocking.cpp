#include "fees/OverdueBlocking.h"

#include "fees/AccessList.h"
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
        entries.append({r.controle, r.codigo, r.due, r.nome, r.amount});
    return entries;
}

QList<bool> BloqueiaInadimplentes(const UnitOfWork& work, const QStringList& names)
{
    const QString alu = work.table(QStringLiteral("ALU.Mdb"), QStringLiteral("alu"));
    QList<bool> found;
    for (const QString& name : names) {
        Rows rows = work.db().query(
            QStringLiteral("SELECT rowid AS rid, m13 FROM %1 WHERE m2 = ? ORDER BY rowid LIMIT 1").arg(alu), {name});
        if (!rows.next()) {
            found.append(false);
            continue;
        }
        found.append(true);
        // A status without value is left without value.
        if (rows.isNull(QStringLiteral("m13")) || rows.text(QStringLiteral("m13")) == QLatin1String("DESISTENTE"))
            continue;
        work.db().exec(QStringLiteral("UPDATE %1 SET m13 = 'BLOQUEADO' WHERE rowid = ?").arg(alu),
                       {rows.value(QStringLiteral("rid"))});
    }
    return found;
}

QList<bool> BloqueiaInadimplentes(const DataFolder& folder, const QStringList& names)
{
    try {
        UnitOfWork work(folder, QStringList{QStringLiteral("ALU.Mdb")});
        const QList<bool> found = BloqueiaInadimplentes(work, names);
        work.commit();
        return found;
    } catch (const DbError&) {
        return QList<bool>(names.size(), false);
    }
}

void confirmBlocking(const DataFolder& folder, const QStringList& names, bool rebuildAccessList,
                     const std::function<void(int, bool)>& seen)
{
    QStringList files{QStringLiteral("ALU.Mdb")};
    if (rebuildAccessList) files << accessListFile();
    UnitOfWork work(folder, files);
    for (int i = 0; i < names.size(); ++i) {
        const bool found = BloqueiaInadimplentes(work, {names[i]}).first();
        if (seen) seen(i, found);
    }
    if (rebuildAccessList) AtualizaListaAcesso(work);
    work.commit();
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
    // One statement over both files: the first member of each name that owes
    // an entry due in the period, unless that member gave up or has no status.
    // A look-up per entry took most of a second on a large ledger; a member
    // blocked on an earlier day is not written again.
    try {
        UnitOfWork work(folder, QStringList{QStringLiteral("ALU.Mdb"), QStringLiteral("CAIXA1.Mdb")});
        const QString alu = work.table(QStringLiteral("ALU.Mdb"), QStringLiteral("alu"));
        const QString cada = work.table(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("CADA"));
        work.db().exec(QStringLiteral("UPDATE %1 SET m13 = 'BLOQUEADO' WHERE rowid IN ("
                                      "SELECT (SELECT min(a.rowid) FROM %1 a WHERE a.m2 = c.NOME) FROM %2 c "
                                      "WHERE c.A1 BETWEEN ? AND ? AND c.A4 = 'A') "
                                      "AND m13 IS NOT NULL AND %3 NOT IN ('DESISTENTE', 'BLOQUEADO')")
                           .arg(alu, cada, caseExact(QStringLiteral("m13"))),
                       {blockingPeriodStart(), cutoff});
        work.commit();
    } catch (const DbError&) {
        // No receivables or members to read: nobody is blocked, as before.
    }
}

}  // namespace kv
