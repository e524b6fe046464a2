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

void adoptOneLine(QLineEdit* box)
{
    if (keepsControlCharacters(box)) return;
    // Whatever way a person's text came in (a drop, the menu's paste, the
    // middle button, an input method), it ends on one line. Text a window
    // shows from its data stays as stored, so that a record brought from
    // another program with a tab in it is still found by its own text.
    QObject::connect(box, &QLineEdit::textEdited, box, [box] { keepOnOneLine(box); });
}

bool oneLineEvent(QObject* target, QLineEdit* box, QEvent* e)
{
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

bool selectOnEntryEvent(QObject* target, QLineEdit* box, QEvent* e)
{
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

struct BoxRule {
    void (*adopt)(QLineEdit* box);  // may be null
    // true: the event was handled and goes no further.
    bool (*event)(QObject* target, QLineEdit* box, QEvent* e);
};

const BoxRule kRulesOfEveryBox[] = {
    {adoptOneLine, oneLineEvent},
    {nullptr, selectOnEntryEvent},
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
        QLineEdit* box = editorOf(watched);
        if (!box) return false;
        if (!box->property(kAdopted).toBool()) {
            box->setProperty(kAdopted, true);
            for (const BoxRule& rule : kRulesOfEveryBox)
                if (rule.adopt) rule.adopt(box);
        }
        for (const BoxRule& rule : kRulesOfEveryBox)
            if (rule.event(watched, box, e)) return true;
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
