#include "agenda/AppointmentBook.h"

#include "data/FieldColumns.h"
#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("AGENDA.Mdb");
const QString kHolidays = QStringLiteral("AGE4.mdb");

using Col = ColumnOf<Appointment>;
using HolidayCol = ColumnOf<Holiday>;

// columns: the one map between an appointment's fields and the columns of
// AGENDA (A1, the day, is the date column, the rest text), the holidays' of
// AGE, and the statements that read and delete them.
const Col kAppointmentColumns[] = {
    dayColumn<&Appointment::day>("A1"),         textColumn<&Appointment::code>("CODIGO"),
    textColumn<&Appointment::time>("A2"),       textColumn<&Appointment::group>("A3"),
    textColumn<&Appointment::position>("A4"),   textColumn<&Appointment::event>("A5"),
    textColumn<&Appointment::comments>("OB"),   textColumn<&Appointment::start>("X1"),
    textColumn<&Appointment::end>("X2"),
};
const HolidayCol kHolidayColumns[] = {textColumn<&Holiday::dayMonth>("A1"), textColumn<&Holiday::name>("A2")};
const QString kTable = QStringLiteral("AGENDA");
const QString kCodeColumn = QStringLiteral("CODIGO");
const QString kDayColumn = QStringLiteral("A1");
const QString kWithCode = QStringLiteral("SELECT %1 FROM AGENDA WHERE CODIGO = ?");
const QString kFirstWithCode = QStringLiteral("SELECT %1 FROM AGENDA WHERE CODIGO = ? ORDER BY rowid LIMIT 1");
const QString kBetween = QStringLiteral("SELECT %1 FROM AGENDA WHERE A1 BETWEEN ? AND ? ORDER BY %2");
const QString kByTime = QStringLiteral("A2");
const QString kCountOn = QStringLiteral("SELECT count(*) FROM AGENDA WHERE A1 = ?");
const QString kNewestFirst = QStringLiteral("SELECT %1 FROM AGENDA ORDER BY A1 DESC");
const QString kCodes = QStringLiteral("SELECT CODIGO FROM AGENDA ORDER BY CAST(CODIGO AS INTEGER), CODIGO");
const QString kHolidayTable = QStringLiteral("AGE");
const QString kHolidayOn = QStringLiteral("SELECT A2 FROM AGE WHERE A1 = ?");
const QString kAllHolidays = QStringLiteral("SELECT rowid AS kv_row, A1, A2 FROM AGE ORDER BY A1, rowid");
const QString kHolidayOfRow = QStringLiteral("SELECT rowid AS kv_row, A1, A2 FROM AGE WHERE rowid = ?");
// end columns

const QStringList kColumnNames = columnNames<Appointment>(kAppointmentColumns);
const QString kColumns = kColumnNames.join(QStringLiteral(", "));

Appointment read(const Rows& r)
{
    Appointment a;
    for (const Col& c : kAppointmentColumns) c.read(a, r.text(QString::fromLatin1(c.name)));
    return a;
}

Fields fieldsOf(Appointment a, const QString& code)
{
    a.code = code;
    Fields fields;
    for (const Col& c : kAppointmentColumns) {
        const QString column = QString::fromLatin1(c.name);
        // No day is stored as none, not as an empty text.
        if (column == kDayColumn) fields.append({column, a.day.isValid() ? QVariant(a.day) : QVariant()});
        else fields.append({column, c.write(a)});
    }
    return fields;
}

// A listed holiday, aimed at by its row: two lines of one day are two holidays.
Loaded<Holiday> holidayOf(const Rows& rows)
{
    Loaded<Holiday> out;
    for (const HolidayCol& c : kHolidayColumns) c.read(out.record, rows.text(QString::fromLatin1(c.name)));
    out.row = LoadedRow(kHolidayTable, QStringLiteral("rowid"), rows.value(QStringLiteral("kv_row")),
                        columnNames<Holiday>(kHolidayColumns));
    out.row.take(rows);
    return out;
}

QList<Appointment> readAll(const Connection& db, const QString& sql, const QVariantList& params = {})
{
    QList<Appointment> out;
    Rows rows = db.query(sql, params);
    while (rows.next()) out << read(rows);
    return out;
}

}  // namespace

QString AppointmentBook::nextCode() const
{
    return Connection::open(folder_, kFile).nextCode(kTable, kCodeColumn, kCodeWidth);
}

std::optional<Appointment> AppointmentBook::find(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kWithCode.arg(kColumns), {code});
    if (!rows.next()) return std::nullopt;
    return read(rows);
}

std::optional<Loaded<Appointment>> AppointmentBook::load(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    // The first row of the code, as the save writes it.
    Rows rows = db.query(kFirstWithCode.arg(kColumns), {code});
    if (!rows.next()) return std::nullopt;
    Loaded<Appointment> loaded{read(rows), LoadedRow(kTable, kCodeColumn, code, kColumnNames)};
    loaded.row.take(rows);
    return loaded;
}

QList<Appointment> AppointmentBook::ofDay(const QDate& day) const
{
    return between(day, day, Order::ByTime);
}

QList<Appointment> AppointmentBook::between(const QDate& from, const QDate& to, Order order) const
{
    const Connection db = Connection::open(folder_, kFile);
    const QString by = order == Order::ByTime ? kByTime : kDayColumn;
    return readAll(db, kBetween.arg(kColumns, by), {from, to});
}

QList<Appointment> AppointmentBook::all() const
{
    const Connection db = Connection::open(folder_, kFile);
    return readAll(db, kNewestFirst.arg(kColumns));
}

QStringList AppointmentBook::codes() const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kCodes);
    QStringList out;
    while (rows.next()) out << rows.text(0);
    return out;
}

std::optional<QString> AppointmentBook::step(Step step, const QString& code) const
{
    // The registers' browsing rule, over the appointments.
    const registers::RegisterSpec spec{kFile, kTable, kCodeColumn, kCodeWidth, {}, {}};
    return registers::RegisterStore(folder_, spec).browse(step, code);
}

int AppointmentBook::count() const
{
    return Connection::open(folder_, kFile).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kTable)).toInt();
}

int AppointmentBook::countOn(const QDate& day) const
{
    return Connection::open(folder_, kFile).scalar(kCountOn, {day}).toInt();
}

std::span<const ColumnOf<Appointment>> appointmentColumns()
{
    return kAppointmentColumns;
}

SavedRecord AppointmentBook::save(const Appointment& a, const LoadedRow& loaded) const
{
    if (a.code.isEmpty()) return SavedRecord{add(a), {}, true};
    UnitOfWork work(folder_, QStringList{kFile});
    SavedRecord saved{a.code, {}, false};
    saved.outcome = loaded.recheck(work.db());
    if (!saved.written()) return saved;
    saved.added = work.db().save(kTable, kCodeColumn, a.code, fieldsOf(a, a.code));
    work.commit();
    return saved;
}

QString AppointmentBook::add(const Appointment& a) const
{
    // The code is taken inside the write, so two writers never share one.
    UnitOfWork work(folder_, QStringList{kFile});
    const QString code = work.db().nextCode(kTable, kCodeColumn, kCodeWidth);
    work.db().insert(kTable, fieldsOf(a, code));
    work.commit();
    return code;
}

QStringList AppointmentBook::addAll(const QList<Appointment>& appointments) const
{
    QStringList codes;
    if (appointments.isEmpty()) return codes;
    UnitOfWork work(folder_, QStringList{kFile});
    // Inside the write nobody else adds a row: the codes after the highest are free.
    qlonglong next = work.db().nextCode(kTable, kCodeColumn, kCodeWidth).toLongLong();
    for (const Appointment& a : appointments) {
        const QString code = QStringLiteral("%1").arg(next++, kCodeWidth, 10, QLatin1Char('0'));
        work.db().insert(kTable, fieldsOf(a, code));
        codes << code;
    }
    work.commit();
    return codes;
}

SaveOutcome AppointmentBook::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, kFile, loaded);
}

void AppointmentBook::removeAll() const
{
    Connection::open(folder_, kFile).exec(QStringLiteral("DELETE FROM %1").arg(kTable));
}

std::optional<QString> Holidays::on(const QString& dayMonth) const
{
    const Connection db = Connection::open(folder_, kHolidays);
    Rows rows = db.query(kHolidayOn, {dayMonth});
    if (!rows.next()) return std::nullopt;
    return rows.text(0);
}

QList<Loaded<Holiday>> Holidays::all() const
{
    const Connection db = Connection::open(folder_, kHolidays);
    Rows rows = db.query(kAllHolidays);
    QList<Loaded<Holiday>> out;
    while (rows.next()) out << holidayOf(rows);
    return out;
}

std::optional<Loaded<Holiday>> Holidays::add(const Holiday& h) const
{
    UnitOfWork work(folder_, QStringList{kHolidays});
    if (work.db().query(kHolidayOn, {h.dayMonth}).next()) return std::nullopt;
    Fields fields;
    for (const HolidayCol& c : kHolidayColumns) fields.append({QString::fromLatin1(c.name), c.write(h)});
    const qint64 row = work.db().insert(kHolidayTable, fields);
    Rows rows = work.db().query(kHolidayOfRow, {row});
    rows.next();
    Loaded<Holiday> added = holidayOf(rows);
    work.commit();
    return added;
}

SaveOutcome Holidays::remove(const LoadedRow& listed) const
{
    return removeLoaded(folder_, kHolidays, listed);
}

QString Holidays::shown(const QString& dayMonth)
{
    bool number = false;
    const qlonglong n = dayMonth.toLongLong(&number);
    if (!number || n < 0) return dayMonth;
    const QString digits = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    return digits.left(digits.size() - 2) + QLatin1Char('/') + digits.right(2);
}

}  // namespace kv::agenda
