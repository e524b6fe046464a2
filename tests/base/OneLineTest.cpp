#include "base/OneLine.h"

#include <gtest/gtest.h>

namespace {

// A pasted text keeps to one line as a person sees it.
TEST(OneLine, LineBreaksAndTabsBecomeOneSpaceOtherControlsGo)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("JOAO DA SILVA"), QStringLiteral("JOAO DA SILVA")},
        {QStringLiteral("1234\r\n0777;INTRUSO"), QStringLiteral("1234 0777;INTRUSO")},
        {QStringLiteral("A\nB\rC\r\rD"), QStringLiteral("A B C  D")},
        {QStringLiteral("A\tB"), QStringLiteral("A B")},
        {QString::fromUtf16(u"A\u2028B\u0085C\fD\vE"), QStringLiteral("A B C D E")},
        {QString::fromUtf16(u"A\u0000B\u0001C\u001bD\u007fE\u009bF", 11), QStringLiteral("ABCDEF")},
        {QString::fromUtf16(u"AÇÃO ´"), QString::fromUtf16(u"AÇÃO ´")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(kv::oneLine(c.in), c.out);
    }
}

// A field fit for a file another program reads has no line break, no
// control character and none of the file's separators.
TEST(OneLine, AFieldUnfitForAFileIsToldWhy)
{
    const struct {
        QString text;
        QString separators;
        const char* why;  // part of the reason; nullptr: fit
    } cases[] = {
        {QStringLiteral("MARIA ´ÁGUA´ 10%"), QStringLiteral(";"), nullptr},
        {QStringLiteral("1234\n0777"), {}, "quebra de linha"},
        {QStringLiteral("1234\r"), {}, "quebra de linha"},
        {QString::fromUtf16(u"A\u0000B", 3), {}, "caractere de controle (código 0)"},
        {QStringLiteral("A\tB"), {}, "caractere de controle (código 9)"},
        {QStringLiteral("ANA;0"), QStringLiteral(";"), "\";\""},
        {QStringLiteral("ANA;0"), {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto why = kv::whyUnfitForFile(c.text, c.separators);
        if (!c.why) {
            EXPECT_FALSE(why.has_value());
            continue;
        }
        ASSERT_TRUE(why.has_value());
        EXPECT_TRUE(why->contains(QString::fromUtf8(c.why))) << why->toStdString();
    }
}

}  // namespace
