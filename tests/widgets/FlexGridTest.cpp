#include "widgets/FlexGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using kv::FlexGrid;

namespace {

FlexGrid* grid3()
{
    auto* g = new FlexGrid;
    g->setHeader({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Valor")});
    return g;
}

TEST(FlexGrid, RowsAreAddedAsTabSeparatedTextUnderTheHeader)
{
    std::unique_ptr<FlexGrid> g(grid3());
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->cols(), 3);
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("Nome"));

    g->addItem(QStringLiteral("0001\tANA\t1.234,56"));
    g->addItem(QStringLiteral("0002\tBIA"));                  // a missing cell stays empty
    g->addItem(QStringLiteral("0003\tCAIO\t10,00\textra"));   // past the last column: dropped
    g->addItem(QStringLiteral("0000\tZERO\t0,00"), 1);        // before row 1
    EXPECT_EQ(g->rows(), 5);
    EXPECT_EQ(g->dataRows(), 4);
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("ZERO"));
    EXPECT_EQ(g->textMatrix(2, 2), QStringLiteral("1.234,56"));
    EXPECT_EQ(g->textMatrix(3, 2), QString());
    EXPECT_EQ(g->textMatrix(4, 2), QStringLiteral("10,00"));
    EXPECT_EQ(g->textMatrix(9, 9), QString());

    g->removeItem(1);
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("ANA"));
    g->removeItem(0);  // the header stays
    EXPECT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("Código"));

    g->setTextMatrix(1, 1, QStringLiteral("ANA MARIA"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("ANA MARIA"));

    g->setRows(1);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->textMatrix(0, 2), QStringLiteral("Valor"));
    g->setRows(3);
    EXPECT_EQ(g->textMatrix(2, 0), QString());
}

TEST(FlexGrid, CellsCarryTextAndBackgroundColoursAndNumbersAlignRight)
{
    std::unique_ptr<FlexGrid> g(grid3());
    g->addItem(QStringLiteral("0001\tANA\t12,50"));
    const QColor own = g->backColor();
    EXPECT_EQ(g->cellBackColor(1, 0), own);
    g->setCellBackColor(1, 0, Qt::red);
    g->setCellForeColor(1, 1, Qt::blue);
    EXPECT_EQ(g->cellBackColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(g->cellForeColor(1, 1), QColor(Qt::blue));

    // A new grid background reaches the cells that showed the old one only.
    g->setBackColor(Qt::yellow);
    EXPECT_EQ(g->cellBackColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(g->cellBackColor(1, 0), QColor(Qt::red));

    EXPECT_TRUE(g->item(0, 2)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(g->item(0, 1)->textAlignment() & Qt::AlignLeft);
    EXPECT_FALSE(g->item(0, 1)->flags() & Qt::ItemIsEditable);
}

TEST(FlexGrid, AFormatStringGivesCaptionsAlignmentsAndWidths)
{
    FlexGrid g;
    g.setFormatString(QStringLiteral("<DATA                 |> VALOR|^ NR"));
    ASSERT_EQ(g.cols(), 3);
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("DATA                 "));
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral(" VALOR"));
    EXPECT_GT(g.columnWidth(0), g.columnWidth(1));
    EXPECT_GT(g.columnWidth(1), g.columnWidth(2));
    g.addItem(QStringLiteral("01/01/2026\t1,00\t7"));
    EXPECT_TRUE(g.item(0, 1)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(g.item(0, 2)->textAlignment() & Qt::AlignHCenter);

    g.setColWidth(0, 1500);
    EXPECT_EQ(g.columnWidth(0), 100);
    EXPECT_EQ(g.colWidth(0), 1500);
    g.setMinRowHeight(500);
    EXPECT_GE(g.rowHeight(0), 33);
}

TEST(FlexGrid, ADoubleClickNamesTheDataRowAndMakesItCurrent)
{
    std::unique_ptr<FlexGrid> g(grid3());
    for (int i = 1; i <= 3; ++i) g->addItem(QStringLiteral("%1\tN\t1").arg(i));
    g->resize(400, 300);
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    QSignalSpy spy(g.get(), &FlexGrid::rowDoubleClicked);

    // A double click is a press, a release, then the double click itself.
    const QPoint row2 = g->visualItemRect(g->item(1, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row2);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, row2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(g->row(), 2);

    // The header is no data row.
    QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
