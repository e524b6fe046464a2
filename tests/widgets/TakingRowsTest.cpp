/*
 * Checks that Enter in a list hands over the highlighted row by the same signal as a double click,
 * both for a grid filled by hand and for one bound to a query. The list stands in a dialog with a
 * default button, which shows whether an Enter was let through. Which row is meant depends on how
 * the focus came in and on what is on screen, so the cases set up the scrolling, the choice and
 * the focus before pressing the key. The last test checks that Tab leaves a list at once.
 */
#include "widgets/TakingRows.h"

#include "widgets/BoundGrid.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>

using namespace kv;

namespace {

// A list in a dialog whose default button Enter would press, were it not
// taken by the list.
template <typename Grid>
struct InADialog {
    // Declared first, so that it exists when the grid and the button are built as its children; it
    // also deletes them.
    QDialog dialog;
    Grid* grid = new Grid(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    explicit InADialog(const std::function<void(Grid*)>& fill)
    {
        // The list is filled before takeRowsByEnter gets it and before it is shown, so a test
        // starts from the current cell that the filling left.
        fill(grid);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(grid);
        layout->addWidget(ok);
        ok->setDefault(true);
        takeRowsByEnter(grid);
        dialog.resize(400, 300);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Set once the window is active: until then QApplication::focusWidget() would not return
        // the grid.
        grid->setFocus();
    }
};

// Whether the row shows whole in the list.
bool onScreen(const QAbstractItemView* view, const QModelIndex& at)
{
    const QRect cell = view->visualRect(at);
    // The rectangle is measured from the viewport's top, so a row scrolled off above has a
    // negative top. bottom() is the last pixel inside the cell: in a viewport 240 high, 239 still
    // fits and 240 is cut.
    return cell.top() >= 0 && cell.bottom() < view->viewport()->height();
}

TEST(TakingRows, EnterOnTheHighlightedRowTakesItAsADoubleClickDoes)
{
    // Thirty rows, some eight of them shown; the current cell left on the
    // last row by the striping, out of sight.
    const auto fill = [](FlexGrid* g) {
        g->setHeader({QStringLiteral("Código"), QStringLiteral("Nome")});
        // Row 0 is the header, so the number in the first column is also the row's number in the
        // grid.
        for (int i = 1; i <= 30; ++i) g->addItem(QStringLiteral("%1\tN").arg(i));
        stripeRows(g);
    };
    const auto clickRow = [](FlexGrid* g, int row) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, 0).center());
    };
    // The grid counts its rows from 1 and the scroll bar from 0, so bringing row 11 to the top
    // means a value of 10.
    const auto scrollTo = [](FlexGrid* g, int topRow) { g->verticalScrollBar()->setValue(topRow - 1); };
    // The key goes to the button so that the focus enters the list by a real Tab move. With two
    // controls in the dialog, Tab wraps round to the list and Shift+Tab goes back to it.
    const auto tabInto = [](InADialog<FlexGrid>& d, Qt::Key key) {
        d.ok->setFocus();
        QTest::keyClick(d.ok, key);
    };
    struct Case {
        const char* what;
        std::function<void(InADialog<FlexGrid>&)> before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The rows that Enter should hand over; empty where it must take none.
        QList<int> taken;
    };
    const Case cases[] = {
        {"a row chosen", [](InADialog<FlexGrid>& d) { d.grid->selectCell(2, 0); }, Qt::Key_Return, {}, {2}},
        {"moved to by the arrow, the keypad's Enter",
         [](InADialog<FlexGrid>& d) {
             d.grid->selectCell(2, 0);
             QTest::keyClick(d.grid, Qt::Key_Down);
         },
         Qt::Key_Enter, Qt::KeypadModifier, {3}},
        {"reached by Shift+Tab, the current cell out of sight: the first row on screen",
         [&](InADialog<FlexGrid>& d) { tabInto(d, Qt::Key_Backtab); }, Qt::Key_Return, {}, {1}},
        {"reached by Tab, scrolled down: the first row on screen",
         [&](InADialog<FlexGrid>& d) {
             scrollTo(d.grid, 11);
             tabInto(d, Qt::Key_Tab);
         },
         Qt::Key_Return, {}, {11}},
        {"reached by Tab, a row chosen still on screen: that row",
         [&](InADialog<FlexGrid>& d) {
             // Row 4 is among those visible without scrolling, so the choice still holds on return
             // and wins over row 1 at the top.
             clickRow(d.grid, 4);
             tabInto(d, Qt::Key_Tab);
         },
         Qt::Key_Return, {}, {4}},
        {"reached by Tab, the row chosen scrolled out of sight: the first row on screen",
         [&](InADialog<FlexGrid>& d) {
             clickRow(d.grid, 2);
             // Puts the clicked row 2 above the viewport, so the entry by Shift+Tab must move the
             // choice to 16.
             scrollTo(d.grid, 16);
             tabInto(d, Qt::Key_Backtab);
         },
         Qt::Key_Return, {}, {16}},
        {"a click into the list from elsewhere: the row clicked",
         [&](InADialog<FlexGrid>& d) {
             // Takes the focus out of the list first, so that the click is what brings it in; the
             // row under the mouse must win over the first one on screen.
             d.ok->setFocus();
             clickRow(d.grid, 5);
         },
         Qt::Key_Return, {}, {5}},
        {"the current cell set by the program, nothing highlighted", [](InADialog<FlexGrid>& d) { d.grid->setRow(2); },
         Qt::Key_Return, {}, {}},
        {"Shift held", [](InADialog<FlexGrid>& d) { d.grid->selectCell(2, 0); }, Qt::Key_Return, Qt::ShiftModifier, {}},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no choice, scrolling or focus is carried over.
        InADialog<FlexGrid> d(fill);
        QSignalSpy taken(d.grid, &FlexGrid::rowDoubleClicked);
        QSignalSpy pressed(d.ok, &QPushButton::clicked);
        c.before(d);
        // Guards the setup: the key below goes to whichever widget has the focus, and without the
        // list there the result would mean nothing.
        ASSERT_EQ(QApplication::focusWidget(), d.grid) << c.what;
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QList<int> rows;
        for (const auto& signal : taken) rows << signal[0].toInt();
        EXPECT_EQ(rows, c.taken) << c.what;
        // The checks below need a row that was taken, and c.taken.first() must not be called on an
        // empty list.
        if (c.taken.isEmpty()) continue;
        EXPECT_EQ(pressed.count(), 0) << c.what << ": Enter went on to the dialog";
        const QModelIndex at = d.grid->currentIndex();
        EXPECT_TRUE(onScreen(d.grid, at)) << c.what << ": the row taken is out of sight";
        // A double click on the highlighted row (a press, a release, then
        // the double click itself) hands the same row.
        const QPoint middle = d.grid->visualRect(at).center();
        QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(d.grid->viewport(), Qt::LeftButton, {}, middle);
        // One signal from Enter and one from the double click; a third would mean that the single
        // click takes the row as well.
        ASSERT_EQ(taken.count(), 2) << c.what;
        EXPECT_EQ(taken[1][0].toInt(), c.taken.first()) << c.what;
    }
}

TEST(TakingRows, EnterOnABoundListTakesItsRow)
{
    kv::test::TestFolder folder;
    // The codes are padded to four digits, 0000 to 0029, so that ordering them as text also orders
    // them by number.
    for (int i = 0; i < 30; ++i)
        folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES (?, 'A')"),
                    {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))});
    const auto fill = [&folder](BoundGrid* g) {
        g->setColumns({{QStringLiteral("Código"), QStringLiteral("m1")}});
        g->setSource(folder.data(), QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m1 FROM moda ORDER BY m1"));
    };
    {
        InADialog<BoundGrid> d(fill);
        QSignalSpy taken(d.grid, &BoundGrid::rowDoubleClicked);
        QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, d.grid->visualRect(d.grid->model()->index(1, 0)).center());
        QTest::keyClick(d.grid, Qt::Key_Return);
        ASSERT_EQ(taken.count(), 1);
        // The bound list hands rows counted from 0, so the second record comes as 1, whereas
        // FlexGrid would call it row 2.
        EXPECT_EQ(taken[0][0].toInt(), 1);
    }
    {
        // The list read selects its first row; scrolled past it, the list
        // reached by Tab takes the first row on screen instead.
        InADialog<BoundGrid> d(fill);
        d.grid->verticalScrollBar()->setValue(d.grid->verticalScrollBar()->maximum());
        // rowAt(0) is the row at the upper edge, which may be partly cut. If row 20 begins at -10,
        // the first row shown whole is 21.
        const int top = d.grid->rowAt(0) + (d.grid->rowViewportPosition(d.grid->rowAt(0)) < 0 ? 1 : 0);
        QSignalSpy taken(d.grid, &BoundGrid::rowDoubleClicked);
        d.ok->setFocus();
        QTest::keyClick(d.ok, Qt::Key_Backtab);
        QTest::keyClick(d.grid, Qt::Key_Return);
        ASSERT_EQ(taken.count(), 1);
        // Proves that the list did scroll: with row 0 still on top, the selected first row would
        // be in view and the case would test nothing.
        EXPECT_GT(top, 0);
        EXPECT_EQ(taken[0][0].toInt(), top);
        EXPECT_TRUE(onScreen(d.grid, d.grid->currentIndex()));
    }
}

}  // namespace

namespace {

// Tab goes on from a list to the next control, from any cell, as from a
// box; it does not walk the list's cells.
TEST(TakingRows, TabGoesOnFromAListToTheNextControl)
{
    kv::test::TestFolder folder;
    folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'A'), ('0002', 'B')"));
    InADialog<FlexGrid> flex([](FlexGrid* g) {
        g->setHeader({QStringLiteral("Código"), QStringLiteral("Nome")});
        for (int i = 1; i <= 3; ++i) g->addItem(QStringLiteral("%1\tN").arg(i));
        g->selectCell(1, 0);
    });
    // There are cells to the right of and below the current one, where a table view would by
    // default move on Tab.
    QTest::keyClick(flex.grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), flex.ok);
    InADialog<BoundGrid> bound([&folder](BoundGrid* g) {
        g->setColumns({{QStringLiteral("Código"), QStringLiteral("m1")}, {QStringLiteral("Nome"), QStringLiteral("m2")}});
        g->setSource(folder.data(), QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m1, m2 FROM moda ORDER BY m1"));
    });
    QTest::keyClick(bound.grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bound.ok);
}

}  // namespace
