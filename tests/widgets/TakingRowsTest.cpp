#include "widgets/TakingRows.h"

#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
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
    QDialog dialog;
    Grid* grid = new Grid(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    explicit InADialog(const std::function<void(Grid*)>& fill)
    {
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
        grid->setFocus();
    }
};

TEST(TakingRows, EnterOnTheHighlightedRowTakesItAsADoubleClickDoes)
{
    struct Case {
        const char* what;
        std::function<void(InADialog<FlexGrid>&)> before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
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
        {"the list reached by Tab: its first row highlighted",
         [](InADialog<FlexGrid>& d) {
             d.ok->setFocus();
             QTest::keyClick(d.ok, Qt::Key_Backtab);
         },
         Qt::Key_Return, {}, {1}},
        {"the current cell set by the program, nothing highlighted", [](InADialog<FlexGrid>& d) { d.grid->setRow(2); },
         Qt::Key_Return, {}, {}},
        {"Shift held", [](InADialog<FlexGrid>& d) { d.grid->selectCell(2, 0); }, Qt::Key_Return, Qt::ShiftModifier, {}},
    };
    for (const Case& c : cases) {
        InADialog<FlexGrid> d([](FlexGrid* g) {
            g->setHeader({QStringLiteral("Código"), QStringLiteral("Nome")});
            for (int i = 1; i <= 3; ++i) g->addItem(QStringLiteral("%1\tN").arg(i));
        });
        QSignalSpy taken(d.grid, &FlexGrid::rowDoubleClicked);
        QSignalSpy pressed(d.ok, &QPushButton::clicked);
        c.before(d);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QList<int> rows;
        for (const auto& signal : taken) rows << signal[0].toInt();
        EXPECT_EQ(rows, c.taken) << c.what;
        if (!c.taken.isEmpty()) {
            EXPECT_EQ(pressed.count(), 0) << c.what << ": Enter went on to the dialog";
        }
    }
}

TEST(TakingRows, EnterOnABoundListTakesItsRow)
{
    kv::test::TestFolder folder;
    folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'A'), ('0002', 'B')"));
    InADialog<BoundGrid> d([&folder](BoundGrid* g) {
        g->setColumns({{QStringLiteral("Código"), QStringLiteral("m1")}});
        g->setSource(folder.data(), QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m1 FROM moda ORDER BY m1"));
    });
    ASSERT_EQ(d.grid->model()->rowCount(), 2);
    QSignalSpy taken(d.grid, &BoundGrid::rowDoubleClicked);
    QTest::mouseClick(d.grid->viewport(), Qt::LeftButton, {}, d.grid->visualRect(d.grid->model()->index(1, 0)).center());
    QTest::keyClick(d.grid, Qt::Key_Return);
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(taken[0][0].toInt(), 1);
}

}  // namespace
