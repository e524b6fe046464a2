#include "common/DataSchema.h"
#include "common/ReportTemplates.h"
#include "base/TextFiles.h"
#include "platform/Database.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

QString readSite(const TestFolder& f)
{
    QFile site(f.file(QStringLiteral("site.txt")));
    site.open(QIODevice::ReadOnly);
    return QString::fromLatin1(site.readLine()).trimmed();
}

TEST(DataSchema, LaysEveryDataFileWithItsTablesAndShippedRows)
{
    schema::GymDetails gym;
    gym.name = QStringLiteral("ACADEMIA TESTE");
    gym.phone = QStringLiteral("(11)1234-5678");
    TestFolder f(gym);
    for (const schema::DataFile& file : schema::dataFiles()) {
        ASSERT_TRUE(QFileInfo::exists(f.file(file.name))) << file.name.toStdString();
        const Connection db = Connection::open(f.data(), file.name, file.password);
        for (const schema::Table& t : file.tables) {
            EXPECT_TRUE(db.hasTable(t.name)) << file.name.toStdString() << " " << t.name.toStdString();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toInt(), t.shippedRows.size());
        }
    }
    EXPECT_EQ(f.value(QStringLiteral("lay.Mdb"), QStringLiteral("SELECT lay FROM lay")), QStringLiteral("1"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT N1 FROM NOME")), QStringLiteral("ACADEMIA TESTE"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT x10 FROM NOME")), QString());
    EXPECT_EQ(f.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A1 FROM CDSEN WHERE CODIGO = '1'")),
              schema::initialEditorPassword());
    EXPECT_EQ(f.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A20 FROM CDSEN")), QString());
    EXPECT_EQ(readSite(f), QStringLiteral("ACADEMIA TESTE"));
}

TEST(DataSchema, NeverOverwritesAndCompletesWhatAnOlderFileLacks)
{
    TestFolder f(TestFolder::Empty{});
    QDir().mkpath(f.path());
    // An older member file: without most columns, holding a member.
    {
        QFile(f.file(QStringLiteral("ALU.Mdb"))).open(QIODevice::WriteOnly);
        const Connection db = Connection::open(f.data(), QStringLiteral("ALU.Mdb"));
        db.exec(QStringLiteral("CREATE TABLE alu (m1 TEXT, m2 TEXT)"));
        db.exec(QStringLiteral("INSERT INTO alu VALUES ('0001', 'MARIA')"));
    }
    f.writeText(QStringLiteral("site.txt"), "MINHA ACADEMIA\r\n");
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.completed.contains(QStringLiteral("ALU.Mdb")));
    EXPECT_FALSE(result.created.contains(QStringLiteral("site.txt")));
    EXPECT_EQ(f.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m2 FROM alu WHERE m1 = '0001'")), QStringLiteral("MARIA"));
    EXPECT_TRUE(f.open(QStringLiteral("ALU.Mdb")).hasColumn(QStringLiteral("alu"), QStringLiteral("m30")));
    EXPECT_EQ(readSite(f), QStringLiteral("MINHA ACADEMIA"));
    // A second run finds nothing to do.
    const auto again = schema::layDataFolder(f.path());
    EXPECT_TRUE(again.created.isEmpty());
    EXPECT_TRUE(again.completed.isEmpty());
}

TEST(DataSchema, LaysTheReportTemplatesAndKeepsOnesAlreadyThere)
{
    TestFolder f(TestFolder::Empty{});
    QDir().mkpath(f.path());
    // A template the gym has changed, named in another letter case.
    f.writeText(QStringLiteral("moda.RPT"), "[report]\ntable = moda\n[columns]\nm1\n");
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const auto shipped = schema::shippedReports();
    ASSERT_FALSE(shipped.isEmpty());
    for (const schema::ShippedReport& report : shipped) {
        if (report.name == QStringLiteral("MODA.rpt")) continue;
        EXPECT_TRUE(result.created.contains(report.name)) << report.name.toStdString();
        QFile laid(f.file(report.name));
        ASSERT_TRUE(laid.open(QIODevice::ReadOnly)) << report.name.toStdString();
        const QByteArray bytes = laid.readAll();
        EXPECT_EQ(QByteArray(bytes).replace("\r\n", "\n"), report.text) << report.name.toStdString();
        EXPECT_EQ(bytes.count("\r\n"), report.text.count("\n")) << report.name.toStdString();
    }
    EXPECT_FALSE(result.created.contains(QStringLiteral("MODA.rpt")));
    EXPECT_FALSE(QFileInfo::exists(f.file(QStringLiteral("MODA.rpt"))));
    QFile kept(f.file(QStringLiteral("moda.RPT")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[report]\ntable = moda\n[columns]\nm1\n"));
}

}  // namespace
