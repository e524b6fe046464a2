#include "agenda/Reminders.h"

#include "data/FieldColumns.h"
#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("lembra.mdb");

using Col = ColumnOf<Reminder>;

// columns: a reminder's fields and the columns of lembra, and the statements
// that read, change and delete them.
const Col kReminderColumns[] = {
    {"CD", [](const Reminder& r) { return QString::number(r.number); },
     [](Reminder& r, const QString& t) { r.number = t.toLongLong(); }},
    dayColumn<&Reminder::day>("A4"),
    textColumn<&Reminder::text>("A13"),
};
const QString kTable = QStringLiteral("lembra");
const QString kNumber = QStringLiteral("CD");
const QString kDay = QStringLiteral("A4");
const QString kText = QStringLiteral("A13");
const QString kSelect = QStringLiteral("SELECT CD, A4, A13 FROM lembra %1 ORDER BY A4, CD");
const QString kOnDay = QStringLiteral("WHERE A4 = ?");
const QString kChange = QStringLiteral("UPDATE lembra SET A4 = ?, A13 = ? WHERE CD = ?");
const QString kWithNumber = QStringLiteral("SELECT CD, A4, A13 FROM lembra WHERE CD = ?");
const QString kCountOn = QStringLiteral("SELECT count(*) FROM lembra WHERE A4 = ?");
// end columns

const QStringList kWritten{kDay, kText};

LoadedRow rowOf(const Rows& rows)
{
    LoadedRow row(kTable, kNumber, rows.value(kNumber), kWritten);
    row.take(rows);
    return row;
}

Reminder reminderOf(const Rows& rows)
{
    Reminder r;
    for (const Col& c : kReminderColumns) c.read(r, rows.text(QString::fromLatin1(c.name)));
    return r;
}

QList<Loaded<Reminder>> readAll(const DataFolder& folder, const QString& where, const QVariantList& params)
{
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(kSelect.arg(where), params);
    QList<Loaded<Reminder>> out;
    while (rows.next()) out << Loaded<Reminder>{reminderOf(rows), rowOf(rows)};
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
    return Connection::open(folder_, kFile).scalar(kCountOn, {day}).toInt();
}

std::span<const ColumnOf<Reminder>> reminderColumns()
{
    return kReminderColumns;
}

qint64 Reminders::add(const QDate& day, const QString& text) const
{
    return Connection::open(folder_, kFile)
        .insert(kTable, {{kDay, day}, {kText, text}});
}

SaveOutcome Reminders::change(LoadedRow& loaded, const QDate& day, const QString& text) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    if (db.exec(kChange, {day, text, loaded.key()}) == 0)
        return SaveOutcome::DeletedElsewhere;
    Rows rows = db.query(kWithNumber, {loaded.key()});
    rows.next();
    LoadedRow written = rowOf(rows);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

SaveOutcome Reminders::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, kFile, loaded);
}

}  // namespace kv::agenda
