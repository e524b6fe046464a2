/*
 * Reads and writes the templates through one map of fields to columns, which also names the file,
 * the table and the subject as key. The reads and the addition open a connection for the call,
 * while a change runs in a unit of work. load() hands out a message together with its row, and
 * change() and remove() take that row back to tell whether the stored template is still the one
 * that was read.
 */
#include "agenda/EmailTemplates.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::agenda {

namespace {

// A template as stored: its message filed under its subject.
struct EmailTemplate {
    QString subject;
    QString message;
};

// columns: a template's fields and the columns of EMAIL, and the listing of subjects.
const FieldColumn<EmailTemplate> kTemplateColumns[] = {{"A1", &EmailTemplate::subject}, {"A2", &EmailTemplate::message}};
const QString kSubjects = QStringLiteral("SELECT A1 FROM EMAIL ORDER BY A1");
const RecordTable<EmailTemplate> kTemplates("EMAIL.Mdb", "EMAIL", kTemplateColumns, {&EmailTemplate::subject});
// end columns

Connection open(const DataFolder& folder)
{
    return Connection::open(folder, kTemplates.file());
}

}  // namespace

QStringList EmailTemplates::subjects() const
{
    QStringList out;
    const QString subject = kTemplates.column(&EmailTemplate::subject);
    for (Rows rows = open(folder_).query(kSubjects); rows.next();) out << rows.text(subject);
    return out;
}

std::optional<QString> EmailTemplates::message(const QString& subject) const
{
    const std::optional<EmailTemplate> t = kTemplates.find(open(folder_), {subject});
    if (!t) return std::nullopt;
    return t->message;
}

bool EmailTemplates::add(const QString& subject, const QString& message) const
{
    const Connection db = open(folder_);
    // Looked up first on the same connection, so a template already filed under the subject is
    // neither doubled nor overwritten.
    if (kTemplates.find(db, {subject})) return false;
    kTemplates.insert(db, {subject, message});
    return true;
}

std::optional<Loaded<QString>> EmailTemplates::load(const QString& subject) const
{
    const std::optional<Loaded<EmailTemplate>> stored = kTemplates.load(open(folder_), {subject});
    if (!stored) return std::nullopt;
    return Loaded<QString>{stored->record.message, stored->row};
}

SaveOutcome EmailTemplates::change(const QString& subject, const QString& message, const LoadedRow& loaded) const
{
    // An empty subject counts as a missing template, answered before the file is opened.
    if (subject.isEmpty()) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, QStringList{kTemplates.file()});
    const Connection& db = work.db();
    // The recheck and the update share the connection of the unit of work, and a refusal by either
    // returns before commit().
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    if (!kTemplates.update(db, {subject, message})) return SaveOutcome::DeletedElsewhere;
    work.commit();
    return SaveOutcome::Saved;
}

SaveOutcome EmailTemplates::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, kTemplates.file(), loaded);
}

}  // namespace kv::agenda
