#include "agenda/EmailTemplates.h"

#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("EMAIL.Mdb");

}  // namespace

QStringList EmailTemplates::subjects() const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT A1 FROM EMAIL ORDER BY A1"));
    QStringList out;
    while (rows.next()) out << rows.text(0);
    return out;
}

std::optional<QString> EmailTemplates::message(const QString& subject) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT A2 FROM EMAIL WHERE A1 = ?"), {subject});
    if (!rows.next()) return std::nullopt;
    return rows.text(0);
}

bool EmailTemplates::add(const QString& subject, const QString& message) const
{
    const Connection db = Connection::open(folder_, kFile);
    if (db.query(QStringLiteral("SELECT A1 FROM EMAIL WHERE A1 = ?"), {subject}).next()) return false;
    db.insert(QStringLiteral("EMAIL"), {{QStringLiteral("A1"), subject}, {QStringLiteral("A2"), message}});
    return true;
}

std::optional<Loaded<QString>> EmailTemplates::load(const QString& subject) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT A1, A2 FROM EMAIL WHERE A1 = ? ORDER BY rowid LIMIT 1"), {subject});
    if (!rows.next()) return std::nullopt;
    Loaded<QString> loaded{rows.text(QStringLiteral("A2")),
                           LoadedRow(QStringLiteral("EMAIL"), QStringLiteral("A1"), subject, {QStringLiteral("A1"), QStringLiteral("A2")})};
    loaded.row.take(rows);
    return loaded;
}

SaveOutcome EmailTemplates::change(const QString& subject, const QString& message, const LoadedRow& loaded) const
{
    if (subject.isEmpty()) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    if (db.exec(QStringLiteral("UPDATE EMAIL SET A1 = ?, A2 = ? WHERE A1 = ?"), {subject, message, subject}) == 0)
        return SaveOutcome::DeletedElsewhere;
    work.commit();
    return SaveOutcome::Saved;
}

bool EmailTemplates::remove(const QString& subject) const
{
    if (subject.isEmpty()) return false;
    const Connection db = Connection::open(folder_, kFile);
    return db.exec(QStringLiteral("DELETE FROM EMAIL WHERE A1 = ?"), {subject}) > 0;
}

}  // namespace kv::agenda
