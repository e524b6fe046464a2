#include "widgets/FlexGrid.h"

#include "base/Twips.h"

#include <QHeaderView>
#include <QStyle>
#include <QRegularExpression>

namespace kv {

namespace {

bool looksNumeric(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9.,]*[0-9][0-9.,]*\\s*$"));
    return number.match(text).hasMatch();
}

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent), backColor_(palette().color(QPalette::Base))
{
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSortingEnabled(false);
    // Whole rows only: the top row is never drawn cut in half.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
        if (r + 1 >= fixedRows_) emit rowDoubleClicked(r + 1);
    });
}

void FlexGrid::setHeader(const QStringList& captions)
{
    setCols(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) setTextMatrix(0, c, captions[c]);
}

void FlexGrid::setFormatString(const QString& format)
{
    const QStringList segments = format.split(QLatin1Char('|'));
    setCols(int(segments.size()));
    const QFontMetrics fm(horizontalHeader()->font());
    for (int c = 0; c < segments.size(); ++c) {
        QString text = segments[c];
        if (!text.isEmpty()) {
            const QChar mark = text[0];
            if (mark == QLatin1Char('<')) setColAlignment(c, Qt::AlignLeft);
            else if (mark == QLatin1Char('^')) setColAlignment(c, Qt::AlignHCenter);
            else if (mark == QLatin1Char('>')) setColAlignment(c, Qt::AlignRight);
            if (mark == QLatin1Char('<') || mark == QLatin1Char('^') || mark == QLatin1Char('>')) text.remove(0, 1);
        }
        setTextMatrix(0, c, text);
        setColumnWidth(c, fm.horizontalAdvance(text) + 2 * fm.averageCharWidth());
    }
}

void FlexGrid::setCols(int n)
{
    n = qMax(0, n);
    const int before = columnCount();
    setColumnCount(n);
    alignments_.resize(n);
    for (int c = before; c < n; ++c) {
        alignments_[c] = {};
        for (int r = 1; r < rows(); ++r) cell(r, c, true);
    }
}

void FlexGrid::setRows(int n)
{
    n = qMax(n, fixedRows_);
    const int before = rows();
    setRowCount(n - 1);
    for (int r = before; r < n; ++r)
        for (int c = 0; c < cols(); ++c) cell(r, c, true);
}

void FlexGrid::setFixedRows(int n)
{
    fixedRows_ = qMax(1, n);
    if (rows() < fixedRows_) setRows(fixedRows_);
    for (int r = 1; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c) styleFixed(r, c, cell(r, c, true));
}

void FlexGrid::setFixedCols(int n)
{
    fixedCols_ = qBound(0, n, qMax(0, cols()));
    for (int r = 1; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c) styleFixed(r, c, cell(r, c, true));
}

void FlexGrid::addItem(const QString& tabSeparated)
{
    addItem(tabSeparated, rows());
}

void FlexGrid::addItem(const QString& tabSeparated, int row)
{
    row = qBound(fixedRows_, row, rows());
    insertRow(row - 1);
    const QStringList cells = tabSeparated.split(QLatin1Char('\t'));
    for (int c = 0; c < cols(); ++c) {
        QTableWidgetItem* item = cell(row, c, true);
        item->setText(c < cells.size() ? cells[c] : QString());
        alignCell(c, item);
    }
}

void FlexGrid::addItems(const QList<QStringList>& rowsOfCells)
{
    if (rowsOfCells.isEmpty()) return;
    const int first = rows();
    setRowCount(rowCount() + int(rowsOfCells.size()));
    changeCellsQuietly([&] {
        for (qsizetype r = 0; r < rowsOfCells.size(); ++r) {
            const QStringList& cells = rowsOfCells[r];
            for (int c = 0; c < cols(); ++c) {
                // As cell() makes a cell, with its text already in.
                auto* item = new QTableWidgetItem(c < cells.size() ? cells[c] : QString());
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                item->setBackground(backColor_);
                setItem(first + int(r) - 1, c, item);
                styleFixed(first + int(r), c, item);
                alignCell(c, item);
            }
        }
    });
}

void FlexGrid::changeCellsQuietly(const std::function<void()>& change)
{
    const bool wasBlocked = model()->blockSignals(true);
    try {
        change();
    } catch (...) {
        model()->blockSignals(wasBlocked);
        viewport()->update();
        throw;
    }
    model()->blockSignals(wasBlocked);
    viewport()->update();
}

void FlexGrid::removeItem(int row)
{
    if (row < fixedRows_ || row >= rows()) return;
    removeRow(row - 1);
}

QTableWidgetItem* FlexGrid::cell(int row, int col, bool create)
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols()) return nullptr;
    if (row == 0) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        if (!h && create) {
            h = new QTableWidgetItem;
            setHorizontalHeaderItem(col, h);
        }
        return h;
    }
    QTableWidgetItem* it = item(row - 1, col);
    if (!it && create) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setBackground(backColor_);
        setItem(row - 1, col, it);
        styleFixed(row, col, it);
        alignCell(col, it);
    }
    return it;
}

void FlexGrid::styleFixed(int row, int col, QTableWidgetItem* item) const
{
    if (!item || row == 0) return;
    if (isFixed(row, col)) {
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().color(QPalette::Button));
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}

void FlexGrid::alignCell(int col, QTableWidgetItem* item) const
{
    if (!item || col >= alignments_.size()) return;
    Qt::Alignment h = alignments_[col];
    if (!h) h = looksNumeric(item->text()) ? Qt::AlignRight : Qt::AlignLeft;
    item->setTextAlignment(h | Qt::AlignVCenter);
}

QString FlexGrid::textMatrix(int row, int col) const
{
    auto* self = const_cast<FlexGrid*>(this);
    const QTableWidgetItem* it = self->cell(row, col, false);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (QTableWidgetItem* it = cell(row, col, true)) {
        it->setText(text);
        if (row > 0) alignCell(col, it);
    }
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    auto* self = const_cast<FlexGrid*>(this);
    const QTableWidgetItem* it = self->cell(row, col, false);
    if (!it || it->background().style() == Qt::NoBrush) return backColor_;
    return it->background().color();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& colour)
{
    if (row == 0) return;
    if (QTableWidgetItem* it = cell(row, col, true)) it->setBackground(colour);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    auto* self = const_cast<FlexGrid*>(this);
    const QTableWidgetItem* it = self->cell(row, col, false);
    if (!it || it->foreground().style() == Qt::NoBrush) return palette().color(QPalette::Text);
    return it->foreground().color();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& colour)
{
    if (QTableWidgetItem* it = cell(row, col, true)) it->setForeground(colour);
}

QColor FlexGrid::backColor() const
{
    return backColor_;
}

void FlexGrid::setBackColor(const QColor& colour)
{
    // Cells that show the grid's own background follow it; coloured cells keep theirs.
    for (int r = 1; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c)
            if (!isFixed(r, c) && cellBackColor(r, c) == backColor_) setCellBackColor(r, c, colour);
    backColor_ = colour;
}

void FlexGrid::setEmptyAreaColor(const QColor& colour)
{
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, colour);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= cols()) return;
    alignments_[col] = alignment & Qt::AlignHorizontal_Mask;
    if (QTableWidgetItem* h = cell(0, col, true)) h->setTextAlignment(alignments_[col] | Qt::AlignVCenter);
    for (int r = 1; r < rows(); ++r) alignCell(col, cell(r, col, false));
}

void FlexGrid::setColWidth(int col, int twips)
{
    setColumnWidth(col, tw(twips));
}

void FlexGrid::fitColumn(int col, const QStringList& samples)
{
    if (col < 0 || col >= cols()) return;
    // The cell's own margins, as the style draws a cell and a caption.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    int width = QFontMetrics(horizontalHeader()->font()).horizontalAdvance(textMatrix(0, col)) + margin;
    const QFontMetrics cells(font());
    for (const QString& s : samples) width = qMax(width, cells.horizontalAdvance(s) + margin);
    if (width > columnWidth(col)) setColumnWidth(col, width);
}

int FlexGrid::colWidth(int col) const
{
    return toTwips(columnWidth(col));
}

void FlexGrid::setMinRowHeight(int twips)
{
    const int px = tw(twips);
    verticalHeader()->setMinimumSectionSize(px);
    verticalHeader()->setDefaultSectionSize(qMax(px, verticalHeader()->defaultSectionSize()));
    for (int r = 0; r < rowCount(); ++r)
        if (rowHeight(r) < px) setRowHeight(r, px);
}

int FlexGrid::row() const
{
    return currentRow() < 0 ? fixedRows_ : currentRow() + 1;
}

int FlexGrid::col() const
{
    return currentColumn() < 0 ? fixedCols_ : currentColumn();
}

// Moving the current cell from code selects nothing: only the user's own
// click highlights a row.
void FlexGrid::setRow(int row)
{
    if (row >= 1 && row < rows()) moveCurrent(row - 1, qMax(0, col()));
}

void FlexGrid::setCol(int col)
{
    if (col >= 0 && col < cols()) moveCurrent(qMax(0, row() - 1), col);
}

void FlexGrid::moveCurrent(int dataRow, int col)
{
    // A view scrolls to its current cell, also later when it is first shown.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    setCurrentCell(dataRow, col, QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

}  // namespace kv
