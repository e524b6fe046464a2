/*
 * Keeps the box's value apart from the text it shows: bare digits under a mask, the plain text
 * without one. Edits under a mask change the digits first, then the whole display is rebuilt from
 * them and the cursor put back by digit place. Text that reaches the line edit by another way is
 * read back into the value, and a flag raised during the box's own writes keeps the two directions
 * from feeding each other.
 */
#include "widgets/MaskEdBox.h"

#include "base/Dates.h"

#include "common/TextRules.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

namespace kv {

namespace {

QString digitsOf(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

}  // namespace

MaskEdBox::MaskEdBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &MaskEdBox::textChangedOutside);
}

MaskEdBox::MaskEdBox(const QString& editMask, QWidget* parent) : MaskEdBox(parent)
{
    setEditMask(editMask);
}

int MaskEdBox::places() const
{
    return int(mask_.count(QLatin1Char('#')));
}

void MaskEdBox::setEditMask(const QString& mask)
{
    // Taken before the text is replaced, since setting a line edit's text drops its selection.
    const bool allSelected = hasSelectedText() && selectedText().size() == text().size();
    if (mask.isEmpty()) {
        if (masked()) plain_ = value();
        mask_.clear();
        showPlain();
    } else {
        // Only when coming from no mask. Between two masks the digits stay as they are, including
        // those beyond the old mask's places, which value() would have cut off.
        if (!masked()) digits_ = digitsOf(plain_);
        mask_ = mask;
        render();
    }
    if (allSelected) selectAll();
}

void MaskEdBox::setPromptChar(QChar c)
{
    prompt_ = c;
    if (masked()) render();
}

void MaskEdBox::setDisplayFormat(const QString& pattern)
{
    format_ = pattern;
    if (!masked()) showPlain();
}

QString MaskEdBox::value() const
{
    return masked() ? digits_.left(places()) : plain_;
}

void MaskEdBox::setValue(const QString& value)
{
    if (masked()) {
        digits_ = digitsOf(value);
        render();
    } else {
        plain_ = value;
        showPlain();
    }
}

QDate MaskEdBox::dateOrToday(const QDate& today) const
{
    return dates::parse(value()).value_or(today);
}

QDate MaskEdBox::setTodayIfNoDate(const QDate& today)
{
    const QDate shown = dateOrToday(today);
    // Set only when it was no date: an untouched box sends no change.
    if (!dates::parse(value())) setValue(dates::show(shown));
    return shown;
}

void MaskEdBox::setShown(const QString& text)
{
    // Setting the text emits textChanged at once; without the flag textChangedOutside would take
    // the display, separators or number format included, for a new value.
    updating_ = true;
    QLineEdit::setText(text);
    updating_ = false;
}

void MaskEdBox::showPlain()
{
    const bool formatted = !format_.isEmpty() && !hasFocus();
    setShown(formatted ? formatNumber(plain_, format_) : plain_);
}

// With "1203" under "##/##/####" the text becomes "12/03/" and four prompt characters. A negative
// cursorPlace puts the cursor after the last digit, here place 4 at position 6; a given place is
// held to the filled ones, so the cursor never lands beyond the first empty place.
void MaskEdBox::render(int cursorPlace)
{
    QString shown;
    shown.reserve(mask_.size());
    int i = 0;
    for (QChar m : mask_) {
        if (m == QLatin1Char('#')) {
            shown += i < digits_.size() ? digits_[i] : prompt_;
            ++i;
        } else {
            shown += m;
        }
    }
    setShown(shown);
    const int filled = qMin(int(digits_.size()), places());
    setCursorPosition(positionOf(cursorPlace < 0 ? filled : qMin(cursorPlace, filled)));
}

void MaskEdBox::textChangedOutside(const QString& text)
{
    // A change that did not come through the box's own editing (a plain
    // QLineEdit call, undo, the context menu): read it back as a value.
    if (updating_) return;
    if (masked()) {
        // Taken before render moves the cursor, so it stays by the same digit place.
        const int place = placeAt(cursorPosition());
        digits_ = digitsOf(text);
        render(place);
    } else {
        plain_ = text;
        if (!format_.isEmpty() && !hasFocus()) showPlain();
    }
}

// Under "##/##/####" position 4 has "##/#" before it, so it is place 3.
int MaskEdBox::placeAt(int position) const
{
    return int(mask_.left(position).count(QLatin1Char('#')));
}

// A place past the last one gives the end of the mask, where the cursor rests once all places are
// filled.
int MaskEdBox::positionOf(int place) const
{
    int seen = 0;
    for (int i = 0; i < mask_.size(); ++i) {
        if (mask_[i] != QLatin1Char('#')) continue;
        if (seen == place) return i;
        ++seen;
    }
    return int(mask_.size());
}

void MaskEdBox::insertDigits(const QString& digits)
{
    digits_.truncate(places());
    int caret = 0;
    if (hasSelectedText()) {
        // The removal renders with the cursor where the selection began, which is where the new
        // digits go.
        removeSelectionOrAt(0, false);
        caret = placeAt(cursorPosition());
    } else {
        caret = qMin(placeAt(cursorPosition()), int(digits_.size()));
    }
    // While there is a free place a digit is inserted and pushes the later ones right; once full
    // it overwrites. Under "##/##", a 9 typed at place 1 turns "1203" into "1903". Digits left
    // over at the end are dropped.
    for (QChar d : digits) {
        if (digits_.size() < places()) {
            digits_.insert(caret++, d);
        } else if (caret < places()) {
            digits_[caret++] = d;
        } else {
            break;
        }
    }
    render(caret);
    // Typed by the person, though shown through the box's own setText.
    emit textEdited(text());
}

void MaskEdBox::removeSelectionOrAt(int place, bool backwards)
{
    // Digits hidden beyond the mask go first, or a deletion would pull them into view: "12032020"
    // under "##/##" would become "20/32" instead of "20/3" and an empty place.
    digits_.truncate(places());
    int caret = place;
    if (hasSelectedText()) {
        // Selection ends are display positions, turned into places so that separators count for
        // nothing. Selecting "2/0" in "12/03/2020" gives places 1 to 3 and removes two digits.
        const int from = qMin(placeAt(selectionStart()), int(digits_.size()));
        const int to = qMin(placeAt(selectionStart() + int(selectedText().size())), int(digits_.size()));
        digits_.remove(from, to - from);
        caret = from;
    } else if (backwards) {
        if (place > 0) digits_.remove(--caret, 1);
    } else if (place < digits_.size()) {
        digits_.remove(place, 1);
    }
    render(caret);
    emit textEdited(text());
}

void MaskEdBox::keyPressEvent(QKeyEvent* event)
{
    if (!masked() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int place = qMin(placeAt(cursorPosition()), int(qMin(digits_.size(), qsizetype(places()))));
    if (event->matches(QKeySequence::Paste)) {
        insertDigits(digitsOf(QApplication::clipboard()->text()));
    } else if (event->matches(QKeySequence::Cut)) {
        copy();
        // Without a selection removeSelectionOrAt would delete the digit at the cursor, as the
        // Delete key does.
        if (hasSelectedText()) removeSelectionOrAt(place, false);
    } else if (event->key() == Qt::Key_Backspace) {
        removeSelectionOrAt(place, true);
    } else if (event->key() == Qt::Key_Delete) {
        removeSelectionOrAt(place, false);
    } else if (const QString t = event->text();
               !t.isEmpty() && t[0] >= QLatin1Char(' ') && !(event->modifiers() & Qt::ControlModifier)) {
        // Printable: a digit goes into the places, anything else is refused.
        if (t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9')) insertDigits(t.left(1));
    } else {
        // Arrows, Tab and the remaining shortcuts keep the line edit's behaviour; if one changes
        // the text, textChangedOutside reads it back.
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MaskEdBox::focusInEvent(QFocusEvent* event)
{
    // The typed value replaces the formatted one; a selection of the whole
    // text made on entry stays a selection of the whole text.
    if (!masked() && !format_.isEmpty()) {
        const bool allSelected = hasSelectedText() && selectedText().size() == text().size();
        showPlain();
        if (allSelected) selectAll();
    }
    QLineEdit::focusInEvent(event);
}

void MaskEdBox::focusOutEvent(QFocusEvent* event)
{
    // showPlain chooses by hasFocus(), already false here, so the number comes back formatted. A
    // popup, such as the context menu, leaves the typed text in place.
    QLineEdit::focusOutEvent(event);
    if (!masked() && !format_.isEmpty() && event->reason() != Qt::PopupFocusReason) showPlain();
}

}  // namespace kv
