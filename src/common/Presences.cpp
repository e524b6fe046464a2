#include "common/Presences.h"

#include "data/Database.h"

namespace kv::presences {

int deleteNamed(const DataFolder& folder, const QString& name)
{
    UnitOfWork work(folder, QStringList{kFile});
    // The file's own comparison finds the name through its index, letter
    // case aside; the exact one then keeps the other spellings.
    const int gone = work.db().exec(
        QStringLiteral("DELETE FROM freque WHERE a2 = ? AND %1 = ?").arg(caseExact(QStringLiteral("a2"))), {name, name});
    work.commit();
    return gone;
}

int deleteRows(const DataFolder& folder, const QList<qint64>& rowIds)
{
    UnitOfWork work(folder, QStringList{kFile});
    int gone = 0;
    for (const qint64 id : rowIds) gone += work.db().exec(QStringLiteral("DELETE FROM freque WHERE rowid = ?"), {id});
    work.commit();
    return gone;
}

int deleteAll(const DataFolder& folder)
{
    UnitOfWork work(folder, QStringList{kFile});
    const int gone = work.db().exec(QStringLiteral("DELETE FROM freque"));
    work.commit();
    return gone;
}

}  // namespace kv::presences
