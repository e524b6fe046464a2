#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "services/Mail.h"

#include <QDateTime>
#include <QString>

namespace kv::agenda {

// The gym's SMTP account, the one row of `ema1` ("ema1.MDB"), as typed.
struct MailSettings {
    QString sender;        // A1: the sender's address
    QString server;        // A2: "host" or "host:port"
    QString user;          // A3
    QString password;      // A4: kept and sent exactly as typed
    QString stopEvery;     // A5: the stop-every count, only kept and shown
    QString businessKind;  // A6
};

// The business kind that the member lists go with.
inline const QString kBusinessKind = QStringLiteral("KORVANEL");

// Reads and rewrites the shipped row; the file never gets a second row.
// Throws DbError when the file or its row cannot be read or written.
// The settings, with what the save of the window that edits them rechecks.
Loaded<MailSettings> loadMailSettingsToEdit(const DataFolder& folder);
// Rewrites the row as the window read it (loaded) only: changed meanwhile,
// nothing is written and the outcome says so; once written, loaded holds
// the row as written.
[[nodiscard]] SaveOutcome saveMailSettings(const DataFolder& folder, const MailSettings& settings, LoadedRow& loaded);

// What the e-mail window sends: its fields as they stand, not the stored row.
struct MailForm {
    MailSettings settings;
    QString to;       // Para
    QString subject;  // Assunto
    QString body;     // Mensagem
};

// The check of both sendings: "Digite o assunto." or "Digite a mensagem.",
// or an empty text when the message may go.
QString missingForSending(const MailForm& form);

// One message of the window, sent through the transport.
MailResult sendMail(MailTransport& transport, const MailForm& form, const QDateTime& now,
                    const StopSwitch* stop = nullptr);

// What the window shows after one message: "Operação realizada." when it was
// delivered, the doubt alone when it may have been, otherwise the failure
// with its reason.
QString sendingOutcome(const MailResult& result);

}  // namespace kv::agenda
