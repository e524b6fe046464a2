#include "widgets/EntryFields.h"
#include "widgets/BoxRules.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "widgets/FirstShow.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "widgets/TextFit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QPainter>
#include <QtMath>
#include <optional>

namespace kv {

namespace {

enum class KeyFilter { None, Decimal, Digits };

constexpr const char* kLooksUp = "kvLooksUpOnLeaving";

// The key code of a key press: what the field would type, 8 for Backspace,
// 13 for Enter, 10 for Ctrl+Enter, a control code for Ctrl with a letter;
// 0 for keys that type nothing (arrows, Delete, function keys, Tab).
int keyAscii(const QKeyEvent* e)
{
    const auto mods = e->modifiers();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return (mods & Qt::ControlModifier) ? 10 : kKeyEnter;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;
    default: break;
    }
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return e->key() - Qt::Key_A + 1;
        return 0;
    }
    const QString t = e->text();
    if (t.isEmpty() || t[0] < QLatin1Char(' ') || t[0].unicode() == 127) return 0;
    return t[0].unicode();
}

QLineEdit* editorOf(QWidget* w)
{
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

// The line edit that takes the mouse: the field itself, or the inner one of
// an editable list box or a spin box.
QLineEdit* mouseEditorOf(QWidget* w)
{
    if (qobject_cast<QAbstractSpinBox*>(w)) return w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return editorOf(w);
}

// Text that comes in whole (pasted, dropped) as the key filter would take
// it typed character by character into the editor, replacing its
// selection; nothing when the filter would refuse any of it, so that
// "R$ 10" or "1.234,56" is not quietly read as another amount.
std::optional<QString> filteredInsert(KeyFilter filter, const QLineEdit* editor, const QString& incoming)
{
    QString rest = editor->text();
    if (editor->hasSelectedText()) rest.remove(editor->selectionStart(), editor->selectedText().size());
    const QString text = incoming.trimmed();
    if (text.isEmpty()) return std::nullopt;
    QString out;
    for (QChar c : text) {
        int key = c.unicode();
        if (key < ' ') return std::nullopt;
        if (filter == KeyFilter::Decimal)
            decimalKeysOnly(rest + out, key);
        else
            digitKeysOnly(key);
        if (key == 0) return std::nullopt;
        out += QChar(char16_t(key));
    }
    return out;
}

void setBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable()) p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

// The next control in tab order of the same window that takes the focus.
void focusNext(QWidget* from)
{
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
            w->isVisibleTo(window)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Everything a field does on its key presses and focus changes, in one
// filter so that the steps keep their order: type-ahead, then Enter, then
// the key filter.
class EntryField final : public QObject {
public:
    static EntryField* of(QWidget* field)
    {
        static const QString name = QStringLiteral("kvEntryField");
        if (auto* existing = field->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
            return static_cast<EntryField*>(existing);
        return new EntryField(field);
    }

    bool enterAsTab = false;
    bool complete = false;
    // Where the type-ahead reads its entries, when not from the box's list.
    std::function<QStringList(const QString& typed)> entriesFor;
    bool colours = false;
    KeyFilter filter = KeyFilter::None;
    QList<std::function<void()>> gained;
    QList<std::function<void()>> lost;
    // Look-ups that may show another record: run on leaving only when the
    // person changed the text since the window set it, and not when a
    // button took the focus (its command acts on the record shown).
    QList<std::function<void()>> lookUps;
    // The type-ahead's choice of an entry ran the box's look-up already.
    bool looksUpOnChoice = false;
    // Whether the person changed the text since the window set it, and the
    // text her last change left: a change of the text to anything else
    // came from the window. (QLineEdit's own flag takes a clear() by the
    // window for an edit.)
    bool typed = false;
    QString lastTyped;
    // While the box is being left: a list box then chooses by itself the
    // entry its text already reads, which is no choice of the person's.
    bool leavingNow = false;

    void watchTyping()
    {
        QLineEdit* editor = editorOf(field_);
        if (!editor || typingWatched_) return;
        typingWatched_ = true;
        connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) { typedNow(text); });
        connect(editor, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text != lastTyped) typed = false;
        });
    }
    void shown() { typed = false; }
    void typedNow(const QString& text)
    {
        typed = true;
        lastTyped = text;
    }

    // A list box may become editable, or a spin box get its line edit, after
    // the field was prepared: looked up again whenever the field is entered.
    void watchEditor()
    {
        QLineEdit* editor = mouseEditorOf(field_);
        if (editor == mouseEditor_) return;
        if (mouseEditor_ && mouseEditor_ != field_) mouseEditor_->removeEventFilter(this);
        mouseEditor_ = editor;
        if (editor && editor != field_) editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool editor = mouseEditor_ && watched == mouseEditor_.data();
        if (editor && editorEvent(event)) return true;
        if (watched != field_) return false;
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn: focusIn(static_cast<QFocusEvent*>(event)); break;
        case QEvent::FocusOut: focusOut(static_cast<QFocusEvent*>(event)); break;
        default: break;
        }
        return false;
    }

private:
    explicit EntryField(QWidget* field) : QObject(field), field_(field)
    {
        setObjectName(QStringLiteral("kvEntryField"));
        field->installEventFilter(this);
        watchEditor();
    }

    // A masked box keeps only the digits of what comes in, by itself.
    QLineEdit* filteredEditor() const
    {
        QLineEdit* editor = editorOf(field_);
        if (filter == KeyFilter::None || !editor || editor->isReadOnly()) return nullptr;
        if (auto* masked = qobject_cast<MaskEdBox*>(editor); masked && !masked->editMask().isEmpty()) return nullptr;
        return editor;
    }

    // Inserts what came in as typed keys would have, or refuses all of it.
    void insertFiltered(const QString& incoming)
    {
        QLineEdit* editor = filteredEditor();
        if (!editor) return;
        if (const auto text = filteredInsert(filter, editor, incoming))
            editor->insert(*text);
        else
            QApplication::beep();
    }

    // Mouse, menu and drop events of the line edit that takes the mouse.
    bool editorEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(event);
            if (QLineEdit* editor = filteredEditor();
                editor && m->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
                // The paste of the selection clipboard, as the line edit does it.
                editor->deselect();
                insertFiltered(QApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu: {
            QLineEdit* editor = filteredEditor();
            if (!editor || editor->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            QMenu* menu = editor->createStandardContextMenu();
            for (QAction* a : menu->actions()) {
                // The line edit's own caption of the command, maybe with its shortcut.
                if (a->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste")) continue;
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, this, [this] { insertFiltered(QApplication::clipboard()->text()); });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            QLineEdit* editor = filteredEditor();
            auto* d = static_cast<QDropEvent*>(event);
            if (!editor || !d->mimeData()->hasText()) return false;
            // A drop lands where the mouse is: taken only when the keys would
            // have typed it unchanged.
            const QString text = d->mimeData()->text();
            if (filteredInsert(filter, editor, text) == text) return false;
            d->ignore();
            return true;
        }
        default: return false;
        }
    }

    bool keyPress(QKeyEvent* e)
    {
        if (e->matches(QKeySequence::Paste) && filteredEditor()) {
            insertFiltered(QApplication::clipboard()->text());
            return true;
        }
        int key = keyAscii(e);
        if (key == 0) return false;
        if (complete && completeFromList(key)) return true;
        if (enterAsTab && key == kKeyEnter) {
            // The move waits until this key press is over, as a typed Tab would.
            QPointer<QWidget> field = field_;
            QTimer::singleShot(0, field_, [field] {
                QWidget* focus = QApplication::focusWidget();
                if (field && focus && focus->window() == field->window()) focusNext(focus);
            });
            return true;
        }
        QLineEdit* editor = editorOf(field_);
        if (filter == KeyFilter::None || !editor) return false;
        // Ctrl with a letter is an editing command (select all, copy, cut,
        // undo), not a character; the paste was checked above.
        if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return false;
        const int typed = key;
        if (filter == KeyFilter::Decimal)
            decimalKeysOnly(editor->text(), key);
        else
            digitKeysOnly(key);
        if (key == 0) return true;
        if (key != typed) {
            editor->insert(QString(QChar(char16_t(key))));
            return true;
        }
        return false;
    }

    bool completeFromList(int key)
    {
        auto* box = qobject_cast<QComboBox*>(field_);
        QLineEdit* editor = box ? box->lineEdit() : nullptr;
        // A box locked against typing takes no completion either.
        if (!editor || editor->isReadOnly()) return false;
        const int caret = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
        QStringList entries;
        if (entriesFor) {
            if (key < 32 || key == 127) return false;
            entries = entriesFor(editor->text().left(caret) + QChar(char16_t(key)));
        } else {
            for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
        }
        const auto found = completeAsTyped(entries, editor->text(), caret, key);
        if (!found) return false;
        if (entriesFor) {
            // The box lists the entries near the one chosen.
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(entries);
        }
        // Choosing the entry is the user's choice of it: the box's own handler runs.
        box->setCurrentIndex(found->index);
        emit box->activated(found->index);
        emit box->textActivated(found->text);
        editor->setText(found->text);
        editor->setSelection(int(found->text.size()), found->caret - int(found->text.size()));
        // The entry is what the person typed, unless its choice looked it up already.
        if (looksUpOnChoice)
            shown();
        else
            typedNow(found->text);
        return true;
    }

    void focusIn(QFocusEvent* e)
    {
        // Coming back from a pop-up list or another window is no new entry;
        // the first focus of a window that opens is.
        const bool returning =
            away_ && (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason);
        away_ = false;
        watchEditor();
        if (!returning) leaveTheOthers();
        if (returning) {
            if (colours) setBase(field_, kFocusColor);
            return;
        }
        // The entry has selected the text already (widgets/BoxRules.h); work
        // that changed the text leaves it selected again.
        for (const auto& work : gained) work();
        if (!gained.isEmpty()) selectEnteredText(field_);
        if (colours) setBase(field_, kFocusColor);
    }

    void focusOut(QFocusEvent* e)
    {
        leavingNow = true;
        QTimer::singleShot(0, this, [this] { leavingNow = false; });
        // Only a control of the same window taking the focus counts as
        // leaving: not a list or menu popping up (the field itself may
        // still be the focus widget then), not another window.
        QWidget* now = QApplication::focusWidget();
        if (e->reason() == Qt::PopupFocusReason || !now || now == field_ || field_->isAncestorOf(now)
            || now->window() != field_->window()) {
            away_ = true;
            return;
        }
        leave(now, e->reason());
    }

    // `to`: the control that took the focus, for the reason given.
    void leave(QWidget* to, Qt::FocusReason reason)
    {
        away_ = false;
        // A button clicked (or pressed by its access key) runs its command
        // on the record shown, and a row clicked is the row the person saw:
        // neither may be swapped under the mouse. Tab onto either is a move.
        const bool command = (qobject_cast<QAbstractButton*>(to) || qobject_cast<QAbstractItemView*>(to))
            && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
        // Read before the leaving work, which may rewrite the text (a code
        // written to its width).
        const bool looksUp = !lookUps.isEmpty() && typedSinceShown(field_) && !command;
        if (colours) setBase(field_, kFieldColor);
        const auto work = lost;
        for (const auto& w : work) w();
        if (!looksUp) return;
        markShown(field_);
        const auto looks = lookUps;
        for (const auto& l : looks) l();
    }

    // Another field of the window takes the focus: one field at a time is
    // yellow, and a field left while its window was in the background (the
    // focus moved without telling it) has been left all the same.
    void leaveTheOthers()
    {
        for (QObject* o : field_->window()->findChildren<QObject*>(QStringLiteral("kvEntryField"))) {
            auto* other = static_cast<EntryField*>(o);
            if (other == this || other->field_->window() != field_->window()) continue;
            if (other->away_)
                other->leave(field_, Qt::OtherFocusReason);
            else if (other->colours && other->field_->palette().color(QPalette::Base) == kFocusColor)
                setBase(other->field_, kFieldColor);
        }
    }

    QWidget* field_;
    QPointer<QLineEdit> mouseEditor_;
    bool away_ = false;
    bool typingWatched_ = false;
};

QString textOfEditor(QWidget* box)
{
    const QLineEdit* editor = editorOf(box);
    return editor ? editor->text() : QString();
}

bool isInnerEditor(QWidget* w)
{
    QWidget* parent = w->parentWidget();
    return parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent));
}


}  // namespace

QPointF centredPosition(const QSizeF& screen, const QSizeF& window)
{
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

void centreOnScreen(QWidget* window)
{
    if (!window) return;
    window = window->window();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QPointF at = centredPosition(area.size(), window->frameGeometry().size());
    window->move(area.x() + qFloor(at.x()), area.y() + qFloor(at.y()));
    // Placed again once its layout has sized it.
    onFirstShow(window, QStringLiteral("kvCentreOnShow"), [window] { centreOnScreen(window); });
}

void paintInFocusColour(QWidget* button)
{
    QPalette yellow = button->palette();
    yellow.setColor(QPalette::Button, kFocusColor);
    button->setPalette(yellow);
}

void enterActsAsTab(QWidget* field, bool on)
{
    EntryField::of(field)->enterAsTab = on;
}

void completeAsTyped(QComboBox* box)
{
    // The box's own inline completion and insertion of typed texts would
    // fight the type-ahead.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    EntryField::of(box)->complete = true;
}

void completeAsTyped(QComboBox* box, std::function<QStringList(const QString& typed)> entriesFor)
{
    completeAsTyped(box);
    EntryField::of(box)->entriesFor = std::move(entriesFor);
}

void decimalKeysOnly(QWidget* field)
{
    EntryField* f = EntryField::of(field);
    f->filter = KeyFilter::Decimal;
    f->watchEditor();
    if (shows(field) == Widest::Any) setShows(field, Widest::Amount);
}

void digitKeysOnly(QWidget* field)
{
    EntryField* f = EntryField::of(field);
    f->filter = KeyFilter::Digits;
    f->watchEditor();
}

bool hasKeyFilter(const QWidget* field)
{
    const auto* f = field->findChild<QObject*>(QStringLiteral("kvEntryField"), Qt::FindDirectChildrenOnly);
    return f && static_cast<const EntryField*>(f)->filter != KeyFilter::None;
}

void focusColours(QWidget* field)
{
    EntryField* f = EntryField::of(field);
    f->colours = true;
    if (!field->hasFocus()) setBase(field, kFieldColor);
}

void onFocusGained(QWidget* field, std::function<void()> work)
{
    EntryField::of(field)->gained << std::move(work);
}

void onFocusLost(QWidget* field, std::function<void()> work)
{
    EntryField::of(field)->lost << std::move(work);
}

void lookUpOnLeaving(QWidget* box, std::function<void()> lookUp)
{
    EntryField* field = EntryField::of(box);
    if (!looksUpOnLeaving(box)) {
        box->setProperty(kLooksUp, true);
        field->watchTyping();
        // An entry chosen from the list is the person's change as much as a
        // typed one, though the list box sets the text itself.
        if (auto* list = qobject_cast<QComboBox*>(box))
            QObject::connect(list, &QComboBox::activated, box, [list, field] {
                if (!field->looksUpOnChoice && !field->leavingNow) field->typedNow(list->currentText());
            });
    }
    field->lookUps << std::move(lookUp);
}

bool looksUpOnLeaving(const QWidget* box)
{
    return box->property(kLooksUp).toBool();
}

void looksUpOnChoice(QWidget* box)
{
    EntryField::of(box)->looksUpOnChoice = true;
}

bool typedSinceShown(const QWidget* box)
{
    const auto* f = box->findChild<QObject*>(QStringLiteral("kvEntryField"), Qt::FindDirectChildrenOnly);
    return f && static_cast<const EntryField*>(f)->typed;
}

void markShown(QWidget* box)
{
    EntryField::of(box)->shown();
}

void markTyped(QWidget* box)
{
    EntryField::of(box)->typedNow(textOfEditor(box));
}

namespace {

// Enter on a focused button presses it, as on the desktop the users know;
// Qt's own buttons answer only the space bar outside dialogs.
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                static_cast<QAbstractButton*>(watched)->click();
                return true;
            }
        }
        return false;
    }
};

// Since Enter presses it, a button with the focus shows a mark, which the
// style draws for no picture button and for a push button only after Tab
// was pressed: a layer over the button, shown while it has the focus.
class FocusMark final : public QWidget {
public:
    explicit FocusMark(QWidget* button) : QWidget(button), button_(button)
    {
        setObjectName(QStringLiteral("kvFocusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::Show:
            setGeometry(button_->rect());
            setVisible(button_->hasFocus());
            if (isVisible()) raise();
            break;
        default: break;
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override { drawFocusMark(this); }

private:
    QWidget* button_;
};

}  // namespace

void drawFocusMark(QWidget* target)
{
    QPainter p(target);
    QPen pen(target->palette().color(QPalette::Active, QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(target->rect()).adjusted(2, 2, -2, -2));
    pen.setColor(QColor(0, 0, 0));
    pen.setWidth(1);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawRect(QRectF(target->rect()).adjusted(4.5, 4.5, -4.5, -4.5));
}

namespace {

}  // namespace

void prepareWindow(QWidget* window)
{
    centreOnScreen(window);
    fitTextsWhenShown(window);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || w->property("kvPlainField").toBool()) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->installEventFilter(new EnterPressesButton(button));
            if ((qobject_cast<QToolButton*>(button) || qobject_cast<QPushButton*>(button))
                && !button->findChild<QWidget*>(QStringLiteral("kvFocusMark"), Qt::FindDirectChildrenOnly))
                new FocusMark(button);
            continue;
        }
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            focusColours(w);
            continue;
        }
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            if (box->isEditable()) {
                box->setCompleter(nullptr);
                box->setInsertPolicy(QComboBox::NoInsert);
            }
        } else if (!qobject_cast<QAbstractSpinBox*>(w) && !(qobject_cast<QLineEdit*>(w) && !isInnerEditor(w))) {
            continue;
        }
        enterActsAsTab(w);
        focusColours(w);
    }
}

void stripeRows(FlexGrid* grid, const QColor& colour)
{
    if (!grid) return;
    const int fixed = grid->fixedRows();
    const int rows = grid->rows();
    grid->setUpdatesEnabled(false);
    grid->clearCellBackColors();
    grid->setStripeColor(colour);
    if (rows > fixed && grid->cols() > grid->fixedCols()) {
        grid->setRow(rows - 1);
        grid->setCol(grid->cols() - 1);
    }
    grid->setUpdatesEnabled(true);
}

}  // namespace kv
