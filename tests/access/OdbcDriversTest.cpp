// Runs with ODBCSYSINI set to the folder of a driver list of its own (the
// driver manager reads that variable once per process).
#include "access/OdbcConnection.h"
#include "access/VendorDatabaseFeed.h"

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
    EXPECT_EQ(BuscaDriverMySQL(), QStringLiteral("MySQL ODBC 8.0 Unicode Driver"));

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
    EXPECT_EQ(TrocaApostrofo(QStringLiteral("D'ÁVILA 'X' \\ \"")), QStringLiteral("D´ÁVILA ´X´ \\ \""));
    EXPECT_EQ(vendorErrorText(-2003, QStringLiteral("sem conexão")),
              QStringLiteral("Erro -2003 (sem conexão) cláusula Form_Load em Formulário frmHenry\r\n\r\n"
                             "Favor informar o suporte técnico."));
    const QDateTime now(QDate(2026, 12, 10), QTime(14, 5, 9));
    EXPECT_EQ(errorMailBody(QStringLiteral("a < b\r\nc"), now),
              QStringLiteral("<html><body>a &lt; b<br>c<br><br>Data:10/12/2026 14:05:09</body></html>"));
    EXPECT_EQ(odbcValue(QStringLiteral("henry")), QStringLiteral("henry"));
    EXPECT_EQ(odbcValue(QStringLiteral("a;b}c")), QStringLiteral("{a;b}}c}"));
    EXPECT_EQ(odbcValue(QString()), QStringLiteral("{}"));
}

}  // namespace
