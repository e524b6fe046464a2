// Every editable box of every window the program knows, entered in each way
// its window offers (the window opening with the focus in it, its tab
// chosen, Tab from the box before, the program's own focus, a click from
// elsewhere), then clicked into and typed into as a person does: the box
// then holds exactly what was typed, whatever it held before.
#include "services/QtPrompt.h"
#include "support/EveryWindow.h"
#include "widgets/BoxRules.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickListBox.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHash>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

using namespace kv;
using kv::test::fieldOf;

struct Typing {
    QString keys;
    QString held;  // what the box shows while it still has the focus
};

// Two values of the box's kind, as the kit made the box: a date box takes a
// date, a masked box its digits, an amount or digits box (the kit's key
// filters, a validator of digits) a number, any other box a text. Typed in
// turn, so that each entry after the first replaces a value typed before.
Typing typingFor(QLineEdit* box, int turn)
{
    const bool second = turn % 2;
    auto fit = [box](const QString& s) { return box->maxLength() < s.size() ? s.left(box->maxLength()) : s; };
    auto same = [&fit](const char* s) { return Typing{fit(QString::fromLatin1(s)), fit(QString::fromLatin1(s))}; };
    if (auto* masked = qobject_cast<MaskEdBox*>(box); masked && !masked->editMask().isEmpty()) {
        if (masked->editMask() == QLatin1String("##/##/####"))
            return second ? Typing{QStringLiteral("02122027"), QStringLiteral("02/12/2027")}
                          : Typing{QStringLiteral("01112026"), QStringLiteral("01/11/2026")};
        const QString digits = QString::fromLatin1(second ? "98765432109876543210" : "12345678901234567890").left(masked->places());
        MaskEdBox shown(masked->editMask());
        shown.setPromptChar(masked->promptChar());
        shown.setValue(digits);
        return {digits, shown.text()};
    }
    if (hasKeyFilter(fieldOf(box))) return same(second ? "25" : "10");
    if (const QValidator* v = box->validator()) {
        int at = 0;
        QString letters = QStringLiteral("ABC");
        if (v->validate(letters, at) == QValidator::Invalid) return same(second ? "456" : "123");
    }
    return same(second ? "XYZ" : "ABC");
}

// A folder given in KV_WINDOW_SHOTS gets the window's picture as the sweep
// enters it, to look at the focus and the selection where a hand expects them.
void shoot(QWidget* window, const QString& name)
{
    if (const QString shots = qEnvironmentVariable("KV_WINDOW_SHOTS"); !shots.isEmpty())
        window->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The ways a box is entered before the click that types into it.
enum class Entry { Opening, TabChosen, TabKey, Program, Click };
constexpr int kEntries = 5;

QString wordsFor(Entry e)
{
    switch (e) {
    case Entry::Opening: return QStringLiteral("a janela abrindo com o foco nela");
    case Entry::TabChosen: return QStringLiteral("a aba escolhida");
    case Entry::TabKey: return QStringLiteral("Tab na caixa anterior");
    case Entry::Program: return QStringLiteral("o foco dado pelo programa");
    case Entry::Click: return QStringLiteral("um clique de fora");
    }
    return {};
}

// The control a Tab leaves to reach the field, as Qt walks the focus chain
// back: visible, enabled, taking the focus by Tab, no proxy's.
QWidget* tabbedFrom(QWidget* field)
{
    QWidget* window = field->window();
    for (QWidget* w = field->previousInFocusChain(); w && w != field; w = w->previousInFocusChain()) {
        if (w->window() != window || field->isAncestorOf(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled()) return w;
    }
    return nullptr;
}

// A note box where Tab is a character typed, not a move.
bool takesTab(const QWidget* w)
{
    if (auto* notes = qobject_cast<const QPlainTextEdit*>(w)) return !notes->tabChangesFocus();
    if (auto* notes = qobject_cast<const QTextEdit*>(w)) return !notes->tabChangesFocus();
    return false;
}

// A control a person types into (where a walk by Tab stops).
bool typableControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

struct Counts {
    int perEntry[kEntries] = {};
    QHash<QString, QSet<int>> entriesOf;  // "window/box": the ways it was entered and typed into
};

class WindowSweep {
public:
    WindowSweep(QString name, QWidget* window, WindowService& service, Counts& counts, QStringList& failures)
        : name_(std::move(name)), window_(window), service_(service), counts_(counts), failures_(failures)
    {
    }

    bool open() const { return service_.find(name_) == window_; }

    // The box that holds the focus now, if it is one the sweep types into.
    QLineEdit* focusedBox() const
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window_) return nullptr;
        for (QLineEdit* box : window_->findChildren<QLineEdit*>())
            if ((box == focus || fieldOf(box) == focus) && typable(box)) return box;
        return nullptr;
    }

    static bool typable(QLineEdit* box)
    {
        QWidget* field = fieldOf(box);
        return !box->isReadOnly() && box->isEnabled() && box->isVisible() && (field->focusPolicy() & Qt::ClickFocus)
            && selectsOnEntry(field);
    }

    // The click into the box that has just been entered, and a value typed.
    // shot: the name of the window's pictures before and after the click.
    void clickAndType(const QPointer<QLineEdit>& box, Entry entry, const QString& shot = {})
    {
        QWidget* field = fieldOf(box);
        const QString who = kv::test::whoIs(name_, field) + QStringLiteral(" (") + wordsFor(entry) + QStringLiteral(")");
        const Typing typing = typingFor(box, turns_[box]++);
        if (!shot.isEmpty()) shoot(window_, shot);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        kv::test::settle();
        if (!box || !open()) return;
        if (!shot.isEmpty()) shoot(window_, shot + QStringLiteral("-clique"));
        QWidget* focus = QApplication::focusWidget();
        if (focus != field && focus != box) {
            failures_ << who + QStringLiteral(": o clique não lhe deu o foco");
            return;
        }
        QTest::keyClicks(focus, typing.keys);
        if (!box) return;
        ++counts_.perEntry[int(entry)];
        counts_.entriesOf[kv::test::whoIs(name_, field)].insert(int(entry));
        swept_[int(entry)].insert(box);
        if (box->text() != typing.held)
            failures_ << who + QStringLiteral(": \"") + typing.keys + QStringLiteral("\" digitado deu \"") + box->text()
                    + QStringLiteral("\" (esperado \"") + typing.held + QStringLiteral("\")");
    }

    void enteredBy(Entry entry, const QString& shot)
    {
        if (QPointer<QLineEdit> box = focusedBox()) clickAndType(box, entry, shot);
    }

    void focusAway()
    {
        for (int i = 0; i < 4 && QApplication::focusWidget() != window_; ++i) {
            window_->setFocus(Qt::OtherFocusReason);
            kv::test::settle();
        }
    }

    // Every box shown, entered by a click from elsewhere, by the program's
    // focus and by Tab from the control before it.
    void sweepShown()
    {
        QList<QPointer<QLineEdit>> boxes;
        for (QLineEdit* box : window_->findChildren<QLineEdit*>()) {
            if (!box->isReadOnly()) known_.insert(box, box);
            boxes << box;
        }
        for (const QPointer<QLineEdit>& box : boxes) {
            if (!open()) return;
            if (!box || !typable(box)) continue;
            QWidget* field = fieldOf(box);

            if (!swept_[int(Entry::Click)].contains(box)) {
                focusAway();
                if (!box || !open()) continue;
                if (field->hasFocus()) continue;  // the window hands the focus on to it
                clickAndType(box, Entry::Click);
            }

            if (!box || !open() || !typable(box)) continue;
            if (!swept_[int(Entry::Program)].contains(box)) {
                focusAway();
                if (!box || !open()) continue;
                field->setFocus(Qt::OtherFocusReason);
                kv::test::settle();
                if (box && open() && field->hasFocus()) clickAndType(box, Entry::Program);
            }

            if (!box || !open() || !typable(box)) continue;
            if (!swept_[int(Entry::TabKey)].contains(box)) {
                // Tab from the control before it; Tab again past controls that
                // are no boxes (a tab bar, a button) on the way.
                QWidget* before = tabbedFrom(field);
                if (!before) continue;
                if (takesTab(before)) continue;
                focusAway();
                if (!box || !open()) continue;
                before->setFocus(Qt::OtherFocusReason);
                kv::test::settle();
                for (int tabs = 0; tabs < 3 && box && open(); ++tabs) {
                    QWidget* focus = QApplication::focusWidget();
                    if (!focus || focus == field || (tabs > 0 && typableControl(focus))) break;
                    QTest::keyClick(focus, Qt::Key_Tab);
                    kv::test::settle();
                }
                if (box && open() && focusedBox() == box) clickAndType(box, Entry::TabKey);
            }
        }
    }

    // Each tab of every tab bar shown, chosen by a click, and the tab bars
    // its page shows in turn.
    void sweepTabs()
    {
        for (QTabBar* found : window_->findChildren<QTabBar*>()) {
            const QPointer<QTabBar> bar = found;
            if (!open()) return;
            if (!bar || barsDone_.contains(bar) || !bar->isVisible()) continue;
            barsDone_.insert(bar);
            const int first = bar->currentIndex();
            for (int step = 1; bar && step <= bar->count(); ++step) {
                const int i = (first + step) % bar->count();
                if (!bar->isTabEnabled(i)) continue;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                kv::test::settle();
                if (!open() || !bar) return;
                enteredBy(Entry::TabChosen, name_ + QStringLiteral("-aba%1").arg(i + 1));
                sweepShown();
                sweepTabs();
            }
        }
    }

    // The boxes a person can click into, as the window ends, that the sweep
    // never clicked into after a click from elsewhere or the program's focus:
    // the sweep lost its way to them.
    QStringList unswept() const
    {
        QStringList out;
        for (const QPointer<QLineEdit>& box : known_) {
            if (!box || !typable(box) || !window_->rect().contains(box->mapTo(window_, box->rect().center()))) continue;
            if (!swept_[int(Entry::Click)].contains(box) && !swept_[int(Entry::Program)].contains(box))
                out << kv::test::whoIs(name_, fieldOf(box));
        }
        return out;
    }

private:
    QString name_;
    QWidget* window_;
    WindowService& service_;
    Counts& counts_;
    QStringList& failures_;
    QHash<QLineEdit*, int> turns_;
    QSet<QLineEdit*> swept_[kEntries];
    QSet<QTabBar*> barsDone_;
    QHash<QLineEdit*, QPointer<QLineEdit>> known_;
};

TEST(EveryBox, TypingAfterAClickTakesThePlaceOfTheText)
{
    kv::test::TestServices ts;
    kv::test::QuietPrompt quiet;
    ts.services.prompt = &quiet;

    Counts counts;
    QStringList failures;
    QStringList unswept;
    const auto windows = kv::test::forEveryWindow(ts, [&](const QString& name, QWidget* window, WindowService& service) {
        WindowSweep sweep(name, window, service, counts, failures);
        (void)QTest::qWaitForWindowActive(window, 1000);
        sweep.enteredBy(Entry::Opening, name);
        sweep.sweepShown();
        sweep.sweepTabs();
        unswept << sweep.unswept();
    });
    EXPECT_TRUE(kv::test::openedEveryWindow(windows));
    // Boxes where typing once went into the old text, each by the way it was
    // entered then (none: any way): the sweep must reach them.
    struct Named {
        const char* box;
        std::optional<Entry> entry;
    };
    const Named named[] = {
        {"PAGAR/C1", Entry::Opening},  {"VENDA/un", Entry::Opening},   {"ABRECX/A1", Entry::Opening},
        {"FECHACX/A1", Entry::Opening}, {"CATRACA/tp", Entry::Opening}, {"ALUNO/P1", Entry::TabChosen},
        {"RECIBO/D1", Entry::TabChosen}, {"BLOQUE/DIA", {}},           {"LEMBRA/A4", {}},
        {"BUSCAIXA/A2", {}},            {"AGENDA/A4", {}},              {"PRO/P1", {}},
        {"MODA/M1", {}},
    };
    for (const Named& n : named) {
        const QSet<int> ways = counts.entriesOf.value(QString::fromLatin1(n.box));
        EXPECT_TRUE(n.entry ? ways.contains(int(*n.entry)) : !ways.isEmpty())
            << n.box << (n.entry ? " por " + wordsFor(*n.entry).toStdString() : std::string()) << " não foi varrida";
    }
    EXPECT_TRUE(unswept.isEmpty()) << "caixas não varridas:\n" << unswept.join(QLatin1Char('\n')).toStdString();
    std::cout << windows.opened << " de " << windows.known << " janelas;";
    for (int e = 0; e < kEntries; ++e) std::cout << ' ' << wordsFor(Entry(e)).toStdString() << ": " << counts.perEntry[e] << ';';
    std::cout << '\n';
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " caixas:\n" << failures.join(QLatin1Char('\n')).toStdString();
}

// Questions are answered no, as in every sweep; a value asked for is asked
// on the screen, in the program's own input box.
class InputOnScreen final : public Prompt {
public:
    PromptAnswer ask(const QString& text, const QString& caption, PromptButtons buttons, PromptIcon icon) override
    {
        return quiet_.ask(text, caption, buttons, icon);
    }
    std::optional<QString> input(const QString& text, const QString& caption, const QString& proposed) override
    {
        return screen_.input(text, caption, proposed);
    }

private:
    kv::test::QuietPrompt quiet_;
    QtPrompt screen_;
};

// What the input box held when it came up, and after the click and the
// typing; it is then confirmed by a click on OK.
struct Answered {
    bool asked = false;
    QString proposed;
    QString held;
};

// Answers the next input box as a person does: a click into its box, the
// value typed, a click on OK.
void answerNextInput(const QString& typed, Answered& answered)
{
    auto* wait = new QTimer;
    wait->setInterval(10);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, typed, &answered] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        wait->stop();
        wait->deleteLater();
        QApplication::setActiveWindow(box);
        (void)QTest::qWaitForWindowActive(box, 1000);
        auto* line = box->findChild<QLineEdit*>();
        answered.asked = true;
        answered.proposed = line->text();
        shoot(box, QStringLiteral("entrada"));
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        shoot(box, QStringLiteral("entrada-clique"));
        QTest::keyClicks(line, typed);
        answered.held = line->text();
        QTest::mouseClick(box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    wait->start();
}

// Brings forward the tab pages the control lies on.
void bringForward(QWidget* control)
{
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
            tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    kv::test::settle();
}

// Every button that asks for an entry of a list, in every window, and the
// button that asks for an e-mail address: the input box proposes the list
// box's text ("DINHEIRO"), and a click into it and the typed entry take its
// place: the list gets the typed entry, never "DINHEIRO" run on with it.
TEST(EveryBox, AValueTypedIntoAnInputBoxAfterAClickTakesThePlaceOfTheProposedOne)
{
    kv::test::TestServices ts;
    InputOnScreen prompt;
    ts.services.prompt = &prompt;
    const QString typed = QStringLiteral("ZZNOVA");

    QStringList asked;
    QStringList failures;
    const auto windows = kv::test::forEveryWindow(ts, [&](const QString& name, QWidget* window, WindowService& service) {
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (listEntryBoxOf(b) || (name == QLatin1String("SERVER") && b->objectName() == QLatin1String("Command6"))) buttons << b;
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!button || service.find(name) != window) break;
            const QString who = name + QLatin1Char('/') + button->objectName();
            QComboBox* list = listEntryBoxOf(button);
            bringForward(button);
            if (!button->isVisible() || !button->isEnabled()) {
                failures << who + QStringLiteral(": o botão não está à mão");
                continue;
            }
            if (list && list->isEditable()) list->setEditText(QStringLiteral("DINHEIRO"));
            Answered answered;
            answerNextInput(typed, answered);
            QTest::mouseClick(button, Qt::LeftButton);
            kv::test::settle();
            if (!answered.asked) {
                failures << who + QStringLiteral(": nada foi perguntado");
                continue;
            }
            asked << who;
            if (answered.held != typed)
                failures << who + QStringLiteral(": \"%1\" proposto, \"%2\" digitado deu \"%3\"").arg(answered.proposed, typed, answered.held);
            if (list && list->findText(typed) < 0)
                failures << who + QStringLiteral(": a lista não tem \"%1\"").arg(typed);
            if (!list) {
                auto* addresses = window->findChild<FlexGrid*>(QStringLiteral("Grid1"));
                if (!addresses || addresses->textMatrix(addresses->rows() - 1, 0) != typed)
                    failures << who + QStringLiteral(": o endereço não entrou na lista");
            }
        }
    });
    EXPECT_TRUE(kv::test::openedEveryWindow(windows));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The sweep finds the buttons at all: the one beside "FORMA:" of the cash book among them.
    for (const char* button : {"CAIXA/Command6", "SERVER/Command6"})
        EXPECT_TRUE(asked.contains(QString::fromLatin1(button))) << button << " não foi varrido";
    std::cout << asked.size() << " caixas de entrada respondidas: " << asked.join(QLatin1Char(' ')).toStdString() << '\n';
}

}  // namespace
