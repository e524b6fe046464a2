/*
 * Checks the text rules behind typed input: dates, key filters, completion of a typed prefix and
 * the display of numbers. They work on plain values, so the tests need no data folder. Numbers are
 * written with a decimal comma and a point between thousands, and a refused key comes back as 0.
 */
#include "common/TextRules.h"

#include <gtest/gtest.h>

namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(formatTypedDate, WritesEightDigitsAsADateAndRefusesOtherLengths)
{
    // Eight digits get their slashes and a date that has them stays as it is. Seven or nine
    // digits, a letter among them or blanks between slashes give an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"25122026", "25/12/2026"}, {"01022026", "01/02/2026"}, {"01/01/2026", "01/01/2026"},
        {"", ""},                   {"1012026", ""},            {"123456789", ""},
        {"2512202a", ""},           {"  /  /  ", ""},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(kv::formatTypedDate(q(typed)), q(expected)) << typed;
}

TEST(decimalKeysOnly, TakesDigitsBackspaceAndOneComma)
{
    struct Case {
        const char* text;
        int key;
        int expected;
    };
    // A point is turned into the comma, so it is refused as well once the text holds one, as in
    // "12,5".
    const Case cases[] = {
        {"12", '5', '5'}, {"12", '.', ','}, {"12", ',', ','}, {"12", '-', 0},   {"12", 'a', 0},
        {"12", 8, 8},     {"12", 13, 0},    {"12", ' ', 0},   {"12,5", ',', 0}, {"12,5", '.', 0},
        {"12,5", '7', '7'}, {",", '.', 0},  {"", '.', ','},   {"12", 22, 0},
    };
    for (const Case& c : cases) {
        // The filter rewrites the key passed to it, so each case works on a copy and checks both
        // the result and the variable.
        int key = c.key;
        EXPECT_EQ(kv::decimalKeysOnly(q(c.text), key), c.expected) << c.text << " " << c.key;
        EXPECT_EQ(key, c.expected);
    }
    for (int key : {int('0'), int('9'), 8}) {
        int k = key;
        EXPECT_EQ(kv::digitKeysOnly(k), key);
    }
    for (int key : {int(','), int('a'), 13}) {
        int k = key;
        EXPECT_EQ(kv::digitKeysOnly(k), 0);
    }
}

TEST(completeAsTyped, CompletesThePrefixLeftOfTheCaretFromTheTop)
{
    const QStringList list{q("MUSCULAÇÃO"), q("NATAÇÃO"), q("NADO LIVRE")};
    auto first = kv::completeAsTyped(list, QString(), 0, 'n');
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(first->text, q("NATAÇÃO"));
    EXPECT_EQ(first->caret, 1);

    // Only the text left of the caret counts: "N" plus 'a' gives "Na", and the "ATAÇÃO" filled in
    // before is ignored.
    auto second = kv::completeAsTyped(list, q("NATAÇÃO"), 1, 'a');
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->index, 1);
    EXPECT_EQ(second->caret, 2);

    // "NA" plus 'd' no longer fits NATAÇÃO, so the search goes on to the entry below it.
    auto other = kv::completeAsTyped(list, q("NATAÇÃO"), 2, 'd');
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->text, q("NADO LIVRE"));

    // Accented letters match in either case.
    auto accented = kv::completeAsTyped(list, q("muscula"), 7, QChar(u'ç').unicode());
    ASSERT_TRUE(accented.has_value());
    EXPECT_EQ(accented->text, q("MUSCULAÇÃO"));

    EXPECT_FALSE(kv::completeAsTyped(list, q("NATAÇÃO"), 2, 'x').has_value());
    EXPECT_FALSE(kv::completeAsTyped(list, q("N"), 1, 8).has_value());
    EXPECT_FALSE(kv::completeAsTyped(list, QString(), 0, 13).has_value());
    EXPECT_FALSE(kv::completeAsTyped({}, QString(), 0, 'n').has_value());
}

TEST(FormatNumber, ShowsTypedAmountsThroughTheDisplayPattern)
{
    struct Case {
        const char* typed;
        const char* pattern;
        const char* expected;
    };
    // "1,005" has to round up to "1,01" although the nearest binary double lies just below 1.005.
    // Rounding can also carry into a new thousand, as "999,995" does, and text that is no number
    // comes back unchanged.
    const Case cases[] = {
        {"1234,5", "#,##0.00", "1.234,50"},   {"0,5", "###,###.00", ",50"},  {"0,5", "###,##0.00", "0,50"},
        {"2", "00.00", "02,00"},              {"1,005", "#,##0.00", "1,01"}, {"999,995", "#,##0.00", "1.000,00"},
        {"1.234.567,891", "#,##0.00", "1.234.567,89"}, {"-3", "#,##0.00", "-3,00"}, {"0", "#,##0.00", "0,00"},
        {"abc", "#,##0.00", "abc"},          {"", "#,##0.00", ""},          {"1,2,3", "#,##0.00", "1,2,3"},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::formatNumber(q(c.typed), q(c.pattern)), q(c.expected)) << c.typed;
}

}  // namespace
