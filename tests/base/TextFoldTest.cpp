#include "base/TextFold.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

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

// The comparison the keys define; the quick comparison of Latin texts must
// agree with it on every pair, in both text forms.
int byKeys(const QString& a, const QString& b)
{
    const int primary = kv::orderingKey(a).compare(kv::orderingKey(b));
    return sign(primary != 0 ? primary : kv::equalityKey(a).compare(kv::equalityKey(b)));
}

TEST(TextFold, QuickComparisonAgreesWithTheKeys)
{
    // Letters with and without accents in both cases, characters whose keys are
    // longer or empty (sharp s, a combining accent, a ligature), other alphabets
    // and a character outside the basic plane.
    QStringList alphabet;
    for (const QChar c : QString::fromUtf8("aAbBzZ09 '-.çÇãÃáÁàÀâÂéÉêÊíÍóÓôÔõÕúÚüÜñÑÿŸßĳŉΣσςДд€")) alphabet << QString(c);
    alphabet << QString(QChar(0x0301)) << QString::fromUtf8("😀");
    std::mt19937 rng(7);
    auto word = [&] {
        QString w;
        const int n = int(rng() % 6);
        for (int i = 0; i < n; ++i) w += alphabet.at(qsizetype(rng() % alphabet.size()));
        return w;
    };
    for (int i = 0; i < 20000; ++i) {
        QString a = word(), b = word();
        if (rng() % 3 == 0) b = a.toUpper();  // equal ignoring case, often
        if (rng() % 5 == 0) b = a + word();   // one a prefix of the other
        if (rng() % 2 == 0) {                 // a shared beginning, as neighbours in an index of names have
            const QString start = word() + word();
            a = start + a;
            b = start + b;
        }
        const int expected = byKeys(a, b);
        ASSERT_EQ(sign(compareFolded(a, b)), expected) << qPrintable(a) << " vs " << qPrintable(b);
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        ASSERT_EQ(sign(kv::compareFoldedUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))), expected)
            << qPrintable(a) << " vs " << qPrintable(b) << " (UTF-8)";
        const bool equal = kv::equalityKey(a) == kv::equalityKey(b);
        ASSERT_EQ(kv::equalFolded(a, b), equal) << qPrintable(a) << " vs " << qPrintable(b) << " (equality)";
        if (equal) {
            ASSERT_EQ(kv::hashFolded(a, 3), kv::hashFolded(b, 3)) << qPrintable(a) << " vs " << qPrintable(b);
        }
    }
    // Signs that fold to a plain letter: the quick equality of plain texts
    // must agree with the keys of the others.
    const std::pair<QString, QString> plainAndNot[] = {
        {QStringLiteral("KARLA"), QString::fromUtf8("\u212AARLA")}, {QStringLiteral("SOUSA"), QString::fromUtf8("\u017FOUSA")},
        {QStringLiteral("ANA"), QStringLiteral("ana")}, {QString(), QString()}};
    for (const auto& [a, b] : plainAndNot) {
        const bool equal = kv::equalityKey(a) == kv::equalityKey(b);
        EXPECT_EQ(kv::equalFolded(a, b), equal) << qPrintable(b);
        if (equal) {
            EXPECT_EQ(kv::hashFolded(a), kv::hashFolded(b)) << qPrintable(b);
        }
    }
}

}  // namespace
