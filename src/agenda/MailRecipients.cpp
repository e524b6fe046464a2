/*
 * Builds the recipient lists from the stored members and visitors, sends one message to the rows
 * still open, and words the result. A row's mark carries the state between sendings: "OK" and
 * "OK?" are passed over, while an empty mark or "ERRO" lets the row go out. sendToEveryone writes
 * the marks into the caller's rows and gathers counts and reasons in a MassSending, from which
 * massOutcome builds the text for the user.
 */
#include "agenda/MailRecipients.h"

#include "data/Database.h"
#include "data/FailureText.h"
#include "members/MemberReads.h"
#include "registers/RegisterRecords.h"

namespace kv::agenda {

QList<Recipient> memberRecipients(const DataFolder& folder, MemberList which, const QDate& today, const QString& businessKind)
{
    QList<Recipient> out;
    eachMemberRecipient(folder, which, today, businessKind, [&](Recipient r) { out << std::move(r); });
    return out;
}

void eachMemberRecipient(const DataFolder& folder, MemberList which, const QDate& today, const QString& businessKind,
                         const std::function<void(Recipient)>& each)
{
    if (businessKind != kBusinessKind) return;
    const QString dayMonth = today.toString(QStringLiteral("dd/MM"));
    const QString month = today.toString(QStringLiteral("MM"));
    members::eachMemberContact(folder, [&](const members::MemberContact& m) {
        Recipient r{m.email, m.name, m.born, QString()};
        if (r.address.isEmpty()) return;
        // From "05/03/1990" the two cuts give "05" and "03", which match a dayMonth of "05/03" and
        // a month of "03". A member without a birth date yields "/" and an empty month, and so is
        // listed under WithEmail alone.
        const bool counts = which == MemberList::WithEmail
                            || (which == MemberList::BirthdayToday && r.born.mid(0, 2) + QLatin1Char('/') + r.born.mid(3, 2) == dayMonth)
                            || (which == MemberList::BirthdayThisMonth && r.born.mid(3, 2) == month);
        if (counts) each(std::move(r));
    });
}

QList<Recipient> visitorRecipients(const DataFolder& folder)
{
    QList<Recipient> out;
    for (const registers::VisitorAddress& v : registers::visitorAddresses(folder))
        out << Recipient{v.email, v.name, QString(), QString()};
    return out;
}

MassSending sendToEveryone(MailTransport& transport, const MailForm& form, QList<Recipient>& rows, const QDateTime& now,
                           const MassSendingWatch& watch)
{
    MassSending done;
    // Counted before the loop because the marks change during it. An "ERRO" row counts again, as
    // it is tried again.
    for (const Recipient& r : rows) done.toSend += alreadySent(r.mark) ? 0 : 1;
    int number = 0;
    for (int i = 0; i < rows.size(); ++i) {
        Recipient& r = rows[i];
        if (alreadySent(r.mark)) continue;
        // Asked after the passed-over rows, so a stop that comes when no open row is left still
        // ends as Finished.
        if (watch.stopAsked && watch.stopAsked()) {
            done.end = MassSending::End::StoppedByUser;
            break;
        }
        // For the marks "OK", "", "OK?", "" the calls are starting(1, 1) and starting(3, 2): the
        // row index jumps, the number does not.
        if (watch.starting) watch.starting(i, ++number);
        MailForm one = form;
        one.to = r.address;
        const MailResult result = sendMail(transport, one, now);
        // A maybe-delivered message gets its own mark yet adds to failed and to reasons, so
        // delivered plus failed is the number of rows handled.
        r.mark = result.delivered ? kDelivered : result.failure == MailFailure::MaybeDelivered ? kMaybeDelivered : kFailed;
        ++(result.delivered ? done.delivered : done.failed);
        if (!result.delivered) done.reasons << result.reason;
        done.lastAddress = r.address;
        done.lastMaybeDelivered = r.mark == kMaybeDelivered;
        if (watch.handled) watch.handled(i);
        if (!result.delivered && failsEveryMessage(result.failure)) {
            done.end = MassSending::End::StoppedByFailure;
            break;
        }
    }
    return done;
}

namespace {

// Each reason said once, and one detail line last: the first reason's.
QString failureReasons(const QStringList& reasons)
{
    // Reasons that say A, B, A give two lines, A and B; the detail is the first one that is not
    // empty.
    QStringList said;
    QString detail;
    for (const QString& reason : reasons) {
        const FailureParts parts = failureParts(reason);
        if (!said.contains(parts.said)) said << parts.said;
        if (detail.isEmpty()) detail = parts.detail;
    }
    return withTechnicalDetail(said.join(QLatin1Char('\n')), detail);
}

}  // namespace

QString massOutcome(const MassSending& sending)
{
    using End = MassSending::End;
    // Both tests are needed: a sending the user stopped may have no failure at all.
    if (sending.failed == 0 && sending.end == End::Finished) return QStringLiteral("Operação realizada.");
    QStringList reasons = sending.reasons;
    QString head;
    QString rest = QStringLiteral("os demais ficam sem \"OK\" na lista para o próximo envio.");
    if (sending.end == End::StoppedByFailure && sending.lastMaybeDelivered)
        rest = QStringLiteral("%1 fica marcado \"OK?\" na lista e o próximo envio não o repete; ").arg(sending.lastAddress)
            + rest;
    switch (sending.end) {
    case End::Finished:
        head = QStringLiteral("Envio concluído com %1 falha(s) em %2 e-mail(s); os que falharam estão marcados \"ERRO\" "
                              "na lista.")
                   .arg(sending.failed)
                   .arg(sending.toSend);
        break;
    // The failure that ended the sending is the last one recorded, so reasons A, B, C become C, A,
    // B.
    case End::StoppedByFailure:
        // What stopped it comes first: the other failures were this recipient's own.
        if (!reasons.isEmpty()) reasons.prepend(reasons.takeLast());
        head = QStringLiteral("Envio interrompido em %1: %2 de %3 e-mail(s) enviado(s); ")
                   .arg(sending.lastAddress)
                   .arg(sending.delivered)
                   .arg(sending.toSend)
            + rest;
        break;
    case End::StoppedByUser:
        head = QStringLiteral("Envio parado: %1 de %2 e-mail(s) enviado(s); ").arg(sending.delivered).arg(sending.toSend) + rest;
        break;
    }
    if (reasons.isEmpty()) return head;
    return head + QLatin1Char('\n') + failureReasons(reasons);
}

}  // namespace kv::agenda
