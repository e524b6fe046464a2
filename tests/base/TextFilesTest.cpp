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
TEST(TextFiles, EveryLineAsTheCodePageConverterWritesIt)
{
    const QStringList lines{
        QString(),
        QStringLiteral("0001;MARIA D'ÁVILA;0"),
        QStringLiteral("ÇÃO ção ÿ ß ¡ ª \u00A0fim"),
        QStringLiteral("preço € 10 – “aspas” ‰"),  // letters the code page moves below 0xA0
        QStringLiteral("sem lugar: \u0081 \u4E2D \u0100"),
        QStringLiteral("depois de uma linha difícil"),
    };
    QByteArray expected;
    QStringEncoder encoder("windows-1252");
    for (const QString& line : lines) expected += encoder.encode(line) + "\r\n";
    EXPECT_EQ(kv::encodeAnsiLines(lines), expected);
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
