#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace kv {

// The SMTP account a message goes out through.
struct MailAccount {
    QString server;    // "host" or "host:port" ("[::1]:2525"); port 25 without one
    QString user;      // empty: no login
    QString password;  // sent exactly as typed
};

struct MailMessage {
    QString from;
    QString to;
    QString subject;
    QString body;       // line breaks as typed; sent with CR LF
    bool html = false;  // the body is HTML rather than plain text
    QDateTime date;     // the Date header; null: the moment of sending
};

struct MailResult {
    bool delivered = false;
    // Why not, in Portuguese, with what to do; the server's or curl's own
    // words only on a last line (FailureText.h). Never holds the password.
    QString reason;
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

    MailResult send(const MailAccount& account, const MailMessage& message);

protected:
    // The checked message (clean addresses, date set) and its wire form.
    virtual MailResult deliver(const MailAccount& account, const MailServerAddress& server, const MailMessage& message,
                               const QByteArray& wire) = 0;
};

// The program's transport, through libcurl: connection time-out 20 s and a
// limit of 60 s on the whole exchange, STARTTLS with the certificate checked
// when the server offers it and a plain connection otherwise, a login with
// the user and password when a user is given.
class CurlMailTransport final : public MailTransport {
public:
    CurlMailTransport();
    // Tests shorten the limits (milliseconds).
    void setTimeouts(int connectMs, int totalMs);

protected:
    MailResult deliver(const MailAccount& account, const MailServerAddress& server, const MailMessage& message,
                       const QByteArray& wire) override;

private:
    int connectMs_ = 20000;
    int totalMs_ = 60000;
};

}  // namespace kv
