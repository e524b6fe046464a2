// Every box of every window the program knows, entered by a click with the
// caret at its end, then Alt with each letter and digit: no box of the
// window changes. An Alt+key the window takes as an access key never
// reaches the box, as Qt runs shortcuts first; the sweep holds its command
// back (and counts it), so that a save, a new record or the window closing
// never stands between one key and the next, and any change of a box is a
// key typed.
#include "support/EveryWindow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <iostream>
#include <utility>

namespace {

using kv::test::fieldOf;

// While armed, the command of an access key is held back, and its key
// noted as the window's.
class AccessKeysHeldBack final : public QObject {
public:
    bool armed = false;
    int taken = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!armed || e->type() != QEvent::Shortcut) return false;
        ++taken;
        return true;
    }
};

bool isNoteBox(const QWidget* w)
{
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// The part of the box a person clicks into.
QWidget* clickedPart(QWidget* field)
{
    if (isNoteBox(field)) return static_cast<QAbstractScrollArea*>(field)->viewport();
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line;
    return field->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

// A list box without an editor: chosen, not typed into.
QComboBox* choiceBox(QWidget* field)
{
    auto* list = qobject_cast<QComboBox*>(field);
    return list && !list->isEditable() ? list : nullptr;
}

QString textOf(QWidget* field)
{
    if (QComboBox* list = choiceBox(field)) return list->currentText();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(field)) return notes->toPlainText();
    if (auto* notes = qobject_cast<QTextEdit*>(field)) return notes->toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(clickedPart(field))) return line->text();
    return {};
}

// Every box of the window: the line edits (by the control they belong to,
// a list box or a spin box), the note boxes and the list boxes without an
// editor, in the window's order.
QList<QPointer<QWidget>> boxesOf(QWidget* window)
{
    QList<QPointer<QWidget>> out;
    QSet<QWidget*> seen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* field = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(w))
            field = fieldOf(line);
        else if (isNoteBox(w) || choiceBox(w))
            field = w;
        if (field && !seen.contains(field)) {
            seen.insert(field);
            out << field;
        }
    }
    return out;
}

void clickTab(QTabBar* bar, int index)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    kv::test::settle();
}

// Brings the box into sight as a person does, by a click on each tab its
// page lies under, the outermost first; a page of a stack turned by a tab
// bar of its own (no tab widget) is looked for tab by tab.
void bringIntoSight(QWidget* window, const QPointer<QWidget>& field)
{
    QList<QPair<QPointer<QTabWidget>, QPointer<QWidget>>> pages;
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) pages.prepend({tabs, w});
    }
    for (const auto& [tabs, page] : pages)
        if (tabs && page && tabs->currentWidget() != page) clickTab(tabs->tabBar(), tabs->indexOf(page));
    if (!field || field->isVisible()) return;
    QList<QPointer<QTabBar>> bars;
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        if (!qobject_cast<QTabWidget*>(bar->parentWidget())) bars << bar;
    for (const QPointer<QTabBar>& bar : bars) {
        if (!bar || !bar->isVisible()) continue;
        for (int i = 0; bar && i < bar->count() && field && !field->isVisible(); ++i)
            if (i != bar->currentIndex() && bar->isTabEnabled(i)) clickTab(bar, i);
        if (!field || field->isVisible()) return;
    }
}

// A box a person cannot click into (hidden, disabled, or taking no focus).
bool outOfReach(const QWidget* field)
{
    return !field->isVisible() || !field->isEnabled() || !(field->focusPolicy() & Qt::ClickFocus);
}

// The boxes a person can never click into, by window, with the reason: the
// only boxes the sweep leaves out. Each stays out of reach, or the sweep
// says so.
struct BoxesLeftOut {
    const char* window;
    const char* boxes;  // by name, spaced
    const char* reason;
};
constexpr BoxesLeftOut kBoxesLeftOut[] = {
    {"ABRECX", "NN", "the code of the entry saved, kept hidden"},
    {"FECHACX", "NN", "the code of the entry saved, kept hidden"},
    {"CAIXA", "NN", "the code of the chosen entry, which a delete acts on, kept hidden"},
    {"AGENDA4", "CC", "the day being examined, shown only"},
    {"ALUNO", "M10", "the height, kept for the save and never shown"},
    {"ALUNO", "M29", "the picture's file name, shown only"},
    {"BLOQUE", "A2 A3", "the period looked at, kept hidden"},
    {"BLOQUE1", "Text1 A2 A3", "the picture's file and the period looked at, kept hidden"},
    {"CADSENHA", "A4 A10 A11 A19 A21", "spare passwords, kept out of sight for the save"},
    {"CADSENHA", "Text1", "the mark of an unlocked editor, out of sight"},
    {"EMPE", "N1 N2 N5", "the gym's name, phone and CNPJ, from the installation, shown only"},
    {"FICHA", "M1", "the member's code, shown only"},
    {"PAGAR", "CD C7 C11 C12 C13 C14 C20 C21 C22", "the bill's code and payment, kept hidden for the save"},
    {"PRODU", "A12", "a product's hidden value, kept for the save"},
    {"RECIBO", "S1 S2 N1 N2 N3 N4 N5", "a password, the teacher and the gym's record, kept hidden"},
    {"REPARA", "A2", "the next repair's day, shown only"},
    {"SENHA2", "NN", "the password field asked for, out of sight"},
    {"SENHAX", "NN", "the password field asked for, out of sight"},
    {"SERVER", "tt", "the kind of business the mail settings name, shown only"},
};

QSet<QString> boxesLeftOut()
{
    QSet<QString> out;
    for (const BoxesLeftOut& x : kBoxesLeftOut)
        for (const QString& box : QString::fromLatin1(x.boxes).split(QLatin1Char(' ')))
            out.insert(QLatin1String(x.window) + QLatin1Char('/') + box);
    return out;
}

// Access keys the sweep must meet, so that it is known to send its keys
// where the window takes them: a button's and a menu entry's.
constexpr std::pair<const char*, char> kAccessKeysMet[] = {{"ALUNO", 'C'}, {"FICHA", 'N'}};

// Alt with each of these goes to every box: the letters, and the digits
// that date, amount and number boxes take. Qt's key codes for them are
// their capitals' and digits' codes.
constexpr char kKeys[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

struct Sweep {
    QSet<QString> leftOut = boxesLeftOut();
    int boxes = 0;
    int swept = 0;
    QStringList failures;
    QStringList notSwept;
    QSet<QString> accessKeys;  // "window/key"
    QSet<QString> leftOutSeen;
};

void sweepWindow(const QString& name, QWidget* window, kv::WindowService& service, AccessKeysHeldBack& held, Sweep& sweep)
{
    (void)QTest::qWaitForWindowActive(window, 1000);
    const QList<QPointer<QWidget>> boxes = boxesOf(window);
    sweep.boxes += int(boxes.size());
    auto open = [&] { return service.find(name) == window; };
    for (const QPointer<QWidget>& field : boxes) {
        if (!field) continue;
        const QString who = kv::test::whoIs(name, field);
        if (!open()) {
            sweep.notSwept << who + QStringLiteral(": a janela se fechou");
            continue;
        }
        bringIntoSight(window, field);
        if (!field || !open()) continue;
        if (sweep.leftOut.contains(who)) {
            sweep.leftOutSeen.insert(who);
            if (!outOfReach(field)) sweep.notSwept << who + QStringLiteral(": está à mão, mas na tabela das deixadas de fora");
            continue;
        }
        if (outOfReach(field)) {
            sweep.notSwept << who + QStringLiteral(": fora de alcance (escondida, desabilitada ou sem foco)");
            continue;
        }
        // A window may send the focus elsewhere as the box before is left;
        // a person then clicks again.
        // A list box without an editor is reached by Tab: a click opens its list.
        QWidget* part = choiceBox(field) ? field.data() : clickedPart(field);
        QWidget* focus = nullptr;
        for (int click = 0; click < 2 && field && open() && focus != field && focus != part; ++click) {
            if (choiceBox(field))
                field->setFocus(Qt::TabFocusReason);
            else
                QTest::mouseClick(part, Qt::LeftButton, {}, part->rect().center());
            kv::test::settle();
            focus = QApplication::focusWidget();
        }
        if (!field || !open()) continue;
        if (focus != field && focus != part) {
            sweep.notSwept << who + QStringLiteral(": o clique não lhe deu o foco");
            continue;
        }
        QTest::keyClick(focus, Qt::Key_End);
        QHash<QWidget*, QString> before;
        for (const QPointer<QWidget>& other : boxes)
            if (other) before.insert(other, textOf(other));

        QString was = textOf(field);
        QString typedBy;  // the keys whose Alt changed the box
        bool stayed = true;
        for (const char key : kKeys) {
            if (!key || !stayed) break;
            held.armed = true;
            const int taken = held.taken;
            QTest::keyClick(focus, Qt::Key(key), Qt::AltModifier);
            held.armed = false;
            if (held.taken != taken) sweep.accessKeys.insert(name + QLatin1Char('/') + QLatin1Char(key));
            stayed = field && open() && QApplication::focusWidget() == focus;
            if (!field) break;
            if (const QString now = textOf(field); now != was) {
                typedBy += QLatin1Char(key);
                was = now;
            }
        }
        if (!stayed) {
            sweep.notSwept << who + QStringLiteral(": o foco saiu dela");
            continue;
        }
        ++sweep.swept;
        if (!typedBy.isEmpty())
            sweep.failures << QStringLiteral("%1: \"%2\" virou \"%3\" com Alt e %4").arg(who, before.value(field), textOf(field), typedBy);
        kv::test::settle();
        if (!open()) continue;
        for (const QPointer<QWidget>& other : boxes) {
            if (!other || other == field) continue;
            if (const QString now = textOf(other); now != before.value(other))
                sweep.failures << QStringLiteral("%1: \"%2\" virou \"%3\" com Alt e as teclas em %4")
                                      .arg(kv::test::whoIs(name, other), before.value(other), now, who);
        }
    }
}

TEST(EveryBox, AltWithALetterOrADigitChangesNoBox)
{
    kv::test::TestServices ts;
    kv::test::QuietPrompt quiet;
    ts.services.prompt = &quiet;
    AccessKeysHeldBack held;
    qApp->installEventFilter(&held);

    Sweep sweep;
    const auto windows = kv::test::forEveryWindow(ts, [&](const QString& name, QWidget* window, kv::WindowService& service) {
        sweepWindow(name, window, service, held, sweep);
    });
    qApp->removeEventFilter(&held);

    EXPECT_TRUE(kv::test::openedEveryWindow(windows));
    EXPECT_TRUE(sweep.notSwept.isEmpty()) << "caixas não varridas:\n" << sweep.notSwept.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sweep.swept + int(sweep.leftOut.size()), sweep.boxes);
    for (const QString& who : sweep.leftOut)
        EXPECT_TRUE(sweep.leftOutSeen.contains(who)) << who.toStdString() << " não existe mais: tire-a da tabela";
    for (const auto& [window, letter] : kAccessKeysMet)
        EXPECT_TRUE(sweep.accessKeys.contains(QLatin1String(window) + QLatin1Char('/') + QLatin1Char(letter)))
            << "Alt+" << letter << " não foi tecla de acesso em " << window;
    std::cout << windows.opened << " de " << windows.known << " janelas, " << sweep.boxes << " caixas, " << sweep.swept
              << " varridas, " << sweep.leftOut.size() << " deixadas de fora, " << held.taken << " teclas de acesso seguradas\n";
    EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.size() << " caixas:\n" << sweep.failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
