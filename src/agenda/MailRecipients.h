#pragma once
#include "agenda/MailSettings.h"
#include "platform/DataFolder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace kv::agenda {

// A row of the e-mail window's recipient list.
struct Recipient {
    QString address;  // "E-mail": the one the sending uses
    QString name;     // "Nome"
    QString born;     // "Data": a member's birth date as stored
    QString mark;     // "PS": "OK" once delivered, "ERRO" after a failure
};

inline const QString kDelivered = QStringLiteral("OK");
inline const QString kFailed = QStringLiteral("ERRO");

// The members with an e-mail address, in name order: all of them, those
// whose birthday is today, or those born in this month. Day and month are
// cut out of the birth date as typed ("05/03/1990"). Only for the business
// kind "KORVANEL": any other kind lists nobody. Throws DbError.
enum class MemberList { WithEmail, BirthdayToday, BirthdayThisMonth };
QList<Recipient> memberRecipients(const DataFolder& folder, MemberList which, const QDate& today, const QString& businessKind);

// Every visitor in code order, with or without an address. Throws DbError.
QList<Recipient> visitorRecipients(const DataFolder& folder);

// The same message to every row not yet marked "OK", one message each, in
// order; a row is marked "OK" when its message was delivered and "ERRO" when
// not, and the sending goes on. afterRow is told each row handled.
struct MassSending {
    int delivered = 0;
    int failed = 0;
    QString lastAddress;  // the last recipient handled
};
MassSending sendToEveryone(MailTransport& transport, const MailForm& form, QList<Recipient>& rows, const QDateTime& now,
                           const std::function<void(int row)>& afterRow = {});

// "Operação realizada." when every message went out, otherwise
// "Envio concluído com N falha(s).".
QString massOutcome(const MassSending& sending);

}  // namespace kv::agenda
