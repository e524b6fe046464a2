/*
 * Sends one finished message over SMTP with libcurl and blocks until it is accepted, fails or
 * times out. deliver() sets up a fresh handle for each message, readUpload feeds it the message
 * bytes, and reasonOf turns a failure into a sentence for the person. The timeouts must be set
 * before the delivery they are meant for.
 */
#include "platform/Mail.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace kv {

namespace {

// A reading position in bytes that belong to the caller, which must outlive the transfer.
struct Upload {
    const QByteArray* data;
    qsizetype sent = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype left = upload->data->size() - upload->sent;
    // The smaller of what is left and what fits. With 40000 bytes and a buffer of 16384, the calls
    // copy 16384, 16384 and 7232; a further call gives 0, which libcurl takes as the end.
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    std::memcpy(buffer, upload->data->constData() + upload->sent, size_t(n));
    upload->sent += n;
    return size_t(n);
}

QString reasonOf(CURLcode code, const char* detail)
{
    QString reason;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        reason = QStringLiteral("o servidor SMTP não foi encontrado.");
        break;
    case CURLE_COULDNT_CONNECT:
        reason = QStringLiteral("o servidor SMTP recusou a conexão.");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        reason = QStringLiteral("o servidor SMTP não respondeu a tempo.");
        break;
    case CURLE_LOGIN_DENIED:
        reason = QStringLiteral("o servidor SMTP recusou o usuário ou a senha.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        reason = QStringLiteral("a conexão segura com o servidor SMTP falhou.");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        reason = QStringLiteral("a conexão com o servidor SMTP caiu.");
        break;
    default:
        reason = QStringLiteral("o servidor SMTP não aceitou a mensagem.");
        break;
    }
    // libcurl's own detail follows the sentence in brackets; when it is blank, the sentence stands
    // alone.
    const QString more = QString::fromUtf8(detail).trimmed();
    return more.isEmpty() ? reason : reason + QStringLiteral(" (") + more + QLatin1Char(')');
}

}  // namespace

CurlMailTransport::CurlMailTransport()
{
    // libcurl's global setup is for the whole process and comes before the first handle; call_once
    // holds even when transports are created on several threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void CurlMailTransport::setTimeouts(int connectMs, int totalMs)
{
    connectMs_ = connectMs;
    totalMs_ = totalMs;
}

MailResult CurlMailTransport::deliver(const MailAccount& account, const MailServerAddress& server,
                                      const MailMessage& message, const QByteArray& wire)
{
    MailResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.reason = QStringLiteral("o envio de e-mail não pôde ser iniciado.");
        return result;
    }
    const QString host = server.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.host + QLatin1Char(']')
                                                                : server.host;
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(server.port).toUtf8();
    const QByteArray from = "<" + message.from.toUtf8() + ">";
    const QByteArray to = "<" + message.to.toUtf8() + ">";
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    // libcurl doesn't copy the list, so it has to live until the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, &curl_slist_free_all);
    Upload upload{&wire};
    // Starts zeroed, so an empty first character later means that libcurl wrote no detail.
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(wire.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs_));
    // The total includes the connecting time, so a slow connection leaves less for the message.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(totalMs_));
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // STARTTLS where the server offers it, with its certificate checked;
    // a server that offers none is spoken to in plain text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // An account without a user name sends without a login.
    if (!account.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        result.delivered = true;
    } else {
        result.reason = reasonOf(code, error[0] ? error : curl_easy_strerror(code));
    }
    return result;
}

}  // namespace kv
