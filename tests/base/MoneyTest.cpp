#include "base/Money.h"

#include <gtest/gtest.h>

using kv::Money;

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

}  // namespace
