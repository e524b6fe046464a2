/*
 * Turns a report's content into pages of drawing operations and paints these on a paged device. A
 * Layouter measures text with the metrics of the device it is given and appends texts, rules,
 * fills and frames to its last page, moving a vertical position down as it goes; paintOps later
 * replays a page's list on a painter. Positions are in the device's own units, so a layout must be
 * painted in the resolution it was measured in. layOut keeps the pages to be painted one at a
 * time, while paintReport and writePdf lay out and paint in one go.
 */
#include "reports/QtReportRenderer.h"

#include "base/WholeFile.h"

#include <QBuffer>
#include <QDir>

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <array>

namespace kv::reports {

namespace {

// The values index the font arrays, so FontCount has to stay last, and a new font also needs its
// line in the Layouter's constructor.
enum FontId { Normal, Bold, Gym, Title, Small, Italic, Heading, FontCount };

// One piece of a page, in device units. The kind decides which members count: a rule uses only the
// top edge of its rectangle and the pen width, a fill only rectangle and colour, and font and
// flags matter to text alone.
struct Op {
    enum class Kind { Text, Rule, Fill, Frame };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    int font = Normal;
    int flags = Qt::AlignLeft;
    QColor color = Qt::black;
    qreal pen = 0;
};

struct Page {
    QList<Op> ops;
};

int qtAlign(Align a)
{
    switch (a) {
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Words wrap at blanks, and a word wider than its column breaks where it must.
QTextOption wrapping(int flags)
{
    QTextOption option(Qt::Alignment(flags) | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// A text layout breaks lines at the Unicode line separator and not at a newline. Measuring and
// painting both go through here, so the two agree on the number of lines. The pair of carriage
// return and newline is replaced first, or the carriage return would stay in the text.
QString shownText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

const QColor kHeadingFill(0xd9, 0xd9, 0xd9);
const QColor kStripe(0xf0, 0xf0, 0xf0);
const QColor kGrey(0x60, 0x60, 0x60);

// Places every piece of the report on pages, in the device's own units.
class Layouter {
public:
    // Content and device are kept by reference and must outlive the Layouter.
    Layouter(const ReportContent& c, QPaintDevice& device) : c_(c), device_(device)
    {
        dpi_ = device.logicalDpiY();
        width_ = device.width();
        height_ = device.height();
        QFont base(QStringLiteral("Arial"));
        base.setStyleHint(QFont::SansSerif);
        base.setPointSizeF(c.page.fontPt);
        const auto sized = [&](double delta, bool bold, bool italic = false) {
            QFont f = base;
            // Sizes follow the report's base size but do not fall below 6 points: with a base of
            // 7, the small font would be 5.5 and becomes 6.
            f.setPointSizeF(std::max(6.0, c.page.fontPt + delta));
            f.setBold(bold);
            f.setItalic(italic);
            return f;
        };
        fonts_[Normal] = base;
        fonts_[Bold] = sized(0, true);
        fonts_[Gym] = sized(3, true);
        fonts_[Title] = sized(5, true);
        fonts_[Small] = sized(-1.5, false);
        fonts_[Italic] = sized(0, false, true);
        fonts_[Heading] = sized(2, true);
    }

    const std::array<QFont, FontCount>& fonts() const { return fonts_; }

    QList<Page> run()
    {
        if (c_.layout == Layout::List) layoutList();
        else layoutRecords();
        // Footers come last because "de %2" needs the final number of pages. Their room was
        // already kept free by startPage.
        if (c_.page.heading) addFooters();
        return pages_;
    }

private:
    // At 300 dots per inch a millimetre is 300 / 25.4 = 11.8 units, and a point 300 / 72 = 4.17.
    double mm(double v) const { return v * dpi_ / 25.4; }
    double pt(double v) const { return v * dpi_ / 72.0; }

    double textHeight(int font, const QString& text, double width, int = Qt::AlignLeft) const
    {
        // Empty text still has the height of one line, so blank lines and rows of empty cells keep
        // their place.
        if (text.isEmpty()) return QFontMetricsF(fonts_[font], &device_).height();
        QTextLayout layout(shownText(text), fonts_[font], &device_);
        layout.setTextOption(wrapping(Qt::AlignLeft));
        layout.beginLayout();
        double h = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Lines break by the same wrap mode that paintOps uses, so the height holds for the
            // painted text. The floor of 1 keeps a column with no room from giving the line a zero
            // or negative width.
            line.setLineWidth(std::max(width, 1.0));
            h += line.height();
        }
        layout.endLayout();
        return h;
    }
    double textWidth(int font, const QString& text) const
    {
        return QFontMetricsF(fonts_[font], &device_).horizontalAdvance(text);
    }

    // Needs a page to append to, so startPage must have run before anything is placed.
    void add(const Op& op) { pages_.last().ops.append(op); }
    void text(const QRectF& r, const QString& s, int font, int flags = Qt::AlignLeft, QColor color = Qt::black)
    {
        if (!s.isEmpty()) add({Op::Kind::Text, r, s, font, flags, color, 0});
    }
    void rule(double x, double y, double w, double pen, QColor color = Qt::black)
    {
        add({Op::Kind::Rule, QRectF(x, y, w, 0), {}, Normal, 0, color, pen});
    }
    void fill(const QRectF& r, QColor color) { add({Op::Kind::Fill, r, {}, Normal, 0, color, 0}); }
    void frame(const QRectF& r) { add({Op::Kind::Frame, r, {}, Normal, 0, Qt::black, pt(0.6)}); }

    // ------------------------------------------------------------ pages

    void startPage()
    {
        // The heading moves y_ down, so top_ can be taken only after it. hasBody_ tells whether
        // the page holds anything besides headings: the page breaks ask for it, and so an item
        // taller than a whole page is placed on a fresh one instead of starting new pages without
        // end.
        pages_.append(Page{});
        y_ = 0;
        if (c_.page.heading) pageHeading();
        top_ = y_;
        bottom_ = height_ - (c_.page.heading ? footerHeight() : 0);
        hasBody_ = false;
    }

    void pageHeading()
    {
        const QString printed = QStringLiteral("Emitido em %1").arg(c_.printedOn);
        const double printedW = textWidth(Small, printed) + mm(1);
        // The gym's name wraps in the width left of the print date, with 4 mm between them, and
        // the taller of the two sets where the title begins.
        const double nameW = width_ - printedW - mm(4);
        const double nameH = c_.gymName.isEmpty() ? 0 : textHeight(Gym, c_.gymName, nameW);
        text(QRectF(0, y_, nameW, nameH), c_.gymName, Gym);
        text(QRectF(width_ - printedW, y_, printedW, textHeight(Small, printed, printedW)), printed, Small,
             Qt::AlignRight, kGrey);
        y_ += std::max(nameH, textHeight(Small, printed, printedW));
        if (!c_.title.isEmpty()) {
            y_ += mm(1);
            const double h = textHeight(Title, c_.title, width_);
            text(QRectF(0, y_, width_, h), c_.title, Title);
            y_ += h;
        }
        for (const QString& s : c_.subtitles) {
            const double h = textHeight(Normal, s, width_);
            text(QRectF(0, y_, width_, h), s, Normal);
            y_ += h;
        }
        y_ += mm(1.5);
        rule(0, y_, width_, pt(1));
        y_ += mm(3);
    }

    // The 3 mm hold the footer's rule, drawn 1.5 mm above its text, and as much space again
    // between the rule and the body.
    double footerHeight() const { return textHeight(Small, QStringLiteral("Página 1"), width_) + mm(3); }

    void addFooters()
    {
        const double h = textHeight(Small, QStringLiteral("Página 1"), width_);
        // Appends to finished pages directly, since add() reaches only the last one.
        for (qsizetype i = 0; i < pages_.size(); ++i) {
            Page& page = pages_[i];
            const double y = height_ - h;
            page.ops.append({Op::Kind::Rule, QRectF(0, y - mm(1.5), width_, 0), {}, Normal, 0, kGrey, pt(0.5)});
            page.ops.append({Op::Kind::Text, QRectF(0, y, width_ * 0.7, h), c_.title, Small, Qt::AlignLeft, kGrey, 0});
            page.ops.append({Op::Kind::Text, QRectF(width_ * 0.5, y, width_ * 0.5, h),
                             QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages_.size()), Small, Qt::AlignRight,
                             kGrey, 0});
        }
    }

    // A line of free text across the page (totals lines, the empty notice).
    void freeLine(const QString& s, int font)
    {
        const double h = textHeight(font, s, width_);
        // The millimetre of space above the line counts towards the room it needs.
        if (y_ + mm(1) + h > bottom_ && hasBody_) newBodyPage();
        y_ += mm(1);
        text(QRectF(0, y_, width_, h), s, font);
        y_ += h;
        hasBody_ = true;
    }

    // ------------------------------------------------------------ list

    void newBodyPage()
    {
        // On a list the column headings are repeated on the new page. They leave hasBody_ false,
        // so the next item is placed below them whatever its height.
        startPage();
        if (c_.layout == Layout::List) columnHeadings();
    }

    void columnHeadings()
    {
        double h = 0;
        // The heading that wraps to the most lines sets the height of the whole band.
        for (qsizetype i = 0; i < c_.columns.size(); ++i)
            h = std::max(h, textHeight(Bold, c_.columns[i].heading, colW_[i] - 2 * padX_, qtAlign(c_.columns[i].align)));
        h += 2 * padY_;
        // The band goes in before the texts, because pieces are painted in the order they were
        // added and a later fill would cover them.
        fill(QRectF(0, y_, width_, h), kHeadingFill);
        for (qsizetype i = 0; i < c_.columns.size(); ++i)
            text(QRectF(colX_[i] + padX_, y_ + padY_, colW_[i] - 2 * padX_, h - 2 * padY_), c_.columns[i].heading,
                 Bold, qtAlign(c_.columns[i].align));
        y_ += h;
    }

    double rowHeight(const QStringList& cells, int font) const
    {
        // Starts from one line, so a row without any text still takes up space. Cells beyond the
        // last column are ignored, here and when they are drawn.
        double h = textHeight(font, QString(), width_);
        for (qsizetype i = 0; i < cells.size() && i < colW_.size(); ++i)
            h = std::max(h, textHeight(font, cells[i], colW_[i] - 2 * padX_, qtAlign(c_.columns[i].align)));
        return h + 2 * padY_;
    }

    void rowCells(const QStringList& cells, double h, int font)
    {
        for (qsizetype i = 0; i < cells.size() && i < colW_.size(); ++i)
            text(QRectF(colX_[i] + padX_, y_ + padY_, colW_[i] - 2 * padX_, h - 2 * padY_), cells[i], font,
                 qtAlign(c_.columns[i].align));
    }

    // Where the label of a sum row ends: at the first column that shows a sum.
    double labelWidth(const QStringList& cells) const
    {
        // With sums only in the third and fourth columns, the label may run to the left edge of
        // the third; a row without sums leaves it the whole width.
        for (qsizetype i = 0; i < cells.size() && i < colX_.size(); ++i)
            if (!cells[i].isEmpty()) return colX_[i];
        return width_;
    }

    void sumRow(const ListItem& item, bool total)
    {
        double labelW = labelWidth(item.cells);
        // A label with less than 25 mm before the first sum would wrap into a narrow strip, so it
        // gets a line of its own above the sums, over the full width.
        const bool labelAbove = labelW < mm(25) && !item.text.isEmpty();
        if (labelAbove) labelW = width_;
        const double labelH = item.text.isEmpty() ? 0 : textHeight(Bold, item.text, labelW - 2 * padX_) + 2 * padY_;
        const double sumsH = rowHeight(item.cells, Bold);
        const double h = labelAbove ? labelH + sumsH : std::max(labelH, sumsH);
        // The height is known before anything is drawn, so the rule, the label and the sums move
        // to the next page together.
        if (y_ + h + mm(1) > bottom_ && hasBody_) newBodyPage();
        rule(0, y_, width_, pt(total ? 1.0 : 0.5));
        y_ += mm(0.5);
        text(QRectF(padX_, y_ + padY_, labelW - 2 * padX_, labelH), item.text, Bold);
        if (labelAbove) y_ += labelH;
        rowCells(item.cells, sumsH, Bold);
        // With the label above, its height has already been added, and only the sums remain;
        // either way the row takes h in all.
        y_ += labelAbove ? sumsH : h;
        hasBody_ = true;
    }

    // Widths from what the columns print: a column whose values and heading
    // fit in their share of the page keeps them on one line and gives the
    // rest of its share to the others, which share out what is left as the
    // template weighs them; where the page is wider than every column, each
    // grows by its weight. None is narrower than its heading's longest word
    // or a whole date or amount: what such a column lacks is taken from the
    // columns with room to spare.
    void columnWidths()
    {
        const qsizetype n = c_.columns.size();
        QList<double> natural(n, 0.0);
        // The natural width is what a column needs to print on one line: its heading in bold or
        // its widest row cell, whichever is wider. Headings of groups and sum rows do not count.
        for (qsizetype i = 0; i < n; ++i) natural[i] = textWidth(Bold, c_.columns[i].heading);
        for (const ListItem& item : c_.items) {
            if (item.kind != ListItem::Kind::Row) continue;
            for (qsizetype i = 0; i < n && i < item.cells.size(); ++i)
                natural[i] = std::max(natural[i], textWidth(Normal, item.cells[i]));
        }
        // The half millimetre of slack keeps a text that just fits from wrapping through rounding.
        for (double& w : natural) w += 2 * padX_ + mm(0.5);
        QList<double> least(n);
        for (qsizetype i = 0; i < n; ++i) {
            const ListColumn& c = c_.columns[i];
            double m = 0;
            for (const QString& word : c.heading.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                m = std::max(m, textWidth(Bold, word));
            if (c.kind == ValueKind::Date) m = std::max(m, textWidth(Normal, QStringLiteral("00/00/0000")));
            if (c.kind == ValueKind::Money) m = std::max(m, textWidth(Normal, QStringLiteral("00.000,00")));
            least[i] = m + 2 * padX_ + mm(0.5);
        }
        QList<double> want = sharesFitting(natural, least);
        double leastSum = 0;
        for (double m : least) leastSum += m;
        // Where even the least widths together exceed the page, no exchange between columns can
        // help, and the shares stay as they are.
        if (leastSum <= width_) {
            for (int round = 0; round < 8; ++round) {
                double lack = 0, spare = 0;
                for (qsizetype i = 0; i < n; ++i) {
                    if (want[i] < least[i]) lack += least[i] - want[i];
                    else spare += want[i] - least[i];
                }
                if (lack <= 0.01 || spare <= 0) break;
                // With shares of 10, 50 and 40 and least widths of 20, 30 and 30, the first lacks
                // 10 and the others can spare 20 and 10. Each gives a third of its spare, and the
                // widths become 20, 43.3 and 36.7, still 100 in all.
                const double share = std::min(1.0, lack / spare);
                for (qsizetype i = 0; i < n; ++i) {
                    if (want[i] < least[i]) want[i] = least[i];
                    else want[i] -= (want[i] - least[i]) * share;
                }
            }
        }
        double x = 0;
        for (qsizetype i = 0; i < n; ++i) {
            // Both lists are appended to, so this may run only once in a Layouter.
            colX_ << x;
            colW_ << want[i];
            x += want[i];
        }
    }

    // The page width shared out. Where every column fits, each grows from
    // what it prints by its weight. Otherwise the columns that print the
    // longest texts (names, e-mail addresses) give way one by one, widest
    // first, until the others fit whole on one line; those that gave way
    // share what is left by weight and wrap.
    QList<double> sharesFitting(const QList<double>& natural, const QList<double>& least) const
    {
        const qsizetype n = natural.size();
        QList<double> out = natural;
        QList<bool> wraps(n, false);
        double weights = 0;
        for (const ListColumn& c : c_.columns) weights += c.width;
        double fixedSum = 0;
        for (double w : natural) fixedSum += w;
        if (fixedSum <= width_) {
            // On a page of 190, columns that print 50 and 40 with weights 3 and 1 share the
            // remaining 100 as 75 and 25, and become 125 and 65 wide.
            for (qsizetype i = 0; i < n; ++i) out[i] += (width_ - fixedSum) * c_.columns[i].width / weights;
            return out;
        }
        double wrapLeast = 0, wrapWeights = 0;
        // On a page of 190, columns of 120, 80 and 30 do not fit. The first gives way; the other
        // two need 110, and with its least width of, say, 25 that makes 135, so the loop ends. The
        // first column then gets the 80 that are left and wraps.
        while (fixedSum + wrapLeast > width_) {
            qsizetype widest = -1;
            for (qsizetype i = 0; i < n; ++i)
                if (!wraps[i] && (widest < 0 || natural[i] > natural[widest])) widest = i;
            // Every column has given way, so there is none left to take from.
            if (widest < 0) break;
            wraps[widest] = true;
            fixedSum -= natural[widest];
            wrapLeast += least[widest];
            wrapWeights += c_.columns[widest].width;
        }
        const double room = std::max(0.0, width_ - fixedSum);
        for (qsizetype i = 0; i < n; ++i)
            if (wraps[i]) out[i] = wrapWeights > 0 ? room * c_.columns[i].width / wrapWeights : 0;
        return out;
    }

    void layoutList()
    {
        // The order counts: the column widths include the padding, and the column headings need
        // the widths.
        padX_ = mm(1);
        padY_ = mm(0.6);
        columnWidths();
        startPage();
        columnHeadings();
        // The notice does not end the list: items such as free lines are still laid out below it.
        if (c_.rowCount == 0) freeLine(c_.emptyText, Italic);

        QString group;
        int stripe = 0;
        for (qsizetype i = 0; i < c_.items.size(); ++i) {
            const ListItem& item = c_.items[i];
            switch (item.kind) {
            case ListItem::Kind::GroupHeading: {
                // A page that holds only its headings is used as it is, so a group that asks for a
                // new page does not leave an empty one behind.
                if (item.newPageBefore && hasBody_) newBodyPage();
                const double space = hasBody_ ? mm(2) : mm(1);
                const double h = textHeight(Bold, item.text, width_ - 2 * padX_) + 2 * padY_;
                // A group heading is kept with its first row: if both do not fit, the heading
                // moves to the next page too, and does not stand alone at the foot.
                const bool rowFollows = i + 1 < c_.items.size() && c_.items[i + 1].kind == ListItem::Kind::Row;
                const double next = rowFollows ? rowHeight(c_.items[i + 1].cells, Normal) : 0;
                if (y_ + space + h + next > bottom_ && hasBody_) newBodyPage();
                // hasBody_ is asked again, because a page may have been started since the space
                // was worked out, and there 1 mm is enough.
                y_ += hasBody_ ? mm(2) : mm(1);
                text(QRectF(padX_, y_ + padY_, width_ - 2 * padX_, h), item.text, Bold);
                y_ += h;
                rule(0, y_, width_, pt(0.5), kGrey);
                group = item.text;
                // Striping begins anew in each group, so its first row is always plain.
                stripe = 0;
                hasBody_ = true;
                break;
            }
            case ListItem::Kind::Row: {
                const double h = rowHeight(item.cells, Normal);
                if (y_ + h > bottom_ && hasBody_) {
                    newBodyPage();
                    // The group's name is repeated over rows that run on to another page. It is
                    // empty before the first group and after a group's footer, and no such line is
                    // printed then.
                    if (!group.isEmpty()) {
                        const QString more = group + QStringLiteral(" (continuação)");
                        const double gh = textHeight(Bold, more, width_ - 2 * padX_) + 2 * padY_;
                        y_ += mm(1);
                        text(QRectF(padX_, y_ + padY_, width_ - 2 * padX_, gh), more, Bold);
                        y_ += gh;
                    }
                }
                // The second, fourth and so on are shaded. The count runs on over a page break,
                // and the fill goes in before the cells so that it lies under them.
                if (stripe++ % 2 == 1) fill(QRectF(0, y_, width_, h), kStripe);
                rowCells(item.cells, h, Normal);
                y_ += h;
                hasBody_ = true;
                break;
            }
            case ListItem::Kind::GroupFooter:
                sumRow(item, false);
                y_ += mm(1);
                // Rows that come after the footer belong to no group, so a page break among them
                // repeats no name.
                group.clear();
                break;
            case ListItem::Kind::TotalRow:
                y_ += mm(1);
                sumRow(item, true);
                break;
            case ListItem::Kind::Line: freeLine(item.text, Normal); break;
            }
        }
    }

    // ------------------------------------------------------------ records

    // Lays one line of a record at (x, y) within the width; answers its height.
    double recordLine(const ContentLine& line, double x, double y, double w, bool first, bool draw)
    {
        // Measuring and drawing share this code, so a height found with draw false is the one the
        // drawn line takes. A line without cells counts as one with an empty cell, which value(0)
        // supplies.
        switch (line.kind) {
        case BlockLine::Kind::Blank: return textHeight(Normal, QString(), w);
        case BlockLine::Kind::Rule:
            if (draw) rule(x, y + mm(1), w, pt(0.5), kGrey);
            return mm(2);
        case BlockLine::Kind::Heading: {
            // The space above a heading separates it from the lines before it, so the first line
            // of a record goes without.
            const double before = first ? 0 : mm(1.5);
            const QString& s = line.cells.value(0).text;
            const double h = textHeight(Heading, s, w);
            if (draw) {
                text(QRectF(x, y + before, w, h), s, Heading);
                rule(x, y + before + h + mm(0.4), w, pt(0.6));
            }
            // The 1.5 mm below the text include the rule, which lies 0.4 mm under it.
            return before + h + mm(1.5);
        }
        case BlockLine::Kind::Text: {
            const ContentCell& cell = line.cells.value(0);
            const int font = cell.bold ? Bold : Normal;
            const double h = textHeight(font, cell.text, w, qtAlign(cell.align));
            if (draw) text(QRectF(x, y, w, h), cell.text, font, qtAlign(cell.align));
            return h;
        }
        case BlockLine::Kind::Cells: break;
        }
        // Labels (bold cells) take their own width and the values share the
        // rest; rows of only labels or only values split the width evenly,
        // so that such rows line up as a table.
        const qsizetype n = line.cells.size();
        int bold = 0;
        for (const ContentCell& c : line.cells) bold += c.bold ? 1 : 0;
        QList<double> widths(n, w / n);
        if (bold > 0 && bold < n) {
            double used = 0;
            for (qsizetype i = 0; i < n; ++i)
                if (line.cells[i].bold) used += widths[i] = textWidth(Bold, line.cells[i].text) + mm(2);
            const double rest = (w - used) / double(n - bold);
            // Values narrower than 15 mm would wrap too often to be read, so the line then falls
            // back to an even split. The test also catches labels that take more than the whole
            // line, where the rest is negative.
            if (rest >= mm(15))
                for (qsizetype i = 0; i < n; ++i)
                    if (!line.cells[i].bold) widths[i] = rest;
            if (rest < mm(15)) widths = QList<double>(n, w / n);
        }
        double h = 0;
        double cx = x;
        for (qsizetype i = 0; i < n; ++i) {
            const ContentCell& cell = line.cells[i];
            const int font = cell.bold ? Bold : Normal;
            // One millimetre of each cell stays empty, so that neighbouring texts do not touch.
            const double cw = widths[i] - mm(1);
            const double ch = textHeight(font, cell.text, cw, qtAlign(cell.align));
            if (draw) text(QRectF(cx, y, cw, ch), cell.text, font, qtAlign(cell.align));
            h = std::max(h, ch);
            cx += widths[i];
        }
        return h + mm(0.8);
    }

    double recordHeight(const Record& r, double w)
    {
        double h = 0;
        // The first line is told apart just as in drawRecord; otherwise a heading at the top would
        // be measured with space that is not drawn.
        for (qsizetype i = 0; i < r.lines.size(); ++i) h += recordLine(r.lines[i], 0, 0, w, i == 0, false);
        return h;
    }

    void drawRecord(const Record& r, const QRectF& area, bool clip)
    {
        double y = area.top();
        for (qsizetype i = 0; i < r.lines.size(); ++i) {
            const double h = recordLine(r.lines[i], 0, 0, area.width(), i == 0, false);
            // In a cell of fixed height the record ends at the first line that does not fit, even
            // if a shorter one after it would. The half unit allows for rounding.
            if (clip && y + h > area.bottom() + 0.5) break;
            recordLine(r.lines[i], area.left(), y, area.width(), i == 0, true);
            y += h;
        }
    }

    void layoutRecords()
    {
        startPage();
        // With a page for each record there is one column, whatever the report asks for.
        const int across = c_.newPagePerRecord ? 1 : std::max(1, c_.across);
        const double gap = mm(c_.gapMm);
        // Three columns on 190 mm with gaps of 5 mm are (190 - 10) / 3 = 60 mm wide each.
        const double cellW = (width_ - (across - 1) * gap) / across;
        const double pad = c_.border || c_.down > 0 ? mm(2) : 0;
        const auto& records = c_.records;
        if (records.isEmpty()) freeLine(c_.emptyText, Italic);

        // A fixed number of rows makes a grid of equal cells, as for labels; without it, rows are
        // as tall as their records and flow down the page.
        if (c_.down > 0 && !c_.newPagePerRecord) {
            const int perPage = across * c_.down;
            const double cellH = (bottom_ - top_) / c_.down;
            for (qsizetype i = 0; i < records.size(); ++i) {
                if (i > 0 && i % perPage == 0) startPage();
                // With 2 across and 5 down, a page holds 10. Record 13, counted from 0, is in slot
                // 3: column 3 % 2 = 1 and row 3 / 2 = 1, also from 0.
                const qsizetype slot = i % perPage;
                const QRectF cell((slot % across) * (cellW + gap), top_ + (slot / across) * cellH, cellW, cellH);
                if (c_.border) frame(cell);
                drawRecord(records[i], cell.adjusted(pad, pad, -pad, -pad), true);
                hasBody_ = true;
            }
        } else {
            for (qsizetype i = 0; i < records.size(); i += across) {
                if (c_.newPagePerRecord && i > 0) startPage();
                const qsizetype end = std::min<qsizetype>(i + across, records.size());
                double rowH = 0;
                // The tallest record of the row sets its height, so frames side by side end on one
                // line. The last row may hold fewer records than the others.
                for (qsizetype k = i; k < end; ++k) rowH = std::max(rowH, recordHeight(records[k], cellW - 2 * pad) + 2 * pad);
                // A row moves to the next page whole. One taller than a page is drawn from the top
                // of its own page and not clipped.
                if (y_ + rowH > bottom_ && hasBody_) startPage();
                for (qsizetype k = i; k < end; ++k) {
                    const QRectF cell((k - i) * (cellW + gap), y_, cellW, rowH);
                    if (c_.border) frame(cell);
                    drawRecord(records[k], cell.adjusted(pad, pad, -pad, -pad), false);
                }
                y_ += rowH + mm(4);
                hasBody_ = true;
            }
        }
        // Of the items, only free lines are printed with records.
        for (const ListItem& item : c_.items)
            if (item.kind == ListItem::Kind::Line) freeLine(item.text, Normal);
    }

    const ReportContent& c_;
    QPaintDevice& device_;
    std::array<QFont, FontCount> fonts_;
    double dpi_ = 72;
    double width_ = 0;
    double height_ = 0;

    QList<Page> pages_;
    // Where the next piece goes, from the top of the current page.
    double y_ = 0;
    double top_ = 0;
    // The body must end here; with a page heading, the footer's room lies below.
    double bottom_ = 0;
    bool hasBody_ = false;

    // Left edge and width of each list column; both stay empty when records are laid out.
    QList<double> colX_;
    QList<double> colW_;
    double padX_ = 0;
    double padY_ = 0;
};

}  // namespace

QPageLayout pageLayoutFor(const PageSetup& page)
{
    return QPageLayout(QPageSize(page.letter ? QPageSize::Letter : QPageSize::A4),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, page.marginsMm,
                       QPageLayout::Millimeter);
}

namespace {

// Pieces are painted in list order, later ones over earlier ones. Each kind that draws lines or
// text sets its own pen, so nothing carries over from the piece before.
void paintOps(const Page& page, const std::array<QFont, FontCount>& fonts, QPainter& painter)
{
    for (const Op& op : page.ops) {
        switch (op.kind) {
        case Op::Kind::Text:
            painter.setFont(fonts[op.font]);
            painter.setPen(op.color);
            painter.drawText(op.rect, shownText(op.text), wrapping(op.flags));
            break;
        case Op::Kind::Rule:
            painter.setPen(QPen(op.color, op.pen));
            painter.drawLine(op.rect.topLeft(), op.rect.topRight());
            break;
        case Op::Kind::Fill: painter.fillRect(op.rect, op.color); break;
        case Op::Kind::Frame:
            painter.setPen(QPen(op.color, op.pen));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(op.rect);
            break;
        }
    }
}

}  // namespace

bool paintReport(const ReportContent& content, QPagedPaintDevice& device)
{
    // Laid out before the painter begins, on the same device, so the measures are those of the
    // painting. A false answer means the device could not be painted on, and nothing has been
    // drawn.
    Layouter layouter(content, device);
    const QList<Page> pages = layouter.run();
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The device opens with its first page, so a new one is asked for only between pages;
        // asking before the first would leave a blank sheet.
        if (i > 0) device.newPage();
        paintOps(pages[i], layouter.fonts(), painter);
    }
    return painter.end();
}

// What is needed to paint a page after the Layouter is gone. The fonts are kept with the pages
// because the pieces name them by index only.
struct LaidOutReport::Pages {
    QList<Page> pages;
    std::array<QFont, FontCount> fonts;
    QSizeF size;
    int resolution = 0;
};

// A default one has no pages behind it: it counts 0 pages of empty size and paints nothing.
LaidOutReport::LaidOutReport() = default;

int LaidOutReport::pageCount() const
{
    return pages_ ? int(pages_->pages.size()) : 0;
}

QSizeF LaidOutReport::pageSize() const
{
    return pages_ ? pages_->size : QSizeF();
}

int LaidOutReport::resolution() const
{
    return pages_ ? pages_->resolution : 0;
}

void LaidOutReport::paintPage(int page, QPainter& painter) const
{
    // A number out of range paints nothing. This also covers a report never laid out, whose page
    // count is 0.
    if (page < 0 || page >= pageCount()) return;
    paintOps(pages_->pages[page], pages_->fonts, painter);
}

LaidOutReport layOut(const ReportContent& content, const QPageLayout& layout, int resolution)
{
    // A PDF writer that is never painted measures as the paper does, and,
    // unlike a printer, needs no print system, so any thread may lay out.
    QBuffer nowhere;
    QPdfWriter metrics(&nowhere);
    metrics.setResolution(resolution);
    metrics.setPageLayout(layout);
    Layouter layouter(content, metrics);
    auto pages = std::make_shared<LaidOutReport::Pages>();
    pages->pages = layouter.run();
    pages->fonts = layouter.fonts();
    // The printable size in dots of the given resolution, the units the pieces are placed in.
    pages->size = QSizeF(metrics.width(), metrics.height());
    pages->resolution = resolution;
    LaidOutReport out;
    out.pages_ = std::move(pages);
    return out;
}

bool writePdf(const ReportContent& content, const QString& path, QString* error)
{
    // Uses the report's own paper and title, at 300 dots per inch.
    return writePdf(content, path, pageLayoutFor(content.page), 300, content.title, error);
}

bool writePdf(const ReportContent& content, const QString& path, const QPageLayout& layout, int resolution,
              const QString& title, QString* error)
{
    // Answers false so that a failing step can return it directly. The message is built only when
    // the caller gave a place for it.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("O relatório não foi impresso: o arquivo %1 não pôde ser gravado: %2.\n"
                                    "Escolha outra pasta ou outro nome de arquivo na janela de impressão e tente de novo.")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    // Laid out in memory and written whole: a drive that fills midway keeps
    // the file it had, and no cut PDF is left under the name.
    QByteArray bytes;
    {
        // Writer and buffer end with this block, before the bytes go to the file.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Korvanel"));
        if (!paintReport(content, writer)) return fail(QStringLiteral("o relatório não pôde ser montado"));
    }
    // A report kept as a file is the person's to hand on.
    if (const WriteResult written = writeWholeFile(path, bytes, kReadByOthersFile); !written) return fail(written.cause);
    return true;
}

bool printsToFile(const QPrinter& printer)
{
    // Both are required: the PDF format without a file name does not count as printing to a file.
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool printToFile(const ReportContent& content, const QPrinter& printer, QString* error)
{
    // Paper, resolution and title come from the printer and not from the report, so the file
    // follows what was set in the print dialog. The printer must have a file name, which
    // printsToFile tells.
    return writePdf(content, printer.outputFileName(), printer.pageLayout(), printer.resolution(), printer.docName(), error);
}

}  // namespace kv::reports
