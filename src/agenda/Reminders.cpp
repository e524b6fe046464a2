#include "agenda/Reminders.h"

#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("lembra.mdb");

const QStringList kWritten{QStringLiteral("A4"), QStringLiteral("A13")};

LoadedRow rowOf(const Rows& rows)
{
    LoadedRow row(QStringLiteral("lembra"), QStringLiteral("CD"), rows.value(QStringLiteral("CD")), kWritten);
    row.take(rows);
    return row;
}

QList<Loaded<Reminder>> readAll(const DataFolder& folder, const QString& where, const QVariantList& params)
{
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(QStringLiteral("SELECT CD, A4, A13 FROM lembra %1 ORDER BY A4, CD").arg(where), params);
    QList<Loaded<Reminder>> out;
    while (rows.next())
        out << Loaded<Reminder>{
            Reminder{rows.integer(QStringLiteral("CD")), rows.date(QStringLiteral("A4")), rows.text(QStringLiteral("A13"))},
            rowOf(rows)};
    return out;
}

}  // namespace

QList<Loaded<Reminder>> Reminders::all() const
{
    return readAll(folder_, QString(), {});
}

QList<Loaded<Reminder>> Reminders::ofDay(const QDate& day) const
{
    return readAll(folder_, QStringLiteral("WHERE A4 = ?"), {day});
}

qint64 Reminders::add(const QDate& day, const QString& text) const
{
    return Connection::open(folder_, kFile)
        .insert(QStringLiteral("lembra"), {{QStringLiteral("A4"), day}, {QStringLiteral("A13"), text}});
}

SaveOutcome Reminders::change(LoadedRow& loaded, const QDate& day, const QString& text) const
{
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    if (db.exec(QStringLiteral("UPDATE lembra SET A4 = ?, A13 = ? WHERE CD = ?"), {day, text, loaded.key()}) == 0)
        return SaveOutcome::DeletedElsewhere;
    Rows rows = db.query(QStringLiteral("SELECT CD, A4, A13 FROM lembra WHERE CD = ?"), {loaded.key()});
    rows.next();
    LoadedRow written = rowOf(rows);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

bool Reminders::remove(qint64 cd) const
{
    return Connection::open(folder_, kFile).exec(QStringLiteral("DELETE FROM lembra WHERE CD = ?"), {cd}) > 0;
}

}  // namespace kv::agenda
