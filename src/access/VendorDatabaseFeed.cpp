#include "access/VendorDatabaseFeed.h"

#include "access/OdbcConnection.h"
#include "access/TurnstileFeeds.h"
#include "base/TextFiles.h"
#include "platform/Database.h"
#include "platform/Mail.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace kv::access {

namespace {

// "section/key" → value of a small INI file; UTF-8, or the Windows code page
// in which the set-up writes it.
QHash<QString, QString> readIni(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return values;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = decodeAnsi(bytes);
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        values.insert(section + QLatin1Char('/') + line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return values;
}

const QString kDatabase = QStringLiteral("henry7x");

}  // namespace

VendorFeedSettings readVendorFeedSettings(const DataFolder& folder)
{
    QHash<QString, QString> ini;
    if (const auto path = folder.find(QStringLiteral("enderecos.ini"))) ini = readIni(*path);
    const auto value = [&ini](const char* key, const char* fallback) {
        const auto it = ini.constFind(QString::fromLatin1(key));
        return it == ini.constEnd() ? QString::fromUtf8(fallback) : *it;
    };
    VendorFeedSettings s;
    s.server = value("catraca/servidor", "127.0.0.1");
    bool ok = false;
    const int port = value("catraca/porta", "3306").toInt(&ok);
    s.port = ok && port > 0 && port < 65536 ? port : 3306;
    s.user = value("catraca/usuario", "root");
    s.password = value("catraca/senha", "");
    s.smtpServer = value("suporte/smtp", "smtp.korvanel.com.br");
    s.supportMailbox = value("suporte/email", "suporte@korvanel.com.br");
    s.supportPassword = value("suporte/senha", "");
    s.errorMailbox = value("suporte/erros", "erros@korvanel.com.br");
    s.driverPage = QUrl(value("suporte/driver", "https://mariadb.com/downloads/connectors/connectors-data-access/odbc-connector/"));
    return s;
}

QString pickMySqlDriver(const QStringList& drivers)
{
    QString found;
    for (const QString& name : drivers)
        if (name.contains(QLatin1String("MySQL")) || name.contains(QLatin1String("MariaDB"))) found = name;
    return found;
}

QString BuscaDriverMySQL()
{
    return pickMySqlDriver(installedOdbcDrivers());
}

QString TrocaApostrofo(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('\''), QChar(0x00B4));
}

QString vendorErrorText(qint64 number, const QString& description)
{
    return QStringLiteral("Erro ") + QString::number(number) + QStringLiteral(" (") + description
        + QStringLiteral(") cláusula Form_Load em Formulário frmHenry\r\n\r\nFavor informar o suporte técnico.");
}

VendorUpdateResult updateVendorDatabase(const DataFolder& folder, const QString& driver,
                                        const VendorFeedSettings& settings)
{
    QList<FeedMember> members;
    try {
        members = readActiveMembersAnyCase(folder);
    } catch (const DbError& e) {
        return {false, vendorErrorText(0, e.message())};
    }
    const QString connection = QStringLiteral("DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;CHARSET=utf8mb4")
                                   .arg(driver, odbcValue(settings.server))
                                   .arg(settings.port)
                                   .arg(kDatabase, odbcValue(settings.user), odbcValue(settings.password));
    try {
        OdbcConnection db;
        db.connect(connection, 120);
        db.beginTransaction();
        db.exec(QStringLiteral("DELETE FROM `HE02`"));
        const auto insert = db.prepare(QStringLiteral(
            "INSERT INTO `HE02` (`HE02_ST_MATRICULA`, `HE02_ST_NOME`, `HE02_FL_TPUSER`) VALUES (?, ?, 1)"));
        for (const FeedMember& m : members) insert->run({TrocaApostrofo(m.code), TrocaApostrofo(m.name)});
        db.commit();
    } catch (const OdbcError& e) {
        return {false, vendorErrorText(e.native, e.message)};
    }
    return {true, {}};
}

QString errorMailBody(const QString& errorText, const QDateTime& now)
{
    QString text = (errorText + QStringLiteral("\r\n\r\nData:") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                       .toHtmlEscaped();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
}

void EnviaErroEmail(MailTransport& mail, const VendorFeedSettings& settings, const QString& errorText,
                    const QDateTime& now, const QString& programName)
{
    static const QRegularExpression namedPort(QStringLiteral(":[0-9]+$"));
    MailAccount account;
    account.server = settings.smtpServer.trimmed();
    if (!account.server.contains(namedPort)) account.server += QStringLiteral(":587");
    account.user = settings.supportMailbox;
    account.password = settings.supportPassword;
    MailMessage message;
    message.from = settings.supportMailbox;
    message.to = settings.errorMailbox;
    message.subject = QStringLiteral("Erros no Sistema ") + programName;
    message.body = errorMailBody(errorText, now);
    message.html = true;
    // Nothing of the report's own fate reaches the operator.
    mail.send(account, message);
}

}  // namespace kv::access
