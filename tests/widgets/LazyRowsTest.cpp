#include "widgets/FlexGrid.h"
#include "widgets/LazyRows.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A listing of n numbered rows of two cells that counts the rows asked of it.
struct Numbers {
    explicit Numbers(int n) : total(n) {}
    RowFeed feed()
    {
        return [this](int count) {
            QList<QStringList> page;
            for (; next < total && page.size() < count; ++next) page << QStringList{QString::number(next), QStringLiteral("x")};
            asked += count;
            return page;
        };
    }
    int total;
    int next = 0;
    int asked = 0;
};

// A list of a whole ledger reads its first page only, then a page each time
// the view reaches the last row read, until the feed runs dry.
TEST(LazyRows, RowsAreReadAsTheViewScrollsToThem)
{
    Numbers numbers(600);
    LazyRows rows;
    rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    QTableView view;
    view.setModel(&rows);
    view.resize(300, 200);
    view.show();
    rows.setFeed(numbers.feed());
    QApplication::processEvents();
    EXPECT_EQ(rows.rowCount(), LazyRows::kFirstPage);
    EXPECT_TRUE(rows.canFetchMore({}));
    int rounds = 0;
    while (rows.canFetchMore({}) && rounds++ < 10) {
        view.scrollToBottom();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_EQ(rows.rowCount(), 600);
    EXPECT_EQ(rows.cell(599, 0), QStringLiteral("599"));
    EXPECT_FALSE(rows.canFetchMore({}));
    EXPECT_LE(numbers.asked, LazyRows::kFirstPage + 3 * LazyRows::kPage);

    // A new listing starts from its own first page.
    Numbers few(3);
    rows.setFeed(few.feed());
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_FALSE(rows.canFetchMore({}));
}

TEST(LazyRows, EditsOfEditableCellsAreToldWithTheTextBefore)
{
    Numbers numbers(5);
    LazyRows rows;
    rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    rows.setEditable([](int col) { return col == 1; });
    rows.setFeed(numbers.feed());
    QSignalSpy edits(&rows, &LazyRows::cellEdited);
    EXPECT_FALSE(rows.setData(rows.index(1, 0), QStringLiteral("9")));
    EXPECT_EQ(rows.cell(1, 0), QStringLiteral("1"));
    EXPECT_TRUE(rows.setData(rows.index(1, 1), QStringLiteral("y")));
    EXPECT_TRUE(rows.setData(rows.index(1, 1), QStringLiteral("y")));  // the same text is no edit
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0], (QVariantList{1, 1, QStringLiteral("x")}));
    rows.setCell(1, 1, QStringLiteral("x"));
    EXPECT_EQ(edits.size(), 1);
    rows.removeRowAt(0);
    EXPECT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.cell(0, 0), QStringLiteral("1"));
}

// The list grid of the windows reads a feed the same way, keeps its own row
// numbering (the header is row 0), and a cleared grid reads no more.
TEST(LazyRows, TheListGridReadsAFeedAndClearingEndsIt)
{
    Numbers numbers(260);
    FlexGrid grid;
    grid.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    grid.setRowFeed(numbers.feed());
    EXPECT_EQ(grid.rows(), 1 + LazyRows::kFirstPage);
    EXPECT_TRUE(grid.moreToRead());
    grid.model()->fetchMore({});
    EXPECT_EQ(grid.rows(), 261);
    EXPECT_EQ(grid.textMatrix(260, 0), QStringLiteral("259"));
    EXPECT_FALSE(grid.moreToRead());

    Numbers more(1000);
    grid.setRowFeed(more.feed());
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("0"));
    grid.clearRows();
    EXPECT_FALSE(grid.moreToRead());
    EXPECT_FALSE(grid.model()->canFetchMore({}));
    EXPECT_EQ(more.asked, LazyRows::kFirstPage);
}

}  // namespace
