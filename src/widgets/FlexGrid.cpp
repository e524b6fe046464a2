/*
 * Shows a list as a table view addressed by grid rows, where row 0 is the header and grid row r is
 * row r - 1 of the model. FlexGrid checks and translates positions, and changes the model between
 * the begin and end calls that Qt's views rely on. The rows come from one of two places: the
 * model's own vector, or a listing read page by page through PagedRows. setRowSource turns to the
 * second; setRows and the adding of rows turn back to the first by copying the listed rows. In an
 * editable grid the keys are written straight into the current cell, without Qt's editors.
 */
#include "widgets/FlexGrid.h"

#include "base/Twips.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <memory>
#include <vector>

namespace kv {

namespace {

// Blanks, an optional sign, then digits with dots and commas: such a text
// is a number and sits on the right of its column.
bool looksNumeric(const QString& text)
{
    // " -1.234,50" passes: blank, sign, then digits and separators up to the end. "12/05" stops at
    // the slash before the end, and "-" has no digit, so both count as text.
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && p->isSpace()) ++p;
    if (p < end && (*p == QLatin1Char('-') || *p == QLatin1Char('+'))) ++p;
    bool digit = false;
    for (; p < end; ++p) {
        const char16_t u = p->unicode();
        if (u >= u'0' && u <= u'9') digit = true;
        else if (u != u'.' && u != u',') break;
    }
    while (p < end && p->isSpace()) ++p;
    return digit && p == end;
}

// A colour that is not valid means none was set, and the cell then falls back to the fixed shade,
// stripe or background, or to the view's text colour.
struct CellColours {
    QColor back;
    QColor fore;
};

// A row may hold fewer texts than the grid has columns; the missing ones read as empty and are
// added when one is written.
struct GridRow {
    QStringList cells;
    // Only the cells with a colour of their own, by column.
    std::unique_ptr<QHash<int, CellColours>> colours;
};

}  // namespace

// The rows below the header, in the view's numbering (grid row - 1), and the
// header itself as the horizontal header's captions.
class FlexGridModel : public QAbstractTableModel {
public:
    explicit FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : paging ? paged.count() : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const int r = index.row() + 1;
        const int c = index.column();
        switch (role) {
        case Qt::DisplayRole: return text(r, c);
        case Qt::TextAlignmentRole: return int(alignment(c, text(r, c)) | Qt::AlignVCenter);
        case Qt::BackgroundRole: return QBrush(back(r, c));
        case Qt::ForegroundRole: {
            const CellColours* own = colours(r, c);
            if (own && own->fore.isValid()) return QBrush(own->fore);
            return {};
        }
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= cols) return {};
        switch (role) {
        case Qt::DisplayRole: return header.value(section);
        case Qt::TextAlignmentRole:
            // Without an alignment of its own the caption gets no answer here, and the header view
            // uses its default, left.
            if (alignments.value(section)) return int(alignments[section] | Qt::AlignVCenter);
            return {};
        case Qt::ForegroundRole:
            if (headerFore.value(section).isValid()) return QBrush(headerFore[section]);
            return {};
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        // A fixed cell is enabled but cannot be selected or edited, whatever the editable function
        // says of its column.
        if (isFixed(index.row() + 1, index.column())) return Qt::ItemIsEnabled;
        if (editable && editable(index.column())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
    {
        if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        const int r = index.row() + 1;
        const int c = index.column();
        const QString before = text(r, c);
        const QString typed = value.toString();
        // Typing that changes nothing counts as done, but nobody is told of an edit.
        if (typed == before) return true;
        QStringList* cells = cellsToChange(r);
        if (!cells) return false;
        if (cells->size() <= c) cells->resize(c + 1);
        (*cells)[c] = typed;
        cellsChanged(r, r, c, c);
        // Told last, so that a listener reading the grid already finds the new text.
        if (edited) edited(r, c, typed);
        return true;
    }

    void setSource(RowSource source)
    {
        // Within the reset the first page can be added without insert signals, which is why grow
        // gets an empty callback. The callback given to start lets the listing shorten the model
        // later, through cut.
        beginResetModel();
        rows.clear();
        paging = true;
        paged.start(std::move(source), LazyRows::pageSize(), this, [this](int end) { cut(end); });
        // Not counted yet, its first page shows at once all the same.
        if (paged.counting()) paged.grow({});
        endResetModel();
        (void)paged.row(0);
    }
    void setCount(int rows)
    {
        // A count is taken only while the listing waits for one; a late answer, after the rows
        // have become the grid's own, is dropped.
        if (!paging || !paged.counting()) return;
        const int before = paged.count();
        rows = qMax(0, rows);
        // With 50 rows shown, a count of 120 inserts rows 50 to 119 and a count of 20 removes rows
        // 20 to 49. The begin call comes before the count changes, as Qt requires.
        if (rows > before) {
            beginInsertRows({}, before, rows - 1);
            paged.setCount(rows);
            endInsertRows();
        } else if (rows < before) {
            beginRemoveRows({}, rows, before - 1);
            paged.setCount(rows);
            endRemoveRows();
        } else {
            paged.setCount(rows);
        }
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && paging && paged.canGrow(); }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || !paging) return;
        // The insertion is opened from inside grow, which alone knows the new rows, and closed
        // only when grow reports that it added some; this keeps the begin and end calls in pairs.
        if (paged.grow([this](int first, int last) { beginInsertRows({}, first, last); })) endInsertRows();
    }
    void cut(int end)
    {
        // An end at or beyond the present count takes nothing away, and Qt must not be told of an
        // empty removal. With 200 rows and an end of 150, rows 150 to 199 go.
        if (!paging || end < 0 || end >= paged.count()) return;
        beginRemoveRows({}, end, paged.count() - 1);
        paged.cut(end);
        endRemoveRows();
    }
    // Ends the listing read by position, keeping its first rows (up to
    // keep) as rows of the grid's own.
    void settle(int keep)
    {
        // Sends no signals of its own: the caller must wrap it in a model reset, as
        // FlexGrid::setRows does.
        if (!paging) return;
        std::vector<GridRow> own;
        keep = qMin(keep, paged.count());
        own.reserve(size_t(qMax(0, keep)));
        for (int r = 0; r < keep; ++r) {
            // The texts are copied while the listing still holds them, before it is cleared below.
            // A row it cannot give becomes an empty one, so the rows after it keep their places.
            const QStringList* cells = paged.row(r);
            own.push_back(GridRow{cells ? *cells : QStringList(), nullptr});
        }
        paging = false;
        paged.clear();
        rows = std::move(own);
    }

    bool isFixed(int r, int c) const { return r < fixedRows || c < fixedCols; }
    int dataRows() const { return rowCount(); }
    // Counts the header as row 0, so the last row inside is dataRows() itself. The functions below
    // index the rows unchecked and rely on callers having asked this, or holding a valid model
    // index.
    bool inside(int r, int c) const { return r >= 0 && r <= dataRows() && c >= 0 && c < cols; }

    QString text(int r, int c) const
    {
        if (r == 0) return header.value(c);
        if (paging) {
            const QStringList* cells = paged.row(r - 1);
            return cells ? cells->value(c) : QString();
        }
        const QStringList& cells = rows[size_t(r - 1)].cells;
        return c < cells.size() ? cells[c] : QString();
    }
    QStringList* cellsToChange(int r)
    {
        // The pointer is for use at once: adding or removing rows may move what it points to. It
        // may be null for a listed row, so callers test it.
        if (paging) return paged.rowToChange(r - 1);
        return &rows[size_t(r - 1)].cells;
    }

    Qt::Alignment alignment(int c, const QString& text) const
    {
        // Unless the column has an alignment, each cell is placed by its own text: "1.234,50" goes
        // right and "Total" left, even in the same column.
        const Qt::Alignment own = alignments.value(c);
        if (own) return own;
        return looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
    }

    const CellColours* colours(int r, int c) const
    {
        if (paging) return nullptr;
        const auto& map = rows[size_t(r - 1)].colours;
        if (!map) return nullptr;
        const auto it = map->constFind(c);
        return it == map->cend() ? nullptr : &*it;
    }

    CellColours& ownColours(int r, int c)
    {
        // A listing read by position keeps no colours of its own rows.
        if (paging) return unkept = {};
        // Creates the cell's entry when there is none, so this is for writing; reading goes
        // through colours(), which adds nothing. The reference should be used at once, since a
        // later entry can move it.
        auto& map = rows[size_t(r - 1)].colours;
        if (!map) map = std::make_unique<QHash<int, CellColours>>();
        return (*map)[c];
    }

    QColor back(int r, int c) const
    {
        // The order decides what wins: the cell's own colour, then the fixed shade, then the
        // stripe, then the background. With one fixed row, grid row 1 gives remainder 0 and stays
        // plain, while row 2 gives 1 and is striped. Fixed rows have returned before the
        // subtraction, so it is not negative.
        const CellColours* own = colours(r, c);
        if (own && own->back.isValid()) return own->back;
        if (isFixed(r, c)) return fixedShade;
        if (stripe.isValid() && (r - fixedRows) % 2 == 1) return stripe;
        return backColour;
    }

    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol)
    {
        // An empty list asks for rows 1 to 0; returning here keeps such ranges from reaching the
        // views as invalid indexes.
        if (firstRow > lastRow || firstCol > lastCol) return;
        emit dataChanged(index(firstRow - 1, firstCol), index(lastRow - 1, lastCol));
    }
    void allChanged() { cellsChanged(1, dataRows(), 0, cols - 1); }

    int cols = 0;
    QStringList header;
    QList<QColor> headerFore;
    QList<Qt::Alignment> alignments;  // 0: numbers right, other texts left
    std::vector<GridRow> rows;
    int fixedRows = 1;
    int fixedCols = 0;
    QColor backColour;
    QColor fixedShade;
    QColor stripe;
    // The columns whose cells take typed text, and who is told of each edit.
    std::function<bool(int)> editable;
    std::function<void(int row, int col, const QString& text)> edited;
    // A listing read by position, page by page, instead of rows.
    bool paging = false;
    // Mutable because reading a cell's text is const for Qt, yet goes through the pages held here.
    mutable PagedRows paged;
    // Takes the colours written to cells of a listing; emptied at each request, it is not read
    // back.
    CellColours unkept;

    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this))
{
    // Both colours are taken from the palette once, here; a later change of palette does not reach
    // them.
    model_->backColour = palette().color(QPalette::Base);
    model_->fixedShade = palette().color(QPalette::Button);
    setModel(model_);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Qt's own cell editors stay shut even in an editable grid, where typeIntoCell does the
    // typing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next control, as from any box; the arrows move
    // through the list. (Walking every cell, Tab would hold the person in a
    // list of hundreds of them.)
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSortingEnabled(false);
    // Whole rows only: the top row is never drawn cut in half.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Row numbers leave the grid in its own numbering, hence the 1 added. A double click on a
        // fixed row is not reported.
        if (index.isValid() && index.row() + 1 >= model_->fixedRows) emit rowDoubleClicked(index.row() + 1);
    });
    model_->edited = [this](int row, int col, const QString& text) { emit cellEdited(row, col, text); };
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setHeader(const QStringList& captions)
{
    // The columns must exist first, because setTextMatrix ignores a column outside the grid.
    setCols(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) setTextMatrix(0, c, captions[c]);
}

void FlexGrid::setFormatString(const QString& format)
{
    // "<Name|>Amount" makes two columns, the first aligned left and the second right, with the
    // marks taken off the captions. A segment without a mark leaves the column's alignment as it
    // was, so a column that existed before keeps its earlier one.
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
        // The width is measured after the mark has gone: the caption plus two average characters.
        // A blank segment still gets those two.
        setColumnWidth(c, fm.horizontalAdvance(text) + 2 * fm.averageCharWidth());
    }
}

int FlexGrid::cols() const
{
    return model_->cols;
}

void FlexGrid::setCols(int n)
{
    FlexGridModel& m = *model_;
    n = qMax(0, n);
    const int before = m.cols;
    if (n == before) return;
    // Narrowing leaves the surplus texts in the rows, out of reach, and they are trimmed only on
    // widening. From 5 columns to 3 and then to 4, each row is first cut to 3 texts, so the fourth
    // column starts empty.
    if (n < before) {
        m.beginRemoveColumns({}, n, before - 1);
        m.cols = n;
        m.endRemoveColumns();
    } else {
        // Cells and colours left over from wider days must not come back.
        for (GridRow& row : m.rows) {
            if (row.cells.size() > before) row.cells.resize(before);
            if (row.colours) row.colours->removeIf([before](const auto& it) { return it.key() >= before; });
        }
        m.beginInsertColumns({}, before, n - 1);
        m.cols = n;
        m.endInsertColumns();
    }
    // The header lists follow after the signals. A view that asks in between gets empty entries,
    // because headerData reads them through value().
    m.header.resize(n);
    m.headerFore.resize(n);
    m.alignments.resize(n);
    // Runs only for added columns; after narrowing, before is already beyond n.
    for (int c = before; c < n; ++c) {
        m.header[c].clear();
        m.headerFore[c] = QColor();
        m.alignments[c] = {};
    }
    m.fixedCols = qMin(m.fixedCols, n);
}

int FlexGrid::rows() const
{
    return model_->dataRows() + 1;
}

void FlexGrid::setRows(int n)
{
    FlexGridModel& m = *model_;
    // The fixed rows cannot be removed this way. Asking for fewer rows empties the list down to
    // them.
    n = qMax(n, m.fixedRows);
    // A list filled anew is striped only when asked again.
    if (n == m.fixedRows) m.stripe = QColor();
    // Turns a listing into rows of the grid's own, at most n - 1 of them below the header. Calling
    // setRows with the present count therefore converts it and changes no number, which addItem
    // and addItems use.
    if (m.paging) {
        m.beginResetModel();
        m.settle(n - 1);
        m.endResetModel();
    }
    const int before = rows();
    if (n < before) {
        // Going from 6 rows to 3 removes grid rows 3 to 5, which are model rows 2 to 4.
        m.beginRemoveRows({}, n - 1, before - 2);
        m.rows.erase(m.rows.begin() + (n - 1), m.rows.end());
        m.endRemoveRows();
    } else if (n > before) {
        // Going from 3 rows to 5 adds grid rows 3 and 4, which are model rows 2 and 3. They start
        // without texts or colours.
        m.beginInsertRows({}, before - 1, n - 2);
        m.rows.resize(size_t(n - 1));
        m.endInsertRows();
    }
}

void FlexGrid::setRowSource(RowSource source)
{
    // A list filled anew is striped only when asked again.
    model_->stripe = QColor();
    // One reset from the rows shown straight to the listing's: the view's
    // row header then lays out the difference alone, not every row of a
    // ledger out and back in (a ledger listed again keeps its count).
    model_->setSource(std::move(source));
}

bool FlexGrid::listsBySource() const
{
    return model_->paging;
}

void FlexGrid::setCount(int dataRows)
{
    model_->setCount(dataRows);
}

bool FlexGrid::counting() const
{
    return model_->paging && model_->paged.counting();
}

int FlexGrid::fixedRows() const
{
    return model_->fixedRows;
}

void FlexGrid::setFixedRows(int n)
{
    // At least one row is fixed, since the header is row 0. A list shorter than the fixed rows is
    // filled up with empty ones.
    model_->fixedRows = qMax(1, n);
    if (rows() < model_->fixedRows) setRows(model_->fixedRows);
    model_->allChanged();
}

int FlexGrid::fixedCols() const
{
    return model_->fixedCols;
}

void FlexGrid::setFixedCols(int n)
{
    model_->fixedCols = qBound(0, n, qMax(0, cols()));
    model_->allChanged();
}

void FlexGrid::addItem(const QString& tabSeparated)
{
    // The row count is the number just after the last row, so the item is appended.
    addItem(tabSeparated, rows());
}

void FlexGrid::addItem(const QString& tabSeparated, int row)
{
    FlexGridModel& m = *model_;
    // A row can be inserted only among the grid's own, so a listing is first copied into them.
    if (m.paging) setRows(rows());
    // A place among the fixed rows moves down to the first data row, and one beyond the end
    // becomes an append.
    row = qBound(m.fixedRows, row, rows());
    QStringList cells = tabSeparated.split(QLatin1Char('\t'));
    // Texts beyond the last column are dropped; a row with too few is left short.
    if (cells.size() > m.cols) cells.resize(m.cols);
    m.beginInsertRows({}, row - 1, row - 1);
    m.rows.insert(m.rows.begin() + (row - 1), GridRow{std::move(cells), nullptr});
    m.endInsertRows();
}

void FlexGrid::addItems(QList<QStringList> rowsOfCells)
{
    // An empty list must not open an insertion, whose last row would lie before its first.
    if (rowsOfCells.isEmpty()) return;
    FlexGridModel& m = *model_;
    if (m.paging) setRows(rows());
    const int first = int(m.rows.size());
    m.beginInsertRows({}, first, first + int(rowsOfCells.size()) - 1);
    // Grown by half again at least: a list built a row at a time would
    // otherwise copy every row it holds at each append.
    const size_t needed = m.rows.size() + size_t(rowsOfCells.size());
    if (needed > m.rows.capacity()) m.rows.reserve(qMax(needed, m.rows.capacity() + m.rows.capacity() / 2));
    // The list was passed by value, so its texts can be moved into the rows instead of copied.
    for (QStringList& cells : rowsOfCells) {
        if (cells.size() > m.cols) cells.resize(m.cols);
        m.rows.push_back(GridRow{std::move(cells), nullptr});
    }
    m.endInsertRows();
}

void FlexGrid::removeItem(int row)
{
    FlexGridModel& m = *model_;
    // Fixed rows and rows outside the list are left alone, without a sign to the caller.
    if (row < m.fixedRows || row >= rows()) return;
    m.beginRemoveRows({}, row - 1, row - 1);
    // Unlike adding, removing works on a listing as it stands, without copying it into rows first.
    if (m.paging)
        m.paged.remove(row - 1);
    else
        m.rows.erase(m.rows.begin() + (row - 1));
    m.endRemoveRows();
}

QString FlexGrid::textMatrix(int row, int col) const
{
    return model_->inside(row, col) ? model_->text(row, col) : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    FlexGridModel& m = *model_;
    if (!m.inside(row, col)) return;
    if (row == 0) {
        // The captions are drawn by the header view, which listens to headerDataChanged and not to
        // the cells' signal.
        m.header[col] = text;
        emit m.headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    QStringList* cells = m.cellsToChange(row);
    if (!cells) return;
    if (cells->size() <= col) cells->resize(col + 1);
    (*cells)[col] = text;
    // A text set by code is shown but not reported as an edit; cellEdited comes from setData
    // alone.
    m.cellsChanged(row, row, col, col);
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    // The header has no background of its own here and answers with the grid's, as does a position
    // outside.
    if (row == 0 || !model_->inside(row, col)) return model_->backColour;
    return model_->back(row, col);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& colour)
{
    if (row == 0 || !model_->inside(row, col)) return;
    // A colour that is not valid takes the cell's own off again and lets the stripe or background
    // show.
    model_->ownColours(row, col).back = colour;
    model_->cellsChanged(row, row, col, col);
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    QColor own;
    if (model_->inside(row, col)) {
        if (row == 0) {
            own = model_->headerFore[col];
        } else if (const CellColours* c = model_->colours(row, col)) {
            own = c->fore;
        }
    }
    return own.isValid() ? own : palette().color(QPalette::Text);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& colour)
{
    FlexGridModel& m = *model_;
    if (!m.inside(row, col)) return;
    if (row == 0) {
        m.headerFore[col] = colour;
        emit m.headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    m.ownColours(row, col).fore = colour;
    m.cellsChanged(row, row, col, col);
}

QColor FlexGrid::backColor() const
{
    return model_->backColour;
}

void FlexGrid::setBackColor(const QColor& colour)
{
    // Cells that show the grid's own background follow it; coloured cells
    // keep theirs, and so do fixed cells.
    FlexGridModel& m = *model_;
    for (size_t i = 0; i < m.rows.size(); ++i) {
        GridRow& row = m.rows[i];
        // A cell that was given exactly the old background by hand cannot be told from one that
        // shows it, and follows too. Rows without a colour table need nothing, as they read
        // backColour when drawn.
        if (!row.colours) continue;
        for (auto it = row.colours->begin(); it != row.colours->end(); ++it)
            if (!m.isFixed(int(i) + 1, it.key()) && it->back == m.backColour) it->back = colour;
    }
    m.backColour = colour;
    m.allChanged();
}

void FlexGrid::setStripeColor(const QColor& colour)
{
    // A colour that is not valid switches the stripes off.
    model_->stripe = colour;
    model_->allChanged();
}

void FlexGrid::clearCellBackColors()
{
    FlexGridModel& m = *model_;
    // Starts at the first data row: with one fixed row that is index 0, with two it is index 1.
    // Text colours and the fixed columns keep what they have.
    for (size_t i = size_t(qMax(0, m.fixedRows - 1)); i < m.rows.size(); ++i) {
        GridRow& row = m.rows[i];
        if (!row.colours) continue;
        for (auto it = row.colours->begin(); it != row.colours->end(); ++it)
            if (it.key() >= m.fixedCols) it->back = QColor();
    }
    m.allChanged();
}

void FlexGrid::setEmptyAreaColor(const QColor& colour)
{
    // Each cell paints its own background from the model, so the viewport's base colour shows only
    // where no cell lies.
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, colour);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= cols()) return;
    // Only the horizontal part is kept, the vertical centring being added when a cell is drawn. An
    // alignment without a horizontal part returns the column to placing each cell by its text.
    model_->alignments[col] = alignment & Qt::AlignHorizontal_Mask;
    emit model_->headerDataChanged(Qt::Horizontal, col, col);
    model_->cellsChanged(1, model_->dataRows(), col, col);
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
    // The caption is measured in the header's font and the samples in the cells', since the two
    // may differ. The widest of them decides.
    int width = QFontMetrics(horizontalHeader()->font()).horizontalAdvance(textMatrix(0, col)) + margin;
    const QFontMetrics cells(font());
    for (const QString& s : samples) width = qMax(width, cells.horizontalAdvance(s) + margin);
    // The column is only ever widened here, so fitting several times in turn keeps the widest
    // result.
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
    // A default height already larger is kept. The default serves rows still to come, and the loop
    // raises those already there that are lower.
    verticalHeader()->setDefaultSectionSize(qMax(px, verticalHeader()->defaultSectionSize()));
    for (int r = 0; r < model_->rowCount(); ++r)
        if (rowHeight(r) < px) setRowHeight(r, px);
}

QRect FlexGrid::cellRect(int row, int col) const
{
    // The header row has no cell in the view, so it answers with an empty rectangle.
    if (row < 1 || !model_->inside(row, col)) return {};
    return visualRect(model_->index(row - 1, col));
}

int FlexGrid::row() const
{
    // Without a current cell the first data row is named, which in an empty list is one past the
    // last row. Callers must check it before using it as a position.
    const int current = currentIndex().row();
    return current < 0 ? model_->fixedRows : current + 1;
}

int FlexGrid::col() const
{
    const int current = currentIndex().column();
    return current < 0 ? model_->fixedCols : current;
}

// Moving the current cell from code selects nothing: only the user's own
// click highlights a row.
void FlexGrid::setRow(int row)
{
    if (row >= 1 && row < rows()) moveCurrent(row - 1, qMax(0, col()));
}

void FlexGrid::setCol(int col)
{
    // Keeps the current row, or takes the first data row when there is none; in an empty list
    // moveCurrent finds no such cell and does nothing.
    if (col >= 0 && col < cols()) moveCurrent(qMax(0, row() - 1), col);
}

void FlexGrid::selectCell(int row, int col)
{
    // Unlike setRow and setCol, this goes through the view's own setCurrentIndex, which also
    // selects the row and scrolls to it.
    if (row >= 1 && model_->inside(row, col)) setCurrentIndex(model_->index(row - 1, col));
}

void FlexGrid::setEditable(std::function<bool(int col)> editable)
{
    // An empty function makes the grid read-only again and gives Tab and the other keys back to
    // the view.
    model_->editable = std::move(editable);
    model_->allChanged();
}

bool FlexGrid::event(QEvent* event)
{
    // Tab is seen here before it would move the focus on: in an editable
    // grid it walks the cells.
    // (The model is made after the view: child events come before it.)
    if (event->type() == QEvent::KeyPress && model_->editable) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && typeIntoCell(key)) return true;
    }
    return QTableView::event(event);
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // Keys that typeIntoCell does not take, such as the arrows, still reach the view and move
    // through the list.
    if (model_->editable && typeIntoCell(event)) return;
    QTableView::keyPressEvent(event);
}

bool FlexGrid::typeIntoCell(const QKeyEvent* event)
{
    // Answers true when the key is used up. Typing has no caret: characters join the end of the
    // cell's text and Backspace takes the last one.
    const int first = model_->fixedRows;
    const int last = rows() - 1;
    // The current row is held within the data rows, so a current cell in a fixed row leads to the
    // first data row. In an empty list last is below first, and onCell stays false.
    const int r = qBound(first, row(), qMax(first, last));
    const int c = col();
    const bool onCell = last >= first && model_->inside(r, c);
    const bool editableCell = onCell && (model_->flags(model_->index(r - 1, c)) & Qt::ItemIsEditable);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: {
        if (!onCell) return true;
        int next = r;
        int nextCol = c + 1;
        // Enter and Tab walk every column, editable or not. In a grid of 3 columns, column 2 is
        // followed by column 0 of the next row, and the last row by the first data row.
        if (nextCol >= cols()) {
            nextCol = 0;
            next = r < last ? r + 1 : first;
        }
        selectCell(next, nextCol);
        return true;
    }
    case Qt::Key_Backspace:
        if (editableCell) {
            QString text = textMatrix(r, c);
            text.chop(1);
            // Chopping an empty text leaves it empty, and setData then reports no edit.
            model_->setData(model_->index(r - 1, c), text);
        }
        // Used up on a cell that takes no typing as well, so it does not travel on to the view.
        return true;
    default: break;
    }
    const QString typed = event->text();
    // Keys that give no text, arrows and function keys among them, are left to the view.
    if (typed.isEmpty()) return false;
    // Control characters and 127, the text of Delete, are used up without changing the cell, so
    // none ends up in its text.
    if (typed[0] < QLatin1Char(' ') || typed[0].unicode() == 127) return true;
    if (!editableCell) return false;
    // The whole new text goes through setData, so "12" and a typed 5 give "125", and each key is
    // reported as an edit of its own.
    model_->setData(model_->index(r - 1, c), textMatrix(r, c) + typed);
    return true;
}

void FlexGrid::moveCurrent(int dataRow, int col)
{
    // A view scrolls to its current cell, also later when it is first shown.
    const QModelIndex index = model_->index(dataRow, col);
    if (!index.isValid()) return;
    // The view's setting is remembered and put back, as it may have been switched off already.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    // NoUpdate moves the current cell and leaves the selection as it is.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

}  // namespace kv
