#include "widgets/BoundGrid.h"

#include "data/Database.h"
#include "support/SmallPages.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

const QString kFile = QStringLiteral("freque.Mdb");

// Presences whose keys tie, differ only in letter case, or are missing.
struct Ledger {
    TestFolder folder;
    Ledger()
    {
        folder.exec(kFile, QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES "
                                          "('1', 'ANA', '2026-03-10', '18:00'), ('2', 'ana', '2026-03-10', '08:00'), "
                                          "('3', NULL, '2026-03-09', NULL), ('4', 'BIA', NULL, '07:00'), "
                                          "('5', 'ANA', '2025-12-31', '07:00'), ('6', '', '2026-03-10', '09:00'), "
                                          "('7', 'Ana', '2026-03-10', NULL), ('8', 'BIA', NULL, NULL), "
                                          "('9', NULL, NULL, '10:00'), ('10', 'ÁGUA', '2026-01-01', '10:00'), "
                                          "('11', 'AGUA', '2026-01-01', '10:00'), ('12', 'ANA', '2026-03-10', '18:00')"));
    }
    // The listing read in one go, as the grid must show it page after page.
    QStringList whole(const KeyedPages::Listing& l) const
    {
        QStringList order;
        for (const KeyedPages::Key& k : l.keys) order << k.expression + (k.descending ? QStringLiteral(" DESC") : QString());
        Rows rows = folder.open(kFile).query(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                                 .arg(l.columns, l.table,
                                                      l.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + l.where,
                                                      order.join(QStringLiteral(", "))),
                                             l.params);
        QStringList out;
        while (rows.next()) out << rows.text(QStringLiteral("a1"));
        return out;
    }
};

// A grid that reads in pages, showing code and name.
struct PagedGrid : BoundGrid {
    PagedGrid() : BoundGrid(nullptr, Reading::InPages)
    {
        setColumns({{QStringLiteral("Cód."), QStringLiteral("a1")}, {QStringLiteral("Nome"), QStringLiteral("a2")}});
        // Room for a row or two: the view reads on only while its last row shows.
        resize(300, 60);
    }
    // The listing shown and counted, as a person sees it once the count is in.
    void list(const DataFolder& folder, const KeyedPages::Listing& listing)
    {
        setSource(folder, listing);
        waitForTheCount();
    }
    void waitForTheCount() const { EXPECT_TRUE(QTest::qWaitFor([this] { return !counting(); }, 5000)); }
    // Every row read in order; a listing that shrank since it was counted
    // is cut where it ends once the view is done asking.
    QStringList readToTheEnd()
    {
        for (int r = 0; r < rowCount(); ++r) (void)text(r, 0);
        QApplication::processEvents();
        QStringList out;
        for (int r = 0; r < rowCount(); ++r) out << text(r, 0);
        return out;
    }
    // Every row read from the last one back, as a scroll bar dragged to the
    // end and then up reads them; answered in the listing's order.
    QStringList readFromTheEnd()
    {
        QStringList out;
        for (int r = rowCount() - 1; r >= 0; --r) out.prepend(text(r, 0));
        return out;
    }
};

KeyedPages::Listing presences(QList<KeyedPages::Key> keys, const QString& where = {}, const QVariantList& params = {})
{
    return {kFile, QStringLiteral("freque"), QStringLiteral("rowid AS kv_rowid, a1, a2, data, a3"), where, params, keys, {}};
}

}  // namespace

TEST(BoundGridPages, PageAfterPageShowsTheRowsOfTheWholeListingInItsOrder)
{
    Ledger l;
    using K = KeyedPages::Key;
    const KeyedPages::Listing listings[] = {
        presences({K{"a2"}, K{"data"}, K{"rowid"}}),
        presences({K{"data", true}, K{"rowid", true}}),
        presences({K{"a2", true}, K{"data"}, K{"rowid"}}),
        presences({K{"data"}, K{"a3", true}, K{"rowid"}}),
        presences({K{"a3", true}, K{"a2", true}, K{"rowid", true}}),
        presences({K{"a2"}, K{"rowid"}}, QStringLiteral("a2 >= ? AND a2 < ?"), {QStringLiteral("a"), QStringLiteral("b")}),
        presences({K{"data", true}, K{"rowid"}}, QStringLiteral("a2 = ?"), {QStringLiteral("ana")}),
        presences({K{"rowid"}}, QStringLiteral("a2 = ?"), {QStringLiteral("NINGUÉM")}),
    };
    for (const KeyedPages::Listing& listing : listings) {
        const QStringList expected = l.whole(listing);
        for (int size : {1, 2, 3, 5, 100}) {
            const kv::test::SmallPages pages(size);
            PagedGrid grid;
            grid.list(l.folder.data(), listing);
            EXPECT_EQ(grid.rowCount(), int(expected.size()));
            EXPECT_EQ(grid.readToTheEnd().join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString())
                << listing.keys.first().expression.toStdString() << " page " << size;
            // From the end back: the keys turned round, ties and missing values included.
            PagedGrid fromTheEnd;
            fromTheEnd.list(l.folder.data(), listing);
            EXPECT_EQ(fromTheEnd.readFromTheEnd().join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString())
                << listing.keys.first().expression.toStdString() << " from the end, page " << size;
        }
    }
}

// The count comes aside: meanwhile the first page shows and nothing past
// it is claimed. A listing in an order no index serves shows "…" until its
// rows are put in order aside, then every row in that order.
TEST(BoundGridPages, TheFirstPageShowsBeforeTheCountAndAnUnindexedOrderAfterTheWait)
{
    Ledger l;
    const kv::test::SmallPages pages(3);
    using K = KeyedPages::Key;
    const KeyedPages::Listing byName = presences({K{"a2"}, K{"data"}, K{"rowid"}});
    const QStringList expected = l.whole(byName);
    {
        PagedGrid grid;
        QSignalSpy counted(&grid, &BoundGrid::counted);
        grid.setSource(l.folder.data(), byName);
        EXPECT_TRUE(grid.counting());
        EXPECT_EQ(grid.rowCount(), 3);
        EXPECT_EQ(grid.text(0, 0), expected.first());
        grid.waitForTheCount();
        ASSERT_EQ(counted.size(), 1);
        EXPECT_EQ(counted[0][0].toInt(), int(expected.size()));
        EXPECT_EQ(grid.readFromTheEnd(), expected);
    }
    {
        PagedGrid grid;
        grid.setSortedSource(l.folder.data(), byName);
        EXPECT_TRUE(grid.counting());
        EXPECT_EQ(grid.rowCount(), 1);
        EXPECT_EQ(grid.text(0, 0), QStringLiteral("…"));
        grid.waitForTheCount();
        EXPECT_EQ(grid.rowCount(), int(expected.size()));
        EXPECT_EQ(grid.readFromTheEnd(), expected);
        EXPECT_EQ(grid.readToTheEnd(), expected);
    }
}

TEST(BoundGridPages, CellsAndCaptionsAreTheProgramsTextsAndDelDeletesTheRowShown)
{
    Ledger l;
    const kv::test::SmallPages pages(3);
    PagedGrid grid;
    grid.setColumns({{QStringLiteral("Nome"), QStringLiteral("a2")}, {QStringLiteral("Data"), QStringLiteral("data")}});
    QList<qint64> handed;
    grid.setDeletable([&](const QList<ListedRow>& rows) {
        for (const ListedRow& row : rows) {
            handed << row.rowId;
            l.folder.exec(kFile, QStringLiteral("DELETE FROM freque WHERE rowid = ?"), {row.rowId});
        }
        return int(rows.size());
    });
    grid.list(l.folder.data(), presences({{QStringLiteral("rowid")}}));
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Data"));
    EXPECT_EQ(m->data(m->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(grid.text(2, QStringLiteral("A2")), QString());  // missing: an empty text
    EXPECT_EQ(grid.text(3, QStringLiteral("data")), QString());
    // A row of a later page: its id came with it.
    grid.selectRow(4);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(l.folder.open(kFile)
                  .scalar(QStringLiteral("SELECT group_concat(a1) FROM (SELECT a1 FROM freque ORDER BY rowid)"))
                  .toString(),
              QStringLiteral("1,2,3,4,6,7,8,9,10,11,12"));
    EXPECT_EQ(handed, QList<qint64>{5});
    // The list is read and counted again.
    grid.waitForTheCount();
    EXPECT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(grid.text(4, QStringLiteral("data")), QStringLiteral("10/03/2026"));  // the row after the deleted one
}

TEST(BoundGridPages, AListLeftOpenHoldsNoWriterBack)
{
    Ledger l;
    const kv::test::SmallPages pages(2);
    PagedGrid grid;
    grid.list(l.folder.data(), presences({{QStringLiteral("rowid")}}));
    ASSERT_EQ(grid.rowCount(), 12);
    setBusyWait(0);
    // A row of a page the view has not come to yet (it reads what it shows).
    EXPECT_NO_THROW(l.folder.exec(kFile, QStringLiteral("DELETE FROM freque WHERE a1 = '7'")));
    setBusyWait(5000);
    // What the list reads next is what the file now holds.
    EXPECT_EQ(grid.readToTheEnd().join(QLatin1Char(',')), QStringLiteral("1,2,3,4,5,6,8,9,10,11,12"));
}

TEST(BoundGridPages, APageThatCannotBeReadIsToldAndEndsTheList)
{
    Ledger l;
    const kv::test::SmallPages pages(5);
    PagedGrid grid;
    grid.list(l.folder.data(), presences({{QStringLiteral("rowid")}}));
    QFile::remove(l.folder.file(kFile));
    l.folder.writeText(kFile, "this is no database");
    QSignalSpy told(&grid, &BoundGrid::dataError);
    EXPECT_EQ(grid.text(7, 0), QString());
    EXPECT_EQ(grid.text(11, 0), QString());  // not tried again
    QApplication::processEvents();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().contains(kFile));
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.text(4, 0), QStringLiteral("5"));

    // A listing that cannot be counted leaves no rows, and the caller hears why.
    EXPECT_THROW(grid.refresh(), DbError);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_FALSE(grid.model()->canFetchMore({}));
}
