/*
 * Checks kv::Calendar, a month window in which a date is picked, from the outside: keys and clicks
 * go to month(), and the results are read from currentDate(), chosen() and the date passed to
 * GetDate(). Tests of plain movement call start() first, since it sets the day and month the
 * window works from. Tests of GetDate() put a ScopedDriver in place beforehand; its callback
 * receives the open calendar and acts for the person, and what it leaves behind decides the
 * answer. Clicks are aimed by turning a date into a cell and the cell into a rectangle, the
 * reverse of dayAt().
 */
#include "widgets/Calendar.h"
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

using kv::Calendar;

namespace {

// Lets the tests write dates in day, month, year order; passing the same order straight to QDate
// would give another date or an invalid one.
QDate dmy(int d, int m, int y)
{
    return QDate(y, m, d);
}

// Gives a point in the coordinates of month(), ready for a click. The calendar must already show
// day's month, or the cell found belongs to some other day.
QPoint centreOf(const Calendar& c, const QDate& day)
{
    return c.cellRect(Calendar::cellOf(day)).center();
}

TEST(Calendar, KeysMoveTheDateAndAMonthKeepsTheDayWhereItCan)
{
    kv::test::TestServices t;
    struct Case {
        QDate from;
        Qt::Key key;
        QDate to;
    };
    // Right and Left cross the ends of months and years: 31/12/2026 leads to 1/1/2027, and 1/12
    // back to 30/11. PageUp and PageDown shorten the day when the new month lacks it, as from 31/3
    // to 28/2. Keys without a meaning here, such as Home and A, keep the date.
    const Case cases[] = {
        {dmy(31, 1, 2028), Qt::Key_PageDown, dmy(29, 2, 2028)}, {dmy(31, 1, 2027), Qt::Key_PageDown, dmy(28, 2, 2027)},
        {dmy(31, 3, 2026), Qt::Key_PageUp, dmy(28, 2, 2026)},   {dmy(31, 12, 2026), Qt::Key_Right, dmy(1, 1, 2027)},
        {dmy(1, 12, 2026), Qt::Key_Left, dmy(30, 11, 2026)},    {dmy(10, 12, 2026), Qt::Key_Down, dmy(17, 12, 2026)},
        {dmy(3, 12, 2026), Qt::Key_Up, dmy(26, 11, 2026)},      {dmy(10, 12, 2026), Qt::Key_A, dmy(10, 12, 2026)},
        {dmy(10, 12, 2026), Qt::Key_Home, dmy(10, 12, 2026)},  {dmy(10, 12, 2026), Qt::Key_End, dmy(10, 12, 2026)},
        {dmy(10, 12, 2026), Qt::Key_Tab, dmy(10, 12, 2026)},
    };
    for (const Case& c : cases) {
        Calendar calendar(t.services);
        calendar.start(c.from);
        calendar.show();
        QTest::keyClick(calendar.month(), c.key);
        EXPECT_EQ(calendar.currentDate(), c.to) << c.from.toString().toStdString() << " key " << c.key;
        EXPECT_TRUE(calendar.isVisible());
        // The window stays open with nothing chosen even after a key that moved the date, so a
        // caller cannot take a move for an answer.
        EXPECT_FALSE(calendar.chosen());
    }

    // The heading is checked on a shortened date as well: it must name February, not the March
    // that 31 days on from 31/1 would reach.
    Calendar calendar(t.services);
    calendar.start(dmy(31, 1, 2028));
    QTest::keyClick(calendar.month(), Qt::Key_PageDown);
    EXPECT_EQ(calendar.findChild<QLabel*>(QStringLiteral("lblMonth"))->text(), QStringLiteral("fevereiro 2028"));
}

TEST(Calendar, GetDateAnswersTheAcceptedDayOrFalseWithTheDateUntouched)
{
    kv::test::TestServices t;
    {
        // Moves to 6/3 and then to 6/4/2027 before giving up, so that a date written back too
        // early would show in the comparison below.
        const Calendar::ScopedDriver d([](Calendar& c) {
            QTest::keyClick(c.month(), Qt::Key_Right);
            QTest::keyClick(c.month(), Qt::Key_PageDown);
            QTest::keyClick(c.month(), Qt::Key_Escape);
            EXPECT_FALSE(c.isVisible());
        });
        QDate date = dmy(5, 3, 2027);
        EXPECT_FALSE(Calendar(t.services).GetDate(date));
        EXPECT_EQ(date, dmy(5, 3, 2027));
    }
    {
        // Closed otherwise (the close box) is no choice either.
        const Calendar::ScopedDriver d([](Calendar& c) { QTest::keyClick(c.month(), Qt::Key_Down); });
        QDate date = dmy(5, 3, 2027);
        EXPECT_FALSE(Calendar(t.services).GetDate(date));
        EXPECT_EQ(date, dmy(5, 3, 2027));
    }
    {
        // Return accepts the day reached by the move, 6/3, and not the 5/3 the calendar was opened
        // on.
        const Calendar::ScopedDriver d([](Calendar& c) {
            QTest::keyClick(c.month(), Qt::Key_Right);
            QTest::keyClick(c.month(), Qt::Key_Return);
        });
        QDate date = dmy(5, 3, 2027);
        EXPECT_TRUE(Calendar(t.services).GetDate(date));
        EXPECT_EQ(date, dmy(6, 3, 2027));
    }
    {
        // A field left empty starts the calendar on today.
        const Calendar::ScopedDriver d([](Calendar& c) { QTest::keyClick(c.month(), Qt::Key_Enter); });
        // Left null on purpose: GetDate() has to pick the starting day itself and still write a
        // valid date back.
        QDate date;
        Calendar calendar(t.services);
        EXPECT_TRUE(calendar.GetDate(date, QStringLiteral("Vencimento")));
        EXPECT_EQ(date, dmy(10, 12, 2026));
        EXPECT_EQ(calendar.windowTitle(), QStringLiteral("Vencimento"));
    }
    // Without a title from the caller the window has its own.
    EXPECT_EQ(Calendar(t.services).windowTitle(), QStringLiteral("Calendário"));
}

TEST(Calendar, APressChoosesADayAndADoubleClickAcceptsIt)
{
    kv::test::TestServices t;
    const Calendar::ScopedDriver d([](Calendar& c) {
        // In December 2026 the 1st falls in column 2, so the 20th is cell 21, the first one of the
        // fourth row.
        const QPoint at = centreOf(c, dmy(20, 12, 2026));
        QTest::mouseClick(c.month(), Qt::LeftButton, {}, at);
        EXPECT_EQ(c.currentDate(), dmy(20, 12, 2026));
        EXPECT_TRUE(c.isVisible());
        QTest::mouseDClick(c.month(), Qt::LeftButton, {}, at);
    });
    // Starts on another day of the same December, so that the cell aimed at is on show and the
    // click has something to change.
    QDate date = dmy(1, 12, 2026);
    EXPECT_TRUE(Calendar(t.services).GetDate(date));
    EXPECT_EQ(date, dmy(20, 12, 2026));
}

TEST(Calendar, PressesOutsideTheDaysOfTheMonthChooseNothing)
{
    kv::test::TestServices t;
    // January 2028 starts on a Saturday and fills six rows.
    const QDate jan = dmy(1, 1, 2028);
    EXPECT_EQ(Calendar::firstColumn(jan), 6);
    // The cell is the first column plus the day less one: 6 + 31 - 1 = 36.
    EXPECT_EQ(Calendar::cellOf(dmy(31, 1, 2028)), 36);  // Monday column of the sixth row

    Calendar calendar(t.services);
    const int w = calendar.cellWidth();
    const int h = calendar.cellHeight();
    EXPECT_EQ(w, 274);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(Calendar::dayAt(jan, QPoint(w / 2, h + h / 2), w, h), 2);
    // The point (275, 1001) is column 1 of the sixth row, cell 36, the 31st. One column further on
    // is cell 37, which would be day 32 and so must give 0.
    EXPECT_EQ(Calendar::dayAt(jan, QPoint(w + 1, 5 * h + 1), w, h), 31);
    EXPECT_EQ(Calendar::dayAt(jan, QPoint(2 * w + 1, 5 * h + 1), w, h), 0);  // below the last day
    // Cell 0 would be day 0 - 6 + 1 = -5, in the blank cells ahead of the 1st.
    EXPECT_EQ(Calendar::dayAt(jan, QPoint(1, 1), w, h), 0);                  // before the first day
    EXPECT_EQ(Calendar::dayAt(jan, QPoint(7 * w + 2, h + 1), w, h), 0);      // the strip right of the grid
    EXPECT_EQ(Calendar::dayAt(jan, QPoint(w + 1, 6 * h + 2), w, h), 0);      // the strip below it

    // On the window: the strip right of the grid changes nothing.
    calendar.start(dmy(15, 1, 2028));
    calendar.show();
    const int stripX = calendar.month()->width() - 1;
    // dayAt() is given fifteen units to the pixel, so the clicked column is scaled before it is
    // compared with the grid's 1918 units. The check stops the test if the widget has no strip to
    // click.
    ASSERT_GE(stripX * 15, 7 * w);
    QTest::mouseClick(calendar.month(), Qt::LeftButton, {}, QPoint(stripX, centreOf(calendar, dmy(2, 1, 2028)).y()));
    EXPECT_EQ(calendar.currentDate(), dmy(15, 1, 2028));
    // A right click picks a day here, whereas the month buttons ignore it.
    QTest::mouseClick(calendar.month(), Qt::RightButton, {}, centreOf(calendar, dmy(3, 1, 2028)));
    EXPECT_EQ(calendar.currentDate(), dmy(3, 1, 2028)) << "any button chooses";
}

TEST(Calendar, TheMonthButtonsMoveOneMonthAndADoubleClickTwo)
{
    kv::test::TestServices t;
    Calendar calendar(t.services);
    calendar.start(dmy(31, 3, 2026));
    calendar.show();
    auto* prev = calendar.findChild<QLabel*>(QStringLiteral("lblPrev"));
    auto* next = calendar.findChild<QLabel*>(QStringLiteral("lblNext"));
    QTest::mouseClick(prev, Qt::LeftButton);
    EXPECT_EQ(calendar.currentDate(), dmy(28, 2, 2026));
    // Sent to the button that would move forward, so 28/2 staying put shows that the right button
    // does nothing there.
    QTest::mouseClick(next, Qt::RightButton);
    EXPECT_EQ(calendar.currentDate(), dmy(28, 2, 2026));
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseDClick(next, Qt::LeftButton);
    EXPECT_EQ(calendar.currentDate(), dmy(28, 4, 2026));
}

TEST(Calendar, OpensJustUnderTheFieldWithTheRightEdgesTogether)
{
    EXPECT_EQ(Calendar::placeUnder(QRect(300, 200, 100, 21), QSize(153, 150)), QPoint(300 + 100 - 153 + 4, 221));

    kv::test::TestServices t;
    struct Seen {
        int calendarTop = 0;
        int menuHeight = 0;
    };
    // The index is withMenu: entry 0 has no menu bar, entry 1 has one.
    Seen seen[2];
    for (bool withMenu : {false, true}) {
        QMainWindow caller;
        if (withMenu) caller.menuBar()->addMenu(QStringLiteral("Arquivo"));
        // The main window takes ownership of the central widget, and the field goes with it as its
        // child.
        auto* central = new QWidget;
        auto* field = new QLineEdit(central);
        field->setGeometry(200, 40, 100, 21);
        caller.setCentralWidget(central);
        caller.resize(500, 300);
        caller.move(100, 100);
        caller.show();
        // Positions are compared in screen coordinates, so the caller must really be on the screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));

        // Where the shown window stands, its border included.
        QRect shown;
        const Calendar::ScopedDriver d([&](Calendar& c) { shown = c.frameGeometry(); });
        QDate date = dmy(1, 1, 2027);
        Calendar(t.services, &caller).GetDate(date, {}, field);
        const QPoint fieldTop = field->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(shown.top(), fieldTop.y() + field->height()) << withMenu;
        EXPECT_EQ(shown.left() + shown.width(), fieldTop.x() + field->width() + 4) << withMenu;
        seen[withMenu] = {shown.top(), withMenu ? caller.menuBar()->height() : 0};
    }
    // The caller's menu bar lowers the field, and the calendar with it.
    EXPECT_GT(seen[1].menuHeight, 0);
    // Both callers stand at (100, 100) with the same field, which leaves the menu bar as the one
    // difference in height.
    EXPECT_EQ(seen[1].calendarTop - seen[0].calendarTop, seen[1].menuHeight);
}

TEST(Calendar, IsNotKeptInsideTheScreen)
{
    kv::test::TestServices t;
    QWidget caller;
    auto* field = new QLineEdit(&caller);
    field->setGeometry(0, 30, 60, 21);
    caller.resize(80, 60);
    const QRect screen = caller.screen()->geometry();
    // The caller sits in the lower left corner. The calendar's right edge should come 64 pixels
    // from the screen's left, and its seven columns alone are wider than that.
    caller.move(screen.left(), screen.bottom() - 60);
    caller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));

    QRect shown;
    const Calendar::ScopedDriver d([&](Calendar& c) { shown = c.frameGeometry(); });
    QDate date = dmy(1, 1, 2027);
    Calendar(t.services, &caller).GetDate(date, {}, field);
    EXPECT_EQ(shown.top(), field->mapToGlobal(QPoint(0, 0)).y() + field->height());
    EXPECT_GT(shown.bottom(), screen.bottom()) << "reaches past the bottom";
    EXPECT_LT(shown.left(), screen.left()) << "and past the left edge";
}

// Dark pixels of a day's number, inside its cell and clear of the frame.
int ink(kv::test::TestServices& t, const QDate& shown, const QDate& day)
{
    Calendar calendar(t.services);
    calendar.start(shown);
    // grab() paints the widget into a picture without the window having been shown, so start() is
    // all the preparation needed.
    const QImage image = calendar.month()->grab().toImage();
    // Two pixels are taken off each side, or the frame of the current day would be counted as ink.
    const QRect cell = calendar.cellRect(Calendar::cellOf(day)).adjusted(2, 2, -2, -2);
    int n = 0;
    // QRect's bottom() and right() are the last pixels inside, hence <= in both loops.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) n += QColor(image.pixel(x, y)).lightness() < 128 ? 1 : 0;
    return n;
}

TEST(Calendar, TodaysNumberIsBoldInTodaysMonthOnly)
{
    kv::test::TestServices t;  // today: 10/12/2026
    const int plain = ink(t, dmy(17, 12, 2025), dmy(10, 12, 2025));
    // With no ink at all, the limit would be 0 and a single dark pixel would pass for bold.
    ASSERT_GT(plain, 0);
    // Whichever day is framed.
    EXPECT_GT(ink(t, dmy(17, 12, 2026), dmy(10, 12, 2026)), plain * 6 / 5);
    EXPECT_GT(ink(t, dmy(10, 12, 2026), dmy(10, 12, 2026)), plain * 6 / 5);
    // The framed day of today's month, and the same day of another month, are plain.
    EXPECT_LT(ink(t, dmy(17, 12, 2026), dmy(17, 12, 2026)), ink(t, dmy(17, 12, 2025), dmy(17, 12, 2025)) * 6 / 5);
    // Same number and year as today but in November: the whole date has to match, not just its
    // day.
    EXPECT_LT(ink(t, dmy(10, 11, 2026), dmy(10, 11, 2026)), plain * 6 / 5);
}

}  // namespace
