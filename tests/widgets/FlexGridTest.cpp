#include "widgets/FlexGrid.h"

#include "widgets/EntryFields.h"
#include "widgets/TextFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kv::FlexGrid;
using kv::kStripeColor;
using kv::stripeRows;

namespace {

FlexGrid* grid3()
{
    auto* g = new FlexGrid;
    g->setHeader({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Valor")});
    return g;
}

// How the view draws a cell below the header.
Qt::Alignment alignment(const FlexGrid& g, int row, int col)
{
    return Qt::Alignment(g.model()->index(row - 1, col).data(Qt::TextAlignmentRole).toInt());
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

    EXPECT_TRUE(alignment(*g, 1, 2) & Qt::AlignRight);
    EXPECT_TRUE(alignment(*g, 1, 1) & Qt::AlignLeft);
    EXPECT_FALSE(g->model()->index(0, 1).flags() & Qt::ItemIsEditable);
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
    EXPECT_TRUE(alignment(g, 1, 1) & Qt::AlignRight);
    EXPECT_TRUE(alignment(g, 1, 2) & Qt::AlignHCenter);

    g.setColWidth(0, 1500);
    EXPECT_EQ(g.columnWidth(0), 100);
    EXPECT_EQ(g.colWidth(0), 1500);
    g.setMinRowHeight(500);
    EXPECT_GE(g.rowHeight(0), 33);
}

// Widths once measured are looked up again: a list in a larger font must
// still be fitted to its texts as that font lays them out.
TEST(FlexGrid, AColumnIsFittedToItsTextsInTheListsOwnFont)
{
    std::unique_ptr<FlexGrid> g(grid3());
    const QString name = QStringLiteral("MARIA APARECIDA DOS SANTOS OLIVEIRA");
    g->addItem(QStringLiteral("0001\t") + name + QStringLiteral("\t1,00"));
    kv::setColumnShows(g.get(), 1, kv::Widest::Any);
    const int smaller = g->columnWidth(1);
    EXPECT_GE(smaller, QFontMetrics(g->font()).horizontalAdvance(name));

    QFont larger = g->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    g->setFont(larger);
    kv::setColumnShows(g.get(), 1, kv::Widest::Any);
    EXPECT_GE(g->columnWidth(1), QFontMetrics(larger).horizontalAdvance(name));
    EXPECT_GT(g->columnWidth(1), smaller);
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
    const QPoint row2 = g->cellRect(2, 1).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row2);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, row2);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(g->row(), 2);

    // The header is no data row.
    QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST(FlexGrid, RowsAddedInBulkReadAsRowsAddedOneByOne)
{
    std::unique_ptr<FlexGrid> g(grid3());
    g->addItem(QStringLiteral("0000\tZERO\t0,00"));
    g->addItems({{QStringLiteral("0001"), QStringLiteral("ANA"), QStringLiteral("1.234,56")},
                 {QStringLiteral("0002")},
                 {QStringLiteral("0003"), QStringLiteral("CAIO"), QStringLiteral("10,00"), QStringLiteral("extra")}});
    ASSERT_EQ(g->rows(), 5);
    ASSERT_EQ(g->model()->rowCount(), 4);
    const struct {
        int row, col;
        QString text;
        Qt::Alignment side;
    } cells[] = {
        {2, 1, QStringLiteral("ANA"), Qt::AlignLeft},
        {2, 2, QStringLiteral("1.234,56"), Qt::AlignRight},
        {3, 1, QString(), Qt::AlignLeft},
        {4, 2, QStringLiteral("10,00"), Qt::AlignRight},
        {4, 3, QString(), {}},  // past the last column
    };
    for (const auto& c : cells) {
        EXPECT_EQ(g->textMatrix(c.row, c.col), c.text) << c.row << c.col;
        if (c.side) {
            EXPECT_TRUE(alignment(*g, c.row, c.col) & c.side) << c.row << c.col;
        }
        EXPECT_EQ(g->cellBackColor(c.row, c.col), g->backColor()) << c.row << c.col;
        EXPECT_EQ(g->cellForeColor(c.row, c.col), g->palette().color(QPalette::Text)) << c.row << c.col;
    }

    // A bulk row takes colours and new text like any other, and a colour
    // goes with its row when a row above it leaves.
    g->setCellBackColor(3, 1, Qt::red);
    g->setTextMatrix(3, 2, QStringLiteral("5,00"));
    EXPECT_TRUE(alignment(*g, 3, 2) & Qt::AlignRight);
    g->removeItem(1);
    EXPECT_EQ(g->textMatrix(2, 0), QStringLiteral("0002"));
    EXPECT_EQ(g->cellBackColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(g->cellBackColor(3, 1), g->backColor());

    // A dropped cell or a column cut off does not come back when columns are added.
    g->setCols(2);
    g->setCols(4);
    EXPECT_EQ(g->textMatrix(3, 2), QString());
    EXPECT_EQ(g->textMatrix(3, 3), QString());
    EXPECT_EQ(g->textMatrix(0, 2), QString());
    EXPECT_EQ(g->textMatrix(3, 1), QStringLiteral("CAIO"));
}

// A list filled a row at a time (the enrolments of a generation, a search's
// lines) costs the same for each row however many came before: a grid that
// copied every row it holds at each append took minutes for a gym's members.
TEST(FlexGrid, RowsAddedOneAtATimeCostTheSameForTheLastAsForTheFirst)
{
    std::unique_ptr<FlexGrid> g(grid3());
    const int block = 25000;
    QList<qint64> took;
    for (int b = 0; b < 4; ++b) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < block; ++i)
            g->addItems({{QString::number(b * block + i), QStringLiteral("ALUNO"), QStringLiteral("10,00")}});
        took << clock.nsecsElapsed();
    }
    ASSERT_EQ(g->dataRows(), 4 * block);
    EXPECT_EQ(g->textMatrix(4 * block, 0), QString::number(4 * block - 1));
    // Copied at each append, the last block would take some seven times the first.
    const qint64 first = qMin(took[0], took[1]);
    EXPECT_LT(took[3], 3 * first) << took[0] << " " << took[1] << " " << took[2] << " " << took[3];
}

TEST(FlexGrid, StripesFollowTheRowsAsTheyComeAndGo)
{
    std::unique_ptr<FlexGrid> g(grid3());
    for (int i = 1; i <= 4; ++i) g->addItem(QStringLiteral("%1\tN\t1").arg(i));
    g->setCellBackColor(3, 0, Qt::red);
    const QColor own = g->backColor();
    stripeRows(g.get(), kStripeColor);
    EXPECT_EQ(g->cellBackColor(3, 0), own) << "striping drops a cell's own colour";
    g->setCellBackColor(4, 0, Qt::red);

    // Rows 2 and 4 striped before; after each change every second row still is,
    // and a cell's own colour stays with its row.
    const struct {
        const char* change;
        std::function<void(FlexGrid&)> run;
        QStringList firstColumn;
        int redRow;
    } steps[] = {
        {"removing row 2", [](FlexGrid& f) { f.removeItem(2); }, {"1", "3", "4"}, 3},
        {"adding at the end", [](FlexGrid& f) { f.addItem(QStringLiteral("5\tN\t1")); }, {"1", "3", "4", "5"}, 3},
        {"inserting before row 1", [](FlexGrid& f) { f.addItem(QStringLiteral("0\tN\t1"), 1); }, {"0", "1", "3", "4", "5"}, 4},
        {"adding in bulk", [](FlexGrid& f) { f.addItems({{QStringLiteral("6")}}); }, {"0", "1", "3", "4", "5", "6"}, 4},
    };
    for (const auto& step : steps) {
        step.run(*g);
        QStringList firstColumn;
        for (int r = 1; r < g->rows(); ++r) {
            firstColumn << g->textMatrix(r, 0);
            const QColor expected = r % 2 == 0 ? kStripeColor : own;
            EXPECT_EQ(g->cellBackColor(r, 1), expected) << step.change << " row " << r;
            EXPECT_EQ(g->cellBackColor(r, 0), r == step.redRow ? QColor(Qt::red) : expected) << step.change << " row " << r;
        }
        EXPECT_EQ(firstColumn, step.firstColumn) << step.change;
    }

    // A new grid background reaches the unstriped rows only.
    g->setBackColor(Qt::yellow);
    EXPECT_EQ(g->cellBackColor(1, 1), QColor(Qt::yellow));
    EXPECT_EQ(g->cellBackColor(2, 1), kStripeColor);

    // A list filled anew is not striped until it is asked to be.
    g->clearRows();
    for (int i = 1; i <= 2; ++i) g->addItem(QStringLiteral("%1\tN\t1").arg(i));
    EXPECT_EQ(g->cellBackColor(2, 1), QColor(Qt::yellow));
}

TEST(FlexGrid, FixedRowsAndColumnsAreShadedAndNeverChosen)
{
    std::unique_ptr<FlexGrid> g(grid3());
    for (int i = 1; i <= 4; ++i) g->addItem(QStringLiteral("%1\tN\t1").arg(i));
    g->setFixedRows(2);
    g->setFixedCols(1);
    const QColor shade = g->palette().color(QPalette::Button);
    const struct {
        int row, col;
        bool fixed;
    } cells[] = {
        {1, 0, true}, {1, 2, true},  // the second fixed row
        {2, 0, true}, {4, 0, true},  // the fixed column
        {2, 1, false}, {4, 2, false},
    };
    for (const auto& c : cells) {
        const QModelIndex index = g->model()->index(c.row - 1, c.col);
        EXPECT_EQ(bool(index.flags() & Qt::ItemIsSelectable), !c.fixed) << c.row << c.col;
        EXPECT_EQ(g->cellBackColor(c.row, c.col), c.fixed ? shade : g->backColor()) << c.row << c.col;
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>().color(), g->cellBackColor(c.row, c.col)) << c.row << c.col;
    }
    // A fixed cell may still be given a colour of its own; the header row may not.
    g->setCellBackColor(1, 0, Qt::red);
    EXPECT_EQ(g->cellBackColor(1, 0), QColor(Qt::red));
    g->setCellBackColor(0, 0, Qt::red);
    EXPECT_EQ(g->cellBackColor(0, 0), g->backColor());

    // Clearing keeps the header and the fixed rows.
    g->clearRows();
    EXPECT_EQ(g->rows(), 2);
    EXPECT_EQ(g->dataRows(), 0);
    EXPECT_EQ(g->textMatrix(0, 1), QStringLiteral("Nome"));
}

TEST(FlexGrid, TheHeaderRowIsTheViewsHeader)
{
    FlexGrid g;
    g.setFormatString(QStringLiteral("<NOME|> VALOR"));
    g.setCellForeColor(0, 1, Qt::blue);
    g.addItem(QStringLiteral("ANA\t1,00"));
    EXPECT_EQ(g.model()->rowCount(), 1) << "the header is not a row of cells";
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_TRUE(Qt::Alignment(g.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_EQ(g.cellForeColor(0, 1), QColor(Qt::blue));
    EXPECT_EQ(g.cellForeColor(1, 1), g.palette().color(QPalette::Text));
    g.setTextMatrix(0, 0, QStringLiteral("ALUNO"));
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ALUNO"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("ANA"));
}

TEST(FlexGrid, EditableCellsTakeWhatIsTypedOnTheGridAndTellEachChange)
{
    // The grid between two boxes: Tab must walk its cells, not leave it.
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* g = new FlexGrid(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(g), static_cast<QWidget*>(after)}) layout->addWidget(w);
    g->setHeader({QStringLiteral("TIPO"), QStringLiteral("SÉRIE"), QStringLiteral("FIXA")});
    g->addItem(QStringLiteral("SUPINO	3x1	A"));
    g->addItem(QStringLiteral("ROSCA		B"));
    g->setEditable([](int col) { return col != 2; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QSignalSpy told(g, &FlexGrid::cellEdited);
    g->setFocus();

    struct Step {
        int row, col;       // the cell chosen first; 0: stay where the last step left
        QKeySequence keys;  // typed one by one
        const char* typed;  // or text typed
        const char* cells;  // every cell afterwards, row by row
        int nowRow, nowCol;
    };
    const Step steps[] = {
        // Characters add to the cell, Backspace takes one off.
        {1, 1, {}, "2", "SUPINO|3x12|A;ROSCA||B", 1, 1},
        {0, 0, QKeySequence(Qt::Key_Backspace), nullptr, "SUPINO|3x1|A;ROSCA||B", 1, 1},
        // Enter and Tab go on to the next cell, after the last column the next row's first.
        {0, 0, QKeySequence(Qt::Key_Return), nullptr, "SUPINO|3x1|A;ROSCA||B", 1, 2},
        {0, 0, QKeySequence(Qt::Key_Tab), nullptr, "SUPINO|3x1|A;ROSCA||B", 2, 0},
        // After the last row the first; a cell emptied by Backspace stays empty.
        {2, 2, QKeySequence(Qt::Key_Enter), nullptr, "SUPINO|3x1|A;ROSCA||B", 1, 0},
        {2, 1, QKeySequence(Qt::Key_Backspace), nullptr, "SUPINO|3x1|A;ROSCA||B", 2, 1},
        // Control characters type nothing; a column not editable takes nothing.
        {0, 0, QKeySequence(Qt::Key_Escape), nullptr, "SUPINO|3x1|A;ROSCA||B", 2, 1},
        {2, 2, {}, "X", "SUPINO|3x1|A;ROSCA||B", 2, 2},
        {2, 0, {}, " 2", "SUPINO|3x1|A;ROSCA 2||B", 2, 0},
    };
    const auto cells = [g] {
        QStringList rows;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g->cols(); ++c) row << g->textMatrix(r, c);
            rows << row.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    };
    for (const Step& s : steps) {
        const QString what = QStringLiteral("%1,%2 %3%4").arg(s.row).arg(s.col).arg(s.keys.toString(), QString::fromUtf8(s.typed ? s.typed : ""));
        if (s.row) g->selectCell(s.row, s.col);
        if (s.typed) QTest::keyClicks(g, QString::fromUtf8(s.typed));
        else QTest::keyClick(g, Qt::Key(s.keys[0].key()));
        EXPECT_EQ(cells(), QString::fromUtf8(s.cells)) << qPrintable(what);
        EXPECT_EQ(g->row(), s.nowRow) << qPrintable(what);
        EXPECT_EQ(g->col(), s.nowCol) << qPrintable(what);
        EXPECT_TRUE(g->hasFocus()) << qPrintable(what);
    }

    // Each change is told with the cell's new text; an emptied cell told
    // too, a change from code not.
    QStringList changes;
    for (const QList<QVariant>& c : told) changes << QStringLiteral("%1,%2=%3").arg(c[0].toInt()).arg(c[1].toInt()).arg(c[2].toString());
    EXPECT_EQ(changes, (QStringList{QStringLiteral("1,1=3x12"), QStringLiteral("1,1=3x1"), QStringLiteral("2,0=ROSCA "),
                                    QStringLiteral("2,0=ROSCA 2")}));
    g->setTextMatrix(1, 0, QStringLiteral("REMADA"));
    EXPECT_EQ(told.count(), 4);
    EXPECT_TRUE(g->model()->index(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(g->model()->index(0, 2).flags() & Qt::ItemIsEditable);

    // Without data rows the keys change nothing and the grid keeps the focus.
    g->clearRows();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_A}) QTest::keyClick(g, key);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(told.count(), 4);
}

TEST(FlexGrid, AGridNotEditableLeavesTabAndTypingToTheList)
{
    QWidget form;
    auto* g = new FlexGrid(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(g);
    layout->addWidget(after);
    g->setHeader({QStringLiteral("NOME")});
    g->addItem(QStringLiteral("ANA"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    g->setFocus();
    g->selectCell(1, 0);
    QTest::keyClicks(g, QStringLiteral("x"));
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("ANA"));
    EXPECT_FALSE(g->model()->index(0, 0).flags() & Qt::ItemIsEditable);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
}

}  // namespace
