#include "agenda/MailSettings.h"

#include "platform/Database.h"

namespace kv::agenda {

namespace {

const QString kFile = QStringLiteral("ema1.MDB");

}  // namespace

MailSettings loadMailSettings(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(QStringLiteral("SELECT A1, A2, A3, A4, A5, A6 FROM ema1"));
    MailSettings s;
    if (!rows.next()) throw DbError(QStringLiteral("O arquivo ema1.MDB não tem a linha das configurações de e-mail."));
    s.sender = rows.text(0);
    s.server = rows.text(1);
    s.user = rows.text(2);
    s.password = rows.text(3);
    s.stopEvery = rows.text(4);
    s.businessKind = rows.text(5);
    return s;
}

void saveMailSettings(const DataFolder& folder, const MailSettings& s)
{
    const Connection db = Connection::open(folder, kFile);
    // The file ships with its one row and never gets another.
    const int changed = db.exec(QStringLiteral("UPDATE ema1 SET A1 = ?, A2 = ?, A3 = ?, A4 = ?, A5 = ?, A6 = ?"),
                                {s.sender, s.server, s.user, s.password, s.stopEvery, s.businessKind});
    if (changed == 0) throw DbError(QStringLiteral("O arquivo ema1.MDB não tem a linha das configurações de e-mail."));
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
