/*
 * Checks a message, turns it into SMTP wire text and hands it to a transport. send() parses the
 * server, checks sender and then recipient, fills in a missing date and composes the text, so
 * deliver() gets trimmed addresses without brackets. Input that is refused ends there with a
 * reason and deliver() is not called. A background sending goes through the same send() on the
 * transport that forWorker() gives, and is tallied in one process-wide counter under a mutex,
 * which waitForBackgroundMail() watches until it reaches zero.
 */
#include "services/Mail.h"

#include "data/Aside.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kv {

namespace {

// isSpace also covers CR and LF. Addresses go unescaped between angle brackets into header lines,
// so a line break or a bracket inside one would end the address or the header early.
bool refusedCharacter(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('<') || c == QLatin1Char('>');
}

// The RFC 5322 date: "Wed, 10 Dec 2025 09:00:00 -0300".
QByteArray mailDate(const QDateTime& at)
{
    // The C locale gives the English day and month names the format demands; the program's default
    // locale may be Portuguese.
    const QLocale c = QLocale::c();
    // Minutes east of UTC. The sign is written apart, so hours and minutes come from the absolute
    // value: -10800 seconds is -180 minutes, giving 3 and 0, written -0300.
    const int offset = at.offsetFromUtc() / 60;
    const int hours = std::abs(offset) / 60;
    const int minutes = std::abs(offset) % 60;
    return (c.toString(at, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            + QStringLiteral("%1%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

bool plainAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// The subject as one header line: as it is when it is plain ASCII and short,
// otherwise as encoded words of whole UTF-8 characters, folded.
QByteArray subjectHeader(const QString& subject)
{
    QString oneLine = subject;
    // A line break left in the subject would end the header, so each one becomes a space.
    oneLine.replace(QRegularExpression(QStringLiteral("\r\n|[\r\n]")), QStringLiteral(" "));
    // With the 9 characters of "Subject: ", 66 more make a line of 75.
    if (plainAscii(oneLine) && oneLine.size() <= 66) return "Subject: " + oneLine.toLatin1() + "\r\n";
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < oneLine.size();) {
        // A surrogate pair is taken as one character; converting its halves apart would not give
        // valid UTF-8.
        const int len = oneLine.at(i).isHighSurrogate() && i + 1 < oneLine.size() ? 2 : 1;
        const QByteArray character = oneLine.mid(i, len).toUtf8();
        // 39 bytes become 52 base64 characters without padding, and the 12 of the encoded-word
        // frame make 64, within the 75 that an encoded word may have. Testing before appending
        // keeps a character whole within one word.
        if (chunk.size() + character.size() > 39) {
            words << chunk;
            chunk.clear();
        }
        chunk += character;
        i += len;
    }
    if (!chunk.isEmpty() || words.isEmpty()) words << chunk;
    QByteArray header = "Subject:";
    for (const QByteArray& w : words) header += (header == "Subject:" ? " " : "\r\n ") + ("=?UTF-8?B?" + w.toBase64() + "?=");
    return header + "\r\n";
}

// One line of the body in quoted-printable, with soft breaks under 76 columns.
QByteArray quotedPrintableLine(const QByteArray& line)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    int column = 0;
    for (int i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const bool last = i == line.size() - 1;
        QByteArray piece;
        // A blank at the end of a line would be lost on the way: encode it.
        if ((byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last))
            piece = QByteArray(1, char(byte));
        else
            piece = QByteArray("=") + hex[byte >> 4] + hex[byte & 15];
        // A soft break needs a column for its "=", so only the last piece may reach column 76. A
        // three-character escape at column 73 would end at 76: if more follows, it moves whole to
        // the next line.
        if (column + piece.size() > (last ? 76 : 75)) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

}  // namespace

// Accepts the address bare or in angle brackets, with blanks around it, and returns it without
// either. "<>" counts as blank. The reason may be null and is written only on refusal.
std::optional<QString> mailAddress(const QString& typed, const QString& role, QString* reason)
{
    QString address = typed.trimmed();
    if (address.startsWith(QLatin1Char('<')) && address.endsWith(QLatin1Char('>')) && address.size() >= 2)
        address = address.mid(1, address.size() - 2).trimmed();
    QString why;
    if (address.isEmpty())
        why = QStringLiteral("O e-mail do %1 está em branco.").arg(role);
    else if (std::any_of(address.begin(), address.end(), refusedCharacter))
        why = QStringLiteral("O e-mail do %1 (%2) não é um endereço válido.").arg(role, typed.trimmed());
    if (!why.isEmpty()) {
        if (reason) *reason = why;
        return std::nullopt;
    }
    return address;
}

// Takes host, host:port, [host] and [host]:port. The brackets are for IPv6 addresses, whose own
// colons would otherwise be taken for the port's: "[::1]:587" gives host ::1 and port 587, while a
// bare "::1" is refused. Without a port in the text, the one MailServerAddress starts with stays.
std::optional<MailServerAddress> mailServerAddress(const QString& text, QString* reason)
{
    const QString server = text.trimmed();
    if (server.isEmpty()) {
        if (reason) *reason = QStringLiteral("O servidor SMTP está em branco nas configurações de e-mail.");
        return std::nullopt;
    }
    MailServerAddress result;
    bool ok = true;
    std::optional<QString> portText;
    if (server.startsWith(QLatin1Char('['))) {
        const int close = server.indexOf(QLatin1Char(']'));
        const QString rest = close < 0 ? QString() : server.mid(close + 1);
        // close is -1 without a closing bracket and 1 for "[]", so both are refused, as is text
        // after the bracket that doesn't start with a colon.
        ok = close > 1 && (rest.isEmpty() || rest.startsWith(QLatin1Char(':')));
        if (ok) result.host = server.mid(1, close - 1);
        if (ok && !rest.isEmpty()) portText = rest.mid(1);
    } else {
        const int colons = server.count(QLatin1Char(':'));
        ok = colons <= 1;
        result.host = server.section(QLatin1Char(':'), 0, 0);
        if (colons == 1) portText = server.section(QLatin1Char(':'), 1);
    }
    if (ok && portText) {
        // An empty port, as in "host:", fails the conversion and is refused.
        result.port = portText->toInt(&ok);
        ok = ok && result.port >= 1 && result.port <= 65535;
    }
    ok = ok && !result.host.isEmpty() && !result.host.contains(QLatin1Char('/'))
         && !std::any_of(result.host.begin(), result.host.end(), refusedCharacter);
    if (!ok) {
        if (reason) *reason = QStringLiteral("O servidor SMTP (%1) não é válido; use nome ou nome:porta.").arg(server);
        return std::nullopt;
    }
    return result;
}

// Expects addresses already checked by mailAddress(), since they are written as they stand. The
// date is the caller's, but the Message-ID is new on each call, so composing the same message
// twice gives different text.
QByteArray composeMail(const MailMessage& message, const QDateTime& date)
{
    const QString domain = message.from.section(QLatin1Char('@'), -1);
    QByteArray wire;
    wire += "From: <" + message.from.toUtf8() + ">\r\n";
    wire += "To: <" + message.to.toUtf8() + ">\r\n";
    wire += subjectHeader(message.subject);
    wire += "Date: " + mailDate(date) + "\r\n";
    // Without an "@", section() returns the whole address instead of a domain, hence the separate
    // test.
    wire += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
            + (message.from.contains(QLatin1Char('@')) && !domain.isEmpty() ? domain.toUtf8() : QByteArray("korvanel"))
            + ">\r\n";
    wire += "MIME-Version: 1.0\r\n";
    wire += message.html ? "Content-Type: text/html; charset=UTF-8\r\n" : "Content-Type: text/plain; charset=UTF-8\r\n";
    wire += "Content-Transfer-Encoding: quoted-printable\r\n";
    // The empty line ends the headers; what follows is body.
    wire += "\r\n";
    // Splitting at each kind of line break and ending each line with CRLF gives the body uniform
    // line ends. Breaks must be taken out before encoding, which would turn them into =0D and =0A.
    const QStringList lines = message.body.split(QRegularExpression(QStringLiteral("\r\n|[\r\n]")));
    for (const QString& line : lines) wire += quotedPrintableLine(line.toUtf8()) + "\r\n";
    return wire;
}

// Tells trouble with the account, server or sender, which the next message would meet too, from
// trouble with one recipient or message.
bool failsEveryMessage(MailFailure failure)
{
    switch (failure) {
    case MailFailure::Other:
    case MailFailure::RecipientAddress:
    case MailFailure::RecipientRefused: return false;
    case MailFailure::Settings:
    case MailFailure::ServerNotFound:
    case MailFailure::Unreachable:
    case MailFailure::NoAnswer:
    case MailFailure::LoginRefused:
    case MailFailure::SecureLink:
    case MailFailure::SenderRefused:
    // A server that took a whole message and never answered would keep each
    // of the others waiting as long, and leave each in the same doubt.
    case MailFailure::MaybeDelivered: return true;
    }
    return false;
}

MailResult MailTransport::send(const MailAccount& account, const MailMessage& message, const StopSwitch* stop)
{
    MailResult refused;
    // The failure kind is set ahead of the checks it covers: Settings for server and sender,
    // RecipientAddress from there on.
    refused.failure = MailFailure::Settings;
    const auto server = mailServerAddress(account.server, &refused.reason);
    if (!server) return refused;
    MailMessage checked = message;
    const auto from = mailAddress(message.from, QStringLiteral("remetente"), &refused.reason);
    if (!from) return refused;
    refused.failure = MailFailure::RecipientAddress;
    const auto to = mailAddress(message.to, QStringLiteral("destinatário"), &refused.reason);
    if (!to) return refused;
    checked.from = *from;
    checked.to = *to;
    if (!checked.date.isValid()) checked.date = QDateTime::currentDateTime();
    MailResult result = deliver(account, *server, checked, composeMail(checked, checked.date), stop);
    // The reason can carry the server's own words, so the password is masked wherever it appears
    // there. The emptiness test matters: replacing an empty string would put asterisks between all
    // the characters.
    if (!account.password.isEmpty()) result.reason.replace(account.password, QStringLiteral("***"));
    return result;
}

std::shared_ptr<MailTransport> MailTransport::forWorker()
{
    // The deleter does nothing, so the pointer owns nothing and this transport must outlive the
    // worker's use of it. CurlMailTransport overrides this with a copy of itself.
    return std::shared_ptr<MailTransport>(this, [](MailTransport*) {});
}

namespace {

struct BackgroundMail {
    std::mutex mutex;
    std::condition_variable idle;
    // Sendings begun and not yet ended; read and changed only under the mutex.
    int running = 0;
};

// Never destroyed: a sending left behind at exit may still report its end.
BackgroundMail& backgroundMail()
{
    static auto* state = new BackgroundMail;
    return *state;
}

// How long the end of the program waits for a sending still under way.
constexpr int kWaitAtExitMs = 3000;

}  // namespace

void sendInBackground(MailTransport& transport, const MailAccount& account, const MailMessage& message)
{
    BackgroundMail& state = backgroundMail();
    {
        const std::lock_guard lock(state.mutex);
        // Counted before the work starts, so that a wait begun right after this call already sees
        // it.
        ++state.running;
    }
    startAside(
        [own = transport.forWorker(), account, message] {
            // The result is dropped: nobody is told whether a background sending failed.
            own->send(account, message);
            BackgroundMail& s = backgroundMail();
            const std::lock_guard lock(s.mutex);
            --s.running;
            s.idle.notify_all();
        },
        nullptr, {}, kWaitAtExitMs);
}

// Answers true once no sending is running, at once if there is none, and false if some still run
// after ms milliseconds. The wait releases the mutex, which lets the sendings count themselves
// out.
bool waitForBackgroundMail(int ms)
{
    BackgroundMail& state = backgroundMail();
    std::unique_lock lock(state.mutex);
    return state.idle.wait_for(lock, std::chrono::milliseconds(ms), [&state] { return state.running == 0; });
}

}  // namespace kv
