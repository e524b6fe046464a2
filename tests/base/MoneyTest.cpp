/*
 * Fixes the arithmetic of amounts and quantities: Money counts whole cents and Quantity
 * ten-thousandths, both in 64-bit integers, and text is rounded to that unit as it is read. Two
 * bounds are kept apart. The limit is a rule for what is typed, so parse refuses past it while
 * sums, products and Money::read may go beyond. Overflow is the end of what 64 bits hold, and a
 * value that reaches it stays marked through later arithmetic. The tests go from reading and
 * writing, through rounding, to both bounds.
 */
#include "base/Money.h"

#include <gtest/gtest.h>
#include <limits>

using kv::Money;
using kv::Quantity;

namespace {

TEST(Money, ParsesCommaDecimalsWithDotThousands)
{
    struct Case {
        const char* text;
        std::optional<qint64> cents;
    };
    // Decimals past the second are rounded, halves away from zero: "12,345" is 1234.5 cents and
    // gives 1235, "-10,555" gives -1056. A dot only groups thousands, so "1.23" is refused rather
    // than taken for 1,23.
    const Case cases[] = {
        {"1.234,56", 123456}, {"1234,56", 123456}, {"12", 1200},     {"12,5", 1250},
        {"-3,00", -300},      {" 7,05 ", 705},     {",50", 50},      {"1.000.000,00", 100000000},
        {"", std::nullopt},   {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"12,345", 1235},
        {"10,555", 1056},     {"10,554", 1055},     {"106,9893", 10699}, {"-10,555", -1056}, {"0,004", 0},
        {"12,34x", std::nullopt},
        {"1.23", std::nullopt}, {"-", std::nullopt},
        // A box emptied but for its comma holds no amount, not zero.
        {",", std::nullopt},  {" , ", std::nullopt}, {"-,", std::nullopt}, {"R$ ,", std::nullopt}, {"5,", 500},
    };
    for (const auto& c : cases) {
        const auto got = Money::parse(QString::fromUtf8(c.text));
        // Stops the test on a mismatch, so that past this line a value in one optional means a
        // value in the other and both can be dereferenced.
        ASSERT_EQ(got.has_value(), c.cents.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->cents(), *c.cents) << c.text;
        }
        // A percentage and a stored amount are read by the same rule.
        EXPECT_EQ(kv::parseHundredths(QString::fromUtf8(c.text)).has_value(), c.cents.has_value()) << c.text;
        EXPECT_EQ(Money::read(QString::fromUtf8(c.text)).has_value(), c.cents.has_value()) << c.text;
    }
}

TEST(Money, FormatsBothPatterns)
{
    // The two patterns differ only below one unit, where the list form drops the zero before the
    // comma: 50 cents are "0,50" and ",50", and -5 cents keep the sign as "-,05".
    struct Case {
        qint64 cents;
        const char* full;  // ###,##0.00
        const char* list;  // ###,###.00
    };
    const Case cases[] = {
        {0, "0,00", ",00"},           {50, "0,50", ",50"},      {123456, "1.234,56", "1.234,56"},
        {100, "1,00", "1,00"},        {-123456, "-1.234,56", "-1.234,56"},
        {100000000, "1.000.000,00", "1.000.000,00"}, {-5, "-0,05", "-,05"},   {99999, "999,99", "999,99"},
        {9999999999, "99.999.999,99", "99.999.999,99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Money::fromCents(c.cents).format(), QString::fromLatin1(c.full));
        EXPECT_EQ(Money::fromCents(c.cents).formatList(), QString::fromLatin1(c.list));
    }
}

TEST(Money, PercentRoundsHalvesAwayFromZero)
{
    EXPECT_EQ(Money::fromCents(10000).plusPercent(1000).cents(), 11000);    // 100,00 + 10%
    EXPECT_EQ(Money::fromCents(12345).plusPercent(1050).cents(), 13641);    // 136,41225
    EXPECT_EQ(Money::fromCents(5).plusPercent(1000).cents(), 6);            // 0,05 + 0,005
    EXPECT_EQ(Money::fromCents(-5).plusPercent(1000).cents(), -6);
    EXPECT_EQ(Money::fromCents(10000).plusPercent(-2000).cents(), 8000);
}

TEST(Quantity, ReadsLikeAnAmountToFourDecimalsAndWritesPlain)
{
    struct Case {
        const char* text;
        std::optional<qint64> tenThousandths;
        const char* plain;
    };
    // The fifth decimal decides the rounding: "2,00005" is 20000.5 ten-thousandths, kept as 20001
    // and written "2,0001". The plain form has no thousands dots and no trailing zeros.
    const Case cases[] = {
        {"3", 30000, "3"},          {"1,5", 15000, "1,5"},       {"-8", -80000, "-8"},
        {"1.200", 12000000, "1200"}, {"0,125", 1250, "0,125"},   {"2,00005", 20001, "2,0001"},
        {"-0,5", -5000, "-0,5"},    {"", std::nullopt, ""},      {",", std::nullopt, ""},
        {"3x", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto got = Quantity::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.tenThousandths.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->tenThousandths(), *c.tenThousandths) << c.text;
        EXPECT_EQ(got->plain(), QString::fromLatin1(c.plain)) << c.text;
    }
    EXPECT_EQ(Quantity::parseOrZero(QStringLiteral(",")).plain(), QStringLiteral("0"));
    // In ten-thousandths, 10000 - 15000 = -5000: a difference may go below zero and keeps its sign
    // when written.
    EXPECT_EQ((Quantity::units(1) - *Quantity::parse(QStringLiteral("1,5"))).plain(), QStringLiteral("-0,5"));
}

TEST(Quantity, AmountTimesQuantityRoundsHalvesAwayFromZero)
{
    struct Case {
        qint64 cents;
        const char* quantity;
        qint64 expected;
    };
    // 333 cents times 0,5 is 166.5 and gives 167, and the negative row mirrors it with -167. The
    // quantity "1.000" is a thousand, not one.
    const Case cases[] = {
        {250, "3", 750},      {800, "1,5", 1200},  {333, "0,5", 167},   {-333, "0,5", -167},
        {250, "-2", -500},    {199, "0,125", 25},  {100000, "1.000", 100000000}, {0, "7", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromCents(c.cents).times(*Quantity::parse(QString::fromLatin1(c.quantity))).cents(), c.expected)
            << c.cents << " x " << c.quantity;
}

// A barcode scanned into a box is a number all the same: the limit is what
// tells it from an amount or a quantity a gym means.
TEST(Money, TheLargestAmountIsReadAndAnythingBeyondIsTooLarge)
{
    struct Case {
        const char* text;
        std::optional<qint64> cents;
        bool tooLarge;
    };
    // The limit is applied after rounding: "99999999,994" falls back to 9999999999 cents and is
    // read, while "99.999.999,995" rounds up to 10000000000 and is refused. Size is judged by
    // value and not by length, so leading zeros do no harm. "estouro", the text format() gives an
    // overflow, counts as too large; "abc" does not.
    const Case cases[] = {
        {"99.999.999,99", 9999999999, false},     {"-99.999.999,99", -9999999999, false},
        {"99999999,994", 9999999999, false},      {"00000000000000000001,00", 100, false},
        {"99.999.999,995", std::nullopt, true},   {"100.000.000,00", std::nullopt, true},
        {"-100000000", std::nullopt, true},       {"7891234567890", std::nullopt, true},
        {"99.999.999.999.999,99", std::nullopt, true}, {"123456789012345678901234567890", std::nullopt, true},
        {"estouro", std::nullopt, true},          {"abc", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto got = Money::parse(text);
        ASSERT_EQ(got.has_value(), c.cents.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->cents(), *c.cents) << c.text;
        }
        EXPECT_EQ(Money::isTooLarge(text), c.tooLarge) << c.text;
        // Zero stands both for text that is no amount and for one past the limit, so a caller who
        // must tell them apart needs isTooLarge.
        EXPECT_EQ(Money::parseOrZero(text).cents(), c.cents.value_or(0)) << c.text;
    }
    EXPECT_EQ(Money::tooLargeMessage(), QStringLiteral("Valor acima do limite de 99.999.999,99."));
    EXPECT_TRUE(Money::max().withinLimit());
    EXPECT_TRUE((-Money::max()).withinLimit());
    // Adding a cent to the maximum still gives an exact Money; it is withinLimit that reports it,
    // not the addition.
    EXPECT_FALSE((Money::max() + Money::fromCents(1)).withinLimit());
}

// What was stored before the limit, or a listing total, reads whole: only a
// box refuses an amount past the limit.
TEST(Money, AStoredAmountBeyondTheLimitReadsWhole)
{
    // What bounds this reader is 64 bits: "1234567890123456789,00" would need about 1.2e20 cents,
    // and a qint64 ends near 9.2e18.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"999.999.999.999.999,99", 99999999999999999LL}, {"-123.456.789,01", -12345678901LL},
        {"R$ 100.000.000,00", 10000000000LL},             {"1234567890123456789,00", std::nullopt},
        {"estouro", std::nullopt},                        {"12,3,4", std::nullopt},
    };
    for (const auto& [text, cents] : cases) {
        const auto got = Money::read(QString::fromUtf8(text));
        ASSERT_EQ(got.has_value(), cents.has_value()) << text;
        if (got) {
            EXPECT_EQ(got->cents(), *cents) << text;
        }
    }
}

TEST(Quantity, TheLargestQuantityIsReadAndAnythingBeyondIsTooLarge)
{
    struct Case {
        const char* text;
        std::optional<qint64> tenThousandths;
        bool tooLarge;
    };
    // As with amounts, rounding comes first: "999999,00004" returns to the limit itself, while
    // "999.999,0001" is one ten-thousandth past it.
    const Case cases[] = {
        {"999.999", 9999990000, false},         {"-999999", -9999990000, false},
        {"999999,00004", 9999990000, false},    {"999.999,0001", std::nullopt, true},
        {"1.000.000", std::nullopt, true},      {"7891234567890", std::nullopt, true},
        {"12345678901234567890", std::nullopt, true}, {",", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto got = Quantity::parse(text);
        ASSERT_EQ(got.has_value(), c.tenThousandths.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->tenThousandths(), *c.tenThousandths) << c.text;
        }
        EXPECT_EQ(Quantity::isTooLarge(text), c.tooLarge) << c.text;
    }
    EXPECT_EQ(Quantity::tooLargeMessage(), QStringLiteral("Quantidade acima do limite de 999.999."));
    EXPECT_EQ(Quantity::max().plain(), QStringLiteral("999999"));
}

// Sums and products of the largest values are exact, however far past the
// limit of one amount; only past what 64 bits hold do they overflow, and an
// overflow stays one: it never comes back as a small amount.
TEST(Money, ArithmeticAtTheLimitsIsExactOrOverflowsNeverWraps)
{
    const Money max = Money::max();
    EXPECT_EQ((max + max).cents(), 19999999998);
    EXPECT_EQ((-max - max).cents(), -19999999998);
    Money listing;
    // Relies on a default Money being zero, and carries the total to 100000 times the limit
    // without losing a cent.
    for (int i = 0; i < 100000; ++i) listing += max;
    EXPECT_EQ(listing.cents(), 999999999900000);
    EXPECT_EQ(listing.format(), QStringLiteral("9.999.999.999.000,00"));
    EXPECT_FALSE(listing.withinLimit());

    // A price times the largest quantity, and a barcode read as a quantity.
    EXPECT_EQ(max.times(Quantity::max()).cents(), 9999989999000001);
    // The raw product, 1000 x 78912345678900000, is about 7.9e19 and does not fit in 64 bits,
    // though the result after dividing by 10000 does. The intermediate step therefore needs a
    // wider type or a split.
    EXPECT_EQ(Money::fromCents(1000).times(Quantity::fromTenThousandths(78912345678900000)).cents(), 7891234567890000);
    EXPECT_FALSE(max.times(Quantity::units(2)).withinLimit());
    EXPECT_EQ(max.times(2).cents(), 19999999998);
    // The surcharge of the largest amount, and of one far beyond it.
    EXPECT_EQ(max.plusPercent(1000).cents(), 10999999999);
    // The exact sum is 10999999999999998.9 cents. The expected odd number lies above 2^53, where a
    // double holds no odd integers, so floating point could not give it.
    EXPECT_EQ(Money::fromCents(9999999999999999).plusPercent(1000).cents(), 10999999999999999);

    const Money top = Money::fromCents(std::numeric_limits<qint64>::max());
    // Each entry leaves the 64-bit range by a different operation. The second subtracts 2 because
    // -top - 1 is still the smallest qint64; plusPercent(10000) adds 100% and so doubles.
    for (const Money overflowed : {top + Money::fromCents(1), -top - Money::fromCents(2), top.times(2), top.plusPercent(10000),
                                   top.times(Quantity::units(2)), max.times(std::numeric_limits<qint64>::max())}) {
        EXPECT_TRUE(overflowed.overflowed());
        EXPECT_FALSE(overflowed.withinLimit());
        // With wrapping arithmetic, top + 1 - top would come back as one cent, a believable
        // amount; the mark has to outlast the step back into range, and a change of sign too.
        EXPECT_TRUE((overflowed - top).overflowed());
        EXPECT_TRUE((-overflowed + top).overflowed());
        EXPECT_EQ(overflowed.format(), QStringLiteral("estouro"));
    }

    const Quantity most = Quantity::max();
    EXPECT_EQ((most + most).tenThousandths(), 19999980000);
    EXPECT_FALSE((most + Quantity::fromTenThousandths(1)).withinLimit());
    const Quantity huge = Quantity::fromTenThousandths(std::numeric_limits<qint64>::max());
    EXPECT_TRUE((huge + most).overflowed());
    // Wrapped, this would return to exactly the largest quantity and pass for one within the
    // limit.
    EXPECT_TRUE((huge + most - huge).overflowed());
}

}  // namespace
