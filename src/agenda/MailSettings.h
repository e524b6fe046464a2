#pragma once
#include "platform/DataFolder.h"
#include "platform/Mail.h"

#include <QDateTime>
#include <QString>

namespace kv::agenda {

// The gym's SMTP account, the one row of `ema1` ("ema1.MDB"), as typed.
struct MailSettings {
    QString De;    // A1: the sender's address
    QString SMTP;  // A2: the server, "host" or "host:port"
    QString User;  // A3
    QString PWR;   // A4: kept and sent exactly as typed
    QString nn;    // A5: the stop-every count, only kept and shown
    QString tt;    // A6: the business kind
};

// The business kind that the member lists go with.
inline const QString kBusinessKind = QStringLiteral("KORVANEL");

// Reads and rewrites the shipped row; the file never gets a second row.
// Throws DbError when the file or its row cannot be read or written.
MailSettings loadMailSettings(const DataFolder& folder);
void saveMailSettings(const DataFolder& folder, const MailSettings& settings);

// What the e-mail window sends: its fields as they stand, not the stored row.
struct MailForm {
    MailSettings settings;
    QString Para;
    QString Assunto;
    QString Mensagem;
};

// The check of both sendings: "Digite o assunto." or "Digite a mensagem.",
// or an empty text when the message may go.
QString missingForSending(const MailForm& form);

// One message of the window, sent through the transport.
MailResult sendMail(MailTransport& transport, const MailForm& form, const QDateTime& now);

// What the window shows after one message: "Operação realizada." when it was
// delivered, otherwise the failure with its reason.
QString sendingOutcome(const MailResult& result);

}  // namespace kv::agenda
