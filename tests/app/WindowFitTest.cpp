// Every window the program knows, at the size it opens: every caption,
// button text, column header and box shows its whole text; amount boxes and
// columns show the largest amount, name boxes and columns a 45-character
// name.

#include "common/ReceivablesLedger.h"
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
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <functional>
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

// Wide reports a person scrolls sideways through, the first columns being
// what is looked for: their columns may run past the list's edge, but each
// is reached whole by scrolling.
const Exception kListsReadSideways[] = {
    {"ALUNO", "Grid1", "an enrolment, then its twelve months"},
    {"PAGBUS", "DBGrid1", "thirteen columns of a bill, the supplier and the amounts first"},
    {"CONTAS", "Grid2", "nine columns of a fee, the member, the month and the amount first"},
    {"TODO", "DBGrid1", "every column of a ledger entry as stored, the codes, the days, the amount and the name first"},
    {"SERVER", "Grid1", "half a window beside the message: the address and the name first, then the day sent and its mark"},
};

bool readSideways(const QString& window, const QString& list)
{
    for (const Exception& e : kListsReadSideways)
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
        const bool headerShown = header->isVisibleTo(view);
        const int viewport = view->viewport()->width();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString caption = view->model()->headerData(c, Qt::Horizontal).toString().trimmed();
            const int size = header->sectionSize(c);
            const QString column = QStringLiteral("column %1").arg(caption.isEmpty() ? QString::number(c) : shown(caption));
            if (headerShown && !caption.isEmpty() && header->sectionSizeHint(c) > size)
                fault(view, QStringLiteral("%1 needs %2 px, has %3").arg(column).arg(header->sectionSizeHint(c)).arg(size));
            if (const Widest holds = readsAs(caption); holds != Widest::Any && columnShows(view, c) == Widest::Any)
                fault(view, QStringLiteral("%1 holds %2 but is not marked so")
                                .arg(column, holds == Widest::Name ? QStringLiteral("names") : QStringLiteral("amounts")));
            const QString widest = widestText(columnShows(view, c));
            if (!widest.isEmpty() && columnWidthToShow(view, widest) > size)
                fault(view, QStringLiteral("%1 shows %2 in %3 px, needs %4")
                                .arg(column, shown(widest))
                                .arg(size)
                                .arg(columnWidthToShow(view, widest)));
            // The caption shows without scrolling sideways (a last column may
            // stretch on past the list), unless the list is read sideways.
            const int captionWidth = header->fontMetrics().horizontalAdvance(caption)
                                     + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const int end = header->sectionPosition(c) + qMin(size, captionWidth);
            if (end <= viewport || size <= 0) continue;
            if (!readSideways(window_, nameOf(view)))
                fault(view, QStringLiteral("%1 ends at %2 px, past the list's %3 px").arg(column).arg(end).arg(viewport));
            else if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                fault(view, QStringLiteral("%1 ends past the list, which does not scroll sideways").arg(column));
            else if (qMin(size, captionWidth) > viewport)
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

TEST(WindowFit, everyWindowShowsItsTextsWholeAtItsOpeningSize)
{
    test::TestServices ts;
    test::QuietPrompt quiet;
    ts.services.prompt = &quiet;
    // Overdue fees of the longest name and amount, for the lists that show them as they open.
    const QString longest = QStringLiteral("MARIA DA CONCEIÇÃO APARECIDA DOS SANTOS SILVA");
    const QDate due = ts.clock.today().addDays(-10);
    ASSERT_EQ(ReceivablesLedger(ts.services.data)
                  .addFees({{due, due.toString(QStringLiteral("ddMMyyyy")), QStringLiteral("NOVEMBRO"),
                             Money::fromCents(9999999999), QStringLiteral("MUSCULAÇÃO"), longest},
                            {due, due.toString(QStringLiteral("ddMMyyyy")), QStringLiteral("NOVEMBRO"), Money::fromCents(12000),
                             QStringLiteral("NATAÇÃO"), QStringLiteral("ANA D'ÁVILA")}})
                  .size(),
              2);
    QStringList faults;
    const auto windows = test::forEveryWindow(ts, [&](const QString& name, QWidget* w, WindowService&) {
        // A folder given in KV_WINDOW_SHOTS gets each window's picture as it opens, to look at.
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
