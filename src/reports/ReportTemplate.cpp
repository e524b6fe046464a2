/*
 * Parses the text of a report template into a ReportTemplate. parseTemplate goes line by line,
 * remembers the section it is in and hands each line to that section's helper, which fills in the
 * template or throws a Fault with the bare reason. parseTemplate catches it and puts the line
 * number in front. Rules about the template as a whole are checked after the last line.
 * decodeTemplateText comes before all this and turns the file's bytes into text.
 */
#include "reports/ReportTemplate.h"

#include <QStringDecoder>

namespace kv::reports {

namespace {

struct Fault {
    QString message;
};

QString lower(const QString& s)
{
    return s.trimmed().toLower();
}

// A word outside both lists is a fault and does not count as no, so a misspelt setting is
// reported.
bool yesNo(const QString& value)
{
    const QString v = lower(value);
    if (v == QLatin1String("yes") || v == QLatin1String("sim") || v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("no") || v == QStringLiteral("não") || v == QLatin1String("nao") || v == QLatin1String("false")
        || v == QLatin1String("0"))
        return false;
    throw Fault{QStringLiteral("esperado yes ou no, não \"%1\"").arg(value)};
}

// Accepts a decimal comma or dot, with both limits included. The callers that need a whole number
// cut the fraction off, so across = 2,7 becomes 2.
double number(const QString& value, double min, double max)
{
    bool ok = false;
    const double n = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (!ok || n < min || n > max) throw Fault{QStringLiteral("número inválido \"%1\"").arg(value)};
    return n;
}

// Empty parts are dropped: "A, ,B," gives A and B, and an empty value gives an empty list.
QStringList list(const QString& value)
{
    QStringList out;
    for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

Align alignOf(const QString& word)
{
    const QString w = lower(word);
    if (w.isEmpty() || w == QLatin1String("auto")) return Align::Auto;
    if (w == QLatin1String("left")) return Align::Left;
    if (w == QLatin1String("right")) return Align::Right;
    if (w == QLatin1String("center") || w == QLatin1String("centre")) return Align::Center;
    throw Fault{QStringLiteral("alinhamento desconhecido \"%1\"").arg(word)};
}

ValueKind kindOf(const QString& word)
{
    if (const auto kind = parseValueKind(word)) return *kind;
    throw Fault{QStringLiteral("tipo desconhecido \"%1\"").arg(word)};
}

// The measures are written top, right, bottom, left, but QMarginsF takes left, top, right, bottom,
// hence the shuffled indexes. "10 20 30 40" gives top 10, right 20, bottom 30, left 40; "10 20"
// gives 10 above and below and 20 at the sides. They are split at spaces, so a decimal comma is
// allowed.
QMarginsF margins(const QString& value)
{
    QList<double> v;
    for (const QString& part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) v << number(part, 0, 100);
    switch (v.size()) {
    case 1: return {v[0], v[0], v[0], v[0]};
    case 2: return {v[1], v[0], v[1], v[0]};
    case 4: return {v[3], v[0], v[1], v[2]};
    default: throw Fault{QStringLiteral("margem com 1, 2 ou 4 medidas")};
    }
}

// Reads one line of a block, which comes trimmed and not empty. The special forms are tried before
// the split into cells.
BlockLine blockLine(const QString& line)
{
    BlockLine out;
    // A dot stands for a blank line because the parser skips the empty ones.
    if (line == QLatin1String(".")) {
        out.kind = BlockLine::Kind::Blank;
        return out;
    }
    // Three dashes or more and nothing else; "--- Dados" goes on and becomes ordinary text.
    if (line.startsWith(QLatin1String("---")) && line.count(QLatin1Char('-')) == line.size()) {
        out.kind = BlockLine::Kind::Rule;
        return out;
    }
    // A heading is one bold cell and is not split, so a bar in it is kept as text.
    if (line.startsWith(QLatin1String("=="))) {
        out.kind = BlockLine::Kind::Heading;
        out.cells.append({line.mid(2).trimmed(), true, Align::Left});
        return out;
    }
    for (QString text : line.split(QLatin1Char('|'))) {
        text = text.trimmed();
        BlockCell cell;
        // Takes marks off the front in any order until another character comes: "!>Total" is bold,
        // right-aligned and reads "Total". Of two alignment marks the later one wins.
        while (!text.isEmpty()) {
            const QChar c = text.front();
            if (c == QLatin1Char('!')) cell.bold = true;
            else if (c == QLatin1Char('>')) cell.align = Align::Right;
            else if (c == QLatin1Char('^')) cell.align = Align::Center;
            else break;
            text.remove(0, 1);
        }
        cell.text = text.trimmed();
        out.cells.append(cell);
    }
    // The difference matters in buildReport, which drops a Text line whose placeholders are all
    // empty but keeps a line of Cells.
    out.kind = out.cells.size() == 1 ? BlockLine::Kind::Text : BlockLine::Kind::Cells;
    return out;
}

// Stores one setting of [report]. A repeated key replaces the earlier value, except subtitle,
// which adds a line each time. The key comes in lower case and the value trimmed.
void reportKey(ReportTemplate& t, const QString& key, const QString& value)
{
    if (key == QLatin1String("title")) t.title = value;
    else if (key == QLatin1String("subtitle")) t.subtitles << value;
    else if (key == QLatin1String("data")) t.dataFile = value;
    else if (key == QLatin1String("table")) t.table = value;
    else if (key == QLatin1String("sort")) {
        // A second sort line replaces the first instead of adding to it.
        t.sort.clear();
        for (const QString& item : list(value)) {
            const QStringList words = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // There is at least one word, since list drops blank items. "NOME, DATA desc" gives
            // NOME ascending and then DATA descending; as words are split at spaces, a field name
            // here cannot contain one.
            SortKey k{words.first()};
            if (words.size() > 2) throw Fault{QStringLiteral("ordem inválida \"%1\"").arg(item)};
            if (words.size() == 2) {
                const QString dir = lower(words[1]);
                if (dir == QLatin1String("desc")) k.descending = true;
                else if (dir != QLatin1String("asc")) throw Fault{QStringLiteral("ordem inválida \"%1\"").arg(item)};
            }
            t.sort << k;
        }
    } else if (key == QLatin1String("layout")) {
        const QString v = lower(value);
        if (v == QLatin1String("list")) t.layout = Layout::List;
        else if (v == QLatin1String("block")) t.layout = Layout::Block;
        else throw Fault{QStringLiteral("layout desconhecido \"%1\"").arg(value)};
    } else if (key == QLatin1String("orientation")) {
        const QString v = lower(value);
        if (v == QLatin1String("portrait")) t.page.landscape = false;
        else if (v == QLatin1String("landscape")) t.page.landscape = true;
        else throw Fault{QStringLiteral("orientação desconhecida \"%1\"").arg(value)};
    } else if (key == QLatin1String("paper")) {
        const QString v = lower(value);
        if (v == QLatin1String("a4")) t.page.letter = false;
        else if (v == QLatin1String("letter")) t.page.letter = true;
        else throw Fault{QStringLiteral("papel desconhecido \"%1\"").arg(value)};
    } else if (key == QLatin1String("margin")) t.page.marginsMm = margins(value);
    else if (key == QLatin1String("font")) t.page.fontPt = number(value, 5, 30);
    else if (key == QLatin1String("heading")) t.page.heading = yesNo(value);
    else if (key == QLatin1String("empty")) t.emptyText = value;
    else if (key == QLatin1String("across")) t.across = int(number(value, 1, 10));
    else if (key == QLatin1String("down")) t.down = int(number(value, 0, 40));
    else if (key == QLatin1String("gap")) t.gapMm = number(value, 0, 50);
    else if (key == QLatin1String("border")) t.border = yesNo(value);
    else if (key == QLatin1String("newpage")) t.newPagePerRecord = yesNo(value);
    else throw Fault{QStringLiteral("chave desconhecida \"%1\"").arg(key)};
}

// Repeated keys replace the earlier value, the whole list of sums included.
void groupKey(TemplateGroup& g, const QString& key, const QString& value)
{
    if (key == QLatin1String("field")) g.field = value;
    else if (key == QLatin1String("heading")) g.heading = value;
    else if (key == QLatin1String("footer")) g.footer = value;
    else if (key == QLatin1String("sum")) g.sums = list(value);
    else if (key == QLatin1String("newpage")) g.newPage = yesNo(value);
    else throw Fault{QStringLiteral("chave desconhecida \"%1\"").arg(key)};
}

// Here line adds up over repeats, while label and sum are replaced.
void totalsKey(TemplateTotals& t, const QString& key, const QString& value)
{
    if (key == QLatin1String("label")) t.label = value;
    else if (key == QLatin1String("sum")) t.sums = list(value);
    else if (key == QLatin1String("line")) t.lines << value;
    else throw Fault{QStringLiteral("chave desconhecida \"%1\"").arg(key)};
}

// Reads "field | heading | width | align | kind", as in "VALOR | Valor | 12 | right | money". Only
// the field is required; parts left out or a blank width keep the defaults of TemplateColumn.
TemplateColumn column(const QString& line)
{
    QStringList parts = line.split(QLatin1Char('|'));
    for (QString& part : parts) part = part.trimmed();
    if (parts.size() > 5) throw Fault{QStringLiteral("coluna com mais de cinco partes")};
    TemplateColumn c;
    c.field = parts[0].trimmed();
    if (c.field.isEmpty()) throw Fault{QStringLiteral("coluna sem campo")};
    if (parts.size() > 1) c.heading = parts[1].trimmed();
    if (parts.size() > 2 && !parts[2].trimmed().isEmpty()) c.width = number(parts[2], 0.5, 1000);
    if (parts.size() > 3) c.align = alignOf(parts[3]);
    if (parts.size() > 4) c.kind = kindOf(parts[4]);
    return c;
}

}  // namespace

// An empty word means Auto, but an unknown one gives nothing, so that the column parser and the
// placeholders can each report it in their own words.
std::optional<ValueKind> parseValueKind(const QString& word)
{
    const QString w = lower(word);
    if (w.isEmpty() || w == QLatin1String("auto")) return ValueKind::Auto;
    if (w == QLatin1String("text")) return ValueKind::Text;
    if (w == QLatin1String("date")) return ValueKind::Date;
    if (w == QLatin1String("money")) return ValueKind::Money;
    if (w == QLatin1String("number")) return ValueKind::Number;
    return std::nullopt;
}

// Stops at the first fault and then returns no template, even if earlier lines were good. The
// error pointer may be null.
std::optional<ReportTemplate> parseTemplate(const QString& text, QString* error)
{
    enum class Section { None, Report, Columns, Group, Totals, Block };
    ReportTemplate t;
    Section section = Section::None;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int lineNo = 0;
    try {
        for (const QString& raw : lines) {
            ++lineNo;
            const QString line = raw.trimmed();
            // Comments take whole lines only; a ";" or "#" further along belongs to the value.
            // This comes before the section is looked at, so a block line cannot begin with
            // either.
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
            // Also tested before the section's own rules, so a block line wholly in brackets is
            // taken for a section header.
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                const QString name = lower(line.mid(1, line.size() - 2));
                if (name == QLatin1String("report")) section = Section::Report;
                else if (name == QLatin1String("columns")) section = Section::Columns;
                else if (name == QLatin1String("group")) {
                    section = Section::Group;
                    // Creates the group that groupKey fills through *t.group. Opening [group]
                    // again starts it afresh, as it does for [totals], whereas a second [columns]
                    // or [block] adds to the first.
                    t.group.emplace();
                } else if (name == QLatin1String("totals")) {
                    section = Section::Totals;
                    t.totals.emplace();
                } else if (name == QLatin1String("block")) section = Section::Block;
                else throw Fault{QStringLiteral("seção desconhecida \"%1\"").arg(line)};
                continue;
            }
            if (section == Section::Columns) {
                t.columns << column(line);
                continue;
            }
            if (section == Section::Block) {
                t.block << blockLine(line);
                continue;
            }
            // Only the first "=" separates, so a value may contain more of them.
            const int eq = line.indexOf(QLatin1Char('='));
            if (section == Section::None) throw Fault{QStringLiteral("linha fora de uma seção")};
            // Catches a line without "=" as well as one that starts with it and so has no key.
            if (eq <= 0) throw Fault{QStringLiteral("esperado chave = valor")};
            const QString key = lower(line.left(eq));
            const QString value = line.mid(eq + 1).trimmed();
            if (section == Section::Report) reportKey(t, key, value);
            else if (section == Section::Group) groupKey(*t.group, key, value);
            else totalsKey(*t.totals, key, value);
        }
        // The checks below concern the whole template, and zero keeps a line number out of their
        // messages.
        lineNo = 0;
        // Only the part the chosen layout prints from is required.
        if (t.layout == Layout::List && t.columns.isEmpty()) throw Fault{QStringLiteral("nenhuma coluna em [columns]")};
        if (t.layout == Layout::Block && t.block.isEmpty()) throw Fault{QStringLiteral("nenhuma linha em [block]")};
        if (t.group && t.group->field.isEmpty()) throw Fault{QStringLiteral("[group] sem field")};
    } catch (const Fault& f) {
        if (error)
            *error = lineNo > 0 ? QStringLiteral("linha %1: %2").arg(lineNo).arg(f.message) : f.message;
        return std::nullopt;
    }
    return t;
}

// Tries UTF-8 first because it can tell when bytes do not fit, which a one-byte code page hardly
// can. In windows-1252 "não" holds the byte E3 followed by "o", which is not valid UTF-8, so the
// text is decoded again from the start.
QString decodeTemplateText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        text = ansi.decode(bytes);
    }
    // A byte order mark left in front would keep the first line from starting with "[", and its
    // section would not be recognised.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace kv::reports
