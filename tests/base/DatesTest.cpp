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
        const auto got = kv::dates::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(got.value_or(QDate()), c.expected) << c.text;
    }
}

TEST(Dates, ShowsAndStores)
{
    EXPECT_EQ(kv::dates::show(QDate(2026, 1, 2)), QStringLiteral("02/01/2026"));
    EXPECT_EQ(kv::dates::show(QDate()), QString());
    EXPECT_EQ(kv::dates::toIso(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));
    EXPECT_EQ(kv::dates::fromIso(QStringLiteral("2026-01-02")), QDate(2026, 1, 2));
}

TEST(Dates, ReadsStoredDaysAndRefusesOtherForms)
{
    struct Case {
        const char* stored;
        QDate expected;
    };
    const Case cases[] = {
        {"2028-02-29", QDate(2028, 2, 29)}, {"2026-12-10 14:05:00", QDate(2026, 12, 10)},
        {"2026-02-30", QDate()},            {"2026-13-01", QDate()},
        {"0000-01-01", QDate()},            {"10/12/2026", QDate()},
        {"2026-1-05", QDate()},             {"2026-01-0x", QDate()},
        {"", QDate()},                      {"2026-01", QDate()},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::dates::fromIso(QString::fromLatin1(c.stored)), c.expected) << c.stored;
}

}  // namespace
