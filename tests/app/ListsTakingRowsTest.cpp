// Every list of every window the program knows that takes a row by a double
// click, filled with more rows than it shows (see LongestRows) and entered
// by Tab from the control before it, as a person goes through a window by
// keyboard: the row it highlights is on screen, and Enter takes that row,
// the one a double click on it hands the window.

#include "FillLists.h"
#include "LongestRows.h"
#include "support/EveryWindow.h"
#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"
#include "widgets/TakingRows.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace kv {
namespace {

// Lists whose double click takes no row: it deletes or removes the row, and
// Enter stays out of it, so that a key pressed by habit loses nothing.
struct NotTaking {
    const char* window;
    const char* list;
    const char* why;
};
const NotTaking kListsNotTakingRows[] = {
    {"demo", "Grid2", "a double click deletes the fixed expense"},
    {"RECIBO", "Grid2", "a double click deletes the receipt"},
    {"CONTAS", "Grid2", "a double click deletes the receivable"},
    {"BLOQUE", "Grid1", "a double click takes the member off the list to block"},
    {"BLOQUE1", "Grid1", "a double click takes the member off the list to block"},
    {"MOVI", "Grid1", "a double click removes the line from the movement being entered"},
    {"Venda", "Grid1", "a double click removes the line from the sale being entered"},
    {"CDNF", "Grid1", "a double click removes the instalment being entered"},
    {"vendaparcela", "Grid1", "a double click removes the instalment being entered"},
    {"AGENDA2", "Grid1", "a double click deletes the holiday"},
    {"FICHA", "Grid1", "a double click removes the exercise from the card"},
    {"FICHA", "Grid10", "a double click removes the follow-up line"},
    {"FORNE", "Grid1", "a double click removes the contact line"},
};

const NotTaking* notTaking(const QString& window, const QString& list)
{
    for (const NotTaking& n : kListsNotTakingRows)
        if (window.compare(QLatin1String(n.window), Qt::CaseInsensitive) == 0 && list == QLatin1String(n.list)) return &n;
    return nullptr;
}

// How many receivers the list's double-click signal has; QObject tells it
// only to the object itself and to its kind.
struct Receivers : QObject {
    static int of(const QObject* o, const char* signal) { return (o->*(&Receivers::receivers))(signal); }
};

const char* const kRowDoubleClicked = SIGNAL(rowDoubleClicked(int));

bool isListGrid(const QObject* o)
{
    return qobject_cast<const FlexGrid*>(o) || qobject_cast<const BoundGrid*>(o);
}

// A list that takes rows, found from the window itself: Enter set to take
// them, or a double click connected to the window.
bool takesRows(const QAbstractItemView* list)
{
    return isListGrid(list) && (takesRowsByEnter(list) || Receivers::of(list, kRowDoubleClicked) > 0);
}

// The row a list takes, as its double click hands it: a FlexGrid counts its
// header as row 0.
int takenRow(const QAbstractItemView* list, const QModelIndex& at)
{
    return qobject_cast<const FlexGrid*>(list) ? at.row() + 1 : at.row();
}

QString who(const QString& window, const QWidget* w)
{
    return test::whoIs(window, w);
}

// Clicks through the tabs that hide the list.
void showTabOf(QWidget* window, QAbstractItemView* list)
{
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(list) && tabs->currentIndex() != i) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                test::settle();
            }
}

// The control Tab leaves for the list: the one before it in the window's
// Tab order that Tab stops at.
QWidget* controlBefore(QWidget* window, QWidget* list)
{
    for (QWidget* w = list->previousInFocusChain(); w && w != list; w = w->previousInFocusChain())
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && !w->focusProxy())
            return w;
    return nullptr;
}

// Whether the row of the cell shows whole, top to bottom, and the cell at
// least in part, in the list's viewport.
bool onScreen(const QAbstractItemView* list, const QModelIndex& at)
{
    const QRect cell = list->visualRect(at);
    const QRect shown = list->viewport()->rect();
    return cell.isValid() && cell.top() >= shown.top() && cell.bottom() <= shown.bottom() && cell.right() >= shown.left()
        && cell.left() <= shown.right();
}

// One list: entered by Tab, its highlighted row on screen and taken by Enter.
// Answers the fault, or nothing.
QString sweepList(const QString& window, QWidget* w, QAbstractItemView* list)
{
    showTabOf(w, list);
    const int rows = list->model()->rowCount();
    if (!list->isVisible()) return QStringLiteral("is not shown");
    if (list->verticalScrollBar()->maximum() == 0)
        return QStringLiteral("holds %1 rows, no more than it shows: the sweep filled too few into it").arg(rows);
    QWidget* before = controlBefore(w, list);
    if (!before) return QStringLiteral("no control before it in the Tab order");
    before->setFocus(Qt::OtherFocusReason);
    test::settle();
    if (QApplication::focusWidget() != before) return QStringLiteral("%1 takes no focus").arg(who(window, before));
    QTest::keyClick(before, Qt::Key_Tab);
    test::settle();
    if (QApplication::focusWidget() != list)
        return QStringLiteral("Tab from %1 goes to %2, not to the list")
            .arg(who(window, before),
                 QApplication::focusWidget() ? who(window, QApplication::focusWidget()) : QStringLiteral("nowhere"));
    const QModelIndex at = list->currentIndex();
    if (!at.isValid() || !list->selectionModel()->isSelected(at))
        return QStringLiteral("entered by Tab from %1, it highlights no row").arg(who(window, before));
    if (!onScreen(list, at))
        return QStringLiteral("entered by Tab, it highlights its row %1, out of sight (rows %2 to %3 show)")
            .arg(at.row())
            .arg(list->indexAt(QPoint(1, 1)).row())
            .arg(list->indexAt(QPoint(1, list->viewport()->height() - 2)).row());
    // A folder given in KV_WINDOW_SHOTS gets the window's picture, the list entered, to look at.
    if (const QString shots = qEnvironmentVariable("KV_WINDOW_SHOTS"); !shots.isEmpty())
        w->grab().save(shots + QLatin1Char('/') + window + QLatin1Char('-') + list->objectName() + QStringLiteral(".png"));
    const int highlighted = takenRow(list, at);
    // Taking the row may close the window, the list with it.
    QSignalSpy taken(list, kRowDoubleClicked);
    QTest::keyClick(list, Qt::Key_Return);
    test::settle();
    if (taken.size() != 1) return QStringLiteral("Enter on the highlighted row takes %1 rows").arg(taken.size());
    if (taken[0][0].toInt() != highlighted)
        return QStringLiteral("Enter takes row %1, the highlighted one is %2").arg(taken[0][0].toInt()).arg(highlighted);
    return {};
}

TEST(ListsTakingRows, enterTakesTheRowTheListShowsHighlightedWhenReachedByTab)
{
    const auto started = std::chrono::steady_clock::now();
    test::TestServices ts;
    test::QuietPrompt quiet;
    ts.services.prompt = &quiet;
    test::layLongestRows(ts.folder, ts.clock.today());
    int takingRows = 0;
    QStringList swept;
    QStringList faults;
    QStringList notTakingFound;
    const auto windows = test::forEveryWindow(ts, [&](const QString& name, QWidget* w, WindowService& service) {
        // Found before anything is done to the window, as it was built.
        QList<QPointer<QAbstractItemView>> lists;
        for (QAbstractItemView* list : w->findChildren<QAbstractItemView*>()) {
            if (!takesRows(list)) continue;
            if (const NotTaking* n = notTaking(name, list->objectName())) {
                notTakingFound << QString::fromLatin1(n->window) + QLatin1Char('/') + QString::fromLatin1(n->list);
                if (takesRowsByEnter(list)) faults << who(name, list) + QStringLiteral(": Enter takes a row its double click deletes");
                continue;
            }
            ++takingRows;
            lists << list;
        }
        if (lists.isEmpty()) return;
        test::fillLists(name, w);
        QApplication::setActiveWindow(w);
        for (const QPointer<QAbstractItemView>& list : lists) {
            if (service.find(name) != w || !list) {
                faults << name + QStringLiteral(": closed before its list %1 was swept").arg(list ? list->objectName() : QString());
                continue;
            }
            // Taking its row may close the window, the list with it.
            const QString listed = who(name, list);
            const QString fault = sweepList(name, w, list);
            if (fault.isEmpty())
                swept << listed;
            else
                faults << listed + QStringLiteral(": ") + fault;
        }
    });
    EXPECT_TRUE(test::openedEveryWindow(windows));
    for (const NotTaking& n : kListsNotTakingRows)
        EXPECT_TRUE(notTakingFound.contains(QString::fromLatin1(n.window) + QLatin1Char('/') + QString::fromLatin1(n.list)))
            << n.window << "/" << n.list << " is listed as a list whose double click takes no row, but no such list has its double click taken";
    EXPECT_EQ(swept.size(), takingRows);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " lists:\n" << faults.join(QLatin1Char('\n')).toStdString();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << windows.opened << " windows, " << takingRows << " lists taking rows, " << swept.size() << " swept, "
              << notTakingFound.size() << " whose double click takes none; " << seconds << " s\n"
              << swept.join(QStringLiteral(", ")).toStdString() << "\n";
}

}  // namespace
}  // namespace kv
