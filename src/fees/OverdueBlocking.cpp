#include "fees/OverdueBlocking.h"

#include "access/AccessList.h"
#include "common/ReceivablesLedger.h"
#include "data/Database.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"

#include <algorithm>

namespace kv {

QDate blockingPeriodStart()
{
    return QDate(2000, 1, 1);
}

QList<OverdueEntry> selectOverdueMembers(const DataFolder& folder, const QDate& first, const QDate& cutoff)
{
    return ReceivablesLedger(folder).openDueBetweenForBlocking(first, cutoff);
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
    return ReceivablesLedger::lacksBlockingColumns(folder) || members::memberFileLacksNameOrStatus(folder);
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
    // The pages read are few beside the files' size, so the files are not
    // mapped: a mapping costs a fault per page touched, more than the reads it
    // spares. The member file's write lock is taken first, so that one held by
    // another program is named itself; the receivables are only read, on a
    // connection of their own, so that the commit is the member file's alone.
    try {
        UnitOfWork work(folder, QStringList{members::kMembersFile}, FileReads::FewRows);
        members::blockFirstOfNames(work, ReceivablesLedger(folder).namesOwingBetween(blockingPeriodStart(), cutoff));
        work.commit();
    } catch (const DbError& e) {
        // Without the file there is nobody to block, or nothing owed.
        if (e.kind() == DataFailure::MissingFile) return;
        throw DbError(QStringLiteral("Os alunos com mensalidades em atraso não foram bloqueados.\n") + e.message());
    }
}

}  // namespace kv
