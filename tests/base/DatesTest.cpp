/*
 * Checks how a day passes between typed, shown and stored text. Each test walks a table of cases,
 * so another form to read or refuse is one more row. Typed text comes back as an optional, while
 * the reader of stored text answers a QDate directly, null for what it refuses. The stored form is
 * also read back, to show that writing and reading agree.
 */
#include "base/Dates.h"

#include <gtest/gtest.h>

namespace {

TEST(Dates, ReadsDayFirstAndRefusesDaysThatDoNotExist)
{
    struct Case {
        const char* text;
        QDate expected;
    };
    const Case cases[] = {
        {"05/12/2026", QDate(2026, 12, 5)}, {"05122026", QDate(2026, 12, 5)}, {"29/02/2028", QDate(2028, 2, 29)},
        {"31/02/2026", QDate()},            {"29022027", QDate()},            {"5/12/2026", QDate()},
        {"", QDate()},                      {"aa/bb/cccc", QDate()},          {"05-12-2026", QDate()},
    };
    for (const auto& c : cases) {
        // A refusal has no value here and turns into the null QDate that the refused rows expect,
        // as for "31/02/2026".
        const auto got = kv::dates::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(got.value_or(QDate()), c.expected) << c.text;
    }
}

TEST(Dates, ShowsAndStores)
{
    struct Case {
        QDate day;
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {
        {QDate(2026, 1, 2), "02/01/2026", "2026-01-02"}, {QDate(), "", ""},
        {QDate(999, 12, 31), "31/12/0999", "0999-12-31"}, {QDate(9999, 10, 9), "09/10/9999", "9999-10-09"},
        // Beyond four digits the general formatter's form is kept.
        {QDate(10000, 1, 1), "01/01/10000", "10000-01-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv::dates::show(c.day), QString::fromLatin1(c.shown)) << c.shown;
        EXPECT_EQ(kv::dates::toIso(c.day), QString::fromLatin1(c.stored)) << c.stored;
        // The null day and years past 9999 are left out of the round trip: the row for the year
        // 10000 fixes what is written, not how it reads back.
        if (c.day.isValid() && c.day.year() <= 9999) {
            EXPECT_EQ(kv::dates::fromIso(kv::dates::toIso(c.day)), c.day);
        }
    }
}

TEST(Dates, ReadsStoredDaysAndRefusesOtherForms)
{
    struct Case {
        const char* stored;
        QDate expected;
    };
    // A time after the day is dropped, but a short field is not padded: "2026-1-05" is refused.
    const Case cases[] = {
        {"2028-02-29", QDate(2028, 2, 29)}, {"2026-12-10 14:05:00", QDate(2026, 12, 10)},
        {"2026-02-30", QDate()},            {"2026-13-01", QDate()},
        {"0000-01-01", QDate()},            {"10/12/2026", QDate()},
        {"2026-1-05", QDate()},             {"2026-01-0x", QDate()},
        {"", QDate()},                      {"2026-01", QDate()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv::dates::fromIso(QString::fromLatin1(c.stored)), c.expected) << c.stored;
        // The statement's bytes are read by the same rule.
        EXPECT_EQ(kv::dates::fromIso(QByteArrayView(c.stored)), c.expected) << c.stored;
    }
}

}  // namespace
