#include "agenda/AppointmentBook.h"

#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("AGENDA.Mdb");

// The one map between an appointment's fields and the columns of AGENDA;
// A1, the day, is the date column, the rest text.
struct TextColumn {
    const char* name;
    QString Appointment::*field;
};
const TextColumn kTextColumns[] = {{"CODIGO", &Appointment::code},   {"A2", &Appointment::time},
                                   {"A3", &Appointment::group},      {"A4", &Appointment::position},
                                   {"A5", &Appointment::event},      {"OB", &Appointment::comments},
                                   {"X1", &Appointment::start},      {"X2", &Appointment::end}};
const QString kDayColumn = QStringLiteral("A1");

QStringList columnNames()
{
    QStringList names{kDayColumn};
    for (const TextColumn& c : kTextColumns) names << QString::fromLatin1(c.name);
    return names;
}
const QString kColumns = columnNames().join(QStringLiteral(", "));

Appointment read(const Rows& r)
{
    Appointment a;
    a.day = r.date(kDayColumn);
    for (const TextColumn& c : kTextColumns) a.*c.field = r.text(QString::fromLatin1(c.name));
    return a;
}

Fields fieldsOf(Appointment a, const QString& code)
{
    a.code = code;
    Fields fields{{kDayColumn, a.day.isValid() ? QVariant(a.day) : QVariant()}};
    for (const TextColumn& c : kTextColumns) fields.append({QString::fromLatin1(c.name), a.*c.field});
    return fields;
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
    return Connection::open(folder_, kFile).nextCode(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), kCodeWidth);
}

std::optional<Appointment> AppointmentBook::find(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM AGENDA WHERE CODIGO = ?").arg(kColumns), {code});
    if (!rows.next()) return std::nullopt;
    return read(rows);
}

std::optional<Loaded<Appointment>> AppointmentBook::load(const QString& code) const
{
    const Connection db = Connection::open(folder_, kFile);
    // The first row of the code, as the save writes it.
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM AGENDA WHERE CODIGO = ? ORDER BY rowid LIMIT 1").arg(kColumns), {code});
    if (!rows.next()) return std::nullopt;
    Loaded<Appointment> loaded{read(rows), LoadedRow(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), code, columnNames())};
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
    const QString by = order == Order::ByTime ? QStringLiteral("A2") : QStringLiteral("A1");
    return readAll(db, QStringLiteral("SELECT %1 FROM AGENDA WHERE A1 BETWEEN ? AND ? ORDER BY %2").arg(kColumns, by),
                   {from, to});
}

QList<Appointment> AppointmentBook::all() const
{
    const Connection db = Connection::open(folder_, kFile);
    return readAll(db, QStringLiteral("SELECT %1 FROM AGENDA ORDER BY A1 DESC").arg(kColumns));
}

QStringList AppointmentBook::codes() const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT CODIGO FROM AGENDA ORDER BY CAST(CODIGO AS INTEGER), CODIGO"));
    QStringList out;
    while (rows.next()) out << rows.text(0);
    return out;
}

std::optional<QString> AppointmentBook::step(Step step, const QString& code) const
{
    // The registers' browsing rule, over the appointments.
    const registers::RegisterSpec spec{kFile, QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), kCodeWidth, {}, {}};
    return registers::RegisterStore(folder_, spec).browse(step, code);
}

int AppointmentBook::count() const
{
    return Connection::open(folder_, kFile).scalar(QStringLiteral("SELECT count(*) FROM AGENDA")).toInt();
}

SavedRecord AppointmentBook::save(const Appointment& a, const LoadedRow& loaded) const
{
    if (a.code.isEmpty()) return SavedRecord{add(a), {}, true};
    UnitOfWork work(folder_, QStringList{kFile});
    SavedRecord saved{a.code, {}, false};
    saved.outcome = loaded.recheck(work.db());
    if (!saved.written()) return saved;
    saved.added = work.db().save(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), a.code, fieldsOf(a, a.code));
    work.commit();
    return saved;
}

QString AppointmentBook::add(const Appointment& a) const
{
    // The code is taken inside the write, so two writers never share one.
    UnitOfWork work(folder_, QStringList{kFile});
    const QString code = work.db().nextCode(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), kCodeWidth);
    work.db().insert(QStringLiteral("AGENDA"), fieldsOf(a, code));
    work.commit();
    return code;
}

QStringList AppointmentBook::addAll(const QList<Appointment>& appointments) const
{
    QStringList codes;
    if (appointments.isEmpty()) return codes;
    UnitOfWork work(folder_, QStringList{kFile});
    // Inside the write nobody else adds a row: the codes after the highest are free.
    qlonglong next = work.db().nextCode(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), kCodeWidth).toLongLong();
    for (const Appointment& a : appointments) {
        const QString code = QStringLiteral("%1").arg(next++, kCodeWidth, 10, QLatin1Char('0'));
        work.db().insert(QStringLiteral("AGENDA"), fieldsOf(a, code));
        codes << code;
    }
    work.commit();
    return codes;
}

bool AppointmentBook::remove(const QString& code) const
{
    if (code.isEmpty()) return false;
    return Connection::open(folder_, kFile).exec(QStringLiteral("DELETE FROM AGENDA WHERE CODIGO = ?"), {code}) > 0;
}

void AppointmentBook::removeAll() const
{
    Connection::open(folder_, kFile).exec(QStringLiteral("DELETE FROM AGENDA"));
}

namespace {

const QString kHolidays = QStringLiteral("AGE4.mdb");

}  // namespace

std::optional<QString> Holidays::on(const QString& dayMonth) const
{
    const Connection db = Connection::open(folder_, kHolidays);
    Rows rows = db.query(QStringLiteral("SELECT A2 FROM AGE WHERE A1 = ?"), {dayMonth});
    if (!rows.next()) return std::nullopt;
    return rows.text(0);
}

QList<Holiday> Holidays::all() const
{
    const Connection db = Connection::open(folder_, kHolidays);
    Rows rows = db.query(QStringLiteral("SELECT A1, A2 FROM AGE ORDER BY A1"));
    QList<Holiday> out;
    while (rows.next()) out << Holiday{rows.text(0), rows.text(1)};
    return out;
}

bool Holidays::add(const Holiday& h) const
{
    UnitOfWork work(folder_, QStringList{kHolidays});
    if (work.db().query(QStringLiteral("SELECT A1 FROM AGE WHERE A1 = ?"), {h.dayMonth}).next()) return false;
    work.db().insert(QStringLiteral("AGE"), {{QStringLiteral("A1"), h.dayMonth}, {QStringLiteral("A2"), h.name}});
    work.commit();
    return true;
}

bool Holidays::remove(const Holiday& h) const
{
    return Connection::open(folder_, kHolidays)
               .exec(QStringLiteral("DELETE FROM AGE WHERE A1 = ? AND A2 = ?"), {h.dayMonth, h.name})
        > 0;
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
