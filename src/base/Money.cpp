#include "base/Money.h"

#include <QStringList>

#include <algorithm>

namespace kv {

namespace {

QString groupThousands(qint64 units)
{
    QString digits = QString::number(units);
    for (int pos = digits.size() - 3; pos > 0; pos -= 3) digits.insert(pos, QLatin1Char('.'));
    return digits;
}

qint64 roundedDivision(qint64 numerator, qint64 denominator)
{
    const qint64 half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

}  // namespace

namespace {

// A number written like an amount, scaled to the given number of decimals;
// further decimals round, halves away from zero.
std::optional<qint64> parseScaled(const QString& text, int decimals)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("R$"))) t = t.mid(2).trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty()) return std::nullopt;
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma != t.lastIndexOf(QLatin1Char(','))) return std::nullopt;
    QString whole = comma < 0 ? t : t.left(comma);
    const QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    // Dots group thousands; groups after the first must have three digits.
    if (whole.contains(QLatin1Char('.'))) {
        const QStringList groups = whole.split(QLatin1Char('.'));
        for (int i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
        if (groups[0].isEmpty()) return std::nullopt;
        whole = groups.join(QString());
    }
    if (whole.isEmpty()) whole = QStringLiteral("0");
    for (QChar c : whole + fraction)
        if (!c.isDigit() || c.unicode() > 0x7f) return std::nullopt;
    if (whole.size() > 15 - (decimals - 2)) return std::nullopt;
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    qint64 value = whole.toLongLong() * scale;
    const QString kept = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    value += kept.toLongLong();
    // More decimals than kept (a typed "10,555", a raise stored as
    // "106,9893") round, halves away from zero.
    if (fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5')) value += 1;
    return negative ? -value : value;
}

}  // namespace

std::optional<qint64> parseHundredths(const QString& text)
{
    return parseScaled(text, 2);
}

std::optional<Money> Money::parse(const QString& text)
{
    if (auto v = parseHundredths(text)) return fromCents(*v);
    return std::nullopt;
}

Money Money::parseOrZero(const QString& text)
{
    return parse(text).value_or(Money());
}

QString Money::format() const
{
    const qint64 a = cents_ < 0 ? -cents_ : cents_;
    QString s = groupThousands(a / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return cents_ < 0 ? QLatin1Char('-') + s : s;
}

QString Money::formatList() const
{
    const qint64 a = cents_ < 0 ? -cents_ : cents_;
    QString s = (a >= 100 ? groupThousands(a / 100) : QString()) + QLatin1Char(',')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return cents_ < 0 ? QLatin1Char('-') + s : s;
}

Money Money::plusPercent(qint64 percentHundredths) const
{
    return fromCents(cents_ + roundedDivision(cents_ * percentHundredths, 10000));
}

Money Money::times(const Quantity& quantity) const
{
    // cents × ten-thousandths fits 64 bits for any amount and stock a gym has.
    return fromCents(roundedDivision(cents_ * quantity.tenThousandths(), 10000));
}

std::optional<Quantity> Quantity::parse(const QString& text)
{
    // A lone comma is no quantity.
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) return std::nullopt;
    if (auto v = parseScaled(text, 4)) return fromTenThousandths(*v);
    return std::nullopt;
}

Quantity Quantity::parseOrZero(const QString& text)
{
    return parse(text).value_or(Quantity());
}

QString Quantity::plain() const
{
    const qint64 a = v_ < 0 ? -v_ : v_;
    QString s = QString::number(a / 10000);
    if (const qint64 f = a % 10000) {
        QString fraction = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
        s += QLatin1Char(',') + fraction;
    }
    return v_ < 0 ? QLatin1Char('-') + s : s;
}

}  // namespace kv
