#include "base/TextFold.h"

#include <gtest/gtest.h>

using kv::compareFolded;

namespace {

struct FoldCase {
    const char* a;
    const char* b;
    int expected;  // -1, 0, 1
};

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(TextFold, ComparesCaseBlindButAccentAware)
{
    const FoldCase cases[] = {
        {"ação", "AÇÃO", 0},     {"acao", "AÇÃO", -1},  // not equal: accents count
        {"Natação", "NATAÇÃO", 0}, {"abc", "ÁGUA", -1},
        {"ÁGUA", "AZUL", -1},    {"abc", "ABC", 0},
        {"ç", "Ç", 0},           {"", "", 0},
        {"", "a", -1},           {"ÉDEN", "EDEN", 1},
    };
    for (const auto& c : cases) {
        const int got = sign(compareFolded(QString::fromUtf8(c.a), QString::fromUtf8(c.b)));
        EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareFolded(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.expected) << "symmetry " << c.a;
    }
}

}  // namespace
