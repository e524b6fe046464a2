#include "base/TextFiles.h"

#include "base/OneLine.h"

#include <QFile>
#include <QStringDecoder>

namespace kv {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kHighRow[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of the character in the code page; -1 for none.
int ansiByte(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return int(u);
    for (int i = 0; i < 32; ++i)
        if (kHighRow[i] != 0 && kHighRow[i] == u) return 0x80 + i;
    return -1;
}

// A control character is a byte of the code page too, but one that steers
// whatever reads the text; it is never held as it is.
bool heldByAnsi(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF) || (u > 0xFF && ansiByte(u) >= 0);
}

bool allHeld(const QString& text)
{
    for (const QChar c : text)
        if (!heldByAnsi(c)) return false;
    return true;
}

// Letters that carry their mark in their shape, so no decomposition finds
// their base letter.
char16_t barredLetterBase(char32_t u)
{
    switch (u) {
    case 0x0141: return u'L';  // Ł
    case 0x0142: return u'l';
    case 0x0110: return u'D';  // Đ
    case 0x0111: return u'd';
    case 0x0126: return u'H';  // Ħ
    case 0x0127: return u'h';
    case 0x0131: return u'i';  // dotless i
    case 0x013F: return u'L';  // Ŀ
    case 0x0140: return u'l';
    case 0x0166: return u'T';  // Ŧ
    case 0x0167: return u't';
    default: return 0;
    }
}

// What stands in the code page for one character it lacks: its base letter,
// nothing for a mark or an invisible character, otherwise "?".
QString standIn(char32_t u)
{
    const QChar::Category category = QChar::category(u);
    const bool emojiModifier = u >= 0x1F3FB && u <= 0x1F3FF;
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format
        || emojiModifier)
        return {};
    if (QChar::isLetter(u)) {
        if (const char16_t base = barredLetterBase(u)) return QString(QChar(base));
        QString parts = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD);
        parts.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        if (parts.size() == 1 && parts[0].isLetter() && heldByAnsi(parts[0])) return parts;
    }
    return QStringLiteral("?");
}

}  // namespace

namespace {

// The fallback, with the control characters kept where the field check
// must find them; otherwise each becomes "?".
enum class Controls { Replaced, Kept };

QString fallback(const QString& text, Controls controls)
{
    if (allHeld(text)) return text;
    // Letters written as a base and a mark are joined first: "A" and a
    // combining tilde is the code page's own "Ã".
    const QString joined = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(joined.size());
    for (qsizetype i = 0; i < joined.size(); ++i) {
        const QChar c = joined[i];
        if (heldByAnsi(c) || (controls == Controls::Kept && isControlCharacter(c))) {
            out += c;
            continue;
        }
        char32_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < joined.size() && joined[i + 1].isLowSurrogate())
            u = QChar::surrogateToUcs4(c, joined[++i]);
        out += standIn(u);
    }
    return out;
}

}  // namespace

QString ansiFallback(const QString& text)
{
    return fallback(text, Controls::Replaced);
}

QString plainLetters(const QString& text)
{
    // From 0xC0 to 0xFF; the letters without a plain one stay.
    static const QString plain = QStringLiteral("AAAAAA\u00C6CEEEEIIII\u00D0NOOOOO\u00D7\u00D8UUUU\u00DD\u00DE\u00DF"
                                                "aaaaaa\u00E6ceeeeiiii\u00F0nooooo\u00F7\u00F8uuuu\u00FD\u00FE\u00FF");
    QString out = text.normalized(QString::NormalizationForm_C);
    for (QChar& c : out)
        if (c.unicode() >= 0xC0 && c.unicode() <= 0xFF) c = plain[c.unicode() - 0xC0];
    return out;
}

QByteArray encodeAnsi(const QString& text)
{
    const QString held = ansiFallback(text);
    QByteArray out(held.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < held.size(); ++i) out[i] = char(ansiByte(held[i].unicode()));
    return out;
}

FieldForFile fieldForFile(const QString& text, CodePage page, const QString& separators, int width)
{
    const auto fitted = [width](QString t) {
        if (width < 0) return t;
        t.truncate(width);
        t.resize(width, QLatin1Char(' '));
        return t;
    };
    // Checked as written: what the code page drops or merges would otherwise
    // slide characters unchecked into the width, and a letter it joins may
    // become the separator (a Greek question mark is a semicolon).
    QString written = fitted(page == CodePage::Unicode ? text : fallback(text, Controls::Kept));
    if (auto why = whyUnfitForFile(written, separators)) return {std::move(why), {}, false};
    const bool changed = written != fitted(text) && written != fitted(text.normalized(QString::NormalizationForm_C));
    return {std::nullopt, std::move(written), changed};
}

void AnsiLines::add(const QString& line)
{
    // Nearly every line is printable ASCII and Latin letters, which keep
    // their code in the code page and are copied as they are.
    const qsizetype start = bytes_.size();
    if (bytes_.capacity() < start + line.size() + 2) bytes_.reserve(qMax(2 * bytes_.capacity(), start + line.size() + 2));
    bytes_.resize(start + line.size());
    char* to = bytes_.data() + start;
    bool plain = true;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && (u < 0xA0 || u > 0xFF))) {
            plain = false;
            break;
        }
        *to++ = char(u);
    }
    if (!plain) {
        bytes_.truncate(start);
        bytes_ += encodeAnsi(line);
    }
    bytes_ += "\r\n";
    ++count_;
}

namespace {

AnsiLines encoded(const QStringList& lines)
{
    AnsiLines out;
    for (const QString& line : lines) out.add(line);
    return out;
}

}  // namespace

QByteArray encodeAnsiLines(const QStringList& lines)
{
    return encoded(lines).bytes();
}

QString decodeAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

WriteResult writeAnsiLines(const QString& path, const QStringList& lines, QFileDevice::Permissions mode)
{
    return writeAnsiLines(path, encoded(lines), mode);
}

WriteResult writeAnsiLines(const QString& path, const AnsiLines& lines, QFileDevice::Permissions mode)
{
    return writeWholeFile(path, lines.bytes(), mode);
}

std::optional<QString> readFirstAnsiLine(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line = file.read(maxBytes);
    for (const char end : {'\n', '\r'})
        if (const qsizetype at = line.indexOf(end); at >= 0) line.truncate(at);
    return decodeAnsi(line);
}

}  // namespace kv
