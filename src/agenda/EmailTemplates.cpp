#include "agenda/EmailTemplates.h"

#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("EMAIL.Mdb");

// columns: a template's subject and message in EMAIL, and the statements
// that find, change and delete it by its subject.
const QString kTable = QStringLiteral("EMAIL");
const QString kSubject = QStringLiteral("A1");
const QString kMessage = QStringLiteral("A2");
const QString kSubjects = QStringLiteral("SELECT A1 FROM EMAIL ORDER BY A1");
const QString kMessageOf = QStringLiteral("SELECT A2 FROM EMAIL WHERE A1 = ?");
const QString kFirstOf = QStringLiteral("SELECT A1, A2 FROM EMAIL WHERE A1 = ? ORDER BY rowid LIMIT 1");
const QString kChange = QStringLiteral("UPDATE EMAIL SET A1 = ?, A2 = ? WHERE A1 = ?");
const QString kDelete = QStringLiteral("DELETE FROM EMAIL WHERE A1 = ?");
// end columns

}  // namespace

QStringList EmailTemplates::subjects() const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kSubjects);
    QStringList out;
    while (rows.next()) out << rows.text(0);
    return out;
}

std::optional<QString> EmailTemplates::message(const QString& subject) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kMessageOf, {subject});
    if (!rows.next()) return std::nullopt;
    return rows.text(0);
}

bool EmailTemplates::add(const QString& subject, const QString& message) const
{
    const Connection db = Connection::open(folder_, kFile);
    if (db.query(kMessageOf, {subject}).next()) return false;
    db.insert(kTable, {{kSubject, subject}, {kMessage, message}});
    return true;
}

std::optional<Loaded<QString>> EmailTemplates::load(const QString& subject) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kFirstOf, {subject});
    if (!rows.next()) return std::nullopt;
    Loaded<QString> loaded{rows.text(kMessage), LoadedRow(kTable, kSubject, subject, {kSubject, kMessage})};
    loaded.row.take(rows);
    return loaded;
}

SaveOutcome EmailTemplates::change(const QString& subject, const QString& message, const LoadedRow& loaded) const
{
    if (subject.isEmpty()) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    if (db.exec(kChange, {subject, message, subject}) == 0)
        return SaveOutcome::DeletedElsewhere;
    work.commit();
    return SaveOutcome::Saved;
}

bool EmailTemplates::remove(const QString& subject) const
{
    if (subject.isEmpty()) return false;
    const Connection db = Connection::open(folder_, kFile);
    return db.exec(kDelete, {subject}) > 0;
}

}  // namespace kv::agenda
