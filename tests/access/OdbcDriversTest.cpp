// Runs with ODBCSYSINI set to the folder of a driver list of its own (the
// driver manager reads that variable once per process).
#include "access/OdbcConnection.h"
#include "access/VendorDatabaseFeed.h"
#include "support/TestFolder.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace kv::access;

namespace {

TEST(MySqlDriverSearch, TakesTheLastNameThatHoldsMySqlOrMariaDb)
{
    EXPECT_EQ(installedOdbcDrivers(),
              (QStringList{QStringLiteral("MySQL ODBC 5.1 Driver"), QStringLiteral("mysql odbc 9"),
                           QStringLiteral("MariaDB ODBC 3.1 Driver"), QStringLiteral("MySQL ODBC 8.0 Unicode Driver"),
                           QStringLiteral("PostgreSQL Unicode")}));
    EXPECT_EQ(findMySqlDriver(), QStringLiteral("MySQL ODBC 8.0 Unicode Driver"));

    struct Case {
        QStringList drivers;
        const char* found;
    } const cases[] = {
        {{"MySQL ODBC 8.0 Unicode Driver", "MariaDB Unicode"}, "MariaDB Unicode"},
        {{"MariaDB Unicode", "mariadb odbc", "MYSQL"}, "MariaDB Unicode"},
        {{"PostgreSQL Unicode", "SQLite3"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pickMySqlDriver(c.drivers), QString::fromUtf8(c.found)) << c.drivers.join(',').toStdString();
}

TEST(VendorFeedTexts, ApostrophesErrorTextAndMailBody)
{
    EXPECT_EQ(apostrophesToAcutes(QStringLiteral("D'ÁVILA 'X' \\ \"")), QStringLiteral("D´ÁVILA ´X´ \\ \""));
    VendorFeedSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    EXPECT_EQ(vendorErrorText(VendorFailure::Unreachable, QStringLiteral("MariaDB Unicode"), settings,
                              QStringLiteral("Erro -2003 (sem conexão)")),
              QStringLiteral("A lista da catraca não foi atualizada: o banco de dados da catraca em 127.0.0.1:3306 não "
                             "respondeu.\r\nVerifique se o programa da catraca e o seu banco de dados estão ligados e "
                             "tente de novo. A lista de usuários da catraca ficou como estava.\r\n\r\n"
                             "Favor informar o suporte técnico.\nDetalhe técnico: Erro -2003 (sem conexão)"));
    // The members' file words its failure itself; its engine's words stay last.
    EXPECT_EQ(vendorErrorText(VendorFailure::MemberFile, QStringLiteral("MariaDB Unicode"), settings,
                              QStringLiteral("O arquivo ALU.Mdb está em uso.\nAguarde.\nDetalhe técnico: database is locked")),
              QStringLiteral("A lista da catraca não foi atualizada: os alunos ativos não puderam ser lidos.\r\n"
                             "O arquivo ALU.Mdb está em uso.\nAguarde.\r\n\r\nFavor informar o suporte técnico.\n"
                             "Detalhe técnico: database is locked"));
    const QDateTime now(QDate(2026, 12, 10), QTime(14, 5, 9));
    EXPECT_EQ(errorMailBody(QStringLiteral("a < b\r\nc"), now),
              QStringLiteral("<html><body>a &lt; b<br>c<br><br>Data:10/12/2026 14:05:09</body></html>"));
    EXPECT_EQ(odbcValue(QStringLiteral("henry")), QStringLiteral("henry"));
    EXPECT_EQ(odbcValue(QStringLiteral("a;b}c")), QStringLiteral("{a;b}}c}"));
    EXPECT_EQ(odbcValue(QString()), QStringLiteral("{}"));
}

// The driver manager finds the driver in its list but not its library: the
// operator is told that the driver could not be loaded, never "Erro 0".
TEST(VendorFeedFailures, ADriverThatCannotBeLoadedIsSaidSo)
{
    kv::test::TestFolder folder;
    VendorFeedSettings settings = readVendorFeedSettings(folder.data());
    const VendorUpdateResult r = updateVendorDatabase(folder.data(), findMySqlDriver(), settings);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.errorText.startsWith(QStringLiteral(
        "A lista da catraca não foi atualizada: o driver ODBC \"MySQL ODBC 8.0 Unicode Driver\" não pôde ser carregado")))
        << r.errorText.toStdString();
    EXPECT_FALSE(r.errorText.contains(QStringLiteral("Erro 0"))) << r.errorText.toStdString();
    EXPECT_TRUE(r.errorText.endsWith(QStringLiteral(
        "\r\n\r\nFavor informar o suporte técnico.\nDetalhe técnico: [unixODBC][Driver Manager]Can't open lib "
        "'/nonexistent/libmyodbc8w.so' : file not found")))
        << r.errorText.toStdString();
}

// What the driver's failures stand for, also those the test servers cannot
// bring about (a wait that runs out, a database not laid, a manager without
// the driver at all).
TEST(VendorFeedFailures, EachDriverErrorIsTakenForWhatItMeans)
{
    const struct {
        qint64 native;
        const char* state;
        bool connecting;
        VendorFailure kind;
    } cases[] = {
        {0, "IM002", true, VendorFailure::DriverMissing},     // no such driver
        {0, "01000", true, VendorFailure::DriverMissing},     // "Can't open lib"
        {0, "", true, VendorFailure::DriverMissing},          // the manager could not even be asked
        {0, "HYT00", true, VendorFailure::Unreachable},       // the login time-out ran out
        {2002, "HY000", true, VendorFailure::Unreachable},    // nothing listens
        {2005, "HY000", true, VendorFailure::Unreachable},    // unknown host
        {2013, "08S01", false, VendorFailure::Unreachable},   // lost on the way
        {1045, "28000", true, VendorFailure::LoginRefused},   // wrong password
        {1044, "42000", true, VendorFailure::LoginRefused},   // no right to henry7x
        {1049, "42000", true, VendorFailure::NotPrepared},    // no henry7x
        {1146, "42S02", false, VendorFailure::NotPrepared},   // no HE02
        {1406, "22001", false, VendorFailure::Refused},       // a name too long
        {0, "01000", false, VendorFailure::Refused},          // a warning-state failure of a statement
    };
    for (const auto& c : cases) {
        const OdbcError e{c.native, QStringLiteral("x"), QString::fromLatin1(c.state)};
        EXPECT_EQ(vendorFailureOf(e, c.connecting), c.kind) << c.native << " " << c.state << " " << c.connecting;
    }
}

}  // namespace
