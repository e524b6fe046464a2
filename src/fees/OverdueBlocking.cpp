#include "fees/OverdueBlocking.h"

#include "access/AccessList.h"
#include "fees/ReceivablesLedger.h"
#include "data/Database.h"
#include "data/FileVersion.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"

#include <algorithm>

namespace kv {

namespace {

// columns: what the start-up blocking reads of the receivables. The names
// owing come once each from the ledger's index of open entries by name; the
// due day is compared as stored text ("+"): the date column's numeric
// affinity would otherwise try every entry's day as a number.
const QString kLedgerTable = QStringLiteral("CADA");
const QStringList kBlockingColumns{QStringLiteral("A1"), QStringLiteral("A4"), QStringLiteral("NOME"), QStringLiteral("A5")};
const QString kOwingNames =
    QStringLiteral("SELECT DISTINCT NOME AS nome FROM f1.CADA WHERE A4 = 'A' AND +A1 BETWEEN ? AND ?");
// end columns

}  // namespace

QDate blockingPeriodStart()
{
    return QDate(2000, 1, 1);
}

QList<OverdueEntry> selectOverdueMembers(const DataFolder& folder, const QDate& first, const QDate& cutoff)
{
    QList<OverdueEntry> entries;
    for (ReceivablesLedger::Entry& r : ReceivablesLedger(folder).openDueBetweenForBlocking(first, cutoff))
        entries.append({r.controlNumber, std::move(r.code), r.due, std::move(r.memberName), r.amount});
    return entries;
}

QList<bool> blockOverdueMembers(const UnitOfWork& work, const QStringList& names)
{
    return members::blockFirstOfEachName(work, names);
}

QList<bool> blockOverdueMembers(const DataFolder& folder, const QStringList& names)
{
    try {
        UnitOfWork work(folder, QStringList{members::kMembersFile});
        const QList<bool> found = blockOverdueMembers(work, names);
        work.commit();
        return found;
    } catch (const DbError&) {
        return QList<bool>(names.size(), false);
    }
}

QList<bool> confirmBlocking(const DataFolder& folder, const QStringList& names, bool rebuildAccessList,
                            const Progress& progress, QList<access::LeftOut>* leftOut)
{
    QStringList files{members::kMembersFile};
    if (rebuildAccessList) files << access::accessListFile();
    // In hundredths: the members blocked, the list rebuilt (most of the rows), the commit.
    tell(progress, 0, 100);
    UnitOfWork work(folder, files);
    const QList<bool> found = blockOverdueMembers(work, names);
    tell(progress, 30, 100);
    if (rebuildAccessList) {
        QList<access::LeftOut> out = access::rebuildAccessList(
            work, [&](qint64 done, qint64 total) { tell(progress, 30 + done * 60 / std::max<qint64>(total, 1), 100); });
        if (leftOut) *leftOut = std::move(out);
    }
    tell(progress, 90, 100);
    work.commit();
    tell(progress, 100, 100);
    return found;
}

bool blockingFilesOfAnotherVersion(const DataFolder& folder)
{
    return lacksColumn(folder, ReceivablesLedger::fileName(), kLedgerTable, kBlockingColumns)
           || members::memberFileLacksNameOrStatus(folder);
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
    // journal even on the days nothing changes. The pages read are few
    // beside the files' size, so the files are not mapped: a mapping costs a
    // fault per page touched, more than the reads it spares.
    try {
        Connection db = Connection::open(folder, members::kMembersFile, {}, FileReads::FewRows);
        // The member file's write lock is tried alone first: one held by
        // another program is then named itself, the receivables being only read.
        // A probe that writes nothing, so a bare begin and rollback rather
        // than a unit of work; the update below is one statement.
        db.begin();
        db.rollback();
        db.attach(folder, ReceivablesLedger::fileName(), QStringLiteral("f1"));
        members::blockFirstOfEachName(db, kOwingNames, {blockingPeriodStart(), cutoff});
    } catch (const DbError& e) {
        // Without the file there is nobody to block, or nothing owed.
        if (e.kind() == DataFailure::MissingFile) return;
        throw DbError(QStringLiteral("Os alunos com mensalidades em atraso não foram bloqueados.\n") + e.message());
    }
}

}  // namespace kv
