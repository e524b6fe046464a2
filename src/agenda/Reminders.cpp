#include "agenda/Reminders.h"

#include "platform/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("lembra.mdb");

QList<Reminder> readAll(const DataFolder& folder, const QString& where, const QVariantList& params)
{
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(QStringLiteral("SELECT CD, A4, A13 FROM lembra %1 ORDER BY A4, CD").arg(where), params);
    QList<Reminder> out;
    while (rows.next())
        out << Reminder{rows.integer(QStringLiteral("CD")), rows.date(QStringLiteral("A4")), rows.text(QStringLiteral("A13"))};
    return out;
}

}  // namespace

QList<Reminder> Reminders::all() const
{
    return readAll(folder_, QString(), {});
}

QList<Reminder> Reminders::ofDay(const QDate& day) const
{
    return readAll(folder_, QStringLiteral("WHERE A4 = ?"), {day});
}

qint64 Reminders::add(const QDate& day, const QString& text) const
{
    return Connection::open(folder_, kFile)
        .insert(QStringLiteral("lembra"), {{QStringLiteral("A4"), day}, {QStringLiteral("A13"), text}});
}

bool Reminders::change(qint64 cd, const QDate& day, const QString& text) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.exec(QStringLiteral("UPDATE lembra SET A4 = ?, A13 = ? WHERE CD = ?"), {day, text, cd}) > 0;
}

bool Reminders::remove(qint64 cd) const
{
    return Connection::open(folder_, kFile).exec(QStringLiteral("DELETE FROM lembra WHERE CD = ?"), {cd}) > 0;
}

}  // namespace kv::agenda
