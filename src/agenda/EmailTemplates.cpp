#include "agenda/EmailTemplates.h"

#include "data/Database.h"
#include "data/FieldColumns.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("EMAIL.Mdb");

// A template as stored: its message filed under its subject.
struct EmailTemplate {
    QString subject;
    QString message;
};

// columns: a template's fields and the columns of EMAIL, and the statements
// that find and change it by its subject.
const QString kTable = QStringLiteral("EMAIL");
const ColumnOf<EmailTemplate> kTemplateColumns[] = {textColumn<&EmailTemplate::subject>("A1"),
                                                    textColumn<&EmailTemplate::message>("A2")};
const QString kSubjects = QStringLiteral("SELECT A1 FROM EMAIL ORDER BY A1");
const QString kMessageOf = QStringLiteral("SELECT A2 FROM EMAIL WHERE A1 = ?");
const QString kFirstOf = QStringLiteral("SELECT A1, A2 FROM EMAIL WHERE A1 = ? ORDER BY rowid LIMIT 1");
const QString kChange = QStringLiteral("UPDATE EMAIL SET A1 = ?, A2 = ? WHERE A1 = ?");
// end columns

const QString kSubjectColumn = QString::fromLatin1(kTemplateColumns[0].name);
const QStringList kColumns = columnNames<EmailTemplate>(kTemplateColumns);

}  // namespace

QStringList EmailTemplates::subjects() const
{
    const Connection db = Connection::open(folder_, kFile);
    QStringList out;
    for (Rows rows = db.query(kSubjects); rows.next();) out << rows.text(0);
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
    Fields fields;
    for (const auto& c : kTemplateColumns) fields.append({QString::fromLatin1(c.name), c.write({subject, message})});
    db.insert(kTable, fields);
    return true;
}

std::optional<Loaded<QString>> EmailTemplates::load(const QString& subject) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kFirstOf, {subject});
    if (!rows.next()) return std::nullopt;
    EmailTemplate stored;
    for (const auto& c : kTemplateColumns) c.read(stored, rows.text(QString::fromLatin1(c.name)));
    Loaded<QString> loaded{stored.message, LoadedRow(kTable, kSubjectColumn, subject, kColumns)};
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

SaveOutcome EmailTemplates::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, kFile, loaded);
}

}  // namespace kv::agenda
