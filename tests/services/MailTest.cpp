/*
 * Follows a mail from the typed address and server down to what an SMTP server receives. Address
 * and server parsing are tried alone, then the checks of send through transports that capture or
 * echo, and then the curl transport against an SMTP sink and loopback ports. The sink is asked
 * afterwards by recipient or by login, so fresh addresses keep one sending's records apart from
 * another's. Failures are judged both by their MailFailure kind and by the text the person reads.
 * Tests that use the sink begin with KV_NEED_SMTP_SINK.
 */
#include "services/Mail.h"
#include "support/Captures.h"
#include "support/LoopbackPort.h"
#include "support/SmtpSink.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::LoopbackPort;
using kv::test::SmtpSink;

namespace {

// A failure told as the person sending reads it: the Portuguese sentences
// first, starting with what was said, and curl's or the server's words only
// on a last line of their own.
void expectToldThenDetail(const MailResult& r, const QString& said)
{
    EXPECT_FALSE(r.delivered);
    const QStringList lines = r.reason.split(QLatin1Char('\n'));
    // Three lines are the least: what happened, what to do, and the technical detail. A failed
    // ASSERT leaves this helper but not the test that called it, so the caller's later checks
    // still run.
    ASSERT_GE(lines.size(), 3) << r.reason.toStdString();
    EXPECT_TRUE(r.reason.startsWith(said)) << r.reason.toStdString();
    ASSERT_TRUE(lines.last().startsWith(QStringLiteral("Detalhe técnico: "))) << r.reason.toStdString();
    // The prefix "Detalhe técnico: " is 17 characters long, with the accented letter counted as
    // one, so this keeps just the words after it.
    const QString words = lines.last().mid(17);
    EXPECT_FALSE(words.isEmpty());
    // The raw words must not leak into the Portuguese part, so they are looked for in all lines
    // but the last.
    EXPECT_FALSE(lines.mid(0, lines.size() - 1).join('\n').contains(words)) << r.reason.toStdString();
    EXPECT_EQ(r.reason.count(QStringLiteral("Detalhe técnico")), 1) << r.reason.toStdString();
}

// The program's transport, trusting the sink's own certificate.
CurlMailTransport secureMail()
{
    CurlMailTransport mail;
    mail.setCertificateAuthority(SmtpSink::secureServerAuthority());
    return mail;
}

MailMessage message(const QString& to, const QString& subject, const QString& body)
{
    MailMessage m;
    m.from = QStringLiteral("academia@example.org");
    m.to = to;
    m.subject = subject;
    m.body = body;
    // A fixed local time makes the Date header predictable, except for its zone offset, which
    // depends on the machine running the test.
    m.date = QDateTime(QDate(2025, 12, 10), QTime(9, 30));
    return m;
}

}  // namespace

TEST(MailAddresses, AreCleanedOrRefusedBeforeAnythingIsSent)
{
    const struct {
        const char* typed;
        const char* address;  // nullptr: refused
    } cases[] = {
        {"aluno@example.org", "aluno@example.org"},
        {"  aluno@example.org  ", "aluno@example.org"},
        {"<x@example.org>", "x@example.org"},
        {" < x@example.org > ", "x@example.org"},
        {"", nullptr},
        {"   ", nullptr},
        {"<>", nullptr},
        {"an a@example.org", nullptr},
        {"a<b@example.org", nullptr},
        {"a@example.org>", nullptr},
        {"a@example.org\r\nRCPT TO:<b@example.org>", nullptr},
        {"a\x01@example.org", nullptr},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so the reason of an earlier row can't satisfy the check of a
        // later one.
        QString reason;
        // The second argument names the field being checked, and a refusal has to repeat it so the
        // person knows which address to correct.
        const auto got = mailAddress(QString::fromLatin1(c.typed), QStringLiteral("destinatário"), &reason);
        if (c.address) {
            // This has to be an ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(got.has_value()) << c.typed;
            EXPECT_EQ(*got, QString::fromLatin1(c.address)) << c.typed;
        } else {
            EXPECT_FALSE(got.has_value()) << c.typed;
            EXPECT_TRUE(reason.contains(QStringLiteral("destinatário"))) << c.typed;
        }
    }
}

// Without a port the result is 25. A typed port must be a whole number from 1 to 65535, so 0,
// 65536, "25x" and a bare trailing colon are refused. An IPv6 host needs brackets, since in "::1"
// a colon of the address can't be told from the one before a port; the brackets are not part of
// the host returned.
TEST(MailServers, TakeAnOptionalPort)
{
    const struct {
        const char* typed;
        const char* host;  // nullptr: refused
        int port;
    } cases[] = {
        {"smtp.example.org", "smtp.example.org", 25},
        {" smtp.example.org:587 ", "smtp.example.org", 587},
        {"127.0.0.1:2525", "127.0.0.1", 2525},
        {"[::1]:2525", "::1", 2525},
        {"[::1]", "::1", 25},
        {"", nullptr, 0},
        {"smtp.example.org:", nullptr, 0},
        {"smtp.example.org:0", nullptr, 0},
        {"smtp.example.org:65536", nullptr, 0},
        {"smtp.example.org:25x", nullptr, 0},
        {"::1", nullptr, 0},
        {"smtp example.org", nullptr, 0},
        {"smtp.example.org/x", nullptr, 0},
    };
    for (const auto& c : cases) {
        QString reason;
        const auto got = mailServerAddress(QString::fromLatin1(c.typed), &reason);
        if (c.host) {
            ASSERT_TRUE(got.has_value()) << c.typed;
            EXPECT_EQ(got->host, QString::fromLatin1(c.host)) << c.typed;
            EXPECT_EQ(got->port, c.port) << c.typed;
        } else {
            EXPECT_FALSE(got.has_value()) << c.typed;
            EXPECT_FALSE(reason.isEmpty()) << c.typed;
        }
    }
}

// The sent list of the capturing transport shows what got past the checks of send. Three refusals
// in a row must leave it empty, and the one good message at the end makes it hold exactly one.
TEST(MailTransport, ARefusedAddressOrServerNeverReachesTheServer)
{
    test::CaptureMail mail;
    // The account has a server but neither user nor password, so no login can influence the
    // results below.
    const MailAccount good{QStringLiteral("smtp.example.org"), {}, {}};
    const MailResult noRecipient = mail.send(good, message(QString(), QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_FALSE(noRecipient.delivered);
    EXPECT_TRUE(noRecipient.reason.contains(QStringLiteral("destinatário")));
    // This recipient's own fault; the sender's or the server's would be every message's.
    EXPECT_EQ(noRecipient.failure, MailFailure::RecipientAddress);
    // Everything here is valid until the next line puts a blank inside the sender, so the refusal
    // can come from the sender alone.
    MailMessage badSender = message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"));
    badSender.from = QStringLiteral("academia @example.org");
    const MailResult noSender = mail.send(good, badSender);
    EXPECT_FALSE(noSender.delivered);
    EXPECT_EQ(noSender.failure, MailFailure::Settings);
    // An empty account has no server name, which is refused just as an empty typed server is.
    const MailResult noServer =
        mail.send({}, message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_FALSE(noServer.delivered);
    EXPECT_EQ(noServer.failure, MailFailure::Settings);
    EXPECT_TRUE(mail.sent.isEmpty());

    // A sender typed with its own brackets goes out once wrapped.
    MailMessage bracketed = message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"));
    bracketed.from = QStringLiteral("<x@example.org>");
    EXPECT_TRUE(mail.send(good, bracketed).delivered);
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].message.from, QStringLiteral("x@example.org"));
    EXPECT_TRUE(mail.sent[0].wire.startsWith("From: <x@example.org>\r\n"));
}

// send passes on the reason that deliver returns, so the password has to be removed there,
// whatever transport is behind it.
TEST(MailTransport, TheReasonOfAFailureNeverShowsThePassword)
{
    struct Echoing final : MailTransport {
        MailResult deliver(const MailAccount& a, const MailServerAddress&, const MailMessage&, const QByteArray&,
                           const StopSwitch*) override
        {
            // Stands for a server that repeats the login in its reply: the raw reason ends in
            // "academia/SeNhA9".
            return {false, QStringLiteral("535 bad credentials for ") + a.user + QLatin1Char('/') + a.password};
        }
    } echoing;
    const MailResult r = echoing.send({QStringLiteral("smtp.example.org"), QStringLiteral("academia"), QStringLiteral("SeNhA9")},
                                      message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_FALSE(r.reason.contains(QStringLiteral("SeNhA9")));
    // The user name must survive, so dropping the whole reason would not pass.
    EXPECT_TRUE(r.reason.contains(QStringLiteral("academia")));
}

TEST(CurlMail, DeliversToARealServerWithTheLoginExactlyAsTypedOverStartTls)
{
    KV_NEED_SMTP_SINK();
    CurlMailTransport mail = secureMail();
    // Recipient and user are both fresh, so the sink's lists for each can be expected to hold
    // exactly one entry.
    const QString to = SmtpSink::freshAddress(QStringLiteral("aluno"));
    const QString user = SmtpSink::freshAddress(QStringLiteral("academia"));
    // The body has a line with a single dot, which in SMTP marks the end of a message. Sent as it
    // stands, it would cut off "Até breve."
    const MailResult r = mail.send({SmtpSink::secureServer(), user, QStringLiteral("SeNhA9")},
                                   message(to, QStringLiteral("Promoção de dezembro"),
                                           QStringLiteral("Olá!\n.\nAté breve.")));
    ASSERT_TRUE(r.delivered) << r.reason.toStdString();
    const QList<QJsonObject> got = SmtpSink::messagesTo(to);
    ASSERT_EQ(got.size(), 1);
    const QJsonObject& m = got[0];
    EXPECT_EQ(m.value(QStringLiteral("mail_from")).toString(), QStringLiteral("academia@example.org"));
    EXPECT_EQ(m.value(QStringLiteral("login_user")).toString(), user);
    EXPECT_EQ(m.value(QStringLiteral("login_password")).toString(), QStringLiteral("SeNhA9"));
    const QList<QJsonObject> logins = SmtpSink::loginsBy(user);
    ASSERT_EQ(logins.size(), 1);
    // The login record itself says whether the link was encrypted when the password came in, which
    // delivery alone would not prove.
    EXPECT_TRUE(logins[0].value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("Promoção de dezembro"));
    EXPECT_EQ(m.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
    // Line breaks arrive as CRLF and the last line gets one too, while the lone dot comes through
    // as a single dot.
    EXPECT_EQ(m.value(QStringLiteral("body")).toString(), QStringLiteral("Olá!\r\n.\r\nAté breve.\r\n"));
    const QJsonObject headers = m.value(QStringLiteral("headers")).toObject();
    for (const char* h : {"From", "To", "Date", "Message-ID", "MIME-Version"})
        EXPECT_TRUE(headers.contains(QString::fromLatin1(h))) << h;
    // The last five characters, the zone offset such as -0300, are taken from the header received;
    // the rest must match the fixed date of the message.
    EXPECT_EQ(headers.value(QStringLiteral("Date")).toString(), QStringLiteral("Wed, 10 Dec 2025 09:30:00 ")
                                                                      + headers.value(QStringLiteral("Date")).toString().right(5));
}

// A password goes only over an encrypted link: a server that offers no
// STARTTLS (or anyone on the way who strips the offer) gets no AUTH and no
// message, and the person is told why and what to do. An account without a
// password has nothing to give away and may still send in plain text.
TEST(CurlMail, APasswordIsNeverSentToAServerThatOffersNoStartTls)
{
    KV_NEED_SMTP_SINK();
    // The password decides, not the user: "password alone" is refused although there is no user,
    // and "user without password" goes through.
    const struct {
        const char* what;
        bool login;
        const char* password;
        bool delivered;
    } cases[] = {
        {"user and password", true, "SeNhA9", false},
        {"password alone", false, "SeNhA9", false},
        {"user without password", true, "", true},
        {"no login", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sink's certificate is trusted here as well, so a refusal can't be blamed on the
        // certificate.
        CurlMailTransport mail = secureMail();
        const QString to = SmtpSink::freshAddress(QStringLiteral("claro"));
        const QString user = c.login ? SmtpSink::freshAddress(QStringLiteral("conta")) : QString();
        const MailResult r = mail.send({SmtpSink::server(), user, QString::fromLatin1(c.password)},
                                       message(to, QStringLiteral("s"), QStringLiteral("b")));
        EXPECT_EQ(r.delivered, c.delivered) << r.reason.toStdString();
        EXPECT_EQ(SmtpSink::messagesTo(to).size(), c.delivered ? 1 : 0);
        if (!user.isEmpty()) {
            // No login may be on record when the sending was refused. With a user and an empty
            // password the login does take place, and is recorded once.
            EXPECT_EQ(SmtpSink::loginsBy(user).size(), c.delivered ? 1 : 0);
        }
        if (c.delivered) continue;
        expectToldThenDetail(r, QStringLiteral("O servidor SMTP %1 não oferece conexão segura (STARTTLS), e a senha SMTP "
                                               "só é enviada por conexão segura: nada foi enviado, nem a senha.\n"
                                               "Peça ao seu provedor de e-mails o servidor SMTP e a porta")
                                    .arg(SmtpSink::server()));
        EXPECT_EQ(r.failure, MailFailure::SecureLink);
        // The fault lies with the account's server, so the next recipient would meet it too.
        EXPECT_TRUE(failsEveryMessage(r.failure));
    }
}

// A server that took the whole message and never confirmed it may have
// delivered it: that is told as such, not as a failure to send again, and a
// server that stalls before the message went out is still a plain failure.
TEST(CurlMail, AServerThatStallsAfterTheWholeMessageMayHaveDeliveredIt)
{
    KV_NEED_SMTP_SINK();
    CurlMailTransport mail;
    // Both time-outs are in milliseconds and kept short, so the stall ends well within the 8
    // seconds allowed below.
    mail.setTimeouts(1000, 1000);
    // The domain is what makes the sink stall. Twelve hex digits of a new UUID make the mailbox
    // unique, so the count of stored messages below belongs to this run.
    const QString to = QStringLiteral("aluno.%1@").arg(QUuid::createUuid().toString(QUuid::Id128).left(12))
        + test::kStallingDomain;
    QElapsedTimer timer;
    timer.start();
    const MailResult r = mail.send({SmtpSink::server(), {}, {}}, message(to, QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_FALSE(r.delivered);
    EXPECT_EQ(r.failure, MailFailure::MaybeDelivered);
    expectToldThenDetail(r, QStringLiteral("O servidor SMTP %1 recebeu a mensagem inteira mas não confirmou o recebimento: "
                                           "a mensagem pode ter sido entregue.\nConfira com o destinatário")
                                .arg(SmtpSink::server()));
    // That is the wording for a server that never answered, and it would invite the person to send
    // the same message twice.
    EXPECT_FALSE(r.reason.contains(QStringLiteral("não respondeu"))) << r.reason.toStdString();
    // It was indeed there to deliver.
    EXPECT_EQ(SmtpSink::messagesTo(to).size(), 1);

    // This port takes the connection but never greets, so the message can't have gone out and the
    // same time-outs must give NoAnswer instead of MaybeDelivered.
    LoopbackPort silent(true);
    const MailResult before = mail.send({silent.server(), {}, {}}, message(to, QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_EQ(before.failure, MailFailure::NoAnswer) << before.reason.toStdString();
}

TEST(CurlMail, TextsThatTheWireCouldSpoilArriveIntact)
{
    KV_NEED_SMTP_SINK();
    // No certificate authority is set: these accounts have no password, so they may use the plain
    // server.
    CurlMailTransport mail;
    // The 8 characters repeated 400 times, plus "fim ", make 3204 characters or 4004 bytes in
    // UTF-8, far beyond what one SMTP line may hold. The equals sign, the accents and the blank at
    // the end are what an encoding of the text could easily damage.
    const QString longLine = QStringLiteral("a=b ção ").repeated(400) + QStringLiteral("fim ");
    // Each row gives what is sent and what the sink must read after decoding. A bare line feed
    // becomes CRLF, an existing CRLF is not doubled, and the body ends in one. The repeated
    // subject has 144 characters, so it has to be folded over several header lines and joined
    // again without losing its blanks.
    const struct {
        QString subject;
        QString body;
        QString subjectRead;
        QString bodyRead;
    } cases[] = {
        // A line break in the subject would start a header of its own.
        {QStringLiteral("Aviso\r\nBcc: outro@example.org"), QStringLiteral("x"), QStringLiteral("Aviso Bcc: outro@example.org"),
         QStringLiteral("x\r\n")},
        {QStringLiteral("Matrícula aberta: ").repeated(8), QStringLiteral("Linha com espaço no fim \nTab\tno meio\n\n.."),
         QStringLiteral("Matrícula aberta: ").repeated(8),
         QStringLiteral("Linha com espaço no fim \r\nTab\tno meio\r\n\r\n..\r\n")},
        {QStringLiteral("Longa"), longLine, QStringLiteral("Longa"), longLine + QStringLiteral("\r\n")},
        {QStringLiteral("Emoji 💪 e acentos"), QStringLiteral("Força 💪\r\nsegunda linha"),
         QStringLiteral("Emoji 💪 e acentos"), QStringLiteral("Força 💪\r\nsegunda linha\r\n")},
    };
    for (const auto& c : cases) {
        const QString to = SmtpSink::freshAddress(QStringLiteral("texto"));
        const MailResult r = mail.send({SmtpSink::server(), {}, {}}, message(to, c.subject, c.body));
        ASSERT_TRUE(r.delivered) << r.reason.toStdString();
        const QList<QJsonObject> got = SmtpSink::messagesTo(to);
        ASSERT_EQ(got.size(), 1) << c.subject.toStdString();
        EXPECT_EQ(got[0].value(QStringLiteral("subject")).toString(), c.subjectRead);
        EXPECT_EQ(got[0].value(QStringLiteral("body")).toString(), c.bodyRead) << c.subject.toStdString();
        // The text "Bcc:" may stand inside the subject, but it must not have become a header.
        EXPECT_FALSE(got[0].value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Bcc")));
        // The field has to be present and null; if it were absent, Qt would give an undefined
        // value, for which isNull is false.
        EXPECT_TRUE(got[0].value(QStringLiteral("login_user")).isNull());
        // Checks the undecoded message, headers included. Lines are measured in UTF-8 bytes
        // without their CRLF, so an accented letter sent raw would count as two.
        for (const QString& line : got[0].value(QStringLiteral("raw")).toString().split(QStringLiteral("\r\n")))
            EXPECT_LE(line.toUtf8().size(), 78);
    }

    const QString to = SmtpSink::freshAddress(QStringLiteral("html"));
    MailMessage html = message(to, QStringLiteral("Erro"), QStringLiteral("<p>falhou</p>"));
    // The flag alone changes the content type; the message is otherwise built like the plain ones.
    html.html = true;
    ASSERT_TRUE(mail.send({SmtpSink::server(), {}, {}}, html).delivered);
    ASSERT_EQ(SmtpSink::messagesTo(to).size(), 1);
    EXPECT_EQ(SmtpSink::messagesTo(to)[0].value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
}

TEST(CurlMail, AServerThatIsNotThereOrNeverAnswersIsAFailureWithItsReason)
{
    CurlMailTransport mail;
    mail.setTimeouts(1000, 1500);
    const MailMessage m = message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"));

    // Nothing listens here, so the connection is refused at once and no time-out is involved.
    const LoopbackPort closed(false);
    const MailResult refused = mail.send({closed.server(), {}, {}}, m);
    expectToldThenDetail(refused, QStringLiteral("O servidor SMTP %1 não pôde ser alcançado: ele recusou a conexão.\n"
                                                 "Confira o servidor SMTP e a porta")
                                      .arg(closed.server()));
    EXPECT_EQ(refused.failure, MailFailure::Unreachable);

    LoopbackPort silent(true);
    QElapsedTimer timer;
    timer.start();
    // The account has a password, yet the result must be NoAnswer and not SecureLink: without a
    // greeting, nothing is known about STARTTLS.
    const MailResult timedOut = mail.send({silent.server(), QStringLiteral("u"), QStringLiteral("SeNhA9")}, m);
    expectToldThenDetail(timedOut, QStringLiteral("O servidor SMTP %1 não respondeu a tempo.\n").arg(silent.server()));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(timedOut.failure, MailFailure::NoAnswer);
    // One connection means that the time-out was not followed by another try.
    EXPECT_EQ(silent.connections(), 1);

    // Names under .invalid are reserved and never resolve. No port was typed, so the message to
    // the person shows the default 25.
    const MailResult unknown = mail.send({QStringLiteral("host.invalid"), {}, {}}, m);
    expectToldThenDetail(unknown, QStringLiteral("O servidor SMTP host.invalid:25 não foi encontrado.\n"));
    EXPECT_EQ(unknown.failure, MailFailure::ServerNotFound);
    // These are faults of the server or its address, not of the recipient, so a run of many mails
    // would fail in the same way throughout.
    for (const MailResult* r : {&refused, &timedOut, &unknown}) EXPECT_TRUE(failsEveryMessage(r->failure));
}

// A server that takes the connection and then says nothing is given up as
// its greeting's time-out of 10 s ends, not a second later, nor after a
// whole exchange's worth.
TEST(CurlMail, ASilentServerIsGivenUpAfterTheReplyTimeOut)
{
    LoopbackPort silent(true);
    // setTimeouts is not called, so the transport's own defaults are what is measured.
    CurlMailTransport mail;
    QElapsedTimer timer;
    timer.start();
    const MailResult r = mail.send({silent.server(), {}, {}},
                                   message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b")));
    EXPECT_EQ(r.failure, MailFailure::NoAnswer) << r.reason.toStdString();
    // The lower bound leaves 100 ms for timer inaccuracy, and the upper one half a second for
    // giving up.
    EXPECT_GE(timer.elapsed(), 9900);
    EXPECT_LT(timer.elapsed(), 10500);
}

TEST(MailInBackground, NeverHoldsTheCallerAndEndsByTheTimeOut)
{
    // Declared outside the block below, so the port stays open while the sending goes on after its
    // transport is gone.
    LoopbackPort silent(true);
    QElapsedTimer timer;
    {
        // The sending outlives the transport it was started with.
        CurlMailTransport mail;
        mail.setTimeouts(1000, 1000);
        timer.start();
        sendInBackground(mail, {silent.server(), {}, {}},
                         message(QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b")));
    }
    // Taken after the block has closed, so this also shows that destroying the transport does not
    // wait for the sending.
    EXPECT_LT(timer.elapsed(), 300);
    // The server stays silent and the time-outs are 1000 ms, so 200 ms later the sending must
    // still be running and the wait reports false.
    EXPECT_FALSE(waitForBackgroundMail(200));
    EXPECT_TRUE(waitForBackgroundMail(8000));
    // The wait could have lasted 8 seconds; the total since the start shows that the time-out
    // ended the sending earlier.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(silent.connections(), 1);
    // With nothing left running, even a wait of zero reports success.
    EXPECT_TRUE(waitForBackgroundMail(0));
}

TEST(CurlMail, ALoginOrRecipientThatTheServerRefusesIsToldInPortuguese)
{
    KV_NEED_SMTP_SINK();
    // Both rows carry a password, so they need the server with STARTTLS; without it they would end
    // as SecureLink before login or recipient was tried.
    CurlMailTransport mail = secureMail();
    const struct {
        const char* what;
        const char* password;  // the sink refuses "recusada"
        QString to;            // and every mailbox of recusado.example.org
        const char* said;
        MailFailure failure;
        // A refused login stops every mail of the account, while a refused recipient says nothing
        // about the next one.
        bool everyMessage;
    } cases[] = {
        {"login", "recusada", SmtpSink::freshAddress(QStringLiteral("login")),
         "O servidor SMTP %1 recusou o usuário ou a senha.\nConfira o usuário SMTP e a senha SMTP",
         MailFailure::LoginRefused, true},
        {"recipient", "SeNhA9", QStringLiteral("ninguem@recusado.example.org"),
         "O servidor SMTP %1 recusou o destinatário.\nConfira o e-mail do destinatário", MailFailure::RecipientRefused,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MailResult r = mail.send({SmtpSink::secureServer(), QStringLiteral("academia"), QString::fromLatin1(c.password)},
                                       message(c.to, QStringLiteral("s"), QStringLiteral("b")));
        // The expected text has accents and is read as UTF-8; its %1 is replaced by the server
        // with its port.
        expectToldThenDetail(r, QString::fromUtf8(c.said).arg(SmtpSink::secureServer()));
        EXPECT_TRUE(SmtpSink::messagesTo(c.to).isEmpty());
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(failsEveryMessage(r.failure), c.everyMessage);
    }
}
