#pragma once
#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::reports {

// A report template (".rpt" file of the data folder) is a small text of
// sections and lines:
//
//   ; a comment (a line that starts with ";" or "#")
//   [report]
//   title       = Turmas                  text; placeholders allowed
//   subtitle    = Período: {formula1}     repeatable; left out when every
//                                         placeholder of it comes out empty
//   data        = MODA.Mdb                the data file it is made for
//   table       = moda                    default: the file's only table
//   sort        = m2, m1 desc             dates sort as dates, money as amounts
//   layout      = list                    list | block
//   orientation = portrait                portrait | landscape
//   paper       = A4                      A4 | Letter
//   margin      = 15                      mm: all | vertical horizontal | top right bottom left
//   font        = 9                       points
//   heading     = yes                     gym name, title, date and page numbers on each page
//   empty       = Nenhuma turma.          shown when no row is selected
//   across = 1  down = 0  gap = 0  border = no  newpage = no     (block layout)
//
//   [columns]                             list layout, one line per column:
//   m1 | Turma | 6 | left | text          field | heading | width | align | kind
//
//   [group]
//   field   = m2                          rows are grouped by this column
//   heading = Modalidade: {m2}
//   footer  = {count} turma(s)            the group's closing row ...
//   sum     = P5, P7                      ... with these columns summed under them
//   newpage = no
//
//   [totals]
//   label = Total: {count}                the closing row of the report ...
//   sum   = P5                            ... with these columns summed
//   line  = Saldo: {SALDO:money}          repeatable free lines after it
//
//   [block]                               block layout: the lines of one record
//   == Dados pessoais                     a heading with a rule under it
//   ---                                   a rule
//   .                                     an empty line
//   !Nome: | {m2} | !CPF: | {m11}         cells: "!" bold, ">" right, "^" centred
//   {m14}                                 one text; left out when it comes out empty
//
// A field is a column of the table or a text with placeholders ("{m16} - {m17}").
// Kinds: text, date (shown dd/mm/yyyy), money ("###,##0.00"), number, or auto
// (the column's stored type decides). Widths are relative to one another.
// Placeholders: {COLUMN} and {COLUMN:kind} (first row of the report, the group,
// or the record), {gym}, {today}, {count}, {sum:COLUMN}, {formula1}..{formulaN};
// "{{" and "}}" are plain braces. {count:conta|contas} is the count with the
// singular word for one and the plural otherwise ("1 conta", "0 contas").

enum class ValueKind { Auto, Text, Date, Money, Number };
enum class Align { Auto, Left, Right, Center };

struct TemplateColumn {
    QString field;
    QString heading;
    double width = 10;
    Align align = Align::Auto;
    ValueKind kind = ValueKind::Auto;
};

struct SortKey {
    QString field;
    bool descending = false;
};

struct TemplateGroup {
    QString field;
    QString heading;
    QString footer;
    QStringList sums;
    bool newPage = false;
};

struct TemplateTotals {
    QString label;
    QStringList sums;
    QStringList lines;
};

struct BlockCell {
    QString text;
    bool bold = false;
    Align align = Align::Left;
};

struct BlockLine {
    enum class Kind { Heading, Rule, Blank, Text, Cells };
    Kind kind = Kind::Text;
    QList<BlockCell> cells;  // one for Heading and Text
};

struct PageSetup {
    bool landscape = false;
    bool letter = false;  // Letter paper instead of A4
    QMarginsF marginsMm{15, 15, 15, 15};
    double fontPt = 9;
    bool heading = true;
};

enum class Layout { List, Block };

struct ReportTemplate {
    QString title;
    QStringList subtitles;
    QString dataFile;
    QString table;
    QList<SortKey> sort;
    Layout layout = Layout::List;
    PageSetup page;
    QString emptyText;

    QList<TemplateColumn> columns;
    std::optional<TemplateGroup> group;
    std::optional<TemplateTotals> totals;

    QList<BlockLine> block;
    int across = 1;
    int down = 0;  // 0: records follow one another down the page
    double gapMm = 0;
    bool border = false;
    bool newPagePerRecord = false;
};

// "text", "date", "money", "number" or "auto"; nothing for another word.
std::optional<ValueKind> parseValueKind(const QString& word);

// Reads a template text; nothing, with the line and the fault, when it is malformed.
std::optional<ReportTemplate> parseTemplate(const QString& text, QString* error = nullptr);

// A template file's bytes: UTF-8, or the Windows code page of an older editor.
QString decodeTemplateText(const QByteArray& bytes);

}  // namespace kv::reports
