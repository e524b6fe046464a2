#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace kv {

class Quantity;

// An amount of money in whole cents. Amounts are never held in floating point.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { Money m; m.cents_ = cents; return m; }

    // "1.234,56", "1234,5", "12", "-3,00" (a dot groups thousands, a comma
    // marks the cents); more decimals round to the cent, halves away from
    // zero ("10,555" is 10,56). Nothing for an empty or malformed text.
    static std::optional<Money> parse(const QString& text);
    // As parse, with an empty or malformed text read as zero.
    static Money parseOrZero(const QString& text);

    constexpr qint64 cents() const { return cents_; }
    constexpr bool isZero() const { return cents_ == 0; }

    // "###,##0.00": "1.234,56", "0,00".
    QString format() const;
    // "###,###.00": as format(), but nothing before the comma under one real ("0,50" is ",50").
    QString formatList() const;

    // value + value × percent ÷ 100, the percent given in hundredths (10,5% is 1050),
    // rounded to the cent, halves away from zero.
    Money plusPercent(qint64 percentHundredths) const;
    Money times(qint64 quantity) const { return fromCents(cents_ * quantity); }
    // Amount × a decimal quantity (a price times 1,5 units), rounded to the
    // cent, halves away from zero.
    Money times(const Quantity& quantity) const;

    constexpr Money operator+(Money o) const { return fromCents(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return fromCents(cents_ - o.cents_); }
    constexpr Money operator-() const { return fromCents(-cents_); }
    Money& operator+=(Money o) { cents_ += o.cents_; return *this; }
    Money& operator-=(Money o) { cents_ -= o.cents_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 cents_ = 0;
};

// A decimal typed with a comma ("10,5") as hundredths (1050), rounded as
// Money::parse rounds; nothing when malformed.
std::optional<qint64> parseHundredths(const QString& text);

// A quantity or a stock on hand as the product windows keep it: a decimal
// number written like an amount ("3", "1,5", "-8", "1.200") and held, as the
// currency arithmetic holds it, to four decimals (ten-thousandths).
class Quantity {
public:
    constexpr Quantity() = default;
    static constexpr Quantity fromTenThousandths(qint64 v) { Quantity q; q.v_ = v; return q; }
    static constexpr Quantity units(qint64 n) { return fromTenThousandths(n * 10000); }
    // Nothing for an empty or malformed text; more than four decimals round,
    // halves away from zero.
    static std::optional<Quantity> parse(const QString& text);
    static Quantity parseOrZero(const QString& text);

    constexpr qint64 tenThousandths() const { return v_; }
    constexpr bool isZero() const { return v_ == 0; }
    // The plain number, as a stock is written back: "17", "-8", "8,5", "0,125"
    // (no thousands dots, no trailing zeros).
    QString plain() const;

    constexpr Quantity operator+(Quantity o) const { return fromTenThousandths(v_ + o.v_); }
    constexpr Quantity operator-(Quantity o) const { return fromTenThousandths(v_ - o.v_); }
    constexpr Quantity operator-() const { return fromTenThousandths(-v_); }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    qint64 v_ = 0;
};

}  // namespace kv
