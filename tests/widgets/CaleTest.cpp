/*
 * Drives the date picker kv::Cale with simulated keys and clicks, and checks the day it ends on,
 * what GetDate() hands back and where its window opens. A test either builds a Cale, calls start()
 * with a date and then works on month(), or installs a ScopedDriver whose callback gets the open
 * window and plays the person's part during GetDate(). The driver therefore has to exist before
 * GetDate() is called, and its scope ends with the block. The cell arithmetic is also checked
 * directly through the static cellOf(), dayAt() and placeUnder(). Where today matters,
 * TestServices supplies it: 10/12/2026.
 */
#include "widgets/Cale.h"
#include "support/TestServices.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kv::Cale;

namespace {

// Day first, as dates are written in these tests; QDate wants the year first, so the arguments are
// turned round.
QDate dmy(int d, int m, int y)
{
    return QDate(y, m, d);
}

// Correct while c shows the month of day: cellOf() counts from the weekday on which day's own
// month starts, and the cell number is all that cellRect() gets.
QPoint centreOf(const Cale& c, const QDate& day)
{
    return c.cellRect(Cale::cellOf(day)).center();
}

TEST(Cale, KeysMoveTheDateAndAMonthKeepsTheDayWhereItCan)
{
    kv::test::TestServices t;
    struct Case {
        QDate from;
        Qt::Key key;
        QDate to;
    };
    // A month step that lands past the end takes the last day: 31/1 becomes 29/2 in 2028, a leap
    // year, and 28/2 in 2027. Up and Down are steps of seven days, so 3/12 goes back to 26/11. The
    // last four keys must leave the date alone.
    const Case cases[] = {
        {dmy(31, 1, 2028), Qt::Key_PageDown, dmy(29, 2, 2028)}, {dmy(31, 1, 2027), Qt::Key_PageDown, dmy(28, 2, 2027)},
        {dmy(31, 3, 2026), Qt::Key_PageUp, dmy(28, 2, 2026)},   {dmy(31, 12, 2026), Qt::Key_Right, dmy(1, 1, 2027)},
        {dmy(1, 12, 2026), Qt::Key_Left, dmy(30, 11, 2026)},    {dmy(10, 12, 2026), Qt::Key_Down, dmy(17, 12, 2026)},
        {dmy(3, 12, 2026), Qt::Key_Up, dmy(26, 11, 2026)},      {dmy(10, 12, 2026), Qt::Key_A, dmy(10, 12, 2026)},
        {dmy(10, 12, 2026), Qt::Key_Home, dmy(10, 12, 2026)},  {dmy(10, 12, 2026), Qt::Key_End, dmy(10, 12, 2026)},
        {dmy(10, 12, 2026), Qt::Key_Tab, dmy(10, 12, 2026)},
    };
    for (const Case& c : cases) {
        // A fresh calendar per case, so that neither the date nor a choice carries over from the
        // key before.
        Cale cale(t.services);
        cale.start(c.from);
        cale.show();
        QTest::keyClick(cale.month(), c.key);
        EXPECT_EQ(cale.currentDate(), c.to) << c.from.toString().toStdString() << " key " << c.key;
        EXPECT_TRUE(cale.isVisible());
        // Moving to a day is not choosing it; that takes Enter or a double click.
        EXPECT_FALSE(cale.chosen());
    }

    Cale cale(t.services);
    cale.start(dmy(31, 1, 2028));
    QTest::keyClick(cale.month(), Qt::Key_PageDown);
    EXPECT_EQ(cale.findChild<QLabel*>(QStringLiteral("lblMonth"))->text(), QStringLiteral("fevereiro 2028"));
}

TEST(Cale, GetDateAnswersTheAcceptedDayOrFalseWithTheDateUntouched)
{
    kv::test::TestServices t;
    {
        // The first two keys lead to 6/4/2027 before Escape, so finding 5/3/2027 below proves that
        // moves stay inside the window until a day is accepted.
        const Cale::ScopedDriver d([](Cale& c) {
            QTest::keyClick(c.month(), Qt::Key_Right);
            QTest::keyClick(c.month(), Qt::Key_PageDown);
            QTest::keyClick(c.month(), Qt::Key_Escape);
            EXPECT_FALSE(c.isVisible());
        });
        QDate date = dmy(5, 3, 2027);
        EXPECT_FALSE(Cale(t.services).GetDate(date));
        EXPECT_EQ(date, dmy(5, 3, 2027));
    }
    {
        // Closed otherwise (the close box) is no choice either.
        const Cale::ScopedDriver d([](Cale& c) { QTest::keyClick(c.month(), Qt::Key_Down); });
        QDate date = dmy(5, 3, 2027);
        EXPECT_FALSE(Cale(t.services).GetDate(date));
        EXPECT_EQ(date, dmy(5, 3, 2027));
    }
    {
        const Cale::ScopedDriver d([](Cale& c) {
            QTest::keyClick(c.month(), Qt::Key_Right);
            QTest::keyClick(c.month(), Qt::Key_Return);
        });
        QDate date = dmy(5, 3, 2027);
        EXPECT_TRUE(Cale(t.services).GetDate(date));
        EXPECT_EQ(date, dmy(6, 3, 2027));
    }
    {
        // A field left empty starts the calendar on today.
        const Cale::ScopedDriver d([](Cale& c) { QTest::keyClick(c.month(), Qt::Key_Enter); });
        // A default QDate is null and stands for the empty field. Enter is the first key pressed,
        // so the day accepted is the starting day itself.
        QDate date;
        // A named object here, since the title is read after GetDate() has returned.
        Cale cale(t.services);
        EXPECT_TRUE(cale.GetDate(date, QStringLiteral("Vencimento")));
        EXPECT_EQ(date, dmy(10, 12, 2026));
        EXPECT_EQ(cale.windowTitle(), QStringLiteral("Vencimento"));
    }
    EXPECT_EQ(Cale(t.services).windowTitle(), QStringLiteral("Calendário"));
}

TEST(Cale, APressChoosesADayAndADoubleClickAcceptsIt)
{
    kv::test::TestServices t;
    const Cale::ScopedDriver d([](Cale& c) {
        // 1/12/2026 is a Tuesday, column 2, so the 20th is cell 2 + 19 = 21: fourth row, Sunday
        // column.
        const QPoint at = centreOf(c, dmy(20, 12, 2026));
        QTest::mouseClick(c.month(), Qt::LeftButton, {}, at);
        EXPECT_EQ(c.currentDate(), dmy(20, 12, 2026));
        EXPECT_TRUE(c.isVisible());
        QTest::mouseDClick(c.month(), Qt::LeftButton, {}, at);
    });
    QDate date = dmy(1, 12, 2026);
    EXPECT_TRUE(Cale(t.services).GetDate(date));
    EXPECT_EQ(date, dmy(20, 12, 2026));
}

TEST(Cale, PressesOutsideTheDaysOfTheMonthChooseNothing)
{
    kv::test::TestServices t;
    // January 2028 starts on a Saturday and fills six rows.
    const QDate jan = dmy(1, 1, 2028);
    // Columns count from 0 for Sunday. The 31st is cell 6 + 30 = 36, which is 5 * 7 + 1.
    EXPECT_EQ(Cale::firstColumn(jan), 6);
    EXPECT_EQ(Cale::cellOf(dmy(31, 1, 2028)), 36);  // Monday column of the sixth row

    Cale cale(t.services);
    const int w = cale.cellWidth();
    const int h = cale.cellHeight();
    EXPECT_EQ(w, 274);
    EXPECT_EQ(h, 200);
    // The point (137, 300) is column 0 of the second row, cell 7, and 7 - 6 + 1 gives day 2.
    EXPECT_EQ(Cale::dayAt(jan, QPoint(w / 2, h + h / 2), w, h), 2);
    EXPECT_EQ(Cale::dayAt(jan, QPoint(w + 1, 5 * h + 1), w, h), 31);
    EXPECT_EQ(Cale::dayAt(jan, QPoint(2 * w + 1, 5 * h + 1), w, h), 0);  // below the last day
    EXPECT_EQ(Cale::dayAt(jan, QPoint(1, 1), w, h), 0);                  // before the first day
    // Here x is 1920, past the grid's 7 * 274 = 1918. By division alone it would be column 7 of
    // the second row, cell 14, and so day 9; hence the need for a bound on the column.
    EXPECT_EQ(Cale::dayAt(jan, QPoint(7 * w + 2, h + 1), w, h), 0);      // the strip right of the grid
    EXPECT_EQ(Cale::dayAt(jan, QPoint(w + 1, 6 * h + 2), w, h), 0);      // the strip below it

    // On the window: the strip right of the grid changes nothing.
    cale.start(dmy(15, 1, 2028));
    cale.show();
    const int stripX = cale.month()->width() - 1;
    // Cell sizes are in units of fifteen to a pixel, while stripX is in pixels. It must reach 128
    // (1920 units) to lie beyond the grid; otherwise the click below would fall on a Saturday and
    // prove nothing.
    ASSERT_GE(stripX * 15, 7 * w);
    QTest::mouseClick(cale.month(), Qt::LeftButton, {}, QPoint(stripX, centreOf(cale, dmy(2, 1, 2028)).y()));
    EXPECT_EQ(cale.currentDate(), dmy(15, 1, 2028));
    QTest::mouseClick(cale.month(), Qt::RightButton, {}, centreOf(cale, dmy(3, 1, 2028)));
    EXPECT_EQ(cale.currentDate(), dmy(3, 1, 2028)) << "any button chooses";
}

TEST(Cale, TheMonthButtonsMoveOneMonthAndADoubleClickTwo)
{
    kv::test::TestServices t;
    Cale cale(t.services);
    cale.start(dmy(31, 3, 2026));
    cale.show();
    auto* prev = cale.findChild<QLabel*>(QStringLiteral("lblPrev"));
    auto* next = cale.findChild<QLabel*>(QStringLiteral("lblNext"));
    QTest::mouseClick(prev, Qt::LeftButton);
    EXPECT_EQ(cale.currentDate(), dmy(28, 2, 2026));
    QTest::mouseClick(next, Qt::RightButton);
    EXPECT_EQ(cale.currentDate(), dmy(28, 2, 2026));
    // The click goes to 28/3 and the double click to 28/4. The day stays at 28: the 31 it started
    // from is not remembered after February has shortened it.
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseDClick(next, Qt::LeftButton);
    EXPECT_EQ(cale.currentDate(), dmy(28, 4, 2026));
}

TEST(Cale, OpensJustUnderTheFieldWithTheRightEdgesTogether)
{
    // The field ends at x = 400; a window 153 wide starts at 251 and so ends 4 pixels further
    // right. The top is 200 + 21 = 221, whatever the window's height.
    EXPECT_EQ(Cale::placeUnder(QRect(300, 200, 100, 21), QSize(153, 150)), QPoint(300 + 100 - 153 + 4, 221));

    kv::test::TestServices t;
    struct Seen {
        int calendarTop = 0;
        int menuHeight = 0;
    };
    Seen seen[2];
    for (bool withMenu : {false, true}) {
        QMainWindow caller;
        // QMainWindow::menuBar() creates a bar when there is none, so it is called just for the
        // caller that should have one, here and when the height is read.
        if (withMenu) caller.menuBar()->addMenu(QStringLiteral("Arquivo"));
        auto* central = new QWidget;
        auto* field = new QLineEdit(central);
        field->setGeometry(200, 40, 100, 21);
        caller.setCentralWidget(central);
        caller.resize(500, 300);
        caller.move(100, 100);
        caller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));

        // Where the shown window stands, its border included.
        QRect shown;
        // Taken while the calendar is open, because the temporary Cale is gone once the statement
        // with GetDate() ends.
        const Cale::ScopedDriver d([&](Cale& c) { shown = c.frameGeometry(); });
        QDate date = dmy(1, 1, 2027);
        Cale(t.services, &caller).GetDate(date, {}, field);
        const QPoint fieldTop = field->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(shown.top(), fieldTop.y() + field->height()) << withMenu;
        // Uses left() + width() because QRect::right() is the last column inside, one less.
        EXPECT_EQ(shown.left() + shown.width(), fieldTop.x() + field->width() + 4) << withMenu;
        seen[withMenu] = {shown.top(), withMenu ? caller.menuBar()->height() : 0};
    }
    // The caller's menu bar lowers the field, and the calendar with it.
    EXPECT_GT(seen[1].menuHeight, 0);
    EXPECT_EQ(seen[1].calendarTop - seen[0].calendarTop, seen[1].menuHeight);
}

TEST(Cale, IsNotKeptInsideTheScreen)
{
    kv::test::TestServices t;
    QWidget caller;
    auto* field = new QLineEdit(&caller);
    field->setGeometry(0, 30, 60, 21);
    caller.resize(80, 60);
    const QRect screen = caller.screen()->geometry();
    // Borders aside, the field's lower edge is 60 - 30 - 21 = 9 pixels above the screen's bottom
    // and its right edge 60 from the left, too little room for the calendar either way.
    caller.move(screen.left(), screen.bottom() - 60);
    caller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));

    QRect shown;
    const Cale::ScopedDriver d([&](Cale& c) { shown = c.frameGeometry(); });
    QDate date = dmy(1, 1, 2027);
    Cale(t.services, &caller).GetDate(date, {}, field);
    EXPECT_EQ(shown.top(), field->mapToGlobal(QPoint(0, 0)).y() + field->height());
    EXPECT_GT(shown.bottom(), screen.bottom()) << "reaches past the bottom";
    EXPECT_LT(shown.left(), screen.left()) << "and past the left edge";
}

// Dark pixels of a day's number, inside its cell and clear of the frame.
int ink(kv::test::TestServices& t, const QDate& shown, const QDate& day)
{
    Cale cale(t.services);
    cale.start(shown);
    const QImage image = cale.month()->grab().toImage();
    // Both dates must be of one month: the picture shows the month of shown, while cellOf() goes
    // by the month of day.
    const QRect cell = cale.cellRect(Cale::cellOf(day)).adjusted(2, 2, -2, -2);
    int n = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) n += QColor(image.pixel(x, y)).lightness() < 128 ? 1 : 0;
    return n;
}

TEST(Cale, TodaysNumberIsBoldInTodaysMonthOnly)
{
    kv::test::TestServices t;  // today: 10/12/2026
    // The yardstick is the same number, 10, in a December that is not today's, so that like digits
    // are compared.
    const int plain = ink(t, dmy(17, 12, 2025), dmy(10, 12, 2025));
    ASSERT_GT(plain, 0);
    // Whichever day is framed.
    EXPECT_GT(ink(t, dmy(17, 12, 2026), dmy(10, 12, 2026)), plain * 6 / 5);
    // The margin is a fifth more ink: with 20 plain pixels, bold needs more than 24. The product
    // comes first because 6 / 5 alone is 1 in integers.
    EXPECT_GT(ink(t, dmy(10, 12, 2026), dmy(10, 12, 2026)), plain * 6 / 5);
    // The framed day of today's month, and the same day of another month, are plain.
    EXPECT_LT(ink(t, dmy(17, 12, 2026), dmy(17, 12, 2026)), ink(t, dmy(17, 12, 2025), dmy(17, 12, 2025)) * 6 / 5);
    EXPECT_LT(ink(t, dmy(10, 11, 2026), dmy(10, 11, 2026)), plain * 6 / 5);
}

}  // namespace
