#include "base/TextFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace {

TEST(TextFiles, WritesWindows1252WithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EMAIL.txt"));
    ASSERT_TRUE(kv::writeAnsiLines(path, {QStringLiteral("JOÃO"), QStringLiteral("ação")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("JO\xC3O\r\na\xE7\xE3o\r\n"));
    EXPECT_EQ(kv::readFirstAnsiLine(path).value_or(QString()), QStringLiteral("JOÃO"));
}

// Lines of the code page's own letters are written without the converter;
// each line must come out as the converter writes it, whatever it holds.
TEST(TextFiles, EveryLineOfTheCodePageAsItsConverterWritesIt)
{
    const QStringList lines{
        QString(),
        QStringLiteral("0001;MARIA D'ÁVILA;0"),
        QStringLiteral("ÇÃO ção ÿ ß ¡ ª \u00A0fim"),
        QStringLiteral("preço € 10 – “aspas” ‰ Š ž Ÿ"),  // letters the code page moves below 0xA0
        QStringLiteral("depois de uma linha difícil"),
    };
    QByteArray expected;
    QStringEncoder encoder("windows-1252");
    for (const QString& line : lines) expected += encoder.encode(line) + "\r\n";
    EXPECT_EQ(kv::encodeAnsiLines(lines), expected);
}

// What the code page lacks never reaches a file as the converter's 0x1A
// (Ctrl-Z ends a text file for the programs that read these) and takes one
// byte for each character a person sees, so fixed widths hold.
TEST(TextFiles, WhatTheCodePageLacksFallsBackToABaseLetterOrAQuestionMark)
{
    const struct {
        QString text;
        QString written;
    } cases[] = {
        {QStringLiteral("ŁUKASZ NOWAK"), QStringLiteral("LUKASZ NOWAK")},
        {QStringLiteral("MENSALIDADE ŁÓDŹ 😀"), QStringLiteral("MENSALIDADE LÓDZ ?")},
        {QStringLiteral("Śląsk łódź Đurić Ħal"), QStringLiteral("Slask lódz Duric Hal")},
        {QStringLiteral("joinha 👍🏽 família 👨‍👩‍👧"), QStringLiteral("joinha ? família ???")},
        {QStringLiteral("中文 Ａ"), QStringLiteral("?? A")},
        {QStringLiteral("JOA\u0303O e\u0301"), QStringLiteral("JOÃO é")},  // base and mark typed apart
        {QStringLiteral("a\u200Bb"), QStringLiteral("ab")},
        {QString::fromUtf16(u"x\xD83Dy", 3), QStringLiteral("x?y")},  // half of a pair
        {QStringLiteral("\u0081"), QStringLiteral("?")},
        // A control character is the code page's byte, but steers its reader.
        {QStringLiteral("A\tB\r\nC\x1A\x1B\x7F\u0085"), QStringLiteral("A?B??C????")},
        {QStringLiteral("€ – “” ÿ"), QStringLiteral("€ – “” ÿ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(kv::ansiFallback(c.text), c.written);
        const QByteArray bytes = kv::encodeAnsi(c.text);
        EXPECT_FALSE(bytes.contains('\x1A'));
        EXPECT_EQ(bytes.size(), c.written.size());
        EXPECT_EQ(kv::decodeAnsi(bytes), c.written);
        EXPECT_EQ(kv::encodeAnsiLines({c.text}), bytes + "\r\n");
    }
}

// A printout that prints accented letters plain gets them from its table
// alone; what the code page lacks is the fallback's, told as such.
TEST(TextFiles, PlainLettersReplaceTheAccentedLettersOfTheTableOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"AÇÃO São João", "ACAO Sao Joao"},
        {"ñandú", "nandu"},
        {"", ""},
        {"ÀÁÂÃÄÅ àáâãäå ÈÉÊË èéêë ÌÍÎÏ ìíîï ÒÓÔÕÖ òóôõö ÙÚÛÜ ùúûü Çç Ññ",
         "AAAAAA aaaaaa EEEE eeee IIII iiii OOOOO ooooo UUUU uuuu Cc Nn"},
        // Outside the table, and symbols of the code page, stay.
        {"Ýý ÿ Æ Ø ß € º ª", "Ýý ÿ Æ Ø ß € º ª"},
        // A letter typed as base and mark is the table's letter.
        {"JOA\u0303O", "JOAO"},
        // What the code page lacks is left to the fallback.
        {"Łódź 日本 😀", "Łodź 日本 😀"},
    };
    for (const auto& [text, expected] : cases) {
        const QString got = kv::plainLetters(QString::fromUtf8(text));
        EXPECT_EQ(got, QString::fromUtf8(expected)) << text;
    }
}

// The check a field passes on its way into a file: refused when it would
// break the file, else written as the file's code page holds it, the change
// told apart from a letter merely typed as base and mark.
TEST(TextFiles, AFieldForAFileIsRefusedOrWrittenAsItsCodePageHoldsIt)
{
    using kv::CodePage;
    const struct {
        QString text;
        CodePage page;
        const char* unfit;  // part of the reason; nullptr: written
        QString written;
        bool changed;
        int width = -1;  // in bytes written
    } cases[] = {
        {QStringLiteral("ANA"), CodePage::Windows1252, nullptr, QStringLiteral("ANA"), false},
        {QStringLiteral("ŁUKASZ"), CodePage::Windows1252, nullptr, QStringLiteral("LUKASZ"), true},
        {QStringLiteral("ŁUKASZ"), CodePage::Unicode, nullptr, QStringLiteral("ŁUKASZ"), false},
        {QStringLiteral("JOA\u0303O"), CodePage::Windows1252, nullptr, QStringLiteral("JOÃO"), false},
        {QStringLiteral("ŁU\nKASZ"), CodePage::Windows1252, "quebra de linha", {}, false},
        {QStringLiteral("ŁU;KASZ"), CodePage::Windows1252, "\";\"", {}, false},
        {QStringLiteral("ŁUKASZ"), CodePage::Windows1252, nullptr, QStringLiteral("LUKASZ    "), true, 10},
        {QStringLiteral("😀😀ANA"), CodePage::Windows1252, nullptr, QStringLiteral("??A"), true, 3},
        {QStringLiteral("ANA;\nX"), CodePage::Windows1252, nullptr, QStringLiteral("ANA"), false, 3},  // past the width
        {QStringLiteral("😀😀ANA;\nX"), CodePage::Windows1252, nullptr, QStringLiteral("??ANA"), true, 5},
        {QStringLiteral("JOA\u0303O"), CodePage::Windows1252, nullptr, QStringLiteral("JOÃO  "), false, 6},
        // Checked as written: what the code page shrinks lets the rest slide into the width.
        {QStringLiteral("😀").repeated(20) + QStringLiteral("\r\n0000000000000777"), CodePage::Windows1252, "quebra de linha", {}, false, 40},
        {QStringLiteral("\u200B").repeated(30) + QStringLiteral("ZE;0;000"), CodePage::Windows1252, "\";\"", {}, false, 30},
        {QStringLiteral("e\u0301").repeated(20) + QStringLiteral("\x01"), CodePage::Windows1252, "controle (código 1)", {}, false, 30},
        // A Greek question mark is a semicolon once its letters are joined.
        {QStringLiteral("ANA\u037E0"), CodePage::Windows1252, "\";\"", {}, false},
        {QStringLiteral("A\u2028B"), CodePage::Windows1252, "quebra de linha", {}, false},
        {QStringLiteral("A\u0085B"), CodePage::Windows1252, "quebra de linha", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const kv::FieldForFile f = kv::fieldForFile(c.text, c.page, QStringLiteral(";"), c.width);
        if (c.unfit) {
            ASSERT_TRUE(f.unfit.has_value());
            EXPECT_TRUE(f.unfit->contains(QString::fromUtf8(c.unfit))) << f.unfit->toStdString();
            continue;
        }
        EXPECT_FALSE(f.unfit.has_value());
        EXPECT_EQ(f.text, c.written);
        EXPECT_EQ(f.changed, c.changed);
    }
}

TEST(TextFiles, FirstLineOfAMissingOrEmptyFile)
{
    QTemporaryDir dir;
    EXPECT_FALSE(kv::readFirstAnsiLine(dir.filePath(QStringLiteral("nada.txt"))).has_value());
    const QString empty = dir.filePath(QStringLiteral("vazio.txt"));
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(kv::readFirstAnsiLine(empty).value_or(QStringLiteral("x")), QString());
}

TEST(TextFiles, FirstLineEndsAtCrOrLfWithinTheBytesAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.txt"));
    const std::tuple<QByteArray, qint64, const char*> cases[] = {
        {"ACADEMIA\r\nlinha 2", 4096, "ACADEMIA"},
        {"ACADEMIA\rlinha 2", 4096, "ACADEMIA"},
        {"ACADEMIA\nlinha 2", 4096, "ACADEMIA"},
        {"ACADEMIA FOR\xC7" "A", 4096, "ACADEMIA FOR\u00C7A"},
        {"ACADEMIA\r\n", 5, "ACADE"},
        {"AC\r\nADEMIA", 5, "AC"},
    };
    for (const auto& [bytes, most, line] : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        EXPECT_EQ(kv::readFirstAnsiLine(path, most).value_or(QString()), QString::fromUtf8(line)) << bytes.toStdString();
    }
}

TEST(TextFiles, AFailedWriteKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(kv::writeAnsiLines(path, {QStringLiteral("antigo")}));
    EXPECT_FALSE(kv::writeAnsiLines(dir.filePath(QStringLiteral("nao/existe.txt")), {QStringLiteral("x")}));
    EXPECT_EQ(kv::readFirstAnsiLine(path).value_or(QString()), QStringLiteral("antigo"));
}

}  // namespace
