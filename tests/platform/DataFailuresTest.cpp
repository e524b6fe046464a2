/*
 * Provokes failures of the data layer on files in a test folder and checks the DbError that
 * results: its kind, the file it names and the layout of its message. The first test walks a table
 * that pairs a throwing lambda with the expected outcome. The second checks that failed opens
 * change neither the damaged file nor the list of files around it.
 */
#include "platform/Database.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::bytesOf;
using kv::test::randomBytes;

namespace {

// Each failure a person can meet in the data files, produced for real:
// its kind, and a Portuguese message that names the file and what to do,
// the engine's own words (if any) only on its last line.
TEST(DataFailures, EachKindIsToldInPortugueseWithTheFileAndTheNextStep)
{
    TestFolder f;
    // The locked case sits out this wait before it fails, so it is shortened here and set to 5000
    // at the end. The setting belongs to no single connection.
    setBusyWait(200);
    struct Case {
        const char* name;
        DataFailure kind;
        QString file;
        const char* nextStep;
        std::function<void()> fail;
    };
    // Declared outside the table so that the transaction begun in the locked case outlives its
    // lambda and is still there for the rollback after the loop.
    Connection holder = f.open(QStringLiteral("PRO.Mdb"));
    const QList<Case> cases{
        {"missing file", DataFailure::MissingFile, QStringLiteral("NAOHA.Mdb"), "Restaure um backup",
         [&] { Connection::open(f.data(), QStringLiteral("NAOHA.Mdb")); }},
        {"random bytes", DataFailure::Damaged, QStringLiteral("MODA.Mdb"), "10-Manutenção",
         [&] {
             f.writeText(QStringLiteral("MODA.Mdb"), randomBytes(8192));
             Connection::open(f.data(), QStringLiteral("MODA.Mdb"));
         }},
        {"locked by another connection", DataFailure::Busy, QStringLiteral("PRO.Mdb"), "tente de novo",
         [&] {
             holder.begin();
             // The insert, not the begin alone, makes this connection a writer; the transaction
             // stays open, so the second connection's insert finds PRO.Mdb locked.
             holder.exec(QStringLiteral("INSERT INTO PRO (p1) VALUES ('0001')"));
             Connection::open(f.data(), QStringLiteral("PRO.Mdb")).exec(QStringLiteral("INSERT INTO PRO (p1) VALUES ('0002')"));
         }},
        {"disk full", DataFailure::DiskFullOrReadOnly, QStringLiteral("VISI.Mdb"), "Nada foi gravado; libere espaço",
         [&] {
             const Connection db = f.open(QStringLiteral("VISI.Mdb"));
             const QVariant pages = db.scalar(QStringLiteral("PRAGMA page_count"));
             // Capping the file at its present size stands in for a full disk. The first inserts
             // may still fit in free space, but 200 rows of 2000 characters need new pages, and
             // the first one asked for fails.
             db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toInt()));
             for (int i = 0; i < 200; ++i)
                 db.insert(QStringLiteral("PRO"), {{QStringLiteral("MEMO"), QString(2000, QLatin1Char('x'))}});
         }},
        {"wrong password", DataFailure::WrongPassword, QStringLiteral("CDSE.Mdb"), "restaure um backup",
         [&] { Connection::open(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("000000")); }},
        {"refused statement", DataFailure::Refused, QStringLiteral("ALU.Mdb"), "10-Manutenção",
         [&] { f.open(QStringLiteral("ALU.Mdb")).query(QStringLiteral("SELECT * FROM nothere")); }},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            EXPECT_EQ(e.fileName(), c.file) << c.name;
            const QStringList lines = e.message().split(QLatin1Char('\n'));
            // Stops here on a short message, because lines[1] is read below.
            ASSERT_GE(lines.size(), 2) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(lines[0].contains(c.file)) << c.name << ": " << lines[0].toStdString();
            EXPECT_TRUE(lines[1].contains(QString::fromUtf8(c.nextStep))) << c.name << ": " << lines[1].toStdString();
            // The engine's words come last, on their own line, never alone.
            if (!e.engineText().isEmpty()) {
                EXPECT_EQ(lines.size(), 3) << c.name;
                EXPECT_EQ(lines.last(), QStringLiteral("Detalhe técnico: ") + e.engineText()) << c.name;
                EXPECT_FALSE(lines[0].contains(e.engineText())) << c.name;
            }
        }
    }
    holder.rollback();
    setBusyWait(5000);
}

TEST(DataFailures, ADamagedFileIsLeftAsItWas)
{
    TestFolder f;
    const QByteArray bytes = randomBytes(4096);
    f.writeText(QStringLiteral("CDSE.Mdb"), bytes);
    // Listed after the damaged file is written, so that a file added or removed by the failed
    // opens shows up as a difference.
    const QStringList before = QDir(f.path()).entryList(QDir::Files);
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("529306")), DbError);
    // One sound file and one damaged file: the unit as a whole must refuse to start.
    EXPECT_THROW(UnitOfWork(f.data(), QStringList{QStringLiteral("ALU.Mdb"), QStringLiteral("CDSE.Mdb")}), DbError);
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("CDSE.Mdb"))), bytes);
    EXPECT_EQ(QDir(f.path()).entryList(QDir::Files), before);
}

}  // namespace
