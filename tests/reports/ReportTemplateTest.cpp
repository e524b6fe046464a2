/*
 * Feeds small templates as text to parseTemplate and checks the structure that comes back, or, for
 * a faulty template, the Portuguese message left in the error argument. One test reads a report of
 * columns with a group and totals, another the block layout with its line marks. The result is
 * empty on failure, so it is asserted before its members are read. Decoding is tested apart:
 * decodeTemplateText turns bytes into the kind of text that parseTemplate takes.
 */
#include "reports/ReportTemplate.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace kv::reports;

namespace {

TEST(ReportTemplate, ReadsEverySectionOfATemplate)
{
    // The text mixes spellings that must read alike: CRLF and LF endings, [REPORT] and Title in
    // capitals, a comment line starting with a semicolon, and both "no" and "sim" as answers.
    const auto t = parseTemplate(QStringLiteral(
        "; a list of classes\r\n"
        "[REPORT]\r\n"
        "Title = Turmas\r\n"
        "subtitle = Período: {formula1}\r\n"
        "subtitle = Segunda linha\r\n"
        "data = MODA.Mdb\n"
        "table = moda\n"
        "sort = m2, m1 desc\n"
        "orientation = landscape\n"
        "paper = Letter\n"
        "margin = 12.7 4.8\n"
        "font = 8,5\n"
        "heading = no\n"
        "empty = Nada.\n"
        "\n"
        "[columns]\n"
        "m1\n"
        "P2 | Professor | 24 | right | money\n"
        "{m3} - {m4} | Turno e dias |  | center\n"
        "[group]\n"
        "field = m2\n"
        "heading = Modalidade: {m2}\n"
        "footer = {count} turma(s)\n"
        "sum = P5, P7\n"
        "newpage = sim\n"
        "[totals]\n"
        "label = Total\n"
        "sum = P5\n"
        "line = um\n"
        "line = dois\n"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->title, QStringLiteral("Turmas"));
    EXPECT_EQ(t->subtitles, (QStringList{QStringLiteral("Período: {formula1}"), QStringLiteral("Segunda linha")}));
    EXPECT_EQ(t->dataFile, QStringLiteral("MODA.Mdb"));
    EXPECT_EQ(t->table, QStringLiteral("moda"));
    // The size is asserted first because indexing past the end of the list would abort the run
    // instead of failing this test.
    ASSERT_EQ(t->sort.size(), 2);
    EXPECT_EQ(t->sort[0].field, QStringLiteral("m2"));
    EXPECT_FALSE(t->sort[0].descending);
    EXPECT_TRUE(t->sort[1].descending);
    EXPECT_TRUE(t->page.landscape);
    EXPECT_TRUE(t->page.letter);
    // Two measures are vertical, then horizontal. QMarginsF takes left, top, right, bottom, so
    // "12.7 4.8" becomes 4.8, 12.7, 4.8, 12.7.
    EXPECT_EQ(t->page.marginsMm, QMarginsF(4.8, 12.7, 4.8, 12.7));
    // A decimal comma is read like a point: "8,5" gives 8.5, while the margins above use points.
    EXPECT_DOUBLE_EQ(t->page.fontPt, 8.5);
    EXPECT_FALSE(t->page.heading);
    EXPECT_EQ(t->emptyText, QStringLiteral("Nada."));
    ASSERT_EQ(t->columns.size(), 3);
    EXPECT_EQ(t->columns[0].field, QStringLiteral("m1"));
    // A column line with nothing but the field leaves alignment and kind at Auto.
    EXPECT_EQ(t->columns[0].align, Align::Auto);
    EXPECT_EQ(t->columns[0].kind, ValueKind::Auto);
    EXPECT_EQ(t->columns[1].heading, QStringLiteral("Professor"));
    EXPECT_DOUBLE_EQ(t->columns[1].width, 24);
    EXPECT_EQ(t->columns[1].align, Align::Right);
    EXPECT_EQ(t->columns[1].kind, ValueKind::Money);
    EXPECT_EQ(t->columns[2].field, QStringLiteral("{m3} - {m4}"));
    // The width between the bars is blank in this column, which gives 10 rather than an invalid
    // number; the alignment after it is still read.
    EXPECT_DOUBLE_EQ(t->columns[2].width, 10);
    EXPECT_EQ(t->columns[2].align, Align::Center);
    ASSERT_TRUE(t->group);
    EXPECT_EQ(t->group->field, QStringLiteral("m2"));
    EXPECT_EQ(t->group->sums, (QStringList{QStringLiteral("P5"), QStringLiteral("P7")}));
    EXPECT_TRUE(t->group->newPage);
    ASSERT_TRUE(t->totals);
    EXPECT_EQ(t->totals->lines, (QStringList{QStringLiteral("um"), QStringLiteral("dois")}));
}

TEST(ReportTemplate, ReadsTheLinesOfABlock)
{
    const auto t = parseTemplate(QStringLiteral("[report]\nlayout = block\nacross = 3\ndown = 10\ngap = 3,2\nborder = yes\n"
                                                "[block]\n"
                                                "== Dados {m2}\n"
                                                "---\n"
                                                ".\n"
                                                "!^{m2}\n"
                                                "!Nome: | {m2} | >!CPF: | ^{m11}\n"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->layout, Layout::Block);
    EXPECT_EQ(t->across, 3);
    EXPECT_EQ(t->down, 10);
    EXPECT_DOUBLE_EQ(t->gapMm, 3.2);
    EXPECT_TRUE(t->border);
    // One entry per line of [block], in order, so the index below is the line's place in the
    // section.
    ASSERT_EQ(t->block.size(), 5);
    EXPECT_EQ(t->block[0].kind, BlockLine::Kind::Heading);
    EXPECT_EQ(t->block[0].cells[0].text, QStringLiteral("Dados {m2}"));
    EXPECT_EQ(t->block[1].kind, BlockLine::Kind::Rule);
    EXPECT_EQ(t->block[2].kind, BlockLine::Kind::Blank);
    // Without a bar the line is Text and its content sits in cells[0]; the bars in the last line
    // make it Cells.
    EXPECT_EQ(t->block[3].kind, BlockLine::Kind::Text);
    EXPECT_TRUE(t->block[3].cells[0].bold);
    EXPECT_EQ(t->block[3].cells[0].align, Align::Center);
    EXPECT_EQ(t->block[3].cells[0].text, QStringLiteral("{m2}"));
    const BlockLine& cells = t->block[4];
    EXPECT_EQ(cells.kind, BlockLine::Kind::Cells);
    ASSERT_EQ(cells.cells.size(), 4);
    EXPECT_TRUE(cells.cells[0].bold);
    EXPECT_EQ(cells.cells[0].text, QStringLiteral("Nome:"));
    EXPECT_FALSE(cells.cells[1].bold);
    // The marks combine in either order: "!^" above is bold and centred, ">!" here is
    // right-aligned and bold. They are stripped from the text.
    EXPECT_EQ(cells.cells[2].align, Align::Right);
    EXPECT_TRUE(cells.cells[2].bold);
    EXPECT_EQ(cells.cells[3].align, Align::Center);
}

TEST(ReportTemplate, AMalformedTemplateNamesTheLineAndTheFault)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"title = X\n", "linha 1: linha fora de uma seção"},
        {"[report]\n[relatorio]\n", "linha 2: seção desconhecida \"[relatorio]\""},
        {"[report]\ntitle X\n", "linha 2: esperado chave = valor"},
        {"[report]\n\ncolor = red\n", "linha 3: chave desconhecida \"color\""},
        {"[report]\norientation = diagonal\n", "linha 2: orientação desconhecida \"diagonal\""},
        {"[report]\nsort = m1 up\n", "linha 2: ordem inválida \"m1 up\""},
        {"[report]\nmargin = 1 2 3\n", "linha 2: margem com 1, 2 ou 4 medidas"},
        {"[report]\nfont = grande\n", "linha 2: número inválido \"grande\""},
        {"[report]\nheading = talvez\n", "linha 2: esperado yes ou no, não \"talvez\""},
        {"[columns]\nm1 | A | x\n", "linha 2: número inválido \"x\""},
        {"[columns]\nm1 | A | 3 | middle\n", "linha 2: alinhamento desconhecido \"middle\""},
        {"[columns]\nm1 | A | 3 | left | euro\n", "linha 2: tipo desconhecido \"euro\""},
        {"[columns]\n | A\n", "linha 2: coluna sem campo"},
        {"[report]\ntitle = X\n", "nenhuma coluna em [columns]"},
        {"[report]\nlayout = block\n", "nenhuma linha em [block]"},
        {"[columns]\nm1\n[group]\nheading = X\n", "[group] sem field"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from the previous case cannot pass for this
        // one's.
        QString error;
        EXPECT_FALSE(parseTemplate(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}

TEST(ReportTemplate, ReadsUtf8AndTheWindowsCodePageOfOlderEditors)
{
    const QString text = QStringLiteral("[report]\ntitle = Relatório de ação\n");
    // A UTF-8 byte order mark in front is dropped and does not become part of the first line.
    EXPECT_EQ(decodeTemplateText("\xEF\xBB\xBF" + text.toUtf8()), text);
    QStringEncoder ansi("windows-1252");
    const QByteArray bytes = ansi.encode(text);
    // Guards the check below: with equal bytes it would only repeat the UTF-8 case. In
    // windows-1252 the "ó" is a single byte followed by a plain "r", which is not valid UTF-8.
    ASSERT_NE(bytes, text.toUtf8());
    EXPECT_EQ(decodeTemplateText(bytes), text);
}

}  // namespace
