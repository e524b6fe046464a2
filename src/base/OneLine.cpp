/*
 * Tests characters that would break or steer a line, and uses those tests in two ways: oneLine
 * rewrites the text without them, while whyUnfitForFile leaves it alone and reports the first
 * offender.
 */
#include "base/OneLine.h"

namespace kv {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || isLineBreak(c);
}

QString oneLine(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !isControlCharacter(text[i])) ++i;
    if (i == text.size()) return text;
    QString out = text.left(i);
    out.reserve(text.size());
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isControlCharacter(c)) {
            out += c;
        } else if (c == QLatin1Char('\t') || isLineBreak(c)) {
            // The LF of a CR LF pair is skipped, so "a\r\nb" gives one space between the letters,
            // while "a\n\rb" gives two.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            out += QLatin1Char(' ');
        }
    }
    return out;
}

std::optional<QString> whyUnfitForFile(const QString& text, const QString& separators)
{
    for (const QChar c : text) {
        if (isLineBreak(c)) return QStringLiteral(" tem uma quebra de linha");
        // Line breaks also pass this test, so they are caught first for their own message; a tab
        // lands here as code 9.
        if (isControlCharacter(c))
            return QStringLiteral(" tem um caractere de controle (código %1)").arg(int(c.unicode()));
        if (separators.contains(c)) return QStringLiteral(" tem o caractere \"%1\", que separa os campos do arquivo").arg(c);
    }
    return std::nullopt;
}

}  // namespace kv
