#include "base/TextFold.h"

#include <QList>

#include <optional>

namespace kv {

namespace {

bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

QString equalityKey(const QString& s)
{
    return s.toCaseFolded();
}

namespace {

char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

}  // namespace

bool equalFolded(const QString& a, const QString& b)
{
    if (a.size() == b.size()) {
        qsizetype i = 0;
        for (; i < a.size(); ++i) {
            const char16_t x = a[i].unicode(), y = b[i].unicode();
            if (x >= 0x80 || y >= 0x80) break;
            if (asciiFolded(x) != asciiFolded(y)) return false;
        }
        if (i == a.size()) return true;
    } else if (isAscii(a) && isAscii(b)) {
        return false;
    }
    return equalityKey(a) == equalityKey(b);
}

size_t hashFolded(const QString& s, size_t seed)
{
    // The folded units hashed one by one, whichever way they were folded, so
    // that equal texts hash alike.
    const auto hashUnits = [seed](auto begin, auto end, auto fold) {
        size_t h = seed ^ 0x9e3779b97f4a7c15ull;
        for (auto it = begin; it != end; ++it) h = (h ^ fold(it->unicode())) * 0x100000001b3ull;
        return h;
    };
    if (isAscii(s)) return hashUnits(s.cbegin(), s.cend(), asciiFolded);
    const QString key = equalityKey(s);
    return hashUnits(key.cbegin(), key.cend(), [](char16_t c) { return c; });
}

QString orderingKey(const QString& s)
{
    if (isAscii(s)) return s.toCaseFolded();
    const QString decomposed = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

std::optional<QString> prefixRangeEnd(const QString& prefix)
{
    // The key with its last character one higher: every key that begins with
    // the prefix's key sorts below it. It must be its own key, or the files
    // would compare something else.
    const QString key = orderingKey(prefix);
    if (key.isEmpty()) return std::nullopt;
    const char16_t last = key.back().unicode();
    if (QChar::isSurrogate(last) || QChar::isSurrogate(char16_t(last + 1)) || last >= 0xFFFD) return std::nullopt;
    QString end = key.chopped(1) + QChar(char16_t(last + 1));
    if (orderingKey(end) != end || equalityKey(end) != end) return std::nullopt;
    return end;
}

QString prefixPattern(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

bool likeMatches(const QString& pattern, const QString& text, QChar escape)
{
    struct Token {
        enum Kind { AnyRun, One, Plain } kind;
        QChar c;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!escape.isNull() && c == escape) {
            if (++i == pattern.size()) return false;  // an escape with nothing to escape
            tokens.append({Token::Plain, pattern[i].toCaseFolded()});
        } else if (c == QLatin1Char('%')) {
            tokens.append({Token::AnyRun, QChar()});
        } else if (c == QLatin1Char('_')) {
            tokens.append({Token::One, QChar()});
        } else {
            tokens.append({Token::Plain, c.toCaseFolded()});
        }
    }
    // Greedy walk that falls back to the last "%" on a mismatch.
    qsizetype t = 0, k = 0, runToken = -1, runFrom = 0;
    while (t < text.size()) {
        const QChar c = text[t].toCaseFolded();
        if (k < tokens.size() && (tokens[k].kind == Token::One || (tokens[k].kind == Token::Plain && tokens[k].c == c))) {
            ++k;
            ++t;
        } else if (k < tokens.size() && tokens[k].kind == Token::AnyRun) {
            runToken = k++;
            runFrom = t;
        } else if (runToken >= 0) {
            k = runToken + 1;
            t = ++runFrom;
        } else {
            return false;
        }
    }
    while (k < tokens.size() && tokens[k].kind == Token::AnyRun) ++k;
    return k == tokens.size();
}

namespace {

int compareByKeys(const QString& a, const QString& b)
{
    if (isAscii(a) && isAscii(b)) return QString::compare(a, b, Qt::CaseInsensitive);
    const int primary = orderingKey(a).compare(orderingKey(b));
    if (primary != 0) return primary;
    return equalityKey(a).compare(equalityKey(b));
}

// Per-character keys of the Latin letters, taken from the key functions
// themselves, so that texts of these letters (nearly every name and word the
// gym stores) compare without normalising or allocating. A character whose
// key is not exactly one character is left to the key functions.
constexpr char32_t kTableSize = 0x250;
constexpr char16_t kComplex = 0;

struct FoldTables {
    char16_t primary[kTableSize];
    char16_t secondary[kTableSize];
};

const FoldTables& foldTables()
{
    static const FoldTables tables = [] {
        FoldTables t{};
        for (char32_t c = 0; c < kTableSize; ++c) {
            const QString s{QChar(char16_t(c))};
            const QString p = orderingKey(s), e = equalityKey(s);
            const bool simple = c != 0 && p.size() == 1 && e.size() == 1 && p[0].unicode() != 0 && e[0].unicode() != 0;
            t.primary[c] = simple ? p[0].unicode() : kComplex;
            t.secondary[c] = simple ? e[0].unicode() : kComplex;
        }
        return t;
    }();
    return tables;
}

// Walks the characters of a UTF-16 or UTF-8 text; a character outside the
// tables, or a malformed sequence, reads as kComplex.
struct Utf16Reader {
    const char16_t* p;
    const char16_t* end;
    bool done() const { return p == end; }
    char32_t next() { return *p++; }
};

struct Utf8Reader {
    const unsigned char* p;
    const unsigned char* end;
    bool done() const { return p == end; }
    char32_t next()
    {
        const unsigned char b = *p++;
        if (b < 0x80) return b;
        if ((b & 0xE0) == 0xC0 && p != end && (*p & 0xC0) == 0x80) {
            const char32_t c = char32_t(b & 0x1F) << 6 | (*p++ & 0x3F);
            return c >= 0x80 ? c : kTableSize;  // an overlong form is no character of the tables
        }
        return kTableSize;
    }
};

char16_t keyOf(const char16_t* table, char32_t c) { return c < kTableSize ? table[c] : kComplex; }

// Compares by one table; answers nothing when a character needs the key functions.
template <typename Reader>
std::optional<int> compareByTable(Reader a, Reader b, const char16_t* table)
{
    while (!a.done() && !b.done()) {
        const char16_t ka = keyOf(table, a.next()), kb = keyOf(table, b.next());
        if (ka == kComplex || kb == kComplex) return std::nullopt;
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (a.done() && b.done()) return 0;
    // The longer text sorts after, unless what follows has a key of its own.
    const bool aShorter = a.done();
    Reader& rest = aShorter ? b : a;
    if (keyOf(table, rest.next()) == kComplex) return std::nullopt;
    return aShorter ? -1 : 1;
}

template <typename Reader>
std::optional<int> compareFast(const Reader& a, const Reader& b)
{
    const FoldTables& t = foldTables();
    const auto primary = compareByTable(a, b, t.primary);
    if (!primary || *primary != 0) return primary;
    return compareByTable(a, b, t.secondary);
}

}  // namespace

int compareFolded(const QString& a, const QString& b)
{
    const auto* pa = reinterpret_cast<const char16_t*>(a.constData());
    const auto* pb = reinterpret_cast<const char16_t*>(b.constData());
    if (const auto fast = compareFast(Utf16Reader{pa, pa + a.size()}, Utf16Reader{pb, pb + b.size()})) return *fast;
    return compareByKeys(a, b);
}

int compareFoldedUtf8(const char* a, int lenA, const char* b, int lenB)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    const unsigned char* const endA = pa + lenA;
    const unsigned char* const endB = pb + lenB;
    // An index probe compares a name with its neighbours, which share most of
    // it: the characters both texts begin with have the same keys, so the
    // comparison starts after them. Only characters of the tables are passed
    // over, so a text the key functions must weigh is still given to them whole.
    const char16_t* const primary = foldTables().primary;
    while (pa != endA && pb != endB && *pa == *pb) {
        if (*pa != 0 && *pa < 0x80) {
            ++pa;
            ++pb;
            continue;
        }
        if ((*pa & 0xE0) != 0xC0 || endA - pa < 2 || endB - pb < 2 || pa[1] != pb[1] || (pa[1] & 0xC0) != 0x80) break;
        const char32_t c = char32_t(*pa & 0x1F) << 6 | (pa[1] & 0x3F);
        if (c < 0x80 || c >= kTableSize || primary[c] == kComplex) break;
        pa += 2;
        pb += 2;
    }
    if (const auto fast = compareFast(Utf8Reader{pa, endA}, Utf8Reader{pb, endB})) return *fast;
    return compareByKeys(QString::fromUtf8(a, lenA), QString::fromUtf8(b, lenB));
}

}  // namespace kv
