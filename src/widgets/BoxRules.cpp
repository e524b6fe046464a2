#include "widgets/BoxRules.h"

#include "base/OneLine.h"
#include "widgets/EntryFields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kv {

namespace {

// The line edit that holds the text of a box: the box itself, or the one
// inside a spin box or an editable list box.
QLineEdit* editorOf(QObject* o)
{
    if (auto* line = qobject_cast<QLineEdit*>(o)) return line;
    if (auto* box = qobject_cast<QComboBox*>(o)) return box->lineEdit();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(o))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// A box as the rules see it: the widget holding its text, and, for a
// single-line box, the line edit (none for a note box of several lines).
struct Box {
    QWidget* editor = nullptr;
    QLineEdit* line = nullptr;
};

Box boxOf(QObject* o)
{
    if (QLineEdit* line = editorOf(o)) return {line, line};
    if (qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o)) return {static_cast<QWidget*>(o), nullptr};
    // A list box without an editor: a key would choose the entry it begins.
    if (auto* list = qobject_cast<QComboBox*>(o); list && !list->isEditable()) return {list, nullptr};
    return {};
}

// The one-line rule.

void keepOnOneLine(QLineEdit* box)
{
    const QString text = box->text();
    const QString line = oneLine(text);
    if (line == text) return;
    const int caret = int(oneLine(text.left(box->cursorPosition())).size());
    box->setText(line);
    box->setCursorPosition(caret);
    // Still the person's text, as a look-up on leaving the box must know.
    emit box->textEdited(line);
}

void adoptOneLine(const Box& b)
{
    QLineEdit* box = b.line;
    if (keepsControlCharacters(box)) return;
    // Whatever way a person's text came in (a drop, the menu's paste, the
    // middle button, an input method), it ends on one line. Text a window
    // shows from its data stays as stored, so that a record brought from
    // another program with a tab in it is still found by its own text.
    QObject::connect(box, &QLineEdit::textEdited, box, [box] { keepOnOneLine(box); });
}

bool oneLineEvent(QObject* target, const Box& b, QEvent* e)
{
    QLineEdit* box = b.line;
    if (e->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) return false;
    if (box->isReadOnly() || keepsControlCharacters(box)) return false;
    const QString pasted = QApplication::clipboard()->text();
    const QString line = oneLine(pasted);
    if (line == pasted) return false;
    // An amount or digits box judges the paste whole by its own filter.
    for (QObject* o : {target, static_cast<QObject*>(box), box->parent()})
        if (auto* w = qobject_cast<QWidget*>(o); w && hasKeyFilter(w)) return false;
    // One edit, undone at once, as the person's paste.
    box->insert(line);
    return true;
}

// The select-on-entry rule.

// The control that takes the focus for the box: a list box or a spin box for
// the line edit inside it, else the box itself.
QWidget* fieldOf(QLineEdit* box)
{
    QWidget* parent = box->parentWidget();
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return parent;
    return box;
}

void selectWhole(QWidget* field, QLineEdit* box)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();  // leaves a prefix or suffix out
    else
        box->selectAll();
}

// The box's state between the events of one entry.
constexpr const char* kAway = "kvAwayFromBox";         // left for a pop-up or another window
constexpr const char* kJustEntered = "kvJustEntered";  // entered, and neither clicked nor typed into since
constexpr const char* kPressEntered = "kvPressEntered";  // the first press since: its release selects

bool selectOnEntryEvent(QObject* target, const Box& b, QEvent* e)
{
    QLineEdit* box = b.line;
    QWidget* field = fieldOf(box);
    switch (e->type()) {
    case QEvent::FocusIn: {
        if (target != field) return false;
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        const bool returning = reason == Qt::PopupFocusReason
            || (reason == Qt::ActiveWindowFocusReason && box->property(kAway).toBool());
        box->setProperty(kAway, false);
        if (returning || !selectsOnEntry(field)) return false;
        selectWhole(field, box);
        // However the box was entered (a click, Tab or Enter, a tab chosen,
        // the window opening, the program's own focus), the first click into
        // it puts the caret where it lands: its release selects again, so
        // what is typed next takes the place of the text. A later click, or
        // one after a key, places the caret.
        box->setProperty(kJustEntered, true);
        return false;
    }
    case QEvent::FocusOut: {
        if (target != field) return false;
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        const bool away = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
        box->setProperty(kAway, away);
        // Back from a pop-up or another window, the entry goes on as it was.
        if (!away) box->setProperty(kJustEntered, false);
        return false;
    }
    case QEvent::KeyPress:
        if (target == box || target == field) box->setProperty(kJustEntered, false);
        return false;
    case QEvent::MouseButtonPress: {
        if (target != box) return false;
        const auto* m = static_cast<QMouseEvent*>(e);
        box->setProperty(kPressEntered, box->property(kJustEntered).toBool() && m->button() == Qt::LeftButton
                                            && !(m->modifiers() & Qt::ShiftModifier));
        box->setProperty(kJustEntered, false);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (target != box || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        if (!box->property(kPressEntered).toBool()) return false;
        box->setProperty(kPressEntered, false);
        // The click that entered placed the caret; the entry selects the
        // whole text all the same, unless a selection was dragged.
        if (!box->hasSelectedText()) selectWhole(field, box);
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (target == box) box->setProperty(kPressEntered, false);
        return false;
    default: return false;
    }
}

// The no-Alt-typing rule.

bool noAltTypingEvent(QObject*, const Box&, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // Ctrl+Alt is AltGr on some keyboards, which types @ or €.
    if (!(key->modifiers() & Qt::AltModifier) || (key->modifiers() & Qt::ControlModifier)) return false;
    // Alt with a key that types nothing (Alt+Down opening a list) goes on.
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    // Taken rather than ignored: an ignored key goes on to the parents, and
    // a grid holding the box would search or type with it.
    return true;
}

enum class Reach { SingleLine, EveryBox };

struct BoxRule {
    Reach reach;  // SingleLine: box.line is never null
    void (*adopt)(const Box& box);  // may be null
    // true: the event was handled and goes no further.
    bool (*event)(QObject* target, const Box& box, QEvent* e);
};

const BoxRule kRulesOfEveryBox[] = {
    {Reach::SingleLine, adoptOneLine, oneLineEvent},
    {Reach::SingleLine, nullptr, selectOnEntryEvent},
    {Reach::EveryBox, nullptr, noAltTypingEvent},
};

class EditableBoxRules final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress: break;
        default: return false;
        }
        if (!watched->isWidgetType()) return false;
        const Box box = boxOf(watched);
        if (!box.editor) return false;
        auto reaches = [&box](const BoxRule& rule) { return rule.reach == Reach::EveryBox || box.line; };
        if (!box.editor->property(kAdopted).toBool()) {
            box.editor->setProperty(kAdopted, true);
            for (const BoxRule& rule : kRulesOfEveryBox)
                if (rule.adopt && reaches(rule)) rule.adopt(box);
        }
        for (const BoxRule& rule : kRulesOfEveryBox)
            if (reaches(rule) && rule.event(watched, box, e)) return true;
        return false;
    }

private:
    static constexpr const char* kAdopted = "kvBoxRules";
};

}  // namespace

bool keepsControlCharacters(const QLineEdit* box)
{
    const QWidget* window = box->window();
    for (const OneLineException& x : kBoxesKeepingControlCharacters)
        if (window && window->objectName() == QLatin1String(x.window) && box->objectName() == QLatin1String(x.box))
            return true;
    return false;
}

bool selectsOnEntry(const QWidget* field)
{
    const QWidget* window = field->window();
    for (const EntryException& x : kBoxesKeepingTheCaretOnEntry) {
        if (x.kind ? field->inherits(x.kind)
                   : window && window->objectName() == QLatin1String(x.window) && field->objectName() == QLatin1String(x.box))
            return false;
    }
    return true;
}

void selectEnteredText(QWidget* field)
{
    if (!selectsOnEntry(field)) return;
    if (QLineEdit* box = editorOf(field)) selectWhole(field, box);
}

void installEditableBoxRules(QCoreApplication& app)
{
    static const char* kInstalled = "kvEditableBoxRules";
    if (app.property(kInstalled).toBool()) return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new EditableBoxRules(&app));
}

}  // namespace kv
