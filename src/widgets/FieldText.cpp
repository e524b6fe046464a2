/*
 * Reads and writes the text of an entry field whatever its widget class, and turns back numbers
 * beyond the limits. textOf and setTextOf try the known classes one after the other and mirror
 * each other, so a text read from a field can be set into it again. refuseBeyondLimit uses both as
 * work done when the field is left.
 */
#include "widgets/FieldText.h"

#include "base/Money.h"
#include "common/TextRules.h"
#include "services/Prompt.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace kv {

namespace {

const QString kDateMask = QStringLiteral("##/##/####");

}  // namespace

void refuseBeyondLimit(QWidget* field, BoxNumber kind, Prompt& prompt, const QString& emptied)
{
    // The prompt is held by reference and must outlive the field; the emptied text is copied.
    onFocusLost(field, [field, kind, &prompt, emptied] {
        const QString typed = textOf(field);
        const bool quantity = kind == BoxNumber::Quantity;
        if (!(quantity ? Quantity::isTooLarge(typed) : Money::isTooLarge(typed))) return;
        // The text is replaced before the message is shown, so the number is already gone while
        // the person reads about it.
        setTextOf(field, emptied);
        prompt.message(quantity ? Quantity::tooLargeMessage() : Money::tooLargeMessage());
        field->setFocus();
        // What the box holds again is replaced by the next thing typed, once
        // the key that left the box is done with it.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            QTimer::singleShot(0, line, [line] {
                // By now the focus may have moved on again, and then the selection is left alone.
                // The line is also the timer's context, so a line deleted meanwhile cancels the
                // call.
                if (line->hasFocus()) line->selectAll();
            });
    });
}

QString textOf(const QWidget* field)
{
    if (auto* mask = qobject_cast<const MaskEdBox*>(field))
        return mask->editMask() == kDateMask ? formatTypedDate(mask->value()) : mask->value();
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* box = qobject_cast<const QComboBox*>(field)) return box->currentText();
    if (auto* notes = qobject_cast<const QPlainTextEdit*>(field)) return notes->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(field)) return rich->toPlainText();
    if (auto* check = qobject_cast<const QCheckBox*>(field)) return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // A widget of another class reads as empty, and setTextOf leaves it as it is.
    return {};
}

void setTextOf(QWidget* field, const QString& text)
{
    if (auto* mask = qobject_cast<MaskEdBox*>(field)) {
        // The mask supplies the slashes itself: "05/03/2024" goes in as "05032024", and textOf
        // gives the slashes back.
        mask->setValue(mask->editMask() == kDateMask ? QString(text).remove(QLatin1Char('/')) : text);
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(field)) {
        // A list without typing keeps its present choice when the text is not among its entries.
        if (box->isEditable())
            box->setEditText(text);
        else if (const int i = box->findText(text, Qt::MatchExactly); i >= 0)
            box->setCurrentIndex(i);
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(field)) {
        notes->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else if (auto* rich = qobject_cast<QTextEdit*>(field)) {
        rich->setPlainText(text);
    } else if (auto* check = qobject_cast<QCheckBox*>(field)) {
        check->setChecked(text == QLatin1String("1"));
    }
}

}  // namespace kv
