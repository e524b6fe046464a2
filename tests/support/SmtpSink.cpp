/*
 * Reads what the mail sink left behind: its addresses come from environment variables, the
 * messages and logins from JSON files in the folder that KV_SMTP_SINK_DIR names. Each query lists
 * and parses the folder anew, so a later call sees what has arrived since. A file that cannot be
 * opened is passed over.
 */
#include "support/SmtpSink.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace kv::test {

QString SmtpSink::server()
{
    return qEnvironmentVariable("KV_SMTP_SINK");
}

QString SmtpSink::secureServer()
{
    return qEnvironmentVariable("KV_SMTP_TLS");
}

QString SmtpSink::secureServerAuthority()
{
    return qEnvironmentVariable("KV_SMTP_TLS_CA");
}

QString SmtpSink::silentServer()
{
    return qEnvironmentVariable("KV_SMTP_SILENT");
}

bool SmtpSink::required()
{
    return qEnvironmentVariable("KV_TEST_SERVERS") == QLatin1String("1") || qEnvironmentVariable("CI") == QLatin1String("true");
}

QList<QJsonObject> SmtpSink::messagesTo(const QString& address)
{
    QList<QJsonObject> found;
    const QDir dir(qEnvironmentVariable("KV_SMTP_SINK_DIR"));
    // The names sort in the order received.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject message = QJsonDocument::fromJson(f.readAll()).object();
        // One message may have several recipients; the break adds it once even when the address is
        // listed twice.
        for (const QJsonValue& to : message.value(QStringLiteral("rcpt_tos")).toArray())
            if (to.toString().compare(address, Qt::CaseInsensitive) == 0) {
                found << message;
                break;
            }
    }
    return found;
}

QList<QJsonObject> SmtpSink::loginsBy(const QString& user)
{
    QList<QJsonObject> found;
    const QDir dir(qEnvironmentVariable("KV_SMTP_SINK_DIR"));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject auth = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("auth")).toObject();
        // The user must match exactly, unlike the address in messagesTo, which ignores case.
        if (auth.value(QStringLiteral("user")).toString() == user) found << auth;
    }
    return found;
}

int SmtpSink::refusedLogins(const QString& user)
{
    int count = 0;
    const QDir dir(qEnvironmentVariable("KV_SMTP_SINK_DIR"));
    // Only the number matters here, so no order is asked for.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile f(dir.filePath(name));
        // A file without refused_login reads as an empty text and so does not count for a named
        // user.
        if (f.open(QIODevice::ReadOnly)
            && QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("refused_login")).toString() == user)
            ++count;
    }
    return count;
}

QString SmtpSink::freshAddress(const QString& name)
{
    // Twelve of the 32 hex digits of a random UUID follow the name and a dot, so messagesTo finds
    // only this test's mail although the tests share one folder.
    return name + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral("@example.org");
}

}  // namespace kv::test
