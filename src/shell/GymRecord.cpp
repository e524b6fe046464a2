#include "shell/GymRecord.h"

#include "platform/Database.h"

namespace kv::shell {

namespace {

const QString file = QStringLiteral("NOME.Mdb");
// The record is the first row in name order; the file ships with exactly one.
const QString firstRow = QStringLiteral("SELECT rowid AS kv_row, * FROM NOME ORDER BY N1 LIMIT 1");

}  // namespace

std::optional<GymRecord> loadGymRecord(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, file);
    Rows rows = db.query(firstRow);
    if (!rows.next()) return std::nullopt;
    return GymRecord{rows.text(QStringLiteral("N1")), rows.text(QStringLiteral("N2")), rows.text(QStringLiteral("N3")),
                     rows.text(QStringLiteral("N4")), rows.text(QStringLiteral("N5")), rows.text(QStringLiteral("x10"))};
}

bool saveGymRecord(const DataFolder& folder, const GymRecord& record)
{
    const Connection db = Connection::open(folder, file);
    const QVariant row = db.scalar(firstRow);
    if (!row.isValid()) return false;
    // An empty box stores an empty text, never NULL (the data layer binds it so).
    return db.exec(QStringLiteral("UPDATE NOME SET N1 = ?, N2 = ?, N3 = ?, N4 = ?, N5 = ?, x10 = ? WHERE rowid = ?"),
                   {record.n1, record.n2, record.n3, record.n4, record.n5, record.x10, row})
        == 1;
}

}  // namespace kv::shell
