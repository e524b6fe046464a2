#pragma once
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace kv {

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

}  // namespace kv
