#include "base/Money.h"

#include <QStringList>

#include <limits>

namespace kv {

namespace {

QString groupThousands(qint64 units)
{
    QString digits = QString::number(units);
    for (int pos = digits.size() - 3; pos > 0; pos -= 3) digits.insert(pos, QLatin1Char('.'));
    return digits;
}

// A product of amounts and factors held exactly before it is rounded back:
// 99.999.999,99 × 999.999 needs more than 64 bits on the way.
using Wide = __int128;

Wide roundedDivision(Wide numerator, Wide denominator)
{
    const Wide half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

// The amount of a wide result, or the overflowed amount beyond 64 bits.
Money amountOf(Wide cents)
{
    if (cents > std::numeric_limits<qint64>::max() || cents <= std::numeric_limits<qint64>::min())
        return Money::overflow();
    return Money::fromCents(qint64(cents));
}

struct Scaled {
    enum class State { Malformed, TooLarge, Read } state = State::Malformed;
    qint64 value = 0;
};

// A number written like an amount, scaled to the given number of decimals;
// further decimals round, halves away from zero. Beyond the limit (in
// scaled units, either way) it is too large, however many digits it has.
Scaled parseScaled(const QString& text, int decimals, qint64 limit)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("R$"))) t = t.mid(2).trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty()) return {};
    const int comma = t.indexOf(QLatin1Char(','));
    if (comma != t.lastIndexOf(QLatin1Char(','))) return {};
    QString whole = comma < 0 ? t : t.left(comma);
    const QString fraction = comma < 0 ? QString() : t.mid(comma + 1);
    // A lone comma (what is left of a box emptied but for it) is no number, not zero.
    if (whole.isEmpty() && fraction.isEmpty()) return {};
    // Dots group thousands; groups after the first must have three digits.
    if (whole.contains(QLatin1Char('.'))) {
        const QStringList groups = whole.split(QLatin1Char('.'));
        for (int i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return {};
        if (groups[0].isEmpty()) return {};
        whole = groups.join(QString());
    }
    for (QChar c : whole + fraction)
        if (!c.isDigit() || c.unicode() > 0x7f) return {};
    while (whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    if (whole.isEmpty()) whole = QStringLiteral("0");
    // Eighteen digits in all still fit 64 bits; more is past any limit.
    if (whole.size() > 18 - decimals) return {Scaled::State::TooLarge, 0};
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    qint64 value = whole.toLongLong() * scale;
    const QString kept = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    value += kept.toLongLong();
    // More decimals than kept (a typed "10,555", a raise stored as
    // "106,9893") round, halves away from zero.
    if (fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5')) value += 1;
    if (value > limit) return {Scaled::State::TooLarge, 0};
    return {Scaled::State::Read, negative ? -value : value};
}

// Whatever 64 bits hold in hundredths, for a percent.
constexpr qint64 kAnyHundredths = std::numeric_limits<qint64>::max();

// The number read, in units of the given decimals; nothing for a malformed
// or too large text.
std::optional<qint64> readScaled(const QString& text, int decimals, qint64 max)
{
    const Scaled s = parseScaled(text, decimals, max);
    if (s.state != Scaled::State::Read) return std::nullopt;
    return s.value;
}

std::optional<Money> centsRead(std::optional<qint64> cents)
{
    if (!cents) return std::nullopt;
    return Money::fromCents(*cents);
}

}  // namespace

std::optional<qint64> parseHundredths(const QString& text)
{
    return readScaled(text, 2, kAnyHundredths);
}

std::optional<Money> Money::parse(const QString& text)
{
    return centsRead(readScaled(text, 2, kMaxCents));
}

std::optional<Money> Money::read(const QString& text)
{
    return centsRead(readScaled(text, 2, kAnyHundredths));
}

Money Money::parseOrZero(const QString& text)
{
    return parse(text).value_or(Money());
}

bool Money::isTooLarge(const QString& text)
{
    // An overflowed amount, as format() wrote it into a box, is too large as well.
    return parseScaled(text, 2, kMaxCents).state == Scaled::State::TooLarge || text.trimmed() == overflow().format();
}

QString Money::tooLargeMessage()
{
    return QStringLiteral("Valor acima do limite de %1.").arg(max().format());
}

namespace {

// "###,##0.00", or "###,###.00" without the units' zero: written from the
// last digit back in one piece, as lists show tens of thousands of amounts.
QString written(qint64 cents, bool unitsZero)
{
    quint64 a = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    char16_t text[40];
    int at = 40;
    text[--at] = char16_t(u'0' + a % 10);
    a /= 10;
    text[--at] = char16_t(u'0' + a % 10);
    a /= 10;
    text[--at] = u',';
    if (a > 0 || unitsZero) {
        for (int digits = 0; digits == 0 || a > 0; ++digits, a /= 10) {
            if (digits > 0 && digits % 3 == 0) text[--at] = u'.';
            text[--at] = char16_t(u'0' + a % 10);
        }
    }
    if (cents < 0) text[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(text + at), 40 - at);
}

}  // namespace

QString Money::format() const
{
    if (overflowed()) return QStringLiteral("estouro");
    return written(cents_, true);
}

QString Money::formatList() const
{
    if (overflowed()) return QStringLiteral("estouro");
    return written(cents_, false);
}

Money Money::plusPercent(qint64 percentHundredths) const
{
    if (overflowed()) return *this;
    return amountOf(Wide(cents_) + roundedDivision(Wide(cents_) * percentHundredths, 10000));
}

Money Money::times(qint64 quantity) const
{
    if (overflowed()) return *this;
    return amountOf(Wide(cents_) * quantity);
}

Money Money::times(const Quantity& quantity) const
{
    if (overflowed() || quantity.overflowed()) return overflow();
    return amountOf(roundedDivision(Wide(cents_) * quantity.tenThousandths(), 10000));
}

std::optional<Quantity> Quantity::parse(const QString& text)
{
    const std::optional<qint64> v = readScaled(text, 4, kMaxTenThousandths);
    if (!v) return std::nullopt;
    return fromTenThousandths(*v);
}

Quantity Quantity::parseOrZero(const QString& text)
{
    return parse(text).value_or(Quantity());
}

bool Quantity::isTooLarge(const QString& text)
{
    return parseScaled(text, 4, kMaxTenThousandths).state == Scaled::State::TooLarge;
}

QString Quantity::tooLargeMessage()
{
    return QStringLiteral("Quantidade acima do limite de %1.").arg(maxText());
}

QString Quantity::maxText()
{
    return groupThousands(kMaxUnits);
}

QString Quantity::plain() const
{
    if (overflowed()) return QStringLiteral("estouro");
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
