/*
 * Exports tables of throwaway databases to dBase III files and opens the results with shapelib to
 * see what another program would find in them. A test fills a table, calls exportToDbase3 with a
 * fixed day and reads the file through DbfReader, as raw bytes or as text decoded from the Windows
 * code page. One test rebuilds an exported file with shapelib's own write calls and compares the
 * two byte for byte; another makes exports fail over a file that is already there.
 */
#include "data/DbaseExport.h"

#include "base/TextFiles.h"
#include "data/Database.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <numeric>
#include <shapefil.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

// The day stamped in the file header. A fixed one keeps the expected bytes the same whatever day
// the tests run.
const QDate today(2026, 12, 10);

// Owns the shapelib handle and closes it on leaving scope, so it must not be copied: two
// destructors would close one handle. A failed open leaves h null, which is why the tests assert
// on h before they read.
struct DbfReader {
    explicit DbfReader(const QString& path) : h(DBFOpen(QFile::encodeName(path).constData(), "rb")) {}
    ~DbfReader()
    {
        if (h) DBFClose(h);
    }
    int field(const char* name) const { return DBFGetFieldIndex(h, name); }
    // shapelib returns a pointer into a buffer that its next read reuses; the QByteArray takes a
    // copy. Padding blanks are already trimmed, so a blank cell reads as empty.
    QByteArray raw(int row, const char* name) const { return DBFReadStringAttribute(h, row, field(name)); }
    QString text(int row, const char* name) const { return decodeAnsi(raw(row, name)); }
    DBFHandle h;
};

TEST(DbaseExport, WritesEveryRowWithTextInTheWindowsCodePage)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("lista.MDB"));
    const QStringList names{QStringLiteral("JOÃO"), QStringLiteral("MARIA DA CONCEIÇÃO"), QString()};
    for (int i = 0; i < names.size(); ++i)
        insertRow(db, QStringLiteral("lista"), {{QStringLiteral("LICODIGO"), QStringLiteral("%1").arg(i + 1, 14, 10, QLatin1Char('0'))},
                                            {QStringLiteral("LINOME"), names[i]},
                                            {QStringLiteral("LIBLOQUEIO"), i == 1 ? QStringLiteral("S") : QStringLiteral("N")}});
    QDir(f.path()).mkdir(QStringLiteral("Catraca"));
    const QString folder = f.file(QStringLiteral("Catraca"));

    EXPECT_EQ(exportToDbase3(db, QStringLiteral("lista"), folder, QStringLiteral("lista.dbf"), today), 3);

    // The folder started empty, so this also catches a side file for the code page or a leftover
    // working file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("lista.dbf")});
    DbfReader dbf(folder + QStringLiteral("/lista.dbf"));
    ASSERT_NE(dbf.h, nullptr);
    // shapelib's way of giving the header's language driver byte, here 87.
    EXPECT_STREQ(DBFGetCodePage(dbf.h), "LDID/87");
    ASSERT_EQ(DBFGetRecordCount(dbf.h), 3);
    ASSERT_EQ(DBFGetFieldCount(dbf.h), 7);
    // Ten letters, the longest name a dBase III field can have, so it must come through uncut.
    EXPECT_GE(dbf.field("LIBLOQUEIO"), 0);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        // A dBase III character field has no NULL: the third row's missing name comes back as
        // empty text.
        EXPECT_EQ(dbf.text(i, "LINOME"), names[i].isNull() ? QString(QStringLiteral("")) : names[i]);
        EXPECT_EQ(dbf.text(i, "LICODIGO"), QStringLiteral("%1").arg(i + 1, 14, 10, QLatin1Char('0')));
    }
    // One byte per letter: the code page, not UTF-8.
    EXPECT_EQ(dbf.raw(0, "LINOME"), QByteArray("JO\xC3O"));
    EXPECT_EQ(dbf.text(1, "LIBLOQUEIO"), QStringLiteral("S"));
    // shapelib copies up to 11 characters and a terminator into this buffer.
    char name[12];
    int width = 0;
    int decimals = 0;
    EXPECT_EQ(DBFGetFieldInfo(dbf.h, dbf.field("LINOME"), name, &width, &decimals), FTString);
    // The length of the longest name, MARIA DA CONCEIÇÃO, at one byte per letter; in UTF-8 it
    // would take 20.
    EXPECT_EQ(width, 18);
    // The header keeps the year in one byte counted from 1900: 126 for 2026.
    EXPECT_EQ(dbf.h->nUpdateYearSince1900 + 1900, 2026);
}

TEST(DbaseExport, DatesAmountsAndNumbersKeepTheirKind)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("CAIXA1.Mdb"));
    // Values as a Brazilian user types them: the day comes first, so 10/12/2026 must become
    // 20261210, and the comma marks the decimals.
    insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("NOME"), QStringLiteral("MENSALIDADE")},
                                       {QStringLiteral("A1"), QStringLiteral("10/12/2026")},
                                       {QStringLiteral("A5"), QStringLiteral("1.234,56")}});
    insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("NOME"), QStringLiteral("ESTORNO")},
                                       {QStringLiteral("A5"), QStringLiteral("-5,07")}});

    // The table is named in another letter case than in the inserts, and the file name lacks its
    // extension: the result must still be caixa.dbf.
    EXPECT_EQ(exportToDbase3(db, QStringLiteral("cada"), f.path(), QStringLiteral("caixa"), today), 2);

    DbfReader dbf(f.file(QStringLiteral("caixa.dbf")));
    ASSERT_NE(dbf.h, nullptr);
    EXPECT_EQ(DBFGetNativeFieldType(dbf.h, dbf.field("A1")), 'D');
    EXPECT_EQ(DBFGetNativeFieldType(dbf.h, dbf.field("A5")), 'N');
    EXPECT_EQ(DBFGetNativeFieldType(dbf.h, dbf.field("CONTROLE")), 'N');
    EXPECT_EQ(dbf.raw(0, "A1"), QByteArray("20261210"));
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.h, 0, dbf.field("A5")), 1234.56);
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(dbf.h, 1, dbf.field("A5")), -5.07);
    // Neither insert gives CONTROLE a value; the second record must still carry number 2.
    EXPECT_EQ(DBFReadIntegerAttribute(dbf.h, 1, dbf.field("CONTROLE")), 2);
    // No date: blanks, as dBase itself writes an empty date.
    EXPECT_EQ(dbf.raw(1, "A1"), QByteArray());
    EXPECT_EQ(dbf.raw(0, "DP"), QByteArray());
}

// The file is built in memory: it must hold the very bytes shapelib writes
// through its own file functions, record by record.
TEST(DbaseExport, BuildsTheBytesShapelibWritesToDisk)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("CAIXA1.Mdb"));
    const char* const names[] = {"MENSALIDADE", "ESTORNO DE ÇÃO", "", "A"};
    // Names repeat every 4 rows and a missing date every 3, so they meet in all 12 combinations.
    // Amounts run from -900 cents in row 0, turning positive at row 7 (959 - 900 = 59). With 300
    // rows the record count no longer fits in one byte of the header.
    for (int i = 0; i < 300; ++i)
        insertRow(db, QStringLiteral("CADA"), {{QStringLiteral("NOME"), QString::fromUtf8(names[i % 4])},
                                           {QStringLiteral("A1"), i % 3 ? QVariant(QDate(2026, 1, 1).addDays(i)) : QVariant()},
                                           {QStringLiteral("A5"), QVariant::fromValue(Money::fromCents(i * 137 - 900))}});
    ASSERT_EQ(exportToDbase3(db, QStringLiteral("CADA"), f.path(), QStringLiteral("caixa.dbf"), today), 300);

    DbfReader built(f.file(QStringLiteral("caixa.dbf")));
    ASSERT_NE(built.h, nullptr);
    // Given without extension because shapelib adds .dbf itself; the comparison at the end adds it
    // too.
    const QString plain = f.file(QStringLiteral("plain"));
    DBFHandle out = DBFCreateEx(QFile::encodeName(plain).constData(), "LDID/87");
    ASSERT_NE(out, nullptr);
    // Both headers must bear the same day, or the comparison would fail on the date bytes alone.
    DBFSetLastModifiedDate(out, today.year() - 1900, today.month(), today.day());
    QList<int> widths;
    for (int c = 0; c < DBFGetFieldCount(built.h); ++c) {
        char name[12] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(built.h, c, name, &width, &decimals);
        ASSERT_GE(DBFAddNativeFieldType(out, name, DBFGetNativeFieldType(built.h, c), width, decimals), 0);
        widths << width;
    }
    for (int r = 0; r < DBFGetRecordCount(built.h); ++r) {
        // A record is one deletion flag byte followed by the cells with no separators, hence the 1
        // here and the start at 1 below. The copy is needed because shapelib reuses its record
        // buffer.
        const QByteArray record(DBFReadTuple(built.h, r), 1 + std::accumulate(widths.begin(), widths.end(), 0));
        int at = 1;
        for (int c = 0; c < widths.size(); ++c) {
            QByteArray cell = record.mid(at, widths[c]);
            at += widths[c];
            // Puts the cell in as it stands, padding included, so shapelib does no number or date
            // formatting of its own.
            ASSERT_TRUE(DBFWriteAttributeDirectly(out, r, c, cell.data()));
        }
    }
    // Closing writes out the last record and the final header; the bytes on disk are complete only
    // after this.
    DBFClose(out);
    EXPECT_EQ(test::bytesOf(f.file(QStringLiteral("caixa.dbf"))), test::bytesOf(plain + QStringLiteral(".dbf")));
}

TEST(DbaseExport, ReplacesAnOldFileOnlyWithACompleteOne)
{
    TestFolder f;
    const Connection db = f.open(QStringLiteral("lista.MDB"));
    f.writeText(QStringLiteral("lista.dbf"), "old");

    EXPECT_THROW(exportToDbase3(db, QStringLiteral("naoexiste"), f.path(), QStringLiteral("lista.dbf"), today), DbError);
    // This time the table exists and the target folder does not.
    EXPECT_THROW(exportToDbase3(db, QStringLiteral("lista"), f.file(QStringLiteral("nada")), QStringLiteral("lista.dbf"), today),
                 DbError);
    QFile old(f.file(QStringLiteral("lista.dbf")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    // Windows can refuse to replace a file that is still held open, and the next export has to
    // replace this one.
    old.close();

    insertRow(db, QStringLiteral("lista"), {{QStringLiteral("LINOME"), QStringLiteral("ANA")}});
    EXPECT_EQ(exportToDbase3(db, QStringLiteral("lista"), f.path(), QStringLiteral("lista.dbf"), today), 1);
    DbfReader dbf(f.file(QStringLiteral("lista.dbf")));
    ASSERT_NE(dbf.h, nullptr);
    EXPECT_EQ(dbf.text(0, "LINOME"), QStringLiteral("ANA"));
    // Nothing under this name may stay beside the finished file.
    EXPECT_FALSE(QFile::exists(f.file(QStringLiteral("lista-parcial.dbf"))));
}

}  // namespace
