// The lists read a page at a time, as a person scrolls them: the first page
// shows at once, the scroll bar stands for every row once they are counted
// (aside, before any scrolling), and the last row is one drag of the bar (or
// Ctrl+End) away.
#include "access/Windows.h"
#include "cashbook/CashBook.h"
#include "cashbook/Windows.h"
#include "common/Presences.h"
#include "data/Database.h"
#include "fees/Windows.h"
#include "members/Windows.h"
#include "services/WindowService.h"
#include "fees/FeeFixture.h"
#include "widgets/MaskEdBox.h"
#include "support/SmallPages.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::test;

namespace {

const QString kReceipts = QStringLiteral("RECI.Mdb");
const QString kLedger = QStringLiteral("CAIXA1.Mdb");

struct Lists : TestServices {
    Lists() : TestServices(QDate(2026, 12, 10))
    {
        fees::registerWindows(services);
        cashbook::registerWindows(services);
        access::registerWindows(services);
        members::registerWindows(services);
    }
    QWidget* open(const char* name)
    {
        w = windows.open(QString::fromLatin1(name), OpenMode::Modeless);
        EXPECT_TRUE(w) << name;
        if (!w) return nullptr;
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    void click(const char* name) const
    {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The count and the sums arrive aside; a person waits for them.
    void waitForTheCount(QAbstractItemView* view) const
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !view->model()->canFetchMore({}) && !w->property("kvTotalsPending").toBool(); }, 10000));
    }
    QWidget* w = nullptr;
};

// The first cell of the row drawn at the bottom of the view, in the given column.
QString bottomCell(QAbstractItemView* view, int column)
{
    const QModelIndex at = view->indexAt(QPoint(1, view->viewport()->height() - 2));
    const int row = at.isValid() ? at.row() : view->model()->rowCount() - 1;
    return view->model()->index(row, column).data().toString();
}

// The receipts numbered 1 to n, a few a day from 01/01/2026 on: the oldest
// is number 000001, listed last (newest first).
void seedReceipts(Lists& f, int n)
{
    f.folder.exec(kReceipts,
                  QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO RECI (CODIGO, R1, R4, R6, R7) SELECT printf('%06d', i), 'ALUNO ' || i, 'NATAÇÃO', "
                                 "date('2026-01-01', '+' || (i / 31) || ' days'), '10,00' FROM n"),
                  {n});
}

TEST(ScrolledLists, TheReceiptSearchReachesTheOldestReceiptOfTenThousandAtOnce)
{
    const SmallPages pages(50);
    Lists f;
    seedReceipts(f, 10000);
    f.open("RECIBO");
    f.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    f.child<MaskEdBox>("D1")->setValue(QStringLiteral("01/01/2026"));
    f.child<MaskEdBox>("D2")->setValue(QStringLiteral("31/12/2026"));
    f.click("Command3");
    auto* grid = f.child<QAbstractItemView>("Grid2");
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_GE(grid->model()->rowCount(), 50);  // the first page, counted or not
    f.waitForTheCount(grid);

    // Before any scrolling, the bar covers every receipt.
    EXPECT_EQ(grid->model()->rowCount(), 10000);
    EXPECT_GE(bar->maximum() + bar->pageStep(), 10000);

    // Dragged to its end: the oldest receipt shows.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(bottomCell(grid, 4), QStringLiteral("000001"));
    EXPECT_EQ(grid->model()->rowCount(), 10000);

    // Back at the top, Ctrl+End goes to it too.
    bar->setValue(0);
    QApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().row(), 9999);
    EXPECT_EQ(grid->currentIndex().siblingAtColumn(4).data().toString(), QStringLiteral("000001"));
    EXPECT_EQ(bottomCell(grid, 4), QStringLiteral("000001"));
}

// Every list read in pages, on a small folder with pages of a few rows: its
// rows counted before any scrolling, as many as the file holds, and its last
// row shown by one drag.
TEST(ScrolledLists, EveryPagedListCountsItsRowsAndShowsItsLastAtOnce)
{
    const SmallPages pages(3);
    Lists f;
    seedReceipts(f, 40);
    for (int i = 1; i <= 40; ++i) {
        f.folder.exec(kLedger,
                      QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A3, A4, A5, A6, DP) VALUES (?, ?, ?, 'DEZEMBRO', ?, 1000, "
                                     "'MUSCULAÇÃO', ?)"),
                      {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("ALUNO %1").arg(i, 2, 10, QLatin1Char('0')),
                       QDate(2026, 12, 1 + i % 10), i % 2 ? QStringLiteral("F") : QStringLiteral("A"),
                       i % 2 ? QVariant(QDate(2026, 12, 1 + i % 10)) : QVariant()});
        f.folder.exec(cashbook::kCashFile,
                      QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A4, A5, A6, NOME) VALUES (?, ?, 'Crédito', 'D1', 'PIX', 100, ?, "
                                     "'GERAL')"),
                      {QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')), QDate(2026, 12, 1 + i % 10),
                       QStringLiteral("ENTRADA %1").arg(i)});
        f.folder.exec(presences::kFile, QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES (?, ?, ?, '08:00')"),
                      {QString::number(i), QStringLiteral("ALUNO %1").arg(i, 2, 10, QLatin1Char('0')), QDate(2026, 12, 10 - i % 3)});
        // Members in code order against their names; one in five not active; two enrolments each.
        const QByteArray code = QByteArray::number(1000 + i);
        const QByteArray name = "ALUNO " + QByteArray::number(100 - i);
        addMember(f.folder, code.constData(), name.constData(), i % 5 ? "ATIVO" : "DESISTENTE");
        addEnrolment(f.folder, code.constData(), "MUSCULAÇÃO", "0001", "10", "10,00");
        addEnrolment(f.folder, code.constData(), i == 39 ? "NATAÇÃO" : "DANÇA", "0002", "15", "5,00");
    }
    const auto inSql = [&](const QString& file, const char* count) {
        return f.folder.value(file, QString::fromLatin1(count)).toInt();
    };
    const int cashRows = inSql(cashbook::kCashFile, "SELECT count(*) FROM CADA");
    Connection enrolments = f.folder.open(QStringLiteral("MOALU.MDB"));
    enrolments.attach(f.folder.data(), QStringLiteral("ALU.Mdb"), QStringLiteral("a"));
    const int activeEnrolments =
        enrolments.scalar(QStringLiteral("SELECT count(*) FROM MOALU WHERE NUMERO IN (SELECT m1 FROM a.alu WHERE m13 = 'ATIVO')")).toInt();

    const struct {
        const char* window;
        std::function<void(Lists&)> list;  // what a person does to list the rows
        const char* view;
        int rows;
        int column;
        const char* last;  // the last row's cell in that column
    } cases[] = {
        {"RECIBO",
         [](Lists& f) {
             f.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
             f.child<MaskEdBox>("D1")->setValue(QStringLiteral("01/01/2026"));
             f.child<MaskEdBox>("D2")->setValue(QStringLiteral("31/12/2026"));
             f.click("Command3");
         },
         "Grid2", 40, 4, "000001"},
        {"CONTAS",
         [](Lists& f) {
             f.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
             f.child<MaskEdBox>("A2")->setValue(QStringLiteral("01/12/2026"));
             f.child<MaskEdBox>("A3")->setValue(QStringLiteral("31/12/2026"));
             f.click("Command10");
         },
         "Grid2", 20, 6, "0000039"},
        {"CONTAS",
         [](Lists& f) {
             f.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
             f.click("Command9");
         },
         "Grid2", 40, 6, "0000040"},
        {"TODO", [](Lists&) {}, "DBGrid1", 40, 1, "0000040"},
        {"CAIXA", [](Lists& f) { f.click("Command4"); }, "Grid1", 40, 6, "0000039"},
        {"BUSCAIXA", [](Lists&) {}, "DBGrid1", cashRows, 6, "0000039"},
        {"BUSCAIXA",
         [](Lists& f) {
             f.child<QComboBox>("Combo2")->setCurrentIndex(5);  // by description
             emit f.child<QComboBox>("Combo2")->activated(5);
         },
         "DBGrid1", cashRows, 5, "ENTRADA 9"},
        {"CONTAS", [](Lists& f) { f.click("Command1"); }, "Grid1", activeEnrolments, 1, "NATAÇÃO"},
        {"prese", [](Lists&) {}, "DBGrid1", 40, 0, "40"},
        {"ALUNO",
         [](Lists& f) {
             QTabBar* bar = f.child<QTabWidget>("SSTab1")->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
             f.click("Command15");
         },
         "DBGrid1", 40, 0, "2"},
    };
    for (const auto& c : cases) {
        f.open(c.window);
        c.list(f);
        QApplication::processEvents();
        const std::string what = std::string(c.window) + " " + c.view;
        auto* view = f.w->findChild<QAbstractItemView*>(QString::fromLatin1(c.view));
        ASSERT_TRUE(view) << what;
        f.waitForTheCount(view);
        QScrollBar* bar = view->verticalScrollBar();
        EXPECT_EQ(view->model()->rowCount(), c.rows) << what;
        EXPECT_GE(bar->maximum() + bar->pageStep(), c.rows) << what;
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        EXPECT_EQ(bottomCell(view, c.column).toStdString(), c.last) << what;
        f.w->close();
        QApplication::processEvents();
    }
}

}  // namespace
