#include "agenda/MailSettings.h"

#include "data/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("ema1.MDB");
const QString kMissingRow = QStringLiteral("O arquivo ema1.MDB não tem a linha das configurações de e-mail.");
const QStringList kColumns{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                           QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6")};
// The one row; were there more, the first.
const QString kRow = QStringLiteral("SELECT rowid AS kv_row, A1, A2, A3, A4, A5, A6 FROM ema1 ORDER BY rowid LIMIT 1");

}  // namespace

Loaded<MailSettings> loadMailSettingsToEdit(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(kRow);
    if (!rows.next()) throw DbError(kMissingRow);
    Loaded<MailSettings> loaded{{rows.text(QStringLiteral("A1")), rows.text(QStringLiteral("A2")), rows.text(QStringLiteral("A3")),
                                 rows.text(QStringLiteral("A4")), rows.text(QStringLiteral("A5")), rows.text(QStringLiteral("A6"))},
                                LoadedRow(QStringLiteral("ema1"), QStringLiteral("rowid"), rows.value(QStringLiteral("kv_row")),
                                          kColumns)};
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
    db.exec(QStringLiteral("UPDATE ema1 SET A1 = ?, A2 = ?, A3 = ?, A4 = ?, A5 = ?, A6 = ? WHERE rowid = ?"),
            {s.sender, s.server, s.user, s.password, s.stopEvery, s.businessKind, row});
    LoadedRow written(QStringLiteral("ema1"), QStringLiteral("rowid"), row, kColumns);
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

MailResult sendMail(MailTransport& transport, const MailForm& form, const QDateTime& now)
{
    MailAccount account{form.settings.server, form.settings.user, form.settings.password};
    MailMessage message;
    message.from = form.settings.sender;
    message.to = form.to;
    message.subject = form.subject;
    message.body = form.body;
    message.date = now;
    return transport.send(account, message);
}

QString sendingOutcome(const MailResult& result)
{
    if (result.delivered) return QStringLiteral("Operação realizada.");
    return QStringLiteral("Falha no envio do e-mail.\n") + result.reason;
}

}  // namespace kv::agenda
