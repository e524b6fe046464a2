/*
 * Reads and saves the one row of mail settings, and turns a filled form into a message for the
 * transport. A load gives the settings together with a LoadedRow, which the caller keeps and
 * passes back to the save; the save checks it against the file before writing. sendMail takes the
 * account out of the form, so it uses the settings the caller put there and does not read the
 * stored ones.
 */
#include "agenda/MailSettings.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::agenda {

namespace {

const QString kMissingRow = QStringLiteral("O arquivo ema1.MDB não tem a linha das configurações de e-mail.");

// columns: the settings' fields and the columns of ema1, the file's one row
// (were there more, the first).
const FieldColumn<MailSettings> kMailSettingsColumns[] = {
    {"A1", &MailSettings::sender},    {"A2", &MailSettings::server},       {"A3", &MailSettings::user},
    {"A4", &MailSettings::password},  {"A5", &MailSettings::stopEvery},    {"A6", &MailSettings::businessKind},
};
const RecordTable<MailSettings> kSettings("ema1.MDB", "ema1", kMailSettingsColumns, {});
// end columns
const QString kRowId = QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(kSettings.table());

// What a save rechecks: the one row, as it was read.
LoadedRow rowOf(const Connection& db)
{
    const QVariant rowId = db.scalar(kRowId);
    // An invalid value means the table has no row; that is reported as an error and no row is
    // created.
    if (!rowId.isValid()) throw DbError(kMissingRow);
    LoadedRow row(kSettings.table(), QStringLiteral("rowid"), rowId, kSettings.columnNames());
    Rows rows = db.query(kSettings.selectByKey(), {});
    if (rows.next()) row.take(rows);
    return row;
}

}  // namespace

Loaded<MailSettings> loadMailSettingsToEdit(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, kSettings.file());
    const std::optional<MailSettings> settings = kSettings.find(db, {});
    if (!settings) throw DbError(kMissingRow);
    return {*settings, rowOf(db)};
}

SaveOutcome saveMailSettings(const DataFolder& folder, const MailSettings& s, LoadedRow& loaded)
{
    UnitOfWork work(folder, QStringList{kSettings.file()});
    const Connection& db = work.db();
    if (!db.scalar(kRowId).isValid()) throw DbError(kMissingRow);
    // A row changed since it was read returns here, before the update, with loaded left as it was.
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    kSettings.update(db, s);
    // Read again after the update so that the next save rechecks against what this one wrote.
    // loaded takes it once the commit is through, so a commit that throws leaves the caller's row
    // unchanged.
    LoadedRow written = rowOf(db);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

// Names the first thing missing, the subject before the message; an empty result means neither is.
// The recipient is not looked at here.
QString missingForSending(const MailForm& form)
{
    if (form.subject.isEmpty()) return QStringLiteral("Digite o assunto.");
    if (form.body.isEmpty()) return QStringLiteral("Digite a mensagem.");
    return {};
}

MailResult sendMail(MailTransport& transport, const MailForm& form, const QDateTime& now, const StopSwitch* stop)
{
    MailAccount account{form.settings.server, form.settings.user, form.settings.password};
    MailMessage message;
    message.from = form.settings.sender;
    message.to = form.to;
    message.subject = form.subject;
    message.body = form.body;
    message.date = now;
    return transport.send(account, message, stop);
}

QString sendingOutcome(const MailResult& result)
{
    if (result.delivered) return QStringLiteral("Operação realizada.");
    // Not a failure to send again: it may have arrived.
    if (result.failure == MailFailure::MaybeDelivered) return result.reason;
    return QStringLiteral("Falha no envio do e-mail.\n") + result.reason;
}

}  // namespace kv::agenda
