#include "common/GymRecord.h"

#include "data/Database.h"

namespace kv {

namespace {

const QString file = QStringLiteral("NOME.Mdb");

// columns: the record's table (its fields are mapped beside the record)
const QString kTable = QStringLiteral("NOME");
// end columns

}  // namespace

Rows queryGymRecordRow(const Connection& db)
{
    return db.query(QStringLiteral("SELECT rowid AS kv_row, * FROM %1 ORDER BY %2, rowid LIMIT 1")
                        .arg(kTable, gymRecordColumn(&GymRecord::name)));
}

QVariant gymRecordRowId(const Connection& db)
{
    Rows rows = queryGymRecordRow(db);
    return rows.next() ? rows.value(QStringLiteral("kv_row")) : QVariant();
}

GymRecord gymRecordIn(const Rows& rows)
{
    GymRecord record;
    for (const GymRecordColumn& c : kGymRecordColumns) record.*c.field = rows.text(QString::fromLatin1(c.column));
    return record;
}

std::optional<GymRecord> loadGymRecord(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, file);
    Rows rows = queryGymRecordRow(db);
    if (!rows.next()) return std::nullopt;
    return gymRecordIn(rows);
}

std::optional<GymRecord> gymRecordIfAny(const DataFolder& folder)
{
    try {
        return loadGymRecord(folder);
    } catch (const DbError& e) {
        // A record that is there but cannot be read is told, never shown as no name.
        if (e.kind() == DataFailure::MissingFile) return std::nullopt;
        throw;
    }
}

QString gymName(const DataFolder& folder)
{
    const auto record = gymRecordIfAny(folder);
    return record ? record->name : QString();
}

bool gymRecordOfAnotherVersion(const DataFolder& folder)
{
    try {
        const Connection db = Connection::open(folder, file);
        if (!db.hasTable(kTable)) return false;
        for (const auto field : {&GymRecord::name, &GymRecord::phone, &GymRecord::blockingTolerance})
            if (!db.hasColumn(kTable, gymRecordColumn(field))) return true;
    } catch (const DbError&) {
        // A file that cannot be opened is told by the reading that follows.
    }
    return false;
}

}  // namespace kv
