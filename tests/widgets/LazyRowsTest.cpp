#include "support/SmallPages.h"
#include "widgets/FlexGrid.h"
#include "widgets/LazyRows.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace kv;

namespace {

// A listing of numbered rows of two cells that counts the rows asked of it.
// It may hold fewer rows than it was counted with (rows deleted since), or
// fail from a row on.
struct Numbers {
    explicit Numbers(int counted, int held = -1) : counted(counted), held(held < 0 ? counted : held) {}
    RowSource source()
    {
        RowSource s;
        s.rows = counted;
        s.read = [this](int first, int count) -> std::optional<QList<QStringList>> {
            asked += count;
            ++reads;
            if (first + count > failsFrom) return std::nullopt;
            QList<QStringList> page;
            for (int n = first; n < held && page.size() < count; ++n) page << QStringList{QString::number(n), QStringLiteral("x")};
            return page;
        };
        s.removed = [this](int row) { removed << row; };
        return s;
    }
    int counted;
    int held;
    int failsFrom = INT_MAX;
    int asked = 0;
    int reads = 0;
    QList<int> removed;
};

struct View {
    View(QAbstractItemModel* model)
    {
        view.setModel(model);
        view.resize(300, 200);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // The number in the first cell of the last row drawn whole.
    QString lastShown() const
    {
        const QModelIndex last = view.indexAt(QPoint(1, view.viewport()->height() - 1));
        const int row = last.isValid() ? last.row() : view.model()->rowCount() - 1;
        return view.model()->index(row, 0).data().toString();
    }
    QTableView view;
};

// The scroll bar stands for the whole list from the start; the end is one
// drag (or Ctrl+End) away and reads the pages shown, not the rows between.
TEST(LazyRows, TheScrollBarCoversEveryRowAndTheEndShowsAtOnce)
{
    const int total = 100000;
    Numbers numbers(total);
    LazyRows rows;
    rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    View v(&rows);
    rows.setSource(numbers.source());
    QApplication::processEvents();
    EXPECT_EQ(rows.rowCount(), total);
    EXPECT_LE(numbers.asked, 2 * LazyRows::kPage);
    QScrollBar* bar = v.view.verticalScrollBar();
    EXPECT_GE(bar->maximum(), total - 20);

    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(v.lastShown(), QString::number(total - 1));
    EXPECT_LE(numbers.asked, 4 * LazyRows::kPage);

    bar->setValue(0);
    QApplication::processEvents();
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, v.view.visualRect(rows.index(0, 0)).center());
    QTest::keyClick(&v.view, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(v.view.currentIndex().row(), total - 1);
    EXPECT_EQ(v.lastShown(), QString::number(total - 1));

    // Dragged all over the list, it holds a few pages only, and still shows each row where it is.
    for (int step = 0; step <= 200; ++step) {
        bar->setValue(bar->maximum() / 200 * step);
        QApplication::processEvents();
    }
    EXPECT_LE(rows.heldRows(), PagedRows::kHeldPages * LazyRows::kPage);
    for (int row : {0, 12345, 50000, 99999})
        EXPECT_EQ(rows.cell(row, 0), QString::number(row));

    // A new listing starts from its own first rows.
    Numbers few(3);
    rows.setSource(few.source());
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cell(2, 0), QStringLiteral("2"));
}

// A listing that holds fewer rows than it was counted with, or cannot be
// read further, ends where its rows end once the view is done asking; a
// failed read is not tried again.
TEST(LazyRows, AListingThatEndsEarlyIsCutThere)
{
    const kv::test::SmallPages pages(10);
    {
        Numbers shrunk(50, 45);
        LazyRows rows;
        rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
        rows.setSource(shrunk.source());
        EXPECT_EQ(rows.cell(44, 0), QStringLiteral("44"));
        QApplication::processEvents();
        EXPECT_EQ(rows.rowCount(), 45);
    }
    {
        Numbers failing(50);
        failing.failsFrom = 20;
        LazyRows rows;
        rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
        rows.setSource(failing.source());
        EXPECT_EQ(rows.cell(5, 0), QStringLiteral("5"));
        EXPECT_EQ(rows.cell(45, 0), QString());
        const int reads = failing.reads;
        EXPECT_EQ(rows.cell(15, 0), QString());  // read no more
        EXPECT_EQ(failing.reads, reads);
        QApplication::processEvents();
        EXPECT_EQ(rows.rowCount(), 40);
    }
}

// Edits are told with the text before; a changed cell keeps its text when
// its page would be let go; a row taken out moves the rest up and is told
// to the listing.
TEST(LazyRows, EditsAreToldKeptAndRowsTakenOutMoveTheRestUp)
{
    const kv::test::SmallPages pages(10);
    Numbers numbers(5000);
    LazyRows rows;
    rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    rows.setEditable([](int col) { return col == 1; });
    rows.setSource(numbers.source());
    QSignalSpy edits(&rows, &LazyRows::cellEdited);
    EXPECT_FALSE(rows.setData(rows.index(1, 0), QStringLiteral("9")));
    EXPECT_EQ(rows.cell(1, 0), QStringLiteral("1"));
    EXPECT_TRUE(rows.setData(rows.index(1, 1), QStringLiteral("y")));
    EXPECT_TRUE(rows.setData(rows.index(1, 1), QStringLiteral("y")));  // the same text is no edit
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0], (QVariantList{1, 1, QStringLiteral("x")}));
    rows.setCell(3, 1, QStringLiteral("z"));
    EXPECT_EQ(edits.size(), 1);

    for (int row = 0; row < 5000; row += 10) (void)rows.cell(row, 0);
    EXPECT_LE(rows.heldRows(), (PagedRows::kHeldPages + 1) * 10);
    EXPECT_EQ(rows.cell(1, 1), QStringLiteral("y"));
    EXPECT_EQ(rows.cell(3, 1), QStringLiteral("z"));

    rows.removeRowAt(0);
    EXPECT_EQ(rows.rowCount(), 4999);
    EXPECT_EQ(numbers.removed, QList<int>{0});
    EXPECT_EQ(rows.cell(0, 1), QStringLiteral("y"));
    EXPECT_EQ(rows.cell(2, 1), QStringLiteral("z"));
}

// The list grid reads a source the same way, keeps its own row numbering
// (the header is row 0), and a cleared grid reads no more.
TEST(LazyRows, TheListGridListsASourceAndClearingEndsIt)
{
    Numbers numbers(260);
    FlexGrid grid;
    grid.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    grid.setRowSource(numbers.source());
    EXPECT_EQ(grid.rows(), 261);
    EXPECT_TRUE(grid.listsBySource());
    EXPECT_LE(numbers.asked, LazyRows::kPage);
    EXPECT_EQ(grid.textMatrix(260, 0), QStringLiteral("259"));
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("0"));
    grid.setTextMatrix(2, 1, QStringLiteral("changed"));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("changed"));
    grid.removeItem(1);
    EXPECT_EQ(grid.rows(), 260);
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("changed"));

    Numbers more(1000);
    grid.setRowSource(more.source());
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("0"));
    const int asked = more.asked;
    grid.clearRows();
    EXPECT_FALSE(grid.listsBySource());
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.textMatrix(500, 0), QString());
    EXPECT_EQ(more.asked, asked);
}

// A listing put in place of what the grid showed (its own rows, striped and
// coloured, or another listing, longer or shorter) replaces it whole: no row,
// stripe or colour of before shows, and the view's rows follow the count.
TEST(LazyRows, AListingReplacesWhatTheGridShowedWhole)
{
    struct Before {
        const char* what;
        std::function<void(FlexGrid&)> fill;
    };
    Numbers longer(5000), shorter(3), same(260);
    const Before befores[] = {
        {"own rows, striped and coloured",
         [](FlexGrid& g) {
             for (int i = 0; i < 30; ++i) g.addItem(QStringLiteral("own%1\town").arg(i));
             g.setCellBackColor(1, 1, Qt::red);
             g.setStripeColor(Qt::yellow);
         }},
        {"a longer listing", [&](FlexGrid& g) { g.setRowSource(longer.source()); }},
        {"a shorter listing", [&](FlexGrid& g) { g.setRowSource(shorter.source()); }},
        {"the same count", [&](FlexGrid& g) { g.setRowSource(same.source()); }},
    };
    for (const Before& before : befores) {
        SCOPED_TRACE(before.what);
        FlexGrid grid;
        grid.setHeader({QStringLiteral("N"), QStringLiteral("X")});
        grid.show();
        before.fill(grid);
        QCoreApplication::processEvents();

        Numbers numbers(260);
        grid.setRowSource(numbers.source());
        EXPECT_TRUE(grid.listsBySource());
        EXPECT_EQ(grid.rows(), 261);
        EXPECT_EQ(grid.model()->rowCount(), 260);
        EXPECT_EQ(grid.verticalHeader()->count(), 260);
        EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("0"));
        EXPECT_EQ(grid.textMatrix(260, 0), QStringLiteral("259"));
        EXPECT_NE(grid.cellBackColor(1, 1), QColor(Qt::red));
        EXPECT_NE(grid.cellBackColor(2, 1), QColor(Qt::yellow));
        EXPECT_NE(grid.cellBackColor(3, 1), QColor(Qt::yellow));
        QCoreApplication::processEvents();
    }
}

// A listing whose count is still being worked out: its first page shows at
// once, the view reads on as it is scrolled to the end, and the count, once
// in, stands for every row (the last one a key press away). A listing that
// ends within what was read needs no count.
TEST(LazyRows, AListingNotCountedYetShowsItsFirstPageAndGrowsToItsCount)
{
    const kv::test::SmallPages pages(10);
    const int total = 1000;
    Numbers numbers(total);
    RowSource source = numbers.source();
    source.rows = RowSource::kNotCounted;
    QList<int> toldCount;
    source.counted = [&](int rows) { toldCount << rows; };
    LazyRows rows;
    rows.setHeader({QStringLiteral("N"), QStringLiteral("X")});
    View v(&rows);
    rows.setSource(std::move(source));
    EXPECT_TRUE(rows.counting());
    EXPECT_GE(rows.rowCount(), 10);
    EXPECT_LT(rows.rowCount(), total);
    EXPECT_TRUE(rows.canFetchMore({}));

    // Scrolled to the end before the count: the rows read on, page by page.
    QApplication::processEvents();
    const int before = rows.rowCount();
    QScrollBar* bar = v.view.verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_GT(rows.rowCount(), before);
    EXPECT_EQ(rows.cell(rows.rowCount() - 1, 0), QString::number(rows.rowCount() - 1));

    rows.setCount(total);
    EXPECT_FALSE(rows.counting());
    EXPECT_FALSE(rows.canFetchMore({}));
    EXPECT_EQ(toldCount, QList<int>{total});
    EXPECT_EQ(rows.rowCount(), total);
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, v.view.visualRect(rows.index(0, 0)).center());
    QTest::keyClick(&v.view, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(v.view.currentIndex().row(), total - 1);
    EXPECT_EQ(v.lastShown(), QString::number(total - 1));
    EXPECT_LE(numbers.asked, 40 * 10);

    // Read to its end before its count: the short page ends it, and a count
    // that comes late changes nothing.
    for (const int held : {0, 4, 25}) {
        Numbers few(held);
        RowSource s = few.source();
        s.rows = RowSource::kNotCounted;
        rows.setSource(std::move(s));
        for (int i = 0; i < 5 && rows.canFetchMore({}); ++i) rows.fetchMore({});
        EXPECT_FALSE(rows.canFetchMore({})) << held;
        EXPECT_EQ(rows.rowCount(), held);
        rows.setCount(held);
        EXPECT_EQ(rows.rowCount(), held);
        if (held > 0) {
            EXPECT_EQ(rows.cell(held - 1, 0), QString::number(held - 1));
        }
    }

    // A count smaller than the rows read (rows deleted meanwhile) cuts the list there.
    Numbers shrinking(total);
    RowSource s = shrinking.source();
    s.rows = RowSource::kNotCounted;
    rows.setSource(std::move(s));
    rows.fetchMore({});
    ASSERT_GE(rows.rowCount(), 20);
    rows.setCount(15);
    EXPECT_EQ(rows.rowCount(), 15);
    EXPECT_EQ(rows.cell(14, 0), QStringLiteral("14"));
}

}  // namespace
