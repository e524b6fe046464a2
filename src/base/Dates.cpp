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

QString show(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString toIso(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate fromIso(const QString& iso)
{
    // Every date read from the files comes through here: the stored form is
    // read by hand, anything else goes to the general parser.
    const auto digits = [&](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = iso[i].unicode();
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    if (iso.size() >= 10 && iso[4] == QLatin1Char('-') && iso[7] == QLatin1Char('-')) {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y > 0 && m >= 0 && d >= 0) return QDate(y, m, d);
    }
    return QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace kv::dates
