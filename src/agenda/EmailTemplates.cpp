#include "agenda/EmailTemplates.h"

#include "platform/Database.h"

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

bool EmailTemplates::change(const QString& subject, const QString& message) const
{
    if (subject.isEmpty()) return false;
    const Connection db = Connection::open(folder_, kFile);
    return db.exec(QStringLiteral("UPDATE EMAIL SET A1 = ?, A2 = ? WHERE A1 = ?"), {subject, message, subject}) > 0;
}

bool EmailTemplates::remove(const QString& subject) const
{
    if (subject.isEmpty()) return false;
    const Connection db = Connection::open(folder_, kFile);
    return db.exec(QStringLiteral("DELETE FROM EMAIL WHERE A1 = ?"), {subject}) > 0;
}

}  // namespace kv::agenda
