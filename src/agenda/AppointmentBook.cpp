/*
 * Stores and reads appointments and holidays, each kind in a database file of its own. The column
 * maps tie record fields to table columns, and the two RecordTable objects built on them do the
 * reading and writing. Reads open a connection per call. Writes that choose a code or check for a
 * duplicate do so inside a UnitOfWork, so the check and the write belong together, and leaving
 * before commit is how they give up. Callers pass back the LoadedRow they were given, so a row
 * changed meanwhile is not overwritten unnoticed.
 */
#include "agenda/AppointmentBook.h"

#include "base/Dates.h"
#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::agenda {

namespace {


// columns: the one map between an appointment's fields and the columns of
// AGENDA (A1, the day, is the date column, the rest text), the holidays' of
// AGE, and the listings of them.
const FieldColumn<Appointment> kAppointmentColumns[] = {
    {"A1", &Appointment::day},       {"CODIGO", &Appointment::code}, {"A2", &Appointment::time},
    {"A3", &Appointment::group},     {"A4", &Appointment::position}, {"A5", &Appointment::event},
    {"OB", &Appointment::comments},  {"X1", &Appointment::start},    {"X2", &Appointment::end},
};
const FieldColumn<Holiday> kHolidayColumns[] = {{"A1", &Holiday::dayMonth}, {"A2", &Holiday::name}};
// BETWEEN includes both ends, so one day is asked for by giving it twice. Only %1, a column name
// from the constants below, goes into the text; the dates are bound.
const QString kBetween = QStringLiteral("WHERE A1 BETWEEN ? AND ? ORDER BY %1");
const QString kByTime = QStringLiteral("A2");
const QString kByDay = QStringLiteral("A1");
const QString kCountOn = QStringLiteral("SELECT count(*) FROM AGENDA WHERE A1 = ?");
const QString kNewestFirst = QStringLiteral("ORDER BY A1 DESC");
// Sorts by number, so that "10" follows "9"; the second key settles codes of equal value, such as
// "7" and "007".
const QString kCodes = QStringLiteral("SELECT CODIGO FROM AGENDA ORDER BY CAST(CODIGO AS INTEGER), CODIGO");
// The row number is read under the name kv_row, which holidayOf looks up; the query for one row
// below must keep the same names.
const QString kAllHolidays = QStringLiteral("SELECT rowid AS kv_row, A1, A2 FROM AGE ORDER BY A1, rowid");
const QString kHolidayOfRow = QStringLiteral("SELECT rowid AS kv_row, A1, A2 FROM AGE WHERE rowid = ?");
const RecordTable<Appointment> kAppointments("AGENDA.Mdb", "AGENDA", kAppointmentColumns, {&Appointment::code});
const RecordTable<Holiday> kHolidays("AGE4.mdb", "AGE", kHolidayColumns, {&Holiday::dayMonth});
// end columns

// A listed holiday, aimed at by its row: two lines of one day are two holidays.
Loaded<Holiday> holidayOf(const Rows& rows)
{
    Loaded<Holiday> out{kHolidays.read(rows), LoadedRow(kHolidays.table(), QStringLiteral("rowid"),
                                                         rows.value(QStringLiteral("kv_row")), kHolidays.columnNames())};
    out.row.take(rows);
    return out;
}

QString codeColumn()
{
    return kAppointments.column(&Appointment::code);
}

// Takes its own copy, so the caller's appointment keeps the code it had.
Appointment withCode(Appointment a, const QString& code)
{
    a.code = code;
    return a;
}

Connection open(const DataFolder& folder)
{
    return Connection::open(folder, kAppointments.file());
}

}  // namespace

// Reserves nothing: another desk may take the same code before the save, which is why save and add
// choose the code within their write.
QString AppointmentBook::nextCode() const
{
    return open(folder_).nextCode(kAppointments.table(), codeColumn(), kCodeWidth);
}

std::optional<Appointment> AppointmentBook::find(const QString& code) const
{
    return kAppointments.find(open(folder_), {code});
}

// Unlike find, also returns the row as read, which save and remove need for their check.
std::optional<Loaded<Appointment>> AppointmentBook::load(const QString& code) const
{
    return kAppointments.load(open(folder_), {code});
}

ListedRow AppointmentBook::listed(const Appointment& a, Listing listing)
{
    // The day list shows no day, but lists one: an appointment moved to another day is not the one listed.
    ListedRow row;
    row.shown = {{codeColumn(), a.code},
                 {kAppointments.column(&Appointment::day), dates::show(a.day)},
                 {kAppointments.column(&Appointment::time), a.time},
                 {kAppointments.column(&Appointment::position), a.position},
                 {kAppointments.column(&Appointment::event), a.event}};
    // The start and end are compared only for the day list. The list of all appointments does not
    // show them, so a change there does not make its row outdated.
    if (listing == Listing::Day) {
        row.shown.insert(kAppointments.column(&Appointment::start), a.start);
        row.shown.insert(kAppointments.column(&Appointment::end), a.end);
    }
    return row;
}

AppointmentBook::Opened AppointmentBook::openListed(const ListedRow& listed) const
{
    const QString code = listed.shown.value(codeColumn());
    const Connection db = open(folder_);
    // The check and the read see the same file.
    db.beginReading();
    Opened out;
    out.outcome = LoadedRow::listed(kAppointments.table(), codeColumn(), code, listed.shown).recheck(db);
    // Saved means here that the row is still as listed; nothing has been written. With any other
    // outcome the appointment stays empty.
    if (out.outcome == SaveOutcome::Saved) out.appointment = kAppointments.load(db, {code});
    db.commit();
    return out;
}

QList<Appointment> AppointmentBook::ofDay(const QDate& day) const
{
    return between(day, day, Order::ByTime);
}

QList<Appointment> AppointmentBook::between(const QDate& from, const QDate& to, Order order) const
{
    // When from is later than to, no row matches and the list is empty.
    return kAppointments.listed(open(folder_), kBetween.arg(order == Order::ByTime ? kByTime : kByDay), {from, to});
}

QList<Appointment> AppointmentBook::all() const
{
    return kAppointments.listed(open(folder_), kNewestFirst);
}

QStringList AppointmentBook::codes() const
{
    Rows rows = open(folder_).query(kCodes);
    QStringList out;
    const int code = rows.columnIndex(kAppointments.column(&Appointment::code));
    while (rows.next()) out << rows.text(code);
    return out;
}

std::optional<QString> AppointmentBook::step(Step step, const QString& code) const
{
    // The registers' browsing rule, over the appointments.
    return registers::RegisterStore<Appointment>(folder_, kAppointments, registers::RegisterShape<Appointment>(kCodeWidth)).browse(step, code);
}

int AppointmentBook::count() const
{
    // A table name cannot be bound as a parameter, so it is put into the text from the fixed table
    // definition.
    return open(folder_).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kAppointments.table())).toInt();
}

int AppointmentBook::countOn(const QDate& day) const
{
    return open(folder_).scalar(kCountOn, {day}).toInt();
}

const RecordTable<Appointment>& appointmentTable()
{
    return kAppointments;
}

SavedRecord AppointmentBook::save(const Appointment& a, const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kAppointments.file()});
    SavedRecord saved{a.code, {}, false};
    if (loaded.isLoaded()) {
        // Checked in the same unit of work as the write below, leaving no gap for another desk's
        // change. A refused check returns without a commit.
        saved.outcome = loaded.recheck(work.db());
        if (!saved.written()) return saved;
    } else {
        // A created appointment's code is only proposed: another desk may have stored one under it.
        saved = work.db().takeCode(kAppointments.table(), codeColumn(), a.code, kCodeWidth);
    }
    // The code may differ from the one in the form, since takeCode can assign another, so the
    // record is stored under saved.code.
    saved.added = kAppointments.save(work.db(), withCode(a, saved.code));
    work.commit();
    return saved;
}

QString AppointmentBook::add(const Appointment& a) const
{
    // The code is taken inside the write, so two writers never share one.
    UnitOfWork work(folder_, QStringList{kAppointments.file()});
    const QString code = work.db().nextCode(kAppointments.table(), codeColumn(), kCodeWidth);
    kAppointments.insert(work.db(), withCode(a, code));
    work.commit();
    return code;
}

QStringList AppointmentBook::addAll(const QList<Appointment>& appointments) const
{
    QStringList codes;
    // Returns before a write is opened, as there is nothing to store.
    if (appointments.isEmpty()) return codes;
    UnitOfWork work(folder_, QStringList{kAppointments.file()});
    // Inside the write nobody else adds a row: the codes after the highest are free.
    qlonglong next = work.db().nextCode(kAppointments.table(), codeColumn(), kCodeWidth).toLongLong();
    for (const Appointment& a : appointments) {
        // The highest code is asked for once and then counted on: from 41, three appointments get
        // 41, 42 and 43, padded with zeros to kCodeWidth. The codes come back in the order of the
        // appointments.
        const QString code = QStringLiteral("%1").arg(next++, kCodeWidth, 10, QLatin1Char('0'));
        kAppointments.insert(work.db(), withCode(a, code));
        codes << code;
    }
    // One commit for the whole list, so an error part of the way through does not leave half of it
    // stored.
    work.commit();
    return codes;
}

SaveOutcome AppointmentBook::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, kAppointments.file(), loaded);
}

void AppointmentBook::removeAll() const
{
    (void)kAppointments.removeAll(open(folder_));
}

std::optional<QString> Holidays::on(const QString& dayMonth) const
{
    const std::optional<Holiday> h = kHolidays.find(Connection::open(folder_, kHolidays.file()), {dayMonth});
    // No holiday gives nullopt, whereas a holiday stored without a name gives an empty string;
    // callers can tell the two apart.
    if (!h) return std::nullopt;
    return h->name;
}

QList<Loaded<Holiday>> Holidays::all() const
{
    const Connection db = Connection::open(folder_, kHolidays.file());
    Rows rows = db.query(kAllHolidays);
    QList<Loaded<Holiday>> out;
    while (rows.next()) out << holidayOf(rows);
    return out;
}

std::optional<Loaded<Holiday>> Holidays::add(const Holiday& h) const
{
    UnitOfWork work(folder_, QStringList{kHolidays.file()});
    // A day that already has a holiday is refused with nullopt. The lookup shares the write with
    // the insert, so two desks cannot both pass it.
    if (kHolidays.find(work.db(), {h.dayMonth})) return std::nullopt;
    const qint64 row = kHolidays.insert(work.db(), h);
    // Read back from the table so that the caller gets the row number and the values as stored,
    // ready for a later remove.
    Rows rows = work.db().query(kHolidayOfRow, {row});
    rows.next();
    Loaded<Holiday> added = holidayOf(rows);
    work.commit();
    return added;
}

SaveOutcome Holidays::remove(const LoadedRow& listed) const
{
    return removeLoaded(folder_, kHolidays.file(), listed);
}

QString Holidays::shown(const QString& dayMonth)
{
    bool number = false;
    const qlonglong n = dayMonth.toLongLong(&number);
    // Text that is no number, the empty text and negative numbers come back unchanged.
    if (!number || n < 0) return dayMonth;
    // Padded to four digits and split before the last two: "2512" gives "25/12" and "101" becomes
    // "0101", then "01/01".
    const QString digits = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return digits.left(digits.size() - 2) + QLatin1Char('/') + digits.right(2);
}

}  // namespace kv::agenda
