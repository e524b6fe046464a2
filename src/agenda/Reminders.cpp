/*
 * Keeps the dated reminders in the table lembra and reads them back. kReminders maps the fields to
 * the columns for the listing, the insert and the update, and rowOf keeps beside each reminder the
 * row it was read from. A caller gets that row from all or ofDay and hands it back to change or
 * remove, which use it to notice that the reminder was altered in the meantime.
 */
#include "agenda/Reminders.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::agenda {

namespace {

// columns: a reminder's fields and the columns of lembra (CD numbered by the
// file), and the listing of them.
const FieldColumn<Reminder> kReminderColumns[] = {
    {"CD", &Reminder::number, Kept::ByFile},
    {"A4", &Reminder::day},
    {"A13", &Reminder::text},
};
// %1 takes a WHERE clause or nothing. CD settles the order of reminders on the same day.
const QString kListed = QStringLiteral("%1 ORDER BY A4, CD");
const QString kOnDay = QStringLiteral("WHERE A4 = ?");
const QString kCountOn = QStringLiteral("SELECT count(*) FROM lembra WHERE A4 = ?");
const RecordTable<Reminder> kReminders("lembra.mdb", "lembra", kReminderColumns, {&Reminder::number});
// end columns

// What a change rechecks: the columns it writes.
LoadedRow rowOf(const Reminder& r, const Rows& rows)
{
    LoadedRow row(kReminders.table(), kReminders.keyColumns().value(0), r.number,
                  {kReminders.column(&Reminder::day), kReminders.column(&Reminder::text)});
    row.take(rows);
    return row;
}

QList<Loaded<Reminder>> readAll(const DataFolder& folder, const QString& where, const QVariantList& params)
{
    const Connection db = Connection::open(folder, kReminders.file());
    Rows rows = db.query(kReminders.selectListed(kListed.arg(where)), params);
    QList<Loaded<Reminder>> out;
    while (rows.next()) {
        const Reminder r = kReminders.read(rows);
        out << Loaded<Reminder>{r, rowOf(r, rows)};
    }
    return out;
}

}  // namespace

QList<Loaded<Reminder>> Reminders::all() const
{
    return readAll(folder_, QString(), {});
}

QList<Loaded<Reminder>> Reminders::ofDay(const QDate& day) const
{
    return readAll(folder_, kOnDay, {day});
}

int Reminders::countOn(const QDate& day) const
{
    return Connection::open(folder_, kReminders.file()).scalar(kCountOn, {day}).toInt();
}

const RecordTable<Reminder>& reminderTable()
{
    return kReminders;
}

qint64 Reminders::add(const QDate& day, const QString& text) const
{
    // The 0 only fills the place of CD, which the file numbers itself.
    return kReminders.insert(Connection::open(folder_, kReminders.file()), {0, day, text});
}

SaveOutcome Reminders::change(LoadedRow& loaded, const QDate& day, const QString& text) const
{
    UnitOfWork work(folder_, QStringList{kReminders.file()});
    const Connection& db = work.db();
    // The recheck, the update and the reading back share one unit of work; an early return leaves
    // it without a commit.
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    const Reminder changed{loaded.key().toLongLong(), day, text};
    if (!kReminders.update(db, changed)) return SaveOutcome::DeletedElsewhere;
    // Read back before the commit, so that the next recheck compares with the values as stored,
    // not as passed in.
    Rows rows = db.query(kReminders.selectByKey(), {changed.number});
    rows.next();
    LoadedRow written = rowOf(changed, rows);
    work.commit();
    // Assigned only after the commit: if that throws, the caller still holds the row it had
    // before.
    loaded = written;
    return SaveOutcome::Saved;
}

SaveOutcome Reminders::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, kReminders.file(), loaded);
}

}  // namespace kv::agenda
