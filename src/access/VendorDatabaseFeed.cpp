#include "access/VendorDatabaseFeed.h"

#include "access/OdbcConnection.h"
#include "access/TurnstileFeeds.h"
#include "base/TextFiles.h"
#include "data/Database.h"
#include "data/FailureText.h"
#include "services/Mail.h"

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
    const int wait = value("catraca/espera", "15").toInt(&ok);
    s.waitSeconds = ok && wait > 0 ? wait : 15;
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

QString findMySqlDriver()
{
    return pickMySqlDriver(installedOdbcDrivers());
}

QString apostrophesToAcutes(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('\''), QChar(0x00B4));
}

VendorFailure vendorFailureOf(const OdbcError& error, bool connecting)
{
    // A line cut at the end of the wait fails as the driver happens to see it.
    if (error.timedOut) return VendorFailure::Unreachable;
    // The driver manager speaks for a driver it could not load: states "IM…",
    // or "01000" ("Can't open lib") with no number of a server.
    if (error.state.startsWith(QLatin1String("IM"))) return VendorFailure::DriverMissing;
    if (connecting && error.native == 0 && (error.state.isEmpty() || error.state == QLatin1String("01000")))
        return VendorFailure::DriverMissing;
    switch (error.native) {
    case 1044:  // access denied to the database
    case 1045:  // access denied: user or password
    case 1698:
        return VendorFailure::LoginRefused;
    case 1049:  // unknown database
    case 1146:  // no such table
    case 1054:  // no such column
        return VendorFailure::NotPrepared;
    default: break;
    }
    if (error.state == QLatin1String("28000")) return VendorFailure::LoginRefused;
    // The client library's own numbers (2002 no connection, 2005 unknown
    // host, 2013 lost connection …), and the ODBC states of a link or a wait.
    if ((error.native >= 2000 && error.native < 3000) || error.state.startsWith(QLatin1String("08"))
        || error.state.startsWith(QLatin1String("HYT")))
        return VendorFailure::Unreachable;
    return VendorFailure::Refused;
}

QString vendorErrorText(VendorFailure kind, const QString& driver, const VendorFeedSettings& settings,
                        const QString& toolWords)
{
    const QString server = QStringLiteral("%1:%2").arg(settings.server).arg(settings.port);
    const QString unchanged = QStringLiteral("A lista de usuários da catraca ficou como estava.");
    QString said;
    QString detail = toolWords;
    switch (kind) {
    case VendorFailure::MemberFile: {
        // The data layer words its failure itself; its engine's words stay last.
        const FailureParts parts = failureParts(toolWords);
        said = QStringLiteral("A lista da catraca não foi atualizada: os alunos ativos não puderam ser lidos.\r\n")
            + parts.said;
        detail = parts.detail;
        break;
    }
    case VendorFailure::DriverMissing:
        said = QStringLiteral("A lista da catraca não foi atualizada: o driver ODBC \"%1\" não pôde ser carregado "
                              "neste computador.\r\nReinstale o driver ODBC do MariaDB ou do MySQL (%2) e tente de novo.")
                   .arg(driver, settings.driverPage.toString());
        break;
    case VendorFailure::Unreachable:
        said = QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em %1 não respondeu.\r\n"
                              "Verifique se o programa da catraca e o seu banco de dados estão ligados e tente de novo. ")
                   .arg(server)
            + unchanged;
        break;
    case VendorFailure::LoginRefused:
        said = QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em %1 recusou o "
                              "usuário \"%2\" ou a sua senha.\r\nConfira o usuário e a senha da catraca no arquivo "
                              "enderecos.ini da pasta do programa. ")
                   .arg(server, settings.user)
            + unchanged;
        break;
    case VendorFailure::NotPrepared:
        said = QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em %1 não tem a base "
                              "%2 ou a sua tabela de usuários HE02.\r\nVerifique a instalação do programa da catraca. ")
                   .arg(server, kDatabase)
            + unchanged;
        break;
    case VendorFailure::Refused:
        said = QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em %1 recusou a "
                              "gravação da lista de alunos.\r\n")
                   .arg(server)
            + unchanged;
        break;
    }
    return withTechnicalDetail(said + QStringLiteral("\r\n\r\nFavor informar o suporte técnico."), detail);
}

namespace {

// The driver's words for the detail line: its number, when it gave one.
QString driverWords(const OdbcError& error)
{
    if (error.native == 0) return error.message;
    return QStringLiteral("Erro %1 (%2)").arg(error.native).arg(error.message);
}

}  // namespace

VendorUpdateResult updateVendorDatabase(const DataFolder& folder, const QString& driver,
                                        const VendorFeedSettings& settings, const StopSwitch* stop,
                                        const Progress& progress)
{
    QList<FeedMember> members;
    QList<LeftOut> leftOut;
    try {
        for (const FeedMember& m : readActiveMembersAnyCase(folder)) {
            if (auto why = unfitField({{"o código", m.code}, {"o nome", m.name}}))
                leftOut.append({memberWho(m), *why});
            else
                members.append(m);
        }
    } catch (const DbError& e) {
        return {false, false, vendorErrorText(VendorFailure::MemberFile, driver, settings, e.message()), {}};
    }
    // The connection gives each wait up on time itself; the driver's own
    // limits, a second later, only back it up. The login time-out alone
    // would not hold the driver to a server that takes the connection and
    // stays silent, nor to one that stops answering midway: each is set by name.
    const QString connection =
        QStringLiteral("DRIVER={%1};SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6;CHARSET=utf8mb4;"
                       "CONN_TIMEOUT=%7;READ_TIMEOUT=%7;WRITE_TIMEOUT=%7")
            .arg(driver, odbcValue(settings.server))
            .arg(settings.port)
            .arg(kDatabase, odbcValue(settings.user), odbcValue(settings.password))
            .arg(settings.waitSeconds + 1);
    bool connected = false;
    try {
        OdbcConnection db(stop);
        db.connect(connection, settings.port, settings.waitSeconds);
        connected = true;
        stopIfAsked(stop);
        db.beginTransaction();
        db.exec(QStringLiteral("DELETE FROM `HE02`"));
        const auto insert = db.prepare(QStringLiteral(
            "INSERT INTO `HE02` (`HE02_ST_MATRICULA`, `HE02_ST_NOME`, `HE02_FL_TPUSER`) VALUES (?, ?, 1)"));
        qint64 done = 0;
        for (const FeedMember& m : members) {
            stopIfAsked(stop);
            insert->run({apostrophesToAcutes(m.code), apostrophesToAcutes(m.name)});
            tell(progress, ++done, members.size());
        }
        stopIfAsked(stop);
        db.commit();
        return {true, false, {}, leftOut};
    } catch (const OdbcError& e) {
        // A wait the person gave up on ends as the stop it was asked to be.
        if (!stop || !stop->stopped())
            return {false, false, vendorErrorText(vendorFailureOf(e, !connected), driver, settings, driverWords(e)), {}};
    } catch (const WorkStopped&) {
    }
    return {false, true,
            QStringLiteral("A atualização da lista da catraca foi interrompida.\r\n"
                           "A lista de usuários da catraca ficou como estava."),
            {}};
}

QString errorMailBody(const QString& errorText, const QDateTime& now)
{
    QString text = (errorText + QStringLiteral("\r\n\r\nData:") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                       .toHtmlEscaped();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
}

void mailFeedFailure(MailTransport& mail, const VendorFeedSettings& settings, const QString& errorText,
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
    // Nothing of the report's own fate reaches the operator, and a support
    // server that is slow or silent never holds the desk.
    sendInBackground(mail, account, message);
}

}  // namespace kv::access
