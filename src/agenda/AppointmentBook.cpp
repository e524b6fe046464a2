#include "agenda/AppointmentBook.h"

#include "platform/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("AGENDA.Mdb");
const QString kColumns = QStringLiteral("CODIGO, A1, A2, A3, A4, A5, OB, X1, X2");

Appointment read(const Rows& r)
{
    return {r.text(QStringLiteral("CODIGO")), r.date(QStringLiteral("A1")), r.text(QStringLiteral("A2")),
            r.text(QStringLiteral("A3")),     r.text(QStringLiteral("A4")), r.text(QStringLiteral("A5")),
            r.text(QStringLiteral("OB")),     r.text(QStringLiteral("X1")), r.text(QStringLiteral("X2"))};
}

QList<Appointment> readAll(const Connection& db, const QString& sql, const QVariantList& params = {})
{
    QList<Appointment> out;
    Rows rows = db.query(sql, params);
    while (rows.next()) out << read(rows);
    return out;
}

Fields fieldsOf(const Appointment& a, const QString& code)
{
    return {{QStringLiteral("CODIGO"), code},
            {QStringLiteral("A1"), a.A1.isValid() ? QVariant(a.A1) : QVariant()},
            {QStringLiteral("A2"), a.A2},
            {QStringLiteral("A3"), a.A3},
            {QStringLiteral("A4"), a.A4},
            {QStringLiteral("A5"), a.A5},
            {QStringLiteral("OB"), a.OB},
            {QStringLiteral("X1"), a.X1},
            {QStringLiteral("X2"), a.X2}};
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

QString AppointmentBook::save(const Appointment& a) const
{
    if (a.CODIGO.isEmpty()) return add(a);
    UnitOfWork work(folder_, QStringList{kFile});
    work.db().save(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), a.CODIGO, fieldsOf(a, a.CODIGO));
    work.commit();
    return a.CODIGO;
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
    if (work.db().query(QStringLiteral("SELECT A1 FROM AGE WHERE A1 = ?"), {h.A1}).next()) return false;
    work.db().insert(QStringLiteral("AGE"), {{QStringLiteral("A1"), h.A1}, {QStringLiteral("A2"), h.A2}});
    work.commit();
    return true;
}

bool Holidays::remove(const Holiday& h) const
{
    return Connection::open(folder_, kHolidays)
               .exec(QStringLiteral("DELETE FROM AGE WHERE A1 = ? AND A2 = ?"), {h.A1, h.A2})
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
