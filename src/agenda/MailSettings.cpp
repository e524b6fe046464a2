#include "agenda/MailSettings.h"

#include "data/FieldColumns.h"
#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("ema1.MDB");
const QString kMissingRow = QStringLiteral("O arquivo ema1.MDB não tem a linha das configurações de e-mail.");

using Col = ColumnOf<MailSettings>;

const Col kMailSettingsColumns[] = {
    textColumn<&MailSettings::sender>("A1"),   textColumn<&MailSettings::server>("A2"),
    textColumn<&MailSettings::user>("A3"),     textColumn<&MailSettings::password>("A4"),
    textColumn<&MailSettings::stopEvery>("A5"), textColumn<&MailSettings::businessKind>("A6"),
};
const QString kTable = QStringLiteral("ema1");
const QStringList kColumns = columnNames<MailSettings>(kMailSettingsColumns);
// The one row; were there more, the first.
const QString kRow =
    QStringLiteral("SELECT rowid AS kv_row, %2 FROM %1 ORDER BY rowid LIMIT 1").arg(kTable, kColumns.join(QStringLiteral(", ")));

LoadedRow rowOf(const QVariant& rowId)
{
    return LoadedRow(kTable, QStringLiteral("rowid"), rowId, kColumns);
}

}  // namespace

Loaded<MailSettings> loadMailSettingsToEdit(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(kRow);
    if (!rows.next()) throw DbError(kMissingRow);
    Loaded<MailSettings> loaded{{}, rowOf(rows.value(QStringLiteral("kv_row")))};
    for (const Col& c : kMailSettingsColumns) c.read(loaded.record, rows.text(QString::fromLatin1(c.name)));
    loaded.row.take(rows);
    return loaded;
}

MailSettings loadMailSettings(const DataFolder& folder)
{
    return loadMailSettingsToEdit(folder).record;
}

SaveOutcome saveMailSettings(const DataFolder& folder, const MailSettings& s, LoadedRow& loaded)
{
    UnitOfWork work(folder, QStringList{kFile});
    const Connection& db = work.db();
    const QVariant row = db.scalar(kRow);
    if (!row.isValid()) throw DbError(kMissingRow);
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    QStringList sets;
    QVariantList values;
    for (const Col& c : kMailSettingsColumns) {
        sets << QString::fromLatin1(c.name) + QStringLiteral(" = ?");
        values << c.write(s);
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(kTable, sets.join(QStringLiteral(", "))), values << row);
    LoadedRow written = rowOf(row);
    Rows rows = db.query(kRow);
    if (rows.next()) written.take(rows);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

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
    return QStringLiteral("Falha no envio do e-mail.\n") + result.reason;
}

}  // namespace kv::agenda
