#include "agenda/MailRecipients.h"

#include "platform/Database.h"

namespace kv::agenda {

QList<Recipient> memberRecipients(const DataFolder& folder, MemberList which, const QDate& today, const QString& businessKind)
{
    QList<Recipient> out;
    if (businessKind != kBusinessKind) return out;
    const QString dayMonth = today.toString(QStringLiteral("dd/MM"));
    const QString month = today.toString(QStringLiteral("MM"));
    const Connection db = Connection::open(folder, QStringLiteral("ALU.Mdb"));
    Rows rows = db.query(QStringLiteral("SELECT m23, m2, m3 FROM alu ORDER BY m2"));
    while (rows.next()) {
        const Recipient r{rows.text(0), rows.text(1), rows.text(2), QString()};
        if (r.address.isEmpty()) continue;
        const bool counts = which == MemberList::WithEmail
                            || (which == MemberList::BirthdayToday && r.born.mid(0, 2) + QLatin1Char('/') + r.born.mid(3, 2) == dayMonth)
                            || (which == MemberList::BirthdayThisMonth && r.born.mid(3, 2) == month);
        if (counts) out << r;
    }
    return out;
}

QList<Recipient> visitorRecipients(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, QStringLiteral("VISI.Mdb"));
    Rows rows = db.query(QStringLiteral("SELECT p17, p2 FROM PRO ORDER BY p1"));
    QList<Recipient> out;
    while (rows.next()) out << Recipient{rows.text(0), rows.text(1), QString(), QString()};
    return out;
}

MassSending sendToEveryone(MailTransport& transport, const MailForm& form, QList<Recipient>& rows, const QDateTime& now,
                           const std::function<void(int row)>& afterRow)
{
    MassSending done;
    for (int i = 0; i < rows.size(); ++i) {
        Recipient& r = rows[i];
        if (r.mark == kDelivered) continue;
        MailForm one = form;
        one.Para = r.address;
        const MailResult result = sendMail(transport, one, now);
        r.mark = result.delivered ? kDelivered : kFailed;
        ++(result.delivered ? done.delivered : done.failed);
        done.lastAddress = r.address;
        if (afterRow) afterRow(i);
    }
    return done;
}

QString massOutcome(const MassSending& sending)
{
    if (sending.failed == 0) return QStringLiteral("Operação realizada.");
    return QStringLiteral("Envio concluído com %1 falha(s).").arg(sending.failed);
}

}  // namespace kv::agenda
