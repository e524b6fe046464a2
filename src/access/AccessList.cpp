#include "access/AccessList.h"

#include "access/TurnstileFeeds.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"

namespace kv::access {

namespace {

// A member as the turnstile's access list holds it: every one on the
// first schedule of the first company.
struct AccessRow {
    QString name;
    QString code;
    QString schedule = QStringLiteral("1");
    QString company = QStringLiteral("0");
};

// columns: the turnstile's access list
const FieldColumn<AccessRow> kAccessColumns[] = {
    {"nome", &AccessRow::name},
    {"matricula", &AccessRow::code},
    {"codhorario", &AccessRow::schedule},
    {"codempresa", &AccessRow::company},
};
const RecordTable<AccessRow> kAccessList("catraca.MDB", "listaacesso", kAccessColumns, {});
// end columns

}  // namespace

QList<LeftOut> rebuildAccessList(const UnitOfWork& work, const Progress& progress)
{
    QList<LeftOut> leftOut;
    const QString list = work.table(kAccessList.file(), kAccessList.table());
    QList<AccessRow> admitted;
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
    (void)kAccessList.removeAll(work.db(), list);
    auto add = kAccessList.inserter(work.db(), list);
    const qint64 total = admitted.size();
    qint64 done = 0;
    for (const AccessRow& a : admitted) {
        add.add(a);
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
