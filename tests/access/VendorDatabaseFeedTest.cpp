// The vendor database feed against the MariaDB server and the SMTP sink that
// scripts/test-servers.sh starts. Without them the cases skip, unless the
// run says the servers are there (KV_TEST_SERVERS=1, or CI): then they fail.
#include "access/VendorDatabaseFeed.h"
#include "access/Windows.h"

#include "services/Mail.h"
#include "services/WindowService.h"
#include "shell/StartupWindows.h"
#include "support/TestRows.h"
#include "support/AnsweringWatch.h"
#include "support/LoopbackPort.h"
#include "support/SmtpSink.h"
#include "support/TestServices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

using namespace kv;
using namespace kv::access;
using kv::test::SmtpSink;
using kv::test::TestServices;
using kv::test::insertRow;

namespace {

bool serversPromised()
{
    return SmtpSink::required();
}

// A port of this machine where nothing listens.
int closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

// A stand-in for the vendor's server that relays to the real one and then,
// midway through the export, stops: once the client has sent `after` more
// chunks past the first that holds `mark`, nothing more is relayed either
// way and every connection stays open, as a server that hangs keeps them.
class StallingProxy {
public:
    StallingProxy(int target, QByteArray mark, int after) : target_(target), mark_(std::move(mark)), after_(after)
    {
        relay_ = std::thread([this] { run(); });
    }
    ~StallingProxy()
    {
        quit_ = true;
        relay_.join();
        for (const Pair& p : pairs_) {
            ::close(p.client);
            ::close(p.server);
        }
    }
    StallingProxy(const StallingProxy&) = delete;
    StallingProxy& operator=(const StallingProxy&) = delete;

    bool stalled() const { return stalled_; }
    int port() const { return listener_.port; }

private:
    struct Pair {
        int client;
        int server;
    };
    static void sendAll(int fd, const char* data, ssize_t n)
    {
        while (n > 0) {
            const ssize_t sent = ::send(fd, data, size_t(n), MSG_NOSIGNAL);
            if (sent <= 0) return;
            data += sent;
            n -= sent;
        }
    }
    int connectTarget() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(target_));
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    void run()
    {
        char buffer[65536];
        while (!quit_) {
            std::vector<pollfd> fds{{listener_.fd, POLLIN, 0}};
            for (const Pair& p : pairs_) {
                const short events = stalled_ ? 0 : POLLIN;
                fds.push_back({p.client, events, 0});
                fds.push_back({p.server, events, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) pairs_.push_back({::accept(listener_.fd, nullptr, nullptr), connectTarget()});
            for (size_t i = 1; i < fds.size() && !stalled_; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                const Pair& p = pairs_[(i - 1) / 2];
                const bool fromClient = fds[i].fd == p.client;
                const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) continue;
                if (fromClient && marked_ && sinceMark_++ == after_) {
                    stalled_ = true;
                    break;
                }
                if (fromClient && QByteArray::fromRawData(buffer, n).contains(mark_)) marked_ = true;
                sendAll(fromClient ? p.server : p.client, buffer, n);
            }
        }
    }

    int target_;
    QByteArray mark_;
    int after_;
    kv::test::LoopbackPort listener_{true};
    std::thread relay_;
    std::vector<Pair> pairs_;
    std::atomic<bool> quit_ = false;
    std::atomic<bool> stalled_ = false;
    bool marked_ = false;
    int sinceMark_ = 0;
};

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// The vendor's database, looked at through Qt's own MariaDB driver, so that
// what the feed stored is read back by other means than the feed's own.
class VendorDatabase {
public:
    VendorDatabase() : name_(QStringLiteral("vendor-check-%1").arg(++count_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(qEnvironmentVariableIntValue("KV_MARIADB_PORT"));
        db.setUserName(qEnvironmentVariable("KV_MARIADB_USER"));
        db.setPassword(qEnvironmentVariable("KV_MARIADB_PASSWORD"));
        db.setDatabaseName(QStringLiteral("henry7x"));
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
        if (!db.open()) error_ = db.lastError().text();
    }
    ~VendorDatabase() { QSqlDatabase::removeDatabase(name_); }

    QString error() const { return error_; }
    void exec(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Each row as "code|name|type", in code order.
    QStringList rows() const
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT HE02_ST_MATRICULA, HE02_ST_NOME, HE02_FL_TPUSER FROM HE02 ORDER BY HE02_ST_MATRICULA")));
        QStringList out;
        while (q.next()) out << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }
    QByteArray storedBytes(const QString& code) const
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.prepare(QStringLiteral("SELECT HEX(HE02_ST_NOME) FROM HE02 WHERE HE02_ST_MATRICULA = ?"));
        q.addBindValue(code);
        EXPECT_TRUE(q.exec());
        return q.next() ? QByteArray::fromHex(q.value(0).toByteArray()) : QByteArray("<none>");
    }

private:
    static inline int count_ = 0;
    QString name_;
    QString error_;
};

struct VendorFeed : TestServices {
    VendorFeed() : TestServices(QDate(2026, 12, 10))
    {
        clock.set(QDateTime(QDate(2026, 12, 10), QTime(14, 5, 9)));
        access::registerWindows(services);
        mail.setTimeouts(5000, 10000);
        services.mail = &mail;
        folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'HENRY'"));
        const struct {
            const char *code, *name, *status;
        } members[] = {{"0001", "ANA SOUZA", "ATIVO"},
                       {"0002", "BRUNO LIMA", "BLOQUEADO"},
                       {"0003", "JOÃO D'ÁVILA", "ATIVO"},
                       {"0006", "BARRA\\", "ATIVO"},
                       {"0007", "LUIZA", "ativo"}};
        const Connection alu = folder.open(QStringLiteral("ALU.Mdb"));
        for (const auto& m : members)
            insertRow(alu, QStringLiteral("alu"), {{QStringLiteral("m1"), QString::fromUtf8(m.code)},
                                               {QStringLiteral("m2"), QString::fromUtf8(m.name)},
                                               {QStringLiteral("m13"), QString::fromUtf8(m.status)}});
        configure();
    }

    // Where the feed goes: the test servers, or what a case changes.
    void configure(int port = qEnvironmentVariableIntValue("KV_MARIADB_PORT"),
                   const QString& password = qEnvironmentVariable("KV_MARIADB_PASSWORD"),
                   const QString& smtp = SmtpSink::secureServer())
    {
        const QStringList lines{
            QStringLiteral("[web]"), QStringLiteral("videoaulas=https://example.org/videos"),
            QStringLiteral("[catraca]"), QStringLiteral("servidor=127.0.0.1"), QStringLiteral("porta=%1").arg(port),
            QStringLiteral("usuario=") + qEnvironmentVariable("KV_MARIADB_USER"), QStringLiteral("senha=") + password,
            QStringLiteral("espera=%1").arg(waitSeconds),
            QStringLiteral("[suporte]"), QStringLiteral("smtp=") + smtp, QStringLiteral("email=suporte@example.org"),
            QStringLiteral("senha=segredo"), QStringLiteral("erros=") + errorMailbox,
            QStringLiteral("driver=https://example.org/driver-odbc")};
        folder.writeText(QStringLiteral("enderecos.ini"), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // The vendor list as a case starts it: one row that the feed must replace.
    bool ready()
    {
        if (!qEnvironmentVariableIsSet("KV_MARIADB_PORT") || !qEnvironmentVariableIsSet("KV_SMTP_SINK")) {
            if (serversPromised()) ADD_FAILURE() << "the test servers were promised but their addresses are not set";
            return false;
        }
        if (!vendor.error().isEmpty()) {
            ADD_FAILURE() << "the MariaDB test server does not answer: " << vendor.error().toStdString();
            return false;
        }
        vendor.exec(QStringLiteral("DELETE FROM HE02"));
        vendor.exec(QStringLiteral("ALTER TABLE HE02 MODIFY HE02_ST_NOME varchar(60)"));
        vendor.exec(QStringLiteral("INSERT INTO HE02 VALUES ('9999', 'VELHO', 1)"));
        return true;
    }

    void exportNow() { runTurnstileExport(services); }

    // A failed update: the critical message, what failed said first in
    // Portuguese and the driver's own words only on its last line, and the
    // one report the sink received for it.
    void expectErrorPath(const QString& told, const QString& detail = QStringLiteral("Erro [1-9][0-9]* \\(\\[ma-.+\\)"))
    {
        ASSERT_EQ(prompt.shown().size(), 1) << prompt.texts().join('\n').toStdString();
        const auto& shown = prompt.shown()[0];
        EXPECT_EQ(shown.icon, PromptIcon::Critical);
        expectToldThenDetail(shown.text, told, detail);
        EXPECT_TRUE(shell.folders.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Catraca"))));
        EXPECT_FALSE(windows.ended());
        EXPECT_TRUE(waitForBackgroundMail(15000));
        const auto mails = SmtpSink::messagesTo(errorMailbox);
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Erros no Sistema ") + programName());
        EXPECT_EQ(mails[0].value(QStringLiteral("mail_from")).toString(), QStringLiteral("suporte@example.org"));
        EXPECT_EQ(mails[0].value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
        EXPECT_EQ(mails[0].value(QStringLiteral("body")).toString().trimmed(),
                  errorMailBody(shown.text, clock.now()));
        EXPECT_TRUE(mails[0].value(QStringLiteral("body")).toString().contains(
            QStringLiteral("<br><br>Favor informar o suporte técnico.<br>Detalhe técnico: ")));
        EXPECT_TRUE(mails[0].value(QStringLiteral("body")).toString().trimmed().endsWith(
            QStringLiteral("<br><br>Data:10/12/2026 14:05:09</body></html>")));
    }
    static void expectToldThenDetail(const QString& text, const QString& told, const QString& detail)
    {
        EXPECT_TRUE(text.startsWith(told)) << text.toStdString();
        const qsizetype last = text.lastIndexOf(QLatin1Char('\n'));
        const QString said = text.left(last);
        EXPECT_TRUE(said.endsWith(QStringLiteral("\r\n\r\nFavor informar o suporte técnico."))) << text.toStdString();
        const QRegularExpression detailLine(QStringLiteral("^Detalhe técnico: ") + detail + QLatin1Char('$'));
        EXPECT_TRUE(detailLine.match(text.mid(last + 1)).hasMatch()) << text.toStdString();
        for (const char* toolWord : {"[ma-", "[unixODBC]", "Erro 0", "Access denied", "Can't"})
            EXPECT_FALSE(said.contains(QLatin1String(toolWord))) << toolWord << ": " << text.toStdString();
    }

    const QStringList before{QStringLiteral("9999|VELHO|1")};
    int waitSeconds = 15;
    QString errorMailbox = SmtpSink::freshAddress(QStringLiteral("erros"));
    // The support account has a password: it goes out only over STARTTLS.
    CurlMailTransport mail = [] {
        CurlMailTransport m;
        m.setCertificateAuthority(SmtpSink::secureServerAuthority());
        return m;
    }();
    VendorDatabase vendor;
};

TEST(VendorDatabaseFeed, RefillsTheVendorListWithTheActiveMembers)
{
    VendorFeed s;
    if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
    if (serversPromised()) {
        EXPECT_EQ(findMySqlDriver(), QStringLiteral("MariaDB Unicode"));
    }
    s.exportNow();
    EXPECT_EQ(s.vendor.rows(), (QStringList{QStringLiteral("0001|ANA SOUZA|1"), QStringLiteral("0003|JOÃO D´ÁVILA|1"),
                                            QStringLiteral("0006|BARRA\\|1"), QStringLiteral("0007|LUIZA|1")}));
    // The exact bytes: no trailing NUL, the accents in UTF-8.
    EXPECT_EQ(s.vendor.storedBytes(QStringLiteral("0003")), QStringLiteral("JOÃO D´ÁVILA").toUtf8());
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Base de dados atualizada com sucesso.")});
    EXPECT_EQ(s.prompt.shown()[0].buttons, PromptButtons::Ok);
    EXPECT_FALSE(QFileInfo::exists(s.folder.file(QStringLiteral("Catraca"))));
    EXPECT_TRUE(s.shell.folders.isEmpty());
    EXPECT_TRUE(waitForBackgroundMail(15000));
    EXPECT_TRUE(SmtpSink::messagesTo(s.errorMailbox).isEmpty());

    // No active member: the list ends empty, and that is a success too.
    s.prompt.clear();
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m13 = 'DESISTENTE'"));
    s.exportNow();
    EXPECT_EQ(s.vendor.rows(), QStringList());
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Base de dados atualizada com sucesso.")});
}

// A member whose code or name, written around the program, holds a line
// break or a control character is kept out of the vendor's list and named;
// the others go in.
TEST(VendorDatabaseFeed, AFieldThatWouldForgeALineKeepsItsMemberOutByName)
{
    VendorFeed s;
    if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, 'ATIVO')"),
                  {QStringLiteral("0008"), QStringLiteral("MALU\r\n0777")});
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, 'ATIVO')"),
                  {QString::fromUtf16(u"00\u000009", 5), QStringLiteral("NINA")});
    s.exportNow();
    EXPECT_EQ(s.vendor.rows(), (QStringList{QStringLiteral("0001|ANA SOUZA|1"), QStringLiteral("0003|JOÃO D´ÁVILA|1"),
                                            QStringLiteral("0006|BARRA\\|1"), QStringLiteral("0007|LUIZA|1")}));
    ASSERT_EQ(s.prompt.shown().size(), 1);
    const QString said = s.prompt.shown()[0].text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Base de dados atualizada com sucesso.\n\n2 cadastros ficaram fora")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("- o aluno 0008 - MALU 0777: o nome tem uma quebra de linha."))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("- o aluno 0009 - NINA: o código tem um caractere de controle (código 0)."))) << said.toStdString();
}

TEST(VendorDatabaseFeed, AServerThatDoesNotAnswerIsShownAndMailedAndTheNextExportWorks)
{
    VendorFeed s;
    if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
    const int port = closedPort();
    s.configure(port);
    s.exportNow();
    s.expectErrorPath(QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em "
                                     "127.0.0.1:%1 não respondeu.\r\nVerifique se o programa da catraca")
                          .arg(port));
    EXPECT_EQ(s.vendor.rows(), s.before);

    s.prompt.clear();
    s.configure();
    s.exportNow();
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Base de dados atualizada com sucesso.")});
    EXPECT_EQ(s.vendor.rows().size(), 4);
}

TEST(VendorDatabaseFeed, ARefusalMidwayOrAtSignOnLeavesTheListAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(VendorFeed&)> spoil;
        const char* told;  // after "o banco de dados da catraca em 127.0.0.1:port "
    } const cases[] = {
        {"a name too long for the column",
         [](VendorFeed& s) { s.vendor.exec(QStringLiteral("ALTER TABLE HE02 MODIFY HE02_ST_NOME varchar(5)")); },
         "recusou a gravação da lista de alunos.\r\nA lista de usuários da catraca ficou como estava."},
        {"a wrong account password",
         [](VendorFeed& s) {
             s.configure(qEnvironmentVariableIntValue("KV_MARIADB_PORT"), QStringLiteral("errada"));
         },
         "recusou o usuário \"korvanel\" ou a sua senha.\r\nConfira o usuário e a senha da catraca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VendorFeed s;
        if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
        c.spoil(s);
        s.exportNow();
        s.expectErrorPath(QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em 127.0.0.1:%1 ")
                              .arg(qEnvironmentVariableIntValue("KV_MARIADB_PORT"))
                          + QString::fromUtf8(c.told));
        EXPECT_EQ(s.vendor.rows(), s.before);
    }
}

TEST(VendorDatabaseFeed, AMailThatCannotGoOutLeavesOnlyTheMessage)
{
    VendorFeed s;
    if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
    s.configure(closedPort(), qEnvironmentVariable("KV_MARIADB_PASSWORD"),
                QStringLiteral("127.0.0.1:%1").arg(closedPort()));
    QElapsedTimer clock;
    clock.start();
    s.exportNow();
    EXPECT_LT(clock.elapsed(), 15000);
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(waitForBackgroundMail(15000));
    EXPECT_TRUE(SmtpSink::messagesTo(s.errorMailbox).isEmpty());
    EXPECT_FALSE(s.windows.ended());
}

// A support server that takes the connection and never answers: the
// operator has the message at once and the desk is free while the report
// gives up in the background by its time-out.
TEST(VendorDatabaseFeed, ASilentSupportServerNeverHoldsTheDesk)
{
    KV_NEED_SMTP_SINK();
    VendorFeed s;
    s.mail.setTimeouts(2000, 2000);
    s.configure(closedPort(), {}, SmtpSink::silentServer());
    QElapsedTimer clock;
    clock.start();
    runVendorDatabaseFeed(s.services, QStringLiteral("Conector Removido"));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
    // The report is still waiting for the server while the desk goes on.
    EXPECT_FALSE(waitForBackgroundMail(0));
    EXPECT_TRUE(waitForBackgroundMail(8000));
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(s.prompt.shown().size(), 1);
}

// A server that takes the connection and never answers, and one that stops
// answering midway through the export: the desk answers all the while, under
// the busy dialog, the failure is told and mailed as the wait set in
// enderecos.ini ends (2 s here, 15 s as shipped), and the vendor list is as
// it was.
TEST(VendorDatabaseFeed, AServerThatNeverAnswersOrStopsMidwayIsToldByTheWaitAndChangesNothing)
{
    for (const bool midway : {false, true}) {
        SCOPED_TRACE(midway ? "stops midway" : "never answers");
        VendorFeed s;
        if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
        kv::test::LoopbackPort silent(true);
        // Past the DELETE of the old rows, the prepared INSERT and one row of it go through.
        StallingProxy stalling(qEnvironmentVariableIntValue("KV_MARIADB_PORT"), "DELETE FROM", 2);
        const int port = midway ? stalling.port() : silent.port;
        s.waitSeconds = 2;
        s.configure(port);
        kv::test::AnsweringWatch watch;
        s.exportNow();
        const qint64 took = watch.elapsed();
        EXPECT_TRUE(watch.answeredThroughout());
        EXPECT_TRUE(watch.dialogSeen());
        EXPECT_GE(took, 1900);
        EXPECT_LT(took, 2000 + kv::test::kToldWithinMs);
        EXPECT_EQ(stalling.stalled(), midway);
        s.expectErrorPath(QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em "
                                         "127.0.0.1:%1 não respondeu.\r\nVerifique se o programa da catraca")
                              .arg(port),
                          QStringLiteral("Erro 2013 \\(.+\\)"));
        EXPECT_EQ(s.vendor.rows(), s.before);
    }
}

// "Cancelar" over a server that stays silent: the stop ends the wait for it
// at once (not at the wait set in enderecos.ini), the busy dialog stays until
// the update has ended, nothing is written or reported to support, and the
// main window's button pressed again meanwhile, by a person or by code,
// starts no second update beside the first.
TEST(VendorDatabaseFeed, CancelEndsTheUpdateBeforeTheDialogGoesAndASecondClickStartsNothing)
{
    VendorFeed s;
    if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
    shell::registerWindows(s.services);
    ASSERT_TRUE(shell::start(s.services));
    s.prompt.clear();
    auto* button = s.windows.find(QStringLiteral("INI"))->findChild<QToolButton*>(QStringLiteral("Command3"));
    ASSERT_TRUE(button);
    const auto personClicks = [button] {
        QWidget* window = button->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
    };
    kv::test::LoopbackPort silent(true);
    s.waitSeconds = 5;
    s.configure(silent.port);
    constexpr int kStopAfterMs = 300;
    kv::test::AnsweringWatch watch(kStopAfterMs);
    watch.at(150, personClicks);
    watch.at(200, [button] { button->click(); });
    watch.at(kStopAfterMs + 50, personClicks);  // while it stops, if it still does
    button->click();
    EXPECT_TRUE(watch.stopClicked());
    EXPECT_TRUE(watch.answeredThroughout());
    EXPECT_FALSE(watch.dialogLeftEarly());
    EXPECT_LT(watch.elapsed(), kStopAfterMs + kv::test::kToldWithinMs);
    EXPECT_EQ(silent.connections(), 1);
    ASSERT_EQ(s.prompt.shown().size(), 1) << s.prompt.texts().join('\n').toStdString();
    EXPECT_EQ(s.prompt.shown()[0].text, QStringLiteral("A atualização da lista da catraca foi interrompida.\r\n"
                                                       "A lista de usuários da catraca ficou como estava."));
    EXPECT_EQ(s.vendor.rows(), s.before);
    EXPECT_TRUE(waitForBackgroundMail(15000));
    EXPECT_TRUE(SmtpSink::messagesTo(s.errorMailbox).isEmpty());
}

// A driver that is named but cannot be loaded: no server is reached, and
// the operator is told so, not "Erro 0".
TEST(VendorDatabaseFeed, ADriverThatCannotBeLoadedIsSaidSo)
{
    VendorFeed s;
    if (!s.ready()) GTEST_SKIP() << "no MariaDB test server (./test.sh starts one)";
    runVendorDatabaseFeed(s.services, QStringLiteral("Conector Removido"));
    s.expectErrorPath(QStringLiteral("A lista da catraca não foi atualizada: o driver ODBC \"Conector Removido\" não pôde "
                                     "ser carregado neste computador.\r\nReinstale o driver ODBC do MariaDB ou do MySQL "
                                     "(https://example.org/driver-odbc) e tente de novo."),
                      QStringLiteral("\\[unixODBC\\]\\[Driver Manager\\]Can't open lib 'Conector Removido' : file not found"));
    EXPECT_EQ(s.vendor.rows(), s.before);
}

TEST(VendorDatabaseFeed, WithoutTheDriverTheProgramOffersItsPageAndEnds)
{
    const QString offer = QStringLiteral(
        "Não foi possível verificar a instalação dos recursos necessários para o programa.\r\n\r\n"
        "Clique [SIM] para instalar, [CANCELAR] para sair.");
    for (const PromptAnswer answer : {PromptAnswer::Cancel, PromptAnswer::Ok}) {
        SCOPED_TRACE(answer == PromptAnswer::Ok ? "OK" : "Cancel");
        VendorFeed s;
        QWidget* other = s.windows.open(QStringLiteral("catraca"), OpenMode::Modeless);
        ASSERT_TRUE(other);
        s.prompt.answer(answer);
        runVendorDatabaseFeed(s.services, QString());
        ASSERT_EQ(s.prompt.shown().size(), 1);
        EXPECT_EQ(s.prompt.shown()[0].text, offer);
        EXPECT_EQ(s.prompt.shown()[0].buttons, PromptButtons::OkCancel);
        EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Warning);
        EXPECT_TRUE(s.windows.ended());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(s.windows.find(QStringLiteral("catraca")));
        const QList<QUrl> opened =
            answer == PromptAnswer::Ok ? QList<QUrl>{QUrl(QStringLiteral("https://example.org/driver-odbc"))} : QList<QUrl>{};
        EXPECT_EQ(s.shell.urls, opened);
    }
}

TEST(VendorDatabaseFeed, SettingsComeFromTheDataFolderOrTheShippedValues)
{
    TestServices s;
    const VendorFeedSettings shipped = readVendorFeedSettings(s.folder.data());
    QFile::remove(s.folder.file(QStringLiteral("enderecos.ini")));
    const VendorFeedSettings builtIn = readVendorFeedSettings(s.folder.data());
    for (const VendorFeedSettings* v : {&shipped, &builtIn}) {
        EXPECT_EQ(v->server, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(v->port, 3306);
        EXPECT_FALSE(v->smtpServer.isEmpty());
        EXPECT_FALSE(v->errorMailbox.isEmpty());
        EXPECT_TRUE(v->driverPage.isValid());
    }
    EXPECT_EQ(shipped.smtpServer, builtIn.smtpServer);
    EXPECT_EQ(shipped.driverPage, builtIn.driverPage);
    // A password keeps its commas, blanks inside and accents.
    s.folder.writeText(QStringLiteral("enderecos.ini"), "[catraca]\r\nporta=3307\r\nsenha=a,b c\xE7\r\n");
    const VendorFeedSettings own = readVendorFeedSettings(s.folder.data());
    EXPECT_EQ(own.port, 3307);
    EXPECT_EQ(own.password, QStringLiteral("a,b cç"));
    EXPECT_EQ(own.server, QStringLiteral("127.0.0.1"));
}

}  // namespace
