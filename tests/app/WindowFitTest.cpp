// Every window the program knows, at the size it opens: every caption,
// button text, column header and box shows its whole text; amount boxes and
// columns show the largest amount, name boxes and columns a 45-character
// name. Every list is filled from files that hold the longest values (see
// LongestRows) with more rows than it shows, so its scroll bar takes its
// width as it would at the desk: no header or cell is cut.

#include "FillLists.h"
#include "LongestRows.h"
#include "support/EveryWindow.h"
#include "widgets/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>

namespace kv {
namespace {

// Controls that may show less than their text, and why; by window and
// object name ("*" for every window).
struct Exception {
    const char* window;
    const char* control;
    const char* why;
};
const Exception kExceptions[] = {
    {"*", "qt_calendar_yearbutton", "the calendar's own year button, laid out by Qt"},
    {"*", "qt_calendar_monthbutton", "the calendar's own month button, laid out by Qt"},
};

// Wide reports a person scrolls sideways through: their columns may run past
// the list's edge, each reached whole by scrolling, but the key columns, the
// first so many, show at once.
struct ReadSideways {
    const char* window;
    const char* list;
    int keyColumns;
    const char* why;
};
const ReadSideways kListsReadSideways[] = {
    {"ALUNO", "Grid1", 3, "an enrolment (modality, class, plan), then its value and its twelve months"},
    {"PAGBUS", "DBGrid1", 5, "thirteen columns of a bill: the code, the due and issue days, the document and the amount first"},
    {"CONTAS", "Grid2", 4, "nine columns of a fee: the member, the due day, the month and the amount first"},
    {"TODO", "DBGrid1", 5, "every column of a ledger entry as stored: the codes, the days, the amount and the name first"},
    {"SERVER", "Grid1", 1, "half a window beside the message: the address a message goes to first, then the name, the day sent and its mark"},
    {"ALUBUS", "Grid1", 4, "the members found: the number, the name, the day enrolled and the phone first, then the e-mail"},
    {"CAIXA", "Grid1", 6, "the day's entries: the day, the kind, the document, the form, the amount and the description first, then the entry's code and cost centre"},
    {"BUSCAIXA", "DBGrid1", 6, "the entries found: the day, the kind, the document, the form, the amount and the history first, then the entry's code and cost centre"},
    {"AGENDA", "Grid2", 0, "a third of the window for each of the next three days: the hour and the event's first words show, the rest by scrolling"},
    {"AGENDA", "Grid3", 0, "a third of the window for each of the next three days: the hour and the event's first words show, the rest by scrolling"},
    {"AGENDA", "Grid4", 0, "a third of the window for each of the next three days: the hour and the event's first words show, the rest by scrolling"},
};

const ReadSideways* readSideways(const QString& window, const QString& list)
{
    for (const ReadSideways& e : kListsReadSideways)
        if (window.compare(QLatin1String(e.window), Qt::CaseInsensitive) == 0 && list == QLatin1String(e.list)) return &e;
    return nullptr;
}

// Lists the sweep leaves without rows, or with fewer than they show, and why.
const Exception kListsNotFilled[] = {
    {"CONTAS", "Grid20", "the enrolments a monthly generation left unbilled: filled only by a generation, which writes"},
    {"veraviso", "Grid1", "the seven kinds of the day's notices with their counts: as tall as its seven rows, it never scrolls"},
    {"CDNF", "Grid1", "the instalments a person enters one by one with < LANÇA: nothing stored fills it"},
    {"vendaparcela", "Grid1", "the instalments a person enters one by one with < LANÇA: nothing stored fills it"},
};

bool leftUnfilled(const QString& window, const QString& list)
{
    for (const Exception& e : kListsNotFilled)
        if (window.compare(QLatin1String(e.window), Qt::CaseInsensitive) == 0 && list == QLatin1String(e.control)) return true;
    return false;
}

bool excepted(const QString& window, const QString& control)
{
    for (const Exception& e : kExceptions)
        if ((QLatin1String(e.window) == QLatin1String("*") || window.compare(QLatin1String(e.window), Qt::CaseInsensitive) == 0)
            && control == QLatin1String(e.control))
            return true;
    return false;
}

// How much of the widget's width shows: its parents cut it at their edges.
int shownWidth(const QWidget* w)
{
    QRect r = w->rect();
    QPoint offset;
    for (const QWidget* c = w; c && !c->isWindow(); c = c->parentWidget()) {
        offset += c->pos();
        const QWidget* parent = c->parentWidget();
        if (!parent) break;
        // Inside a scroll area the user scrolls to what is cut.
        if (qobject_cast<const QScrollArea*>(parent->parentWidget())) break;
        r = r.intersected(QRect(-offset, parent->size()));
    }
    return r.isEmpty() ? 0 : r.width();
}

QString nameOf(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

QString shown(const QString& text)
{
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('"');
}

// What a column holds by its caption: the lists of names and amounts the
// program has, whatever their windows call them.
Widest readsAs(const QString& caption)
{
    const QString c = caption.trimmed().toUpper();
    for (const char* word : {"NOME", "ALUNO", "FORNECEDOR", "CLIENTE"})
        if (c == QLatin1String(word) || c.startsWith(QLatin1String(word) + QLatin1Char(' '))) return Widest::Name;
    for (const char* word : {"VALOR", "TOTAL", "SALDO", "CRÉDITO", "CRÉDITOS", "DÉBITO", "DÉBITOS", "PREÇO", "A5"})
        if (c == QString::fromUtf8(word) || c.startsWith(QString::fromUtf8(word) + QLatin1Char(' '))) return Widest::Amount;
    return Widest::Any;
}

class Sweep {
public:
    explicit Sweep(QString window) : window_(std::move(window)) {}

    void check(QWidget* root)
    {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root) || excepted(window_, w->objectName())) continue;
            if (auto* view = qobject_cast<QAbstractItemView*>(w))
                checkColumns(view);
            else if (auto* label = qobject_cast<QLabel*>(w))
                checkLabel(label);
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                checkText(button, button->text());
            else if (auto* box = qobject_cast<QLineEdit*>(w))
                checkBox(box);
            else if (auto* list = qobject_cast<QComboBox*>(w))
                checkBox(list);
            checkFrame(w);
        }
    }

    QStringList faults;

private:
    void fault(const QWidget* w, const QString& what)
    {
        const QString line = window_ + QStringLiteral(" › ") + nameOf(w) + QStringLiteral(": ") + what;
        if (!seen_.contains(line)) faults << line;
        seen_.insert(line);
    }

    void checkText(QWidget* w, const QString& text, const QString& kind = QStringLiteral("text"))
    {
        if (text.trimmed().isEmpty()) return;
        const int needed = widthToShow(w, text);
        const int has = shownWidth(w);
        if (needed > has)
            fault(w, QStringLiteral("%1 %2 needs %3 px, shows %4").arg(kind, shown(text)).arg(needed).arg(has));
    }

    // What the kit knows the box shows at most: an amount, a name, a code, a mask.
    void checkWidest(QWidget* w)
    {
        const Widest what = shows(w);
        const QString kind = what == Widest::Amount ? QStringLiteral("amount")
                             : what == Widest::Name ? QStringLiteral("name")
                             : what == Widest::Barcode ? QStringLiteral("code")
                                                       : QStringLiteral("value");
        checkText(w, widestShown(w), kind);
    }

    void checkLabel(QLabel* label)
    {
        checkWidest(label);
        if (!label->pixmap().isNull() || label->text().trimmed().isEmpty()) return;
        if (!label->wordWrap()) {
            checkText(label, label->text(), QStringLiteral("caption"));
        } else if (label->heightForWidth(label->width()) > label->height()) {
            fault(label, QStringLiteral("caption %1 needs %2 px of height, has %3")
                             .arg(shown(label->text()))
                             .arg(label->heightForWidth(label->width()))
                             .arg(label->height()));
        }
    }

    // A control placed over a frame drawn beneath it (a sibling group box)
    // stays inside it: widened to its text, it must not run over the edge.
    void checkFrame(QWidget* w)
    {
        const QWidget* parent = w->parentWidget();
        if (!parent || qobject_cast<QGroupBox*>(w) || (parent->layout() && parent->layout()->indexOf(w) >= 0)) return;
        for (const QObject* o : parent->children()) {
            auto* frame = qobject_cast<const QGroupBox*>(o);
            if (!frame || !frame->isVisibleTo(parent) || frame->title().size()) continue;
            const QRect g = w->geometry();
            if (g.intersects(frame->geometry()) && !frame->geometry().contains(g)
                && frame->geometry().intersected(g).height() == g.height())
                fault(w, QStringLiteral("runs past the edge of the frame beneath it"));
        }
    }

    void checkBox(QWidget* box)
    {
        // The line edit inside a list box or a spin box is the box's.
        if (qobject_cast<QComboBox*>(box->parentWidget()) || qobject_cast<QAbstractSpinBox*>(box->parentWidget())) return;
        checkWidest(box);
        // The entries of an editable list are the gym's own (payment forms,
        // cost centres), as long as a typed text; a fixed choice is the program's.
        if (auto* list = qobject_cast<QComboBox*>(box); list && !list->isEditable())
            for (int i = 0; i < list->count(); ++i) checkText(list, list->itemText(i), QStringLiteral("entry"));
    }

    void checkColumns(QAbstractItemView* view)
    {
        auto* table = qobject_cast<QTableView*>(view);
        QHeaderView* header = table ? table->horizontalHeader() : view->findChild<QHeaderView*>();
        if (!header || !view->model() || header->orientation() != Qt::Horizontal) return;
        QAbstractItemModel* model = view->model();
        const QString list = nameOf(view);
        const int rows = model->rowCount();
        const bool filled = rows > 0 && (view->verticalScrollBar()->isVisibleTo(view)
                                         || view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
        if (!filled && !leftUnfilled(window_, list))
            fault(view, rows == 0 ? QStringLiteral("holds no rows: the sweep filled nothing into it")
                                  : QStringLiteral("holds %1 rows, too few to show its scroll bar").arg(rows));
        const bool headerShown = header->isVisibleTo(view);
        const int viewport = view->viewport()->width();
        const ReadSideways* sideways = readSideways(window_, list);
        int keysSeen = 0;
        for (int v = 0; v < header->count(); ++v) {
            const int c = header->logicalIndex(v);
            if (header->isSectionHidden(c)) continue;
            ++keysSeen;
            const QString caption = model->headerData(c, Qt::Horizontal).toString().trimmed();
            const int size = header->sectionSize(c);
            const QString column = QStringLiteral("column %1").arg(caption.isEmpty() ? QString::number(c) : shown(caption));
            int needed = 0;
            if (headerShown && !caption.isEmpty()) {
                needed = captionWidthToShow(header, c);
                if (needed > size) fault(view, QStringLiteral("%1 needs %2 px, has %3").arg(column).arg(needed).arg(size));
            }
            if (const Widest holds = readsAs(caption); holds != Widest::Any && columnShows(view, c) == Widest::Any)
                fault(view, QStringLiteral("%1 holds %2 but is not marked so")
                                .arg(column, holds == Widest::Name ? QStringLiteral("names") : QStringLiteral("amounts")));
            const QString widest = widestText(columnShows(view, c));
            if (!widest.isEmpty() && columnWidthToShow(view, widest) > size)
                fault(view, QStringLiteral("%1 shows %2 in %3 px, needs %4")
                                .arg(column, shown(widest))
                                .arg(size)
                                .arg(columnWidthToShow(view, widest)));
            // Every cell the rows hold, as the list shows it.
            bool cut = false;  // the first cell cut tells of the column
            for (int r = 0; r < qMin(rows, 60); ++r) {
                const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty()) continue;
                const int cell = columnWidthToShow(view, text);
                needed = qMax(needed, qMin(cell, size));
                if (cell > size && !cut)
                    fault(view, QStringLiteral("%1 cuts %2: needs %3 px, has %4").arg(column, shown(text)).arg(cell).arg(size));
                cut = cut || cell > size;
            }
            // What the column shows ends inside the list, its scroll bar
            // shown (a last column may stretch on past the list); a list read
            // sideways shows its key columns so, and each other column whole
            // once scrolled to.
            const int end = header->sectionPosition(c) + qMin(size, needed);
            if (end <= viewport || size <= 0) continue;
            if (!sideways || keysSeen <= sideways->keyColumns)
                fault(view, QStringLiteral("%1 ends at %2 px, past the list's %3 px%4")
                                .arg(column)
                                .arg(end)
                                .arg(viewport)
                                .arg(sideways ? QStringLiteral(", though a key column") : QString()));
            else if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                fault(view, QStringLiteral("%1 ends past the list, which does not scroll sideways").arg(column));
            else if (qMin(size, needed) > viewport && view->horizontalScrollMode() != QAbstractItemView::ScrollPerPixel)
                fault(view, QStringLiteral("%1 is wider than the list: no scrolling shows it whole").arg(column));
        }
    }

    QString window_;
    QSet<QString> seen_;
};

// Every page of every tab set, one after the other; the first page again at the end.
void throughEveryPage(QWidget* window, const std::function<void()>& check)
{
    check();
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || i == first) continue;
            tabs->setCurrentIndex(i);
            test::settle();
            check();
        }
        tabs->setCurrentIndex(first);
    }
}

// A box widened for its widest amount on a tab not yet shown stays where it
// was placed: the tab had no width yet, and the box was once pushed over the
// box beside it ("Demonstrativo", its expenses tab).
TEST(WindowFit, aBoxOnATabNotYetShownKeepsItsPlace)
{
    QWidget window;
    window.resize(640, 480);
    // A tab's page the tab widget has not laid out yet: a child never given a size.
    auto* page = new QWidget(&window);
    auto* description = new QLineEdit(page);
    description->setGeometry(8, 24, 320, 21);
    auto* value = new QLineEdit(page);
    value->setGeometry(336, 24, 60, 21);
    setShows(value, Widest::Amount);
    fitTexts(&window);
    EXPECT_EQ(value->x(), 336);
    EXPECT_GT(value->width(), 60);
    EXPECT_FALSE(value->geometry().intersects(description->geometry()));
}

TEST(WindowFit, everyWindowShowsItsTextsWholeAtItsOpeningSize)
{
    test::TestServices ts;
    test::QuietPrompt quiet;
    ts.services.prompt = &quiet;
    test::layLongestRows(ts.folder, ts.clock.today());
    QStringList faults;
    const auto windows = test::forEveryWindow(ts, [&](const QString& name, QWidget* w, WindowService&) {
        test::fillLists(name, w);
        // A folder given in KV_WINDOW_SHOTS gets each window's picture, its lists filled, to look at.
        if (const QString shots = qEnvironmentVariable("KV_WINDOW_SHOTS"); !shots.isEmpty())
            w->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        Sweep sweep(name);
        throughEveryPage(w, [&] { sweep.check(w); });
        faults << sweep.faults;
    });
    EXPECT_TRUE(test::openedEveryWindow(windows));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " texts cut:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kv
