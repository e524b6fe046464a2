#include "widgets/FieldText.h"

#include "base/Dates.h"
#include "base/Money.h"
#include "services/Prompt.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace kv {

void refuseBeyondLimit(QWidget* field, BoxNumber kind, Prompt& prompt, const QString& emptied)
{
    onFocusLost(field, [field, kind, &prompt, emptied] {
        const QString typed = textOf(field);
        const bool quantity = kind == BoxNumber::Quantity;
        if (!(quantity ? Quantity::isTooLarge(typed) : Money::isTooLarge(typed))) return;
        setTextOf(field, emptied);
        prompt.message(quantity ? Quantity::tooLargeMessage() : Money::tooLargeMessage());
        field->setFocus();
        // What the box holds again is replaced by the next thing typed, once
        // the key that left the box is done with it.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            QTimer::singleShot(0, line, [line] {
                if (line->hasFocus()) line->selectAll();
            });
    });
}

QString textOf(const QWidget* field)
{
    if (auto* mask = qobject_cast<const MaskEdBox*>(field)) {
        if (mask->places() == 8) {
            const auto day = dates::parse(mask->value());
            return day ? dates::show(*day) : QString();
        }
        return mask->value();
    }
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* box = qobject_cast<const QComboBox*>(field)) return box->currentText();
    if (auto* notes = qobject_cast<const QPlainTextEdit*>(field)) return notes->toPlainText();
    return {};
}

void setTextOf(QWidget* field, const QString& text)
{
    if (auto* mask = qobject_cast<MaskEdBox*>(field)) {
        mask->setValue(mask->places() == 8 ? QString(text).remove(QLatin1Char('/')) : text);
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(field)) {
        box->setEditText(text);
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(field)) {
        notes->setPlainText(text);
    }
}

}  // namespace kv
