#include "access/AttendanceRecord.h"

#include "platform/Database.h"

#include <QList>

namespace kv::access {

namespace {
const QString kAttendance = QStringLiteral("freque.Mdb");
}

int deletePresencesOfName(const DataFolder& folder, const QString& name)
{
    UnitOfWork work(folder, QStringList{kAttendance});
    const Connection& db = work.db();
    // The file's own comparison disregards letter case; this one must not.
    QList<qint64> rows;
    Rows all = db.query(QStringLiteral("SELECT rowid, a2 FROM freque WHERE a2 = ?"), {name});
    while (all.next())
        if (all.text(1) == name) rows << all.value(0).toLongLong();
    for (const qint64 row : rows) db.exec(QStringLiteral("DELETE FROM freque WHERE rowid = ?"), {row});
    work.commit();
    return int(rows.size());
}

KeyedPages::Listing presencesByName()
{
    return {kAttendance, QStringLiteral("freque"), QStringLiteral("a1, a2, data, a3"), {}, {},
            {{QStringLiteral("a2")}, {QStringLiteral("data")}, {QStringLiteral("rowid")}}};
}

int deleteAllPresences(const DataFolder& folder)
{
    UnitOfWork work(folder, QStringList{kAttendance});
    const int gone = work.db().exec(QStringLiteral("DELETE FROM freque"));
    work.commit();
    return gone;
}

}  // namespace kv::access
