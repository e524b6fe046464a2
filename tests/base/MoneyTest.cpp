#include "base/Money.h"

#include <gtest/gtest.h>

using kv::Money;
using kv::Quantity;

namespace {

TEST(Money, ParsesCommaDecimalsWithDotThousands)
{
    struct Case {
        const char* text;
        std::optional<qint64> cents;
    };
    const Case cases[] = {
        {"1.234,56", 123456}, {"1234,56", 123456}, {"12", 1200},     {"12,5", 1250},
        {"-3,00", -300},      {" 7,05 ", 705},     {",50", 50},      {"1.000.000,00", 100000000},
        {"", std::nullopt},   {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"12,345", 1235},
        {"10,555", 1056},     {"10,554", 1055},     {"106,9893", 10699}, {"-10,555", -1056}, {"0,004", 0},
        {"12,34x", std::nullopt},
        {"1.23", std::nullopt}, {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.cents.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->cents(), *c.cents) << c.text;
        }
    }
}

TEST(Money, FormatsBothPatterns)
{
    struct Case {
        qint64 cents;
        const char* full;  // ###,##0.00
        const char* list;  // ###,###.00
    };
    const Case cases[] = {
        {0, "0,00", ",00"},           {50, "0,50", ",50"},      {123456, "1.234,56", "1.234,56"},
        {100, "1,00", "1,00"},        {-123456, "-1.234,56", "-1.234,56"},
        {100000000, "1.000.000,00", "1.000.000,00"},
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
    EXPECT_EQ((Quantity::units(1) - *Quantity::parse(QStringLiteral("1,5"))).plain(), QStringLiteral("-0,5"));
}

TEST(Quantity, AmountTimesQuantityRoundsHalvesAwayFromZero)
{
    struct Case {
        qint64 cents;
        const char* quantity;
        qint64 expected;
    };
    const Case cases[] = {
        {250, "3", 750},      {800, "1,5", 1200},  {333, "0,5", 167},   {-333, "0,5", -167},
        {250, "-2", -500},    {199, "0,125", 25},  {100000, "1.000", 100000000}, {0, "7", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromCents(c.cents).times(*Quantity::parse(QString::fromLatin1(c.quantity))).cents(), c.expected)
            << c.cents << " x " << c.quantity;
}

}  // namespace
