#include "base/Dates.h"

namespace kv::dates {

std::optional<QDate> parse(const QString& text)
{
    const QString t = text.trimmed();
    QString digits;
    if (t.size() == 10 && t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/'))
        digits = t.left(2) + t.mid(3, 2) + t.mid(6, 4);
    else if (t.size() == 8)
        digits = t;
    else
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const QDate d(digits.mid(4, 4).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

namespace {

// Two or four digits into place: lists show thousands of days, and the
// general formatter reads its pattern anew for each.
void putDigits(QChar* at, int value, int count)
{
    for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = QChar(u'0' + value % 10);
}

}  // namespace

QString show(const QDate& d)
{
    if (!d.isValid()) return {};
    if (d.year() < 1 || d.year() > 9999) return d.toString(QStringLiteral("dd/MM/yyyy"));
    QString text(10, QLatin1Char('/'));
    putDigits(text.data(), d.day(), 2);
    putDigits(text.data() + 3, d.month(), 2);
    putDigits(text.data() + 6, d.year(), 4);
    return text;
}

QString toIso(const QDate& d)
{
    if (!d.isValid()) return {};
    if (d.year() < 1 || d.year() > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, QLatin1Char('-'));
    putDigits(text.data(), d.year(), 4);
    putDigits(text.data() + 5, d.month(), 2);
    putDigits(text.data() + 8, d.day(), 2);
    return text;
}

namespace {

char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return char16_t(uchar(c)); }

// The stored form read by hand: every date read from the files comes through
// here. An invalid date when the text is not in that form.
template <typename Text>
QDate readIso(const Text& iso)
{
    const auto digits = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = unit(iso[i]);
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (iso.size() >= 10 && unit(iso[4]) == u'-' && unit(iso[7]) == u'-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y > 0 && m >= 0 && d >= 0) return QDate(y, m, d);
    }
    return {};
}

}  // namespace

QDate fromIso(const QString& iso)
{
    // Anything not in the stored form goes to the general parser.
    const QDate d = readIso(iso);
    return d.isValid() ? d : QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDate fromIso(QByteArrayView iso)
{
    const QDate d = readIso(iso);
    return d.isValid() ? d : fromIso(QString::fromUtf8(iso));
}

}  // namespace kv::dates
