#include "base/TaxNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(isValidCpfOrCnpj, TakesMatchingCheckDigitsAndRefusesRepeatedDigitsAndOtherShapes)
{
    const std::pair<const char*, bool> cases[] = {
        // CPF
        {"11144477735", true},
        {"52998224725", true},
        {"11144477736", false},
        {"11144477745", false},
        // CNPJ: the branch digits count in the check.
        {"11222333000181", true},
        {"11444777000161", true},
        {"11222333000180", false},
        {"11222333000281", false},
        // Only bare digits of either length.
        {"111444777-35", false},
        {"111.444.777-35", false},
        {"11.222.333/0001-81", false},
        {"1114447773a", false},
        {"111444777", false},
        {"111444777351", false},
        {"", false},
    };
    for (const auto& [digits, valid] : cases) EXPECT_EQ(kv::isValidCpfOrCnpj(QString::fromLatin1(digits)), valid) << digits;
}

TEST(isValidCpfOrCnpj, RefusesEveryNumberOfOneRepeatedDigit)
{
    // Each of these passes the check digits.
    for (char d = '0'; d <= '9'; ++d)
        for (int length : {11, 14}) EXPECT_FALSE(kv::isValidCpfOrCnpj(QString(length, QLatin1Char(d)))) << d << " x" << length;
}

}  // namespace
