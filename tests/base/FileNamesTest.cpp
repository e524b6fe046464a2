/*
 * Runs a table of names through nameInFolder, which answers the name unchanged when it can name a
 * file inside a folder, and otherwise no value, with the reason written to the caller's string.
 */
#include "base/FileNames.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(FileNames, APlainNameStaysAndAnyWayOutOfTheFolderIsRefused)
{
    // Dots are refused only as the whole name: "..jpg" and "a..b" stay, ".." does not. A backslash
    // counts as a slash, and spaces alone count as blank.
    const struct {
        QString name;
        bool kept;
        const char* why;  // part of the refusal
    } cases[] = {
        {QStringLiteral("0042.jpg"), true, ""},
        {QStringLiteral("foto da ana.JPG"), true, ""},
        {QStringLiteral("..jpg"), true, ""},
        {QStringLiteral("a..b"), true, ""},
        {QStringLiteral("ação.png"), true, ""},
        {QStringLiteral("../../escapou"), false, "barra"},
        {QStringLiteral("../escapou.jpg"), false, "barra"},
        {QStringLiteral("/tmp/escapou.jpg"), false, "barra"},
        {QStringLiteral("fotos/x.jpg"), false, "barra"},
        {QStringLiteral("..\\escapou.jpg"), false, "barra"},
        {QStringLiteral(".."), false, "pasta"},
        {QStringLiteral("."), false, "pasta"},
        {QString(), false, "em branco"},
        {QStringLiteral("   "), false, "em branco"},
        {QStringLiteral("a\nb.jpg"), false, "controle"},
        {QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), false, "controle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Declared inside the loop, so a kept name is checked against a string no earlier refusal
        // has filled.
        QString refusal;
        const auto got = nameInFolder(c.name, QStringLiteral("O código do aluno"), &refusal);
        EXPECT_EQ(got.has_value(), c.kept);
        if (c.kept) {
            EXPECT_EQ(*got, c.name);
            EXPECT_TRUE(refusal.isEmpty());
            continue;
        }
        // The sentence opens with the caller's own label and quotes the name as it was given, even
        // when it is blank or holds a control character.
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("O código do aluno \"%1\" não pode dar nome a um arquivo: ").arg(c.name)))
            << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.why))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QStringLiteral("Nada foi gravado."))) << refusal.toStdString();
    }
}
