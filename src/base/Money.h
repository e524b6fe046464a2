#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>

namespace kv {

class Quantity;

namespace detail {

// The smallest 64-bit number stands for a result past what 64 bits hold: no
// sum of amounts or quantities reaches it.
inline constexpr qint64 kOverflowed = std::numeric_limits<qint64>::min();

constexpr qint64 sumOrOverflow(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (a == kOverflowed || b == kOverflowed || __builtin_add_overflow(a, b, &sum) || sum == kOverflowed)
        return kOverflowed;
    return sum;
}

}  // namespace detail

// An amount of money in whole cents. Amounts are never held in floating point.
//
// One amount (a typed value, a line, a charge) is at most 99.999.999,99 either
// way: a box refuses more (parse gives nothing), and what is computed for one
// record is checked with withinLimit() before it is kept. The arithmetic is
// exact and never wraps: a sum of many amounts may pass the limit (a listing
// total), and a result beyond what 64 bits hold is the overflowed amount,
// which stays so through further arithmetic, is never within the limit, shows
// "estouro" and is never stored.
class Money {
public:
    static constexpr qint64 kMaxCents = 9'999'999'999;

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { Money m; m.cents_ = cents; return m; }
    static constexpr Money max() { return fromCents(kMaxCents); }
    // What arithmetic beyond 64 bits gives.
    static constexpr Money overflow() { return fromCents(kOverflowed); }

    // "1.234,56", "1234,5", "12", "-3,00" (a dot groups thousands, a comma
    // marks the cents); more decimals round to the cent, halves away from
    // zero ("10,555" is 10,56). Nothing for an empty or malformed text (a
    // lone comma included), nor for an amount beyond the limit.
    static std::optional<Money> parse(const QString& text);
    // An amount as it was stored or shown, whatever its size (an amount kept
    // before the limit, a listing total): nothing only when malformed.
    static std::optional<Money> read(const QString& text);
    // As parse, with an empty, malformed or too large text read as zero.
    static Money parseOrZero(const QString& text);
    // A number written like an amount whose size passes the limit (or an
    // overflowed amount as format() writes it): a box tells this apart from
    // a malformed text.
    static bool isTooLarge(const QString& text);
    // "Valor acima do limite de 99.999.999,99."
    static QString tooLargeMessage();

    constexpr qint64 cents() const { return cents_; }
    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool overflowed() const { return cents_ == kOverflowed; }
    // An amount one record may hold.
    constexpr bool withinLimit() const { return cents_ >= -kMaxCents && cents_ <= kMaxCents; }

    // "###,##0.00": "1.234,56", "0,00"; an overflowed sum shows "estouro".
    QString format() const;
    // "###,###.00": as format(), but nothing before the comma under one real ("0,50" is ",50").
    QString formatList() const;

    // value + value × percent ÷ 100, the percent given in hundredths (10,5% is 1050),
    // rounded to the cent, halves away from zero.
    Money plusPercent(qint64 percentHundredths) const;
    // Amount × a whole or a decimal quantity (a price times 1,5 units),
    // rounded to the cent, halves away from zero.
    Money times(qint64 quantity) const;
    Money times(const Quantity& quantity) const;

    constexpr Money operator+(Money o) const { return fromCents(detail::sumOrOverflow(cents_, o.cents_)); }
    constexpr Money operator-(Money o) const { return *this + -o; }
    constexpr Money operator-() const { return fromCents(overflowed() ? kOverflowed : -cents_); }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    static constexpr qint64 kOverflowed = detail::kOverflowed;

    qint64 cents_ = 0;
};

// A decimal typed with a comma ("10,5") as hundredths (1050), rounded as
// Money::parse rounds; nothing when malformed or beyond what 64 bits hold.
std::optional<qint64> parseHundredths(const QString& text);

// A quantity or a stock on hand as the product windows keep it: a decimal
// number written like an amount ("3", "1,5", "-8", "1.200") and held, as the
// currency arithmetic holds it, to four decimals (ten-thousandths). A
// quantity or a stock is at most 999.999 either way; sums never wrap, as
// those of Money do not.
class Quantity {
public:
    static constexpr qint64 kMaxUnits = 999'999;
    static constexpr qint64 kMaxTenThousandths = kMaxUnits * 10000;

    constexpr Quantity() = default;
    static constexpr Quantity fromTenThousandths(qint64 v) { Quantity q; q.v_ = v; return q; }
    static constexpr Quantity units(qint64 n) { return fromTenThousandths(n * 10000); }
    static constexpr Quantity max() { return fromTenThousandths(kMaxTenThousandths); }
    static constexpr Quantity overflow() { return fromTenThousandths(kOverflowed); }
    // Nothing for an empty or malformed text, nor beyond the limit; more
    // than four decimals round, halves away from zero.
    static std::optional<Quantity> parse(const QString& text);
    static Quantity parseOrZero(const QString& text);
    // A number whose size passes the limit (a barcode scanned into a quantity box).
    static bool isTooLarge(const QString& text);
    // "Quantidade acima do limite de 999.999."
    static QString tooLargeMessage();
    // The limit as a message writes it: "999.999".
    static QString maxText();

    constexpr qint64 tenThousandths() const { return v_; }
    constexpr bool isZero() const { return v_ == 0; }
    constexpr bool overflowed() const { return v_ == kOverflowed; }
    constexpr bool withinLimit() const { return v_ >= -kMaxTenThousandths && v_ <= kMaxTenThousandths; }
    // The plain number, as a stock is written back: "17", "-8", "8,5", "0,125"
    // (no thousands dots, no trailing zeros).
    QString plain() const;

    constexpr Quantity operator+(Quantity o) const { return fromTenThousandths(detail::sumOrOverflow(v_, o.v_)); }
    constexpr Quantity operator-(Quantity o) const { return *this + -o; }
    constexpr Quantity operator-() const { return fromTenThousandths(overflowed() ? kOverflowed : -v_); }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    static constexpr qint64 kOverflowed = detail::kOverflowed;

    qint64 v_ = 0;
};

}  // namespace kv
