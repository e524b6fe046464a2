/*
 * Reads and writes the gym's record as one row of NOME, and answers small questions about it.
 * Loading the record and looking up its row id share one statement, kFirstRow, so both land on the
 * same row. A writer takes the row from loadGymRecordRow or gymRecordRowId and hands it to
 * writeGymRecordFields on a connection the caller holds. The plain readers stack up: gymName asks
 * gymRecordIfAny, which asks loadGymRecord, which opens the file itself.
 */
#include "common/GymRecord.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv {

namespace {

// columns: the gym's record, the one row of NOME; its row is the first in name order
const FieldColumn<GymRecord> kGymRecordColumns[] = {
    {"N1", &GymRecord::name},     {"N2", &GymRecord::phone},     {"N3", &GymRecord::address1},
    {"N4", &GymRecord::address2}, {"N5", &GymRecord::taxNumber}, {"x10", &GymRecord::blockingTolerance},
};
const RecordTable<GymRecord> kGymRecord("NOME.Mdb", "NOME", kGymRecordColumns, {});
// The row id as second sort key settles ties between equal names, so repeated reads pick the same
// row. It comes out under kv_row beside the record's columns.
const QString kFirstRow = QStringLiteral("SELECT rowid AS kv_row, %1 FROM %2 ORDER BY %3, rowid LIMIT 1")
                              .arg(kGymRecord.selected(), kGymRecord.table(), kGymRecord.column(&GymRecord::name));
// end columns

const QString kRowId = QStringLiteral("kv_row");

}  // namespace

const QString& gymRecordFile()
{
    return kGymRecord.file();
}

std::optional<Loaded<GymRecord>> loadGymRecordRow(const Connection& db, std::span<const GymRecordField> rechecked)
{
    Rows rows = db.query(kFirstRow);
    if (!rows.next()) return std::nullopt;
    QStringList columns;
    for (const GymRecordField field : rechecked) columns << kGymRecord.column(field);
    Loaded<GymRecord> loaded{kGymRecord.read(rows),
                             LoadedRow(kGymRecord.table(), QStringLiteral("rowid"), rows.value(kRowId), columns)};
    // The cursor still stands on the record's row here; take is called before anything moves it.
    loaded.row.take(rows);
    return loaded;
}

QVariant gymRecordRowId(const Connection& db)
{
    Rows rows = db.query(kFirstRow);
    return rows.next() ? rows.value(kRowId) : QVariant();
}

bool writeGymRecordFields(const Connection& db, const QVariant& row, const GymRecord& record,
                          std::span<const GymRecordField> fields)
{
    Fields values;
    // With fields holding only &GymRecord::phone the list is the one pair N2 and record.phone;
    // columns not asked for stay out of the update.
    for (const GymRecordField field : fields) values.append({kGymRecord.column(field), record.*field});
    // No row read (NULL) takes none.
    if (values.isEmpty() || row.isNull()) return false;
    return kGymRecord.setRow(db, row.toLongLong(), values);
}

std::optional<GymRecord> loadGymRecord(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, gymRecordFile());
    const auto loaded = loadGymRecordRow(db, {});
    if (!loaded) return std::nullopt;
    return loaded->record;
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
        const Connection db = Connection::open(folder, gymRecordFile());
        // A file without the table does not count as another version's: the answer is true just
        // for a table that lacks one of the columns tested.
        if (!db.hasTable(kGymRecord.table())) return false;
        for (const auto field : {&GymRecord::name, &GymRecord::phone, &GymRecord::blockingTolerance})
            if (!db.hasColumn(kGymRecord.table(), kGymRecord.column(field))) return true;
    } catch (const DbError&) {
        // A file that cannot be opened is told by the reading that follows.
    }
    return false;
}

}  // namespace kv
