#include "services/Mail.h"

#include "data/FailureText.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kv {

namespace {

struct Upload {
    const QByteArray* data;
    qsizetype sent = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype left = upload->data->size() - upload->sent;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, upload->data->constData() + upload->sent, size_t(n));
    upload->sent += n;
    return size_t(n);
}

// The failure as the person who sends is told it: what went wrong with
// which server and what to do; curl's own words only on the detail line.
MailResult failureOf(CURLcode code, const QString& words, const QString& server)
{
    const auto says = [&words](const char* text) { return words.startsWith(QLatin1String(text), Qt::CaseInsensitive); };
    const QString checkSettings = QStringLiteral("Confira o servidor SMTP e a porta nas configurações de e-mail "
                                                 "e a conexão com a internet, e tente de novo.");
    // What went wrong, and what is said of it (%1 the server).
    MailFailure failure = MailFailure::Other;
    QString said;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        failure = MailFailure::ServerNotFound;
        said = QStringLiteral("O servidor SMTP %1 não foi encontrado.\n") + checkSettings;
        break;
    case CURLE_COULDNT_CONNECT:
        failure = MailFailure::Unreachable;
        said = QStringLiteral("O servidor SMTP %1 não pôde ser alcançado: ele recusou a conexão.\n") + checkSettings;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        failure = MailFailure::NoAnswer;
        said = QStringLiteral("O servidor SMTP %1 não respondeu a tempo.\n") + checkSettings;
        break;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        failure = MailFailure::LoginRefused;
        said = QStringLiteral("O servidor SMTP %1 recusou o usuário ou a senha.\n"
                              "Confira o usuário SMTP e a senha SMTP nas configurações de e-mail e tente de novo.");
        break;
    case CURLE_USE_SSL_FAILED:
        // Only an account with a password asks for STARTTLS without fail.
        failure = MailFailure::SecureLink;
        said = QStringLiteral("O servidor SMTP %1 não oferece conexão segura (STARTTLS), e a senha SMTP só é enviada "
                              "por conexão segura: nada foi enviado, nem a senha.\n"
                              "Peça ao seu provedor de e-mails o servidor SMTP e a porta com conexão segura (em geral "
                              "a porta 587) e corrija-os nas configurações de e-mail.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        failure = MailFailure::SecureLink;
        said = QStringLiteral("A conexão segura com o servidor SMTP %1 falhou.\n"
                              "Confira com o seu provedor de e-mails o servidor SMTP e a porta a usar.");
        break;
    default:
        // curl tells a refused envelope by the command the server refused.
        if (says("RCPT")) {
            failure = MailFailure::RecipientRefused;
            said = QStringLiteral("O servidor SMTP %1 recusou o destinatário.\n"
                                  "Confira o e-mail do destinatário e tente de novo.");
        } else if (says("MAIL")) {
            failure = MailFailure::SenderRefused;
            said = QStringLiteral("O servidor SMTP %1 recusou o remetente.\n"
                                  "Confira o e-mail do remetente nas configurações de e-mail: muitos servidores "
                                  "só aceitam o endereço da própria conta.");
        } else if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING) {
            said = QStringLiteral("A conexão com o servidor SMTP %1 caiu durante o envio.\n"
                                  "Confira a conexão com a internet e tente de novo.");
        } else {
            said = QStringLiteral("O servidor SMTP %1 não aceitou a mensagem.\n"
                                  "Tente de novo mais tarde; se continuar, fale com o seu provedor de e-mails.");
        }
        break;
    }
    MailResult r;
    r.failure = failure;
    r.reason = withTechnicalDetail(said.arg(server), words);
    return r;
}

// Whether the server may hold the message although the exchange failed: it
// got all of it (curl read the last byte to send), and then the link or the
// server's answer failed. A server that refused the message said so instead.
bool mayHaveBeenDelivered(CURLcode code, const Upload& upload)
{
    if (upload.sent < upload.data->size()) return false;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return true;
    default: return false;
    }
}

// How often a sending looks at the stop and at its time-outs: curl left to
// itself sleeps up to a second between them.
constexpr int kLookEveryMs = 50;

// The sockets curl has open for one sending. A stopped sending shuts them
// down first: curl would otherwise say goodbye to a silent server and wait
// for its answer as long as for any other.
struct Sockets {
    std::mutex mutex;
    std::vector<curl_socket_t> open;

    void cutAll()
    {
        const std::lock_guard lock(mutex);
        for (const curl_socket_t s : open) ::shutdown(s, SHUT_RDWR);
    }
};

int keepSocket(void* sockets, curl_socket_t s, curlsocktype)
{
    auto* own = static_cast<Sockets*>(sockets);
    const std::lock_guard lock(own->mutex);
    own->open.push_back(s);
    return CURL_SOCKOPT_OK;
}

int closeSocket(void* sockets, curl_socket_t s)
{
    auto* own = static_cast<Sockets*>(sockets);
    {
        const std::lock_guard lock(own->mutex);
        own->open.erase(std::remove(own->open.begin(), own->open.end(), s), own->open.end());
    }
    return ::close(s);
}

}  // namespace

CurlMailTransport::CurlMailTransport()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CurlMailTransport::setTimeouts(int connectMs, int replyMs)
{
    connectMs_ = connectMs;
    replyMs_ = replyMs;
}

void CurlMailTransport::setCertificateAuthority(const QString& pemFile)
{
    authority_ = pemFile;
}

std::shared_ptr<MailTransport> CurlMailTransport::forWorker()
{
    return std::make_shared<CurlMailTransport>(*this);
}

MailResult CurlMailTransport::deliver(const MailAccount& account, const MailServerAddress& server,
                                      const MailMessage& message, const QByteArray& wire, const StopSwitch* stop)
{
    MailResult result;
    // Outlives the handle, whose cleanup may still close a socket.
    Sockets sockets;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.reason = QStringLiteral("O envio de e-mail não pôde ser iniciado neste computador.\n"
                                       "Feche o programa, abra-o de novo e tente outra vez.");
        return result;
    }
    const QString host = server.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.host + QLatin1Char(']')
                                                                : server.host;
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(server.port).toUtf8();
    const QByteArray from = "<" + message.from.toUtf8() + ">";
    const QByteArray to = "<" + message.to.toUtf8() + ">";
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray authority = authority_.toUtf8();
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, &curl_slist_free_all);
    Upload upload{&wire};
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(wire.size()));
    // A server that accepts and then stays silent is given up on reply by
    // reply, not after the whole exchange's worth of waiting.
    const long replySeconds = std::max(1L, long((replyMs_ + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs_));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, replySeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(connectMs_) + 6 * replySeconds * 1000);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS where the server offers it, with its certificate checked. A
    // server that offers none is spoken to in plain text only when there is
    // no password to give away: "try" would go on in clear and send AUTH
    // with the password to the server and to anyone on the way.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(account.password.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authority.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, authority.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    if (!account.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, keepSocket);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, &sockets);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &sockets);

    CURLcode code = CURLE_FAILED_INIT;
    bool stopped = false;
    {
        std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
        if (multi && curl_multi_add_handle(multi.get(), c) == CURLM_OK) {
            int running = 1;
            while (curl_multi_perform(multi.get(), &running) == CURLM_OK && running) {
                if (stop && stop->stopped()) {
                    stopped = true;
                    break;
                }
                curl_multi_poll(multi.get(), nullptr, 0, kLookEveryMs, nullptr);
            }
            int left = 0;
            while (const CURLMsg* done = curl_multi_info_read(multi.get(), &left))
                if (done->msg == CURLMSG_DONE) code = done->data.result;
            if (stopped) sockets.cutAll();
            curl_multi_remove_handle(multi.get(), c);
        }
    }
    if (code == CURLE_OK && !stopped) {
        result.delivered = true;
        return result;
    }
    const QString serverName = QStringLiteral("%1:%2").arg(host).arg(server.port);
    const QString words = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
    const bool wholeSent = upload.sent >= upload.data->size();
    if (stopped && !wholeSent) {
        result.reason = QStringLiteral("O envio foi interrompido antes de a mensagem chegar ao servidor: o e-mail não "
                                       "foi entregue.");
        return result;
    }
    if (stopped || mayHaveBeenDelivered(code, upload)) {
        result.failure = MailFailure::MaybeDelivered;
        const QString what = stopped
            ? QStringLiteral("O envio foi interrompido depois que a mensagem inteira foi enviada ao servidor SMTP %1, "
                             "antes de ele confirmar o recebimento")
            : QStringLiteral("O servidor SMTP %1 recebeu a mensagem inteira mas não confirmou o recebimento");
        result.reason = withTechnicalDetail(
            (what + QStringLiteral(": a mensagem pode ter sido entregue.\n"
                                   "Confira com o destinatário se ela chegou antes de enviar de novo, para que "
                                   "não chegue duas vezes."))
                .arg(serverName),
            stopped ? QString() : words);
        return result;
    }
    return failureOf(code, words, serverName);
}

}  // namespace kv
