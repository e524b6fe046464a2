#include "access/AccessList.h"

#include "access/TurnstileFeeds.h"
#include "data/Database.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"

namespace kv::access {

namespace {

// columns: the turnstile's access list, in the order its rows are written
const QString kAccessTable = QStringLiteral("listaacesso");
const QStringList kAccessListColumns{QStringLiteral("nome"), QStringLiteral("matricula"), QStringLiteral("codhorario"),
                                     QStringLiteral("codempresa")};
const QString kEmptyList = QStringLiteral("DELETE FROM %1");
// end columns

}  // namespace

QList<LeftOut> rebuildAccessList(const UnitOfWork& work, const Progress& progress)
{
    QList<LeftOut> leftOut;
    const QString list = work.table(accessListFile(), kAccessTable);
    struct Admitted {
        QString name;
        QString code;
    };
    QList<Admitted> admitted;
    // Read whole before the old list goes, so an unreadable member file never
    // leaves the turnstile with an empty list.
    for (const members::MemberStanding& m : members::membersByName(work)) {
        if (!m.status || *m.status == MemberStatus::Blocked) continue;
        // A code longer than the column is written whole rather than cut.
        const QString& code = m.code;
        const QString& name = m.name;
        if (auto why = unfitField({{"o nome", name}, {"o código", code}})) {
            leftOut.append({memberWho({code, name, {}, {}, {}}), *why});
            continue;
        }
        admitted.append({name, widenCode(code, 20).value_or(code.trimmed())});
    }
    work.db().exec(kEmptyList.arg(list));
    RowInserter add = work.db().inserter(list, kAccessListColumns);
    const QString schedule = QStringLiteral("1"), company = QStringLiteral("0");
    const qint64 total = admitted.size();
    qint64 done = 0;
    for (const Admitted& a : admitted) {
        add.add({a.name, a.code, schedule, company});
        tell(progress, ++done, total);
    }
    return leftOut;
}

QList<LeftOut> rebuildAccessList(const DataFolder& folder)
{
    UnitOfWork work(folder, QStringList{members::kMembersFile, accessListFile()});
    QList<LeftOut> leftOut = rebuildAccessList(work);
    work.commit();
    return leftOut;
}

}  // namespace kv::access
