/*
 * Turns typed text and key presses into the forms that dates, amounts and list entries are shown
 * in. The functions keep no state between calls: the key filters change the caller's key code in
 * place, the others return a new value. Numbers are read and written as digit strings, never as
 * floating point, so their length is not limited by a numeric type and rounding is exact in
 * decimal.
 */
#include "common/TextRules.h"

#include <algorithm>

namespace kv {

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True for an empty text, which formatNumber relies on when one side of the comma is missing.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

}  // namespace

QString formatTypedDate(const QString& typed)
{
    if (typed.size() == 10) return typed;
    if (typed.size() != 8 || !allDigits(typed)) return {};
    // "01022024" gives "01/02/2024"; only the form is checked, not the calendar.
    return typed.left(2) + QLatin1Char('/') + typed.mid(2, 2) + QLatin1Char('/') + typed.mid(4);
}

int decimalKeysOnly(const QString& currentText, int& keyAscii)
{
    if (keyAscii >= '0' && keyAscii <= '9') return keyAscii;
    if (keyAscii == '.' || keyAscii == ',') {
        // With "1,5" in the field, a further "." or "," gives 0.
        keyAscii = currentText.contains(QLatin1Char(',')) ? 0 : ',';
        return keyAscii;
    }
    if (keyAscii == kKeyBackspace) return keyAscii;
    keyAscii = 0;
    return keyAscii;
}

int digitKeysOnly(int& keyAscii)
{
    if (!((keyAscii >= '0' && keyAscii <= '9') || keyAscii == kKeyBackspace)) keyAscii = 0;
    return keyAscii;
}

std::optional<Completion> completeAsTyped(const QStringList& entries, const QString& text, int caret, int keyAscii)
{
    // Control keys make a search text that no entry begins with.
    if (keyAscii < 32 || keyAscii == 127) return std::nullopt;
    caret = qBound(0, caret, int(text.size()));
    // Text right of the caret is ignored, so the tail of an earlier completion doesn't hinder the
    // search: "Ana" with the caret at 1 and "n" typed searches for "An".
    const QString search = text.left(caret) + QChar(char16_t(keyAscii));
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].startsWith(search, Qt::CaseInsensitive))
            return Completion{i, entries[i], int(search.size())};
    }
    return std::nullopt;
}

QString formatNumber(const QString& typed, const QString& pattern)
{
    // The number: an optional sign, digits with "." grouping and "," before the decimals.
    QString t = typed.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    // Dots are dropped wherever they stand, so "1.5" is read as 15.
    t.remove(QLatin1Char('.'));
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    QString whole = comma < 0 ? t : t.left(comma);
    QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction)) return typed;

    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString wholePattern = point < 0 ? pattern : pattern.left(point);
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const bool grouped = wholePattern.contains(QLatin1Char(','));
    const int minWhole = int(wholePattern.count(QLatin1Char('0')));

    // Round the decimal digits, halves away from zero.
    QString digits = whole + fraction.leftJustified(decimals, QLatin1Char('0'), true);
    if (fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5')) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // The carry ran past the first digit: "99,5" without decimals goes from "99" to "00" to
        // "100".
        if (i < 0) digits.prepend(QLatin1Char('1'));
    }
    QString intPart = digits.left(digits.size() - decimals);
    const QString decPart = digits.right(decimals);
    while (!intPart.isEmpty() && intPart[0] == QLatin1Char('0')) intPart.remove(0, 1);
    // "00.00" shows 5 as "05,00", while "###,###.00" has no 0 before the point and shows 0,5 as
    // ",50".
    if (intPart.size() < minWhole) intPart = intPart.rightJustified(minWhole, QLatin1Char('0'));
    if (grouped)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char('.'));

    QString out = intPart;
    if (decimals > 0) out += QLatin1Char(',') + decPart;
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    // The sign is judged after rounding: "-0,001" with two decimals gives "0,00".
    if (negative && !zero) out.prepend(QLatin1Char('-'));
    return out;
}

}  // namespace kv
