/*
 * Provokes real failures in the data files and checks that the DbError which comes out has the
 * right kind, the right file name and a readable message. The tests work in a TestFolder of their
 * own, break a file in it (noise, a held lock, a page limit, a wrong password) and catch what
 * Connection or UnitOfWork throws. Where the cases are a table of lambdas, they run one after
 * another in the same folder, so what one case leaves behind is there for the next.
 */
#include "data/Database.h"
#include "support/TestRows.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::bytesOf;
using kv::test::randomBytes;
using kv::test::FaultOnFile;
using kv::test::FileFault;
using kv::test::insertRow;

namespace {

// Each failure a person can meet in the data files, produced for real:
// its kind, and a Portuguese message that names the file and what to do,
// the engine's own words (if any) only on its last line.
TEST(DataFailures, EachKindIsToldInPortugueseWithTheFileAndTheNextStep)
{
    TestFolder f;
    // The locked case has to wait until the engine gives up on the lock, so the wait is kept
    // short. The setting belongs to no single connection and is set to 5000 again at the end for
    // what runs afterwards.
    setBusyWait(200);
    // What the error thrown by fail() must carry. nextStep is a fragment looked for in the second
    // line of the message, not the whole line.
    struct Case {
        const char* name;
        DataFailure kind;
        QString file;
        const char* nextStep;
        std::function<void()> fail;
    };
    // Opened outside the cases because the lock it takes in one of them is held until the rollback
    // after the loop.
    Connection holder = f.open(QStringLiteral("PRO.Mdb"));
    const QList<Case> cases{
        {"missing file", DataFailure::MissingFile, QStringLiteral("NAOHA.Mdb"), "Restaure um backup",
         [&] { Connection::open(f.data(), QStringLiteral("NAOHA.Mdb")); }},
        {"random bytes", DataFailure::Damaged, QStringLiteral("MODA.Mdb"), "10-Manutenção",
         [&] {
             // Overwrites this folder's MODA.Mdb for good, so no later case may count on that
             // file.
             f.writeText(QStringLiteral("MODA.Mdb"), randomBytes(8192));
             Connection::open(f.data(), QStringLiteral("MODA.Mdb"));
         }},
        {"locked by another connection", DataFailure::Busy, QStringLiteral("PRO.Mdb"), "tente de novo",
         [&] {
             // An open transaction with a write in it holds SQLite's write lock on PRO.Mdb, so the
             // INSERT of the second connection runs out its wait and fails as Busy.
             holder.begin();
             holder.exec(QStringLiteral("INSERT INTO PRO (p1) VALUES ('0001')"));
             Connection::open(f.data(), QStringLiteral("PRO.Mdb")).exec(QStringLiteral("INSERT INTO PRO (p1) VALUES ('0002')"));
         }},
        {"disk full", DataFailure::DiskFullOrReadOnly, QStringLiteral("VISI.Mdb"), "Nada foi gravado; libere espaço",
         [&] {
             const Connection db = f.open(QStringLiteral("VISI.Mdb"));
             const QVariant pages = db.scalar(QStringLiteral("PRAGMA page_count"));
             // With the file capped at its present number of pages, SQLite reports a full disk as
             // soon as an insert needs a new one. The cap belongs to the connection, so the
             // inserts must go through this same db.
             db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toInt()));
             // 200 rows of 2000 characters come to about 400 KB, far more than the pages already
             // there can take in, so an insert fails before the loop ends.
             for (int i = 0; i < 200; ++i)
                 insertRow(db, QStringLiteral("PRO"), {{QStringLiteral("MEMO"), QString(2000, QLatin1Char('x'))}});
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
            // An ASSERT, because lines[1] is read below and a message of one line has none.
            ASSERT_GE(lines.size(), 2) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(lines[0].contains(c.file)) << c.name << ": " << lines[0].toStdString();
            // contains() minds letter case: "Restaure um backup" for the missing file and
            // "restaure um backup" for the wrong password are different expectations.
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

// Meeting noise, neither a plain open nor a unit of work may repair the file, replace it or leave
// another beside it. Comparing the folder's list as well as the bytes also catches a stray
// journal.
TEST(DataFailures, ADamagedFileIsLeftAsItWas)
{
    TestFolder f;
    const QByteArray bytes = randomBytes(4096);
    f.writeText(QStringLiteral("CDSE.Mdb"), bytes);
    const QStringList before = QDir(f.path()).entryList(QDir::Files);
    EXPECT_THROW(Connection::open(f.data(), QStringLiteral("CDSE.Mdb"), QStringLiteral("529306")), DbError);
    // ALU.Mdb is healthy and comes first in the list, so the unit is tried with a good file beside
    // the damaged one, and that must leave no trace either.
    EXPECT_THROW(UnitOfWork(f.data(), QStringList{QStringLiteral("ALU.Mdb"), QStringLiteral("CDSE.Mdb")}), DbError);
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("CDSE.Mdb"))), bytes);
    EXPECT_EQ(QDir(f.path()).entryList(QDir::Files), before);
}

// Told under the wrong name, a damaged file leads to restoring a healthy one
// from an older backup: opening, attaching and beginning name the file that failed.
TEST(DataFailures, AUnitOfWorkNamesTheFileThatFailedWhicheverItIs)
{
    TestFolder f;
    const QStringList files{QStringLiteral("CAIXA1.Mdb"), QStringLiteral("Caixa.Mdb"), QStringLiteral("ALU.Mdb")};
    kv::test::expectEachFaultNamesItsFile(f, {{files[0]}, {files[1]}, {files[2]}}, [&] {
        // The outcome is turned into text: the message of the failure, or "no failure", which
        // contains none of the three file names and so can't pass for a right answer.
        try {
            UnitOfWork work(f.data(), files);
            return QStringLiteral("no failure");
        } catch (const DbError& e) {
            return e.message();
        }
    });
}

// Past the beginning, a statement names the files it reads or writes, and a
// commit the files written: never merely the first file of the unit.
TEST(DataFailures, AStatementNamesItsFilesAndACommitTheFilesWritten)
{
    TestFolder f;
    // The commit case waits for a reader that doesn't let go while the case runs, so a long wait
    // would only slow the test.
    setBusyWait(50);
    const QStringList files{QStringLiteral("CAIXA1.Mdb"), QStringLiteral("Caixa.Mdb"), QStringLiteral("ALU.Mdb")};
    // A table page of the third file turned to noise: its first page, which
    // attaching reads, stays whole.
    const auto damageTable = [&] {
        const Connection alu = f.open(QStringLiteral("ALU.Mdb"));
        // rootpage is the page where the table's tree begins, which any read of the table has to
        // visit.
        const qint64 page = alu.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND lower(name) = 'alu'")).toLongLong();
        const qint64 size = alu.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        QFile file(f.file(QStringLiteral("ALU.Mdb")));
        ASSERT_TRUE(page > 1 && file.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page n starts at (n - 1) * size: with pages of 4096
        // bytes, page 5 starts at byte 16384.
        file.seek((page - 1) * size);
        file.write(QByteArray(int(size), '\xff'));
    };
    struct Case {
        const char* name;
        DataFailure kind;
        QString file;
        std::function<void(UnitOfWork&)> fail;
    };
    // Lives outside the cases so that the loop can end its transaction and close it after the
    // commit has failed and thrown.
    std::optional<Connection> reader;
    const QList<Case> cases{
        {"a statement on a damaged table of an attached file", DataFailure::Damaged, QStringLiteral("ALU.Mdb"),
         [&](UnitOfWork& w) { w.db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(w.table(files[2], "ALU"))).next(); }},
        {"a statement an attached file refuses", DataFailure::Refused, QStringLiteral("Caixa.Mdb"),
         [&](UnitOfWork& w) { w.db().query(QStringLiteral("SELECT nothere FROM %1").arg(w.table(files[1], "CADA"))); }},
        {"a commit another program's reading holds up", DataFailure::Busy, QStringLiteral("Caixa.Mdb"),
         [&](UnitOfWork& w) {
             // A read inside an open transaction keeps a shared lock on Caixa.Mdb. The insert
             // below can still go ahead, but the commit needs the file to itself, so it is the
             // commit that fails.
             reader = f.open(QStringLiteral("Caixa.Mdb"));
             reader->exec(QStringLiteral("BEGIN"));
             reader->scalar(QStringLiteral("SELECT count(*) FROM CADA"));
             // CAIXA1.Mdb is only read and Caixa.Mdb is written, so an error that blamed the first
             // file of the unit would show.
             w.db().query(QStringLiteral("SELECT count(*) FROM %1").arg(w.table(files[0], "CADA"))).next();
             insertRow(w.db(), w.table(files[1], "CADA"), {{QStringLiteral("CODIGO"), QStringLiteral("0000001")}});
             w.commit();
         }},
    };
    for (const Case& c : cases) {
        // Kept before any damage and written back after the case, so that the noise of the first
        // case doesn't reach the next ones.
        const QByteArray alu = bytesOf(f.file(QStringLiteral("ALU.Mdb")));
        if (c.kind == DataFailure::Damaged) damageTable();
        try {
            UnitOfWork work(f.data(), files);
            c.fail(work);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
            EXPECT_EQ(e.fileName(), c.file) << c.name << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O arquivo %1 ").arg(c.file))) << c.name;
        }
        // The unit ended with the try block. Its reader, if the case opened one, goes before
        // ALU.Mdb is restored and the next unit opens the same files.
        if (reader) reader->rollback();
        reader.reset();
        f.writeText(QStringLiteral("ALU.Mdb"), alu);
    }
    setBusyWait(5000);
}

}  // namespace
