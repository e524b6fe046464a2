#include "widgets/BoxRules.h"

#include "base/OneLine.h"
#include "widgets/EntryFields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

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

struct BoxRule {
    void (*adopt)(QLineEdit* box);
    // true: the event was handled and goes no further.
    bool (*event)(QObject* target, QLineEdit* box, QEvent* e);
};

const BoxRule kRulesOfEveryBox[] = {
    {adoptOneLine, oneLineEvent},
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
        case QEvent::KeyPress: break;
        default: return false;
        }
        if (!watched->isWidgetType()) return false;
        QLineEdit* box = editorOf(watched);
        if (!box) return false;
        if (!box->property(kAdopted).toBool()) {
            box->setProperty(kAdopted, true);
            for (const BoxRule& rule : kRulesOfEveryBox) rule.adopt(box);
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

void installEditableBoxRules(QCoreApplication& app)
{
    static const char* kInstalled = "kvEditableBoxRules";
    if (app.property(kInstalled).toBool()) return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new EditableBoxRules(&app));
}

}  // namespace kv
