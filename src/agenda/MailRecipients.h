#pragma once
#include "agenda/MailSettings.h"
#include "data/DataFolder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv::agenda {

// A row of the e-mail window's recipient list.
struct Recipient {
    QString address;  // "E-mail": the one the sending uses
    QString name;     // "Nome"
    QString born;     // "Data": a member's birth date as stored
    QString mark;     // "PS": "OK" once delivered, "OK?" when maybe, "ERRO" after a failure
};

inline const QString kDelivered = QStringLiteral("OK");
// The whole message went out and the server never confirmed it.
inline const QString kMaybeDelivered = QStringLiteral("OK?");
inline const QString kFailed = QStringLiteral("ERRO");
// Whether a sending to everyone passes over the row: a message that may have
// arrived is not sent again unasked, or it could arrive twice.
inline bool alreadySent(const QString& mark)
{
    return mark == kDelivered || mark == kMaybeDelivered;
}

// The members with an e-mail address, in name order: all of them, those
// whose birthday is today, or those born in this month. Day and month are
// cut out of the birth date as typed ("05/03/1990"). Only for the business
// kind "KORVANEL": any other kind lists nobody. Throws DbError.
enum class MemberList { WithEmail, BirthdayToday, BirthdayThisMonth };
QList<Recipient> memberRecipients(const DataFolder& folder, MemberList which, const QDate& today, const QString& businessKind);
// The same, each handed to each as it is read.
void eachMemberRecipient(const DataFolder& folder, MemberList which, const QDate& today, const QString& businessKind,
                         const std::function<void(Recipient)>& each);

// Every visitor in code order, with or without an address. Throws DbError.
QList<Recipient> visitorRecipients(const DataFolder& folder);

// The same message to every row not yet marked "OK" or "OK?", one message
// each, in order; a row is marked "OK" when its message was delivered, "OK?"
// when the whole message went out but the server never confirmed it, and
// "ERRO" when not. A failure of this recipient alone lets the sending go on; one of the
// account or the server (a refused login, a server that cannot be reached or
// does not answer) ends it there, since every other message would fail the
// same way, each after its time-out. The rows after it keep their mark, so
// that the next sending takes them.
struct MassSending {
    int toSend = 0;  // rows not yet "OK" or "OK?" when it began
    int delivered = 0;
    int failed = 0;
    QString lastAddress;  // the last recipient handled
    bool lastMaybeDelivered = false;  // its message may have arrived ("OK?")
    QStringList reasons;  // of each failure, in order
    enum class End { Finished, StoppedByFailure, StoppedByUser } end = End::Finished;
};
// What a sending tells as it goes, and asks; any of it may be left out. A
// sending on a worker thread calls these on that thread.
struct MassSendingWatch {
    std::function<void(int row, int number)> starting;  // number: 1 for the first message of this sending
    std::function<void(int row)> handled;
    std::function<bool()> stopAsked;  // looked at before each message
};
MassSending sendToEveryone(MailTransport& transport, const MailForm& form, QList<Recipient>& rows, const QDateTime& now,
                           const MassSendingWatch& watch = {});

// "Operação realizada." when every message went out; otherwise how far the
// sending got and the reason of its failures, with the server's own words
// only on the last line.
QString massOutcome(const MassSending& sending);

}  // namespace kv::agenda
