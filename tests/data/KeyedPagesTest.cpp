/*
 * Checks two things against a real database: that KeyedPages reads a listing page by page without
 * losing, repeating or reordering rows, and that the SQL functions for amounts agree with Money.
 * For the pages, one plain ordered query gives the expected rowids, and the same keys, filter and
 * parameters then go to KeyedPages at several page sizes. The amounts go in as numbers, text and
 * NULL and are summed by group.
 */
#include "data/Database.h"
#include "data/KeyedPages.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

const QString kFile = QStringLiteral("DT.MDB");

// Names in several letter cases and accents, missing ones, days missing and
// repeated, numbers that tie: every way a key can make a page end badly.
void seed(const TestFolder& f)
{
    f.exec(kFile, QStringLiteral("CREATE TABLE lst (k TEXT COLLATE KVTEXT, d DATE, n INTEGER)"));
    const char* names[] = {"ana", nullptr, "ANA", "Bia", "", "ÁGUA", "bia", nullptr, "ana", "CAIO", "", "água"};
    const char* days[] = {"2026-01-02", nullptr, "2026-01-01", "2026-01-02", nullptr, "2026-01-01"};
    // The three columns all repeat within 12 rows: names every 12, days every 6, numbers every 12.
    // Rows i, i + 12 and i + 24 are therefore alike in k, d and n, and only the rowid tells them
    // apart. A page that ends between such twins loses or repeats rows unless the rowid takes part
    // in the key.
    for (int i = 0; i < 36; ++i) {
        const char* name = names[i % 12];
        const char* day = days[(i * 5) % 6];
        f.exec(kFile, QStringLiteral("INSERT INTO lst (k, d, n) VALUES (?, ?, ?)"),
               {name ? QVariant(QString::fromUtf8(name)) : QVariant(), day ? QVariant(QString::fromLatin1(day)) : QVariant(),
                i % 4 == 3 ? QVariant() : QVariant(i % 3)});
    }
}

// Writes the keys as an ORDER BY list, such as "n DESC, k, rowid".
QString order(const QList<KeyedPages::Key>& keys)
{
    QStringList out;
    for (const auto& k : keys) out << k.expression + (k.descending ? QStringLiteral(" DESC") : QString());
    return out.join(QStringLiteral(", "));
}

// Page after page, at any page size, the rows are those of the one statement
// that orders the whole listing, each once, in its order.
TEST(KeyedPages, PagesFollowTheWholeListingWhateverThePageSize)
{
    TestFolder f;
    seed(f);
    using K = KeyedPages::Key;
    // Each list of keys ends with rowid, which makes the order total; without it tied rows could
    // come in either order and the comparison would mean nothing. SQLite puts NULL first in
    // ascending order and last in descending, so both directions are tried, also mixed.
    const struct {
        QString where;
        QVariantList params;
        QList<K> keys;
    } listings[] = {
        {{}, {}, {K{QStringLiteral("rowid")}}},
        {{}, {}, {K{QStringLiteral("k")}, K{QStringLiteral("rowid")}}},
        {{}, {}, {K{QStringLiteral("d")}, K{QStringLiteral("length(k)")}, K{QStringLiteral("k")}, K{QStringLiteral("rowid")}}},
        {{}, {}, {K{QStringLiteral("d"), true}, K{QStringLiteral("k"), true}, K{QStringLiteral("rowid"), true}}},
        {{}, {}, {K{QStringLiteral("n"), true}, K{QStringLiteral("k")}, K{QStringLiteral("rowid")}}},
        {QStringLiteral("d BETWEEN ? AND ?"), {QStringLiteral("2026-01-01"), QStringLiteral("2026-01-01")},
         {K{QStringLiteral("n")}, K{QStringLiteral("rowid"), true}}},
        {QStringLiteral("k LIKE ?"), {QStringLiteral("a%")}, {K{QStringLiteral("k")}, K{QStringLiteral("rowid")}}},
    };
    const Connection db = f.open(kFile);
    for (const auto& l : listings) {
        QStringList whole;
        {
            QString sql = QStringLiteral("SELECT rowid FROM lst");
            if (!l.where.isEmpty()) sql += QStringLiteral(" WHERE ") + l.where;
            Rows rows = db.query(sql + QStringLiteral(" ORDER BY ") + order(l.keys), l.params);
            while (rows.next()) whole << rows.text(0);
        }
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(whole.isEmpty()) << qPrintable(order(l.keys));
        // Size 1 ends a page after each row; 36 is the whole table exactly, and 50 is more than
        // there is.
        for (const int size : {1, 2, 3, 5, 36, 50}) {
            KeyedPages pages(f.data(), {kFile, QStringLiteral("lst"), QStringLiteral("rowid AS id, k"), l.where, l.params, l.keys, {}});
            QStringList read;
            int calls = 0;
            // The limit turns paging that never reaches its end into a failed comparison instead
            // of a hang; 36 rows at size 1 stay well below it.
            while (!pages.atEnd() && calls++ < 100) {
                const int n = pages.next(size, [&](const Rows& r) {
                    read << r.text(0);
                    // Columns added to a row for the keys must not count as the listing's own.
                    EXPECT_EQ(pages.ownColumns(r), 2);
                });
                EXPECT_LE(n, size);
            }
            EXPECT_EQ(read, whole) << qPrintable(order(l.keys)) << " pages of " << size;
            // Asking again after the end must give no rows, not start over.
            EXPECT_EQ(pages.next(size, [](const Rows&) {}), 0);
        }
    }
}

// Amounts summed by the engine as the program reads them one by one: a text
// amount as written, nothing for what is not one, NULL skipped, a sum past
// 64 bits the overflowed amount.
TEST(KeyedPages, AmountsSumInSqlAsTheProgramReadsThem)
{
    TestFolder f;
    f.exec(kFile, QStringLiteral("CREATE TABLE amt (g INTEGER, v MONEY)"));
    // Plain numbers are cents. Group 1 adds up to 12000 + 123456 - 300 = 135156, with the NULL and
    // "abc" adding nothing; group 3 is one cent past the largest 64-bit number; group 4 has no
    // rows.
    const struct {
        int group;
        QVariant value;
    } rows[] = {
        {1, 12000}, {1, QStringLiteral("1.234,56")}, {1, QVariant()}, {1, QStringLiteral("abc")}, {1, -300},
        {2, QVariant()},
        {3, std::numeric_limits<qlonglong>::max()}, {3, 1},
    };
    for (const auto& r : rows) f.exec(kFile, QStringLiteral("INSERT INTO amt (g, v) VALUES (?, ?)"), {r.group, r.value});
    const Connection db = f.open(kFile);
    const auto sum = [&](int g) {
        return Money::fromCents(db.scalar(QStringLiteral("SELECT kv_money_sum(v) FROM amt WHERE g = ?"), {g}).toLongLong());
    };
    EXPECT_EQ(sum(1), Money::fromCents(12000 + 123456 - 300));
    // toLongLong gives 0 for an engine answer of 0 and for NULL alike, so either passes here.
    EXPECT_EQ(sum(2), Money());
    // The overflow must survive the trip through a plain 64-bit number and not turn up as a
    // wrapped sum.
    EXPECT_TRUE(sum(3).overflowed());
    EXPECT_EQ(sum(4), Money());
    // SQLite ranks text above numbers, so a bare max(v) would answer "abc"; kv_cents makes the
    // values comparable as cents.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(kv_cents(v)) FROM amt WHERE g = 1")).toLongLong(), 123456);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT min(kv_cents(v)) FROM amt WHERE g = 1")).toLongLong(), -300);
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT kv_cents(v) FROM amt WHERE g = 2")).isValid());
}

}  // namespace
