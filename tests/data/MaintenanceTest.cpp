/*
 * Runs the maintenance functions against real database files in a folder made for the test, then
 * judges them by what is left on disk: bytes, file sizes, leftover files and query results. Most
 * of the work lies in preparing a file in a known state, such as thinned, damaged, wrongly
 * indexed, half-way through a transaction or held. A snapshot of bytes or size has to be taken
 * before the call under test, since the call may replace the file. Refusals are checked twice, by
 * the DbError thrown and by the files staying as they were.
 */
#include "data/DatabaseMaintenance.h"

#include "data/Database.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::bytesOf;
using kv::test::randomBytes;
using kv::test::insertRow;

namespace {

// ASSERT_TRUE needs a function returning void and leaves only this helper, so after a failed open
// the calling test still goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // The file is closed, and its buffer flushed, when f goes out of scope; the caller can then
    // read the bytes back.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Many members added and most of them deleted: a file with free pages.
void fillAndThin(const TestFolder& f)
{
    const Connection db = f.open(QStringLiteral("ALU.Mdb"));
    // One transaction round the inserts spares SQLite a commit for each of the 400 rows.
    db.begin();
    // For i = 7, m1 is "00007" and m2 is "ALUNO 7 " eight times over, 64 characters, which makes
    // the rows long enough to fill many pages.
    for (int i = 1; i <= 400; ++i)
        insertRow(db, QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))},
                                          {QStringLiteral("m2"), QStringLiteral("ALUNO %1 ").arg(i).repeated(8)},
                                          {QStringLiteral("m13"), QStringLiteral("ATIVO")}});
    db.commit();
    // m1 is text, so it is cast to compare as a number: "00020" stays and "00021" goes. That
    // leaves 20 rows and frees the space of 380.
    db.exec(QStringLiteral("DELETE FROM alu WHERE CAST(m1 AS INTEGER) > 20"));
}

TEST(Maintenance, TellsDatabaseFilesFromOtherFiles)
{
    TestFolder f;
    // Twelve bytes that agree with the start of SQLite's 16-byte header: a file that only begins
    // like a database must not pass for one.
    f.writeText(QStringLiteral("site.bak"), "SQLite forma");
    EXPECT_TRUE(isDatabaseFile(f.file(QStringLiteral("ALU.Mdb"))));
    EXPECT_FALSE(isDatabaseFile(f.file(QStringLiteral("site.bak"))));
    EXPECT_FALSE(isDatabaseFile(f.file(QStringLiteral("nothere.Mdb"))));
}

TEST(Maintenance, CompactionKeepsEveryRowShrinksTheFileAndRemovesTheCopy)
{
    TestFolder f;
    fillAndThin(f);
    const QString alu = f.file(QStringLiteral("ALU.Mdb"));
    const QString tmp = f.file(QStringLiteral("TMP.Mdb"));
    // QFileInfo caches what it has read, so the size is taken now and a new object is made after
    // the compaction.
    const qint64 before = QFileInfo(alu).size();

    repairAndCompactDatabase(alu, tmp);

    EXPECT_LT(QFileInfo(alu).size(), before);
    EXPECT_FALSE(QFile::exists(tmp));
    EXPECT_TRUE(checkDatabase(alu).isEmpty());
    // These are the 20 rows fillAndThin leaves. The lookup below asks in small letters for a text
    // stored in capitals, so it finds row 7 only if the comparison disregards case.
    EXPECT_EQ(f.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT count(*) FROM alu")), QStringLiteral("20"));
    // The indexes were rebuilt with the program's own text comparison.
    EXPECT_EQ(f.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1 FROM alu WHERE m2 = ?"),
                      {QStringLiteral("aluno 7 ").repeated(8)}),
              QStringLiteral("00007"));
}

TEST(Maintenance, CompactedCopyIsWrittenBesideTheSourceAndNeverOverAnExistingFile)
{
    TestFolder f;
    fillAndThin(f);
    const QString alu = f.file(QStringLiteral("ALU.Mdb"));
    const QString tmp = f.file(QStringLiteral("TMP.Mdb"));
    const QByteArray original = bytesOf(alu);
    compactDatabase(alu, tmp);
    EXPECT_EQ(bytesOf(alu), original);
    EXPECT_LT(QFileInfo(tmp).size(), original.size());
    EXPECT_TRUE(checkDatabase(tmp).isEmpty());

    // Taken before the second call, to show that the refusal comes without touching the copy
    // already there.
    const QByteArray copy = bytesOf(tmp);
    EXPECT_THROW(compactDatabase(alu, tmp), DbError);
    EXPECT_EQ(bytesOf(tmp), copy);
}

// A file that cannot be repaired keeps every byte, and nothing is left behind.
TEST(Maintenance, FileThatFailsStaysAsItWas)
{
    TestFolder f;
    fillAndThin(f);
    QByteArray damaged = bytesOf(f.file(QStringLiteral("ALU.Mdb")));
    // Makes sure the bytes replaced below, 8192 to 12287, lie inside the file, so the damage keeps
    // the length and leaves the header whole.
    ASSERT_GT(damaged.size(), 4 * 4096);
    damaged.replace(2 * 4096, 4096, randomBytes(4096));

    // The cases go from no header at all to a file damaged in one page only. The length 16 is
    // given because QByteArray would otherwise stop at the zero byte that ends the header.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"random bytes", randomBytes(10000)},
        {"a database header over garbage", QByteArray("SQLite format 3\0", 16) + randomBytes(5000)},
        {"a database with a page overwritten", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = f.file(QStringLiteral("X.Mdb"));
        const QString tmp = f.file(QStringLiteral("TMP.Mdb"));
        // Both paths are used again for each case; truncation keeps bytes of a longer earlier case
        // out of this one.
        writeBytes(path, c.bytes);
        EXPECT_THROW(repairAndCompactDatabase(path, tmp), DbError);
        EXPECT_EQ(bytesOf(path), c.bytes);
        EXPECT_FALSE(QFile::exists(tmp));
        // SQLite may roll a leftover journal back into the database beside it at the next open, so
        // none may remain.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

TEST(Maintenance, RepairRefusesToUseAnExistingTemporaryFile)
{
    TestFolder f;
    const QString alu = f.file(QStringLiteral("ALU.Mdb"));
    const QString tmp = f.file(QStringLiteral("TMP.Mdb"));
    // The content is no database, yet the file's mere existence is enough for the refusal.
    f.writeText(QStringLiteral("TMP.Mdb"), "left from an earlier run");
    const QByteArray original = bytesOf(alu);
    EXPECT_THROW(repairAndCompactDatabase(alu, tmp), DbError);
    EXPECT_EQ(bytesOf(alu), original);
    EXPECT_EQ(bytesOf(tmp), QByteArray("left from an earlier run"));
}

// Turns byte order round: "BETA" sorts before "ALFA". When one text begins the other, the longer
// comes first: for "AB" and "ABC" the result is 3 - 2 = 1.
int reversed(void*, int la, const void* a, int lb, const void* b)
{
    const int c = memcmp(a, b, std::min(la, lb));
    return c != 0 ? -c : lb - la;
}

// An index written by a tool that ordered the text differently: the file
// reads wrongly through that index until it is rebuilt.
TEST(Maintenance, RepairRebuildsAnIndexBuiltWithAnotherTextOrder)
{
    TestFolder f(TestFolder::Empty{});
    const QString path = f.file(QStringLiteral("X.Mdb"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // A collation belongs to the connection, and the file keeps only its name. The index is
        // therefore laid out as GAMA, DELTA, BETA, ALFA under a name that other connections may
        // order differently.
        sqlite3_create_collation(db, "KVTEXT", SQLITE_UTF8, nullptr, reversed);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE t (a TEXT COLLATE KVTEXT); CREATE INDEX ix ON t (a);"
                               "INSERT INTO t VALUES ('BETA'), ('ALFA'), ('DELTA'), ('GAMA');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_FALSE(checkDatabase(path).isEmpty());
    repairDatabase(path);
    EXPECT_TRUE(checkDatabase(path).isEmpty());
    // Goes by the indexed column with a text in another letter case, so it needs both the rebuilt
    // order and the program's comparison.
    EXPECT_EQ(f.value(QStringLiteral("X.Mdb"), QStringLiteral("SELECT count(*) FROM t WHERE a = 'delta'")),
              QStringLiteral("1"));
}

TEST(Maintenance, CopyHoldsWhatWasCommittedWhileAnotherConnectionWrites)
{
    TestFolder f;
    const QString target = f.file(QStringLiteral("copia.Mdb"));
    const Connection writer = f.open(QStringLiteral("MODA.Mdb"));
    // Written outside a transaction, so it is committed at once; the next row stays pending until
    // after the copy.
    insertRow(writer, QStringLiteral("MODA"), {{QStringLiteral("M1"), QStringLiteral("0001")}});
    writer.begin();
    insertRow(writer, QStringLiteral("MODA"), {{QStringLiteral("M1"), QStringLiteral("0002")}});

    copyDatabase(f.file(QStringLiteral("MODA.Mdb")), target);
    writer.commit();

    EXPECT_TRUE(checkDatabase(target).isEmpty());
    EXPECT_EQ(f.value(QStringLiteral("copia.Mdb"), QStringLiteral("SELECT group_concat(M1) FROM MODA")),
              QStringLiteral("0001"));
    // The target now exists, and a copy is refused rather than written over it.
    EXPECT_THROW(copyDatabase(f.file(QStringLiteral("MODA.Mdb")), target), DbError);
}

// While the files are held a writer waits the busy wait and is then told the
// file is busy, with nothing written; readers go on; the copies hold the
// files as they stood; once they are let go the write goes through.
TEST(Maintenance, HeldFilesMakeAWriterWaitThenTellItBusy)
{
    TestFolder f;
    f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1) VALUES ('0001')"));
    const QString moda = f.file(QStringLiteral("MODA.Mdb"));
    // A short wait keeps the test quick. The setting is not tied to the folder or a connection
    // here, so it is set again once the files are let go.
    setBusyWait(300);
    {
        // The third file does not exist: it is passed over without an error, and holds() answers
        // false for it. The inner block ends the hold.
        const HeldDatabases held({moda, f.file(QStringLiteral("NOME.Mdb")), f.file(QStringLiteral("sumiu.Mdb"))});
        EXPECT_TRUE(held.holds(moda));
        EXPECT_FALSE(held.holds(f.file(QStringLiteral("sumiu.Mdb"))));
        QElapsedTimer waited;
        // Started right before the write, so that the elapsed time shows the writer waited its 300
        // ms and was not turned away at once.
        waited.start();
        try {
            f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1) VALUES ('0002')"));
            ADD_FAILURE() << "written while held";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DataFailure::Busy) << e.message().toStdString();
            EXPECT_GE(waited.elapsed(), 300);
        }
        EXPECT_EQ(f.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT group_concat(M1) FROM MODA")),
                  QStringLiteral("0001"));
        // Copied while the hold lasts, hence without the row refused above and before the one
        // written later.
        held.copy(moda, f.file(QStringLiteral("copia.Mdb")));
    }
    setBusyWait(5000);
    f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1) VALUES ('0002')"));
    EXPECT_EQ(f.value(QStringLiteral("copia.Mdb"), QStringLiteral("SELECT group_concat(M1) FROM MODA")),
              QStringLiteral("0001"));
    EXPECT_EQ(f.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT group_concat(M1) FROM MODA")),
              QStringLiteral("0001,0002"));
}

}  // namespace
