#pragma once
#include "base/Progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace kv {

// The SMTP account a message goes out through.
struct MailAccount {
    QString server;    // "host" or "host:port" ("[::1]:2525"); port 25 without one
    QString user;      // empty: no login
    QString password;  // sent exactly as typed, and only over an encrypted link
};

struct MailMessage {
    QString from;
    QString to;
    QString subject;
    QString body;       // line breaks as typed; sent with CR LF
    bool html = false;  // the body is HTML rather than plain text
    QDateTime date;     // the Date header; null: the moment of sending
};

// Why a message did not go out, as far as the next message is concerned.
enum class MailFailure {
    Other,             // this message only (and any failure a transport does not tell apart)
    RecipientAddress,  // the recipient as typed is no address
    RecipientRefused,  // the server refused the recipient
    // The account or the server: every other message would fail the same way.
    Settings,          // the server or the sender as typed cannot be used
    ServerNotFound,
    Unreachable,       // the server refused the connection
    NoAnswer,          // no connection, or no reply, within the time-out
    LoginRefused,
    SecureLink,        // the secure connection could not be set up, or the server offers none for a password
    SenderRefused,
    // The whole message went out and the server never confirmed it: it may
    // have been delivered, and sent again it may arrive twice.
    MaybeDelivered,
};
// Whether, after this failure, a run of messages through the same account
// must stop rather than try the next recipient: a refused login tried once
// per recipient can get the account locked.
bool failsEveryMessage(MailFailure failure);

struct MailResult {
    bool delivered = false;
    // Why not, in Portuguese, with what to do; the server's or curl's own
    // words only on a last line (FailureText.h). Never holds the password.
    QString reason;
    MailFailure failure = MailFailure::Other;
};

// An address as typed, made ready for the envelope: outer blanks dropped, and
// outer angle brackets ("<a@b.org>") too. Nothing, with the reason, when it
// is then empty or holds a blank, a control character, "<" or ">".
std::optional<QString> mailAddress(const QString& typed, const QString& role, QString* reason);

struct MailServerAddress {
    QString host;
    int port = 25;
};
// "host", "host:port", "[v6 address]" or "[v6 address]:port"; nothing, with
// the reason, for an empty host or a port that is not 1 to 65535.
std::optional<MailServerAddress> mailServerAddress(const QString& text, QString* reason);

// The message as it goes over the wire: From, To, Date, Message-ID,
// MIME-Version, the subject in RFC 2047 UTF-8 where it is not plain ASCII
// (a line break in it becomes a blank), and the UTF-8 body in
// quoted-printable with CR LF line ends. The addresses are the checked ones.
QByteArray composeMail(const MailMessage& message, const QDateTime& date);

// Sends one message through an SMTP account. One connection per message;
// nothing is kept between two messages. Addresses and the server are checked
// before anything is sent: a refused one never reaches a server.
class MailTransport {
public:
    virtual ~MailTransport() = default;

    // A transport that waits on the server gives up, with the reason, when
    // the switch (if any) is set.
    MailResult send(const MailAccount& account, const MailMessage& message, const StopSwitch* stop = nullptr);

    // The transport for a worker thread to send with. A transport that can be
    // copied gives a copy, so that a sending left running needs nothing of
    // this one; by default the transport lends itself and must outlive it.
    virtual std::shared_ptr<MailTransport> forWorker();

protected:
    // The checked message (clean addresses, date set) and its wire form.
    virtual MailResult deliver(const MailAccount& account, const MailServerAddress& server, const MailMessage& message,
                               const QByteArray& wire, const StopSwitch* stop) = 0;
};

// The program's transport, through libcurl: 10 s to connect and 10 s for
// each reply of the server (or for any progress of the upload), a backstop
// of six replies' time on the whole exchange, STARTTLS with the certificate
// checked when the server offers it, a login with the user and password when
// a user is given. An account with a password is sent nothing over a plain
// connection: a server that offers no STARTTLS gets no login and no message
// (SecureLink). Without a password the message may go in plain text. Safe to
// use from several threads at once.
class CurlMailTransport final : public MailTransport {
public:
    CurlMailTransport();
    // Tests shorten the limits (milliseconds; the reply limit counts in whole
    // seconds, at least one).
    void setTimeouts(int connectMs, int replyMs);
    // Tests trust their own server's certificate (a PEM file) instead of the
    // system's authorities.
    void setCertificateAuthority(const QString& pemFile);
    std::shared_ptr<MailTransport> forWorker() override;

protected:
    MailResult deliver(const MailAccount& account, const MailServerAddress& server, const MailMessage& message,
                       const QByteArray& wire, const StopSwitch* stop) override;

private:
    int connectMs_ = 10000;
    int replyMs_ = 10000;
    QString authority_;
};

// Mail that nobody waits for, such as a report to support: sent once on a
// worker thread of its own with the transport's forWorker(), its outcome
// dropped. The call returns at once. When the program quits, a sending still
// under way is waited for at most 3 s and then left behind.
void sendInBackground(MailTransport& transport, const MailAccount& account, const MailMessage& message);
// Waits until no such sending is left, at most the time given; whether none is.
bool waitForBackgroundMail(int ms);

}  // namespace kv
