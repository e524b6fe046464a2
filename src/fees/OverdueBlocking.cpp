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
        entries.append({r.controlNumber, r.code, r.due, r.memberName, r.amount});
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
    // One statement, so one commit of the member file alone: a transaction
    // that also held the ledger would commit both files through a shared
    // journal even on the days nothing changes. The names owing come once
    // each from the ledger's index of open entries by name; the status of the
    // first member of each name comes from the member index by name and
    // status, so members already blocked cost no row read and no write. The
    // due day is compared as stored text ("+"): the date column's numeric
    // affinity would otherwise try every entry's day as a number. The pages
    // read are few beside the files' size, so the files are not mapped: a
    // mapping costs a fault per page touched, more than the reads it spares.
    try {
        Connection db = Connection::open(folder, QStringLiteral("ALU.Mdb"), {}, FileReads::FewRows);
        db.attach(folder, QStringLiteral("CAIXA1.Mdb"), QStringLiteral("f1"));
        db.exec(QStringLiteral("UPDATE main.alu SET m13 = 'BLOQUEADO' WHERE rowid IN ("
                               "SELECT a.rowid FROM (SELECT DISTINCT NOME AS nome FROM f1.CADA "
                               "WHERE A4 = 'A' AND +A1 BETWEEN ? AND ?) o "
                               "JOIN main.alu a ON a.m2 = o.nome "
                               "WHERE a.m13 IS NOT NULL AND %1 NOT IN ('DESISTENTE', 'BLOQUEADO') "
                               "AND NOT EXISTS (SELECT 1 FROM main.alu b WHERE b.m2 = a.m2 AND b.rowid < a.rowid))")
                    .arg(caseExact(QStringLiteral("a.m13"))),
                {blockingPeriodStart(), cutoff});
    } catch (const DbError&) {
        // No receivables or members to read: nobody is blocked, as before.
    }
}

}  // namespace kv
