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

// A day as ten characters, its parts at the places given: lists show
// thousands of days, and the general formatter reads its pattern anew for
// each. Beyond four-digit years the general formatter's form is kept.
QString laidOut(const QDate& d, const QString& pattern, QChar separator, int dayAt, int monthAt, int yearAt)
{
    if (!d.isValid()) return {};
    if (d.year() < 1 || d.year() > 9999) return d.toString(pattern);
    QString text(10, separator);
    const auto put = [&](int at, int value, int count) {
        for (int i = count - 1; i >= 0; --i, value /= 10) text[at + i] = QChar(u'0' + value % 10);
    };
    put(dayAt, d.day(), 2);
    put(monthAt, d.month(), 2);
    put(yearAt, d.year(), 4);
    return text;
}

}  // namespace

QString show(const QDate& d)
{
    return laidOut(d, QStringLiteral("dd/MM/yyyy"), QLatin1Char('/'), 0, 3, 6);
}

QString toIso(const QDate& d)
{
    return laidOut(d, QStringLiteral("yyyy-MM-dd"), QLatin1Char('-'), 8, 5, 0);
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
