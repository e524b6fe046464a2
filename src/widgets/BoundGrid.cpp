/*
 * Shows the rows of a query or a listing in a table view and hands edits and deletions to
 * callbacks the owner supplies. The reading chosen at construction decides which of two models
 * holds the cells: a query's rows read whole into memory, or a listing's read a page at a time,
 * with its count or its sorted order worked out aside. Setting a source starts reading it at once,
 * so the columns must be set first. After an edit is written its row or list is read again. Rows
 * without a kv_rowid can be neither written nor deleted.
 */
#include "widgets/BoundGrid.h"

#include "data/Aside.h"
#include "data/Database.h"
#include "services/Prompt.h"

#include <memory>

#include <QHeaderView>
#include <QKeyEvent>
#include <QAbstractTableModel>
#include <algorithm>

namespace kv {

// The cells are the grid's own rows of texts: no object per cell, so a list
// of thousands of rows is ready as soon as it is read.
class BoundGrid::Model : public QAbstractTableModel {
public:
    explicit Model(BoundGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent is a cell, and cells of a table have no children; only the root has rows.
        return parent.isValid() ? 0 : int(grid_->fields_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(grid_->columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        return grid_->text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        // Rows are numbered from 1 for the reader, so row 0 is headed 1.
        if (orientation == Qt::Vertical) return section + 1;
        return section >= 0 && section < grid_->columns_.size() ? grid_->columns_[section].caption : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int r = index.row(), c = index.column();
        // A cell opens for typing only if its row has an id to write to and its column's field was
        // named in setEditable. Rows read without a kv_rowid carry -1 and stay read-only.
        if (r < grid_->rowIds_.size() && grid_->rowIds_[r] >= 0 && c < grid_->columns_.size()
            && grid_->editableFields_.contains(grid_->columns_[c].field, Qt::CaseInsensitive))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole) return false;
        // The typed text is not stored in the model here. cellChanged checks and writes it, and
        // the cell keeps its old text until the queued refresh reads the list again.
        grid_->cellChanged(index.row(), index.column(), value.toString());
        emit dataChanged(index, index);
        return true;
    }

    // Every change to the rows or columns goes through here, between the begin and end calls, so
    // that the view drops its old indexes and never asks for cells of a list half replaced.
    void reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void captionsChanged(int columns)
    {
        // The last section is columns - 1, which would be -1 for a grid without columns.
        if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    }

private:
    BoundGrid* grid_;
};

// Exactly one of pages_ and model_ is created and stays for the grid's life; the other methods
// test pages_ to tell the two readings apart.
BoundGrid::BoundGrid(QWidget* parent, Reading reading) : QTableView(parent)
{
    if (reading == Reading::InPages) {
        pages_ = new LazyRows(this);
        setModel(pages_);
    } else {
        model_ = new Model(this);
        setModel(model_);
    }
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab goes on to the next control, as from any box; the arrows move
    // through the list.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 4);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowDoubleClicked(index.row());
    });
}

void BoundGrid::setColumns(const QList<Column>& columns)
{
    // In pages only the captions change here. The cells already read keep their old layout until
    // the next read, and as rowId looks for the id just past the last column, a refresh has to
    // follow a change in the number of columns.
    if (pages_) {
        columns_ = columns;
        QStringList captions;
        for (const Column& c : columns) captions << c.caption;
        pages_->setHeader(captions);
        return;
    }
    model_->reset([&] {
        columns_ = columns;
        // Keeps each row as wide as columns_, which cellChanged relies on when it indexes a cell.
        // Rows already read are only cut or padded with empty cells; refresh fills them from the
        // new fields.
        for (QStringList& row : fields_) row.resize(columns.size());
    });
    model_->captionsChanged(int(columns.size()));
}

// The query is kept with its parameters so that refresh can run it again after an edit or a
// deletion. A failed read is thrown on to the caller.
void BoundGrid::setSource(const DataFolder& folder, const QString& file, const QString& sql, const QVariantList& params)
{
    folder_ = folder;
    file_ = file;
    sql_ = sql;
    params_ = params;
    refresh();
}

void BoundGrid::setSource(const DataFolder& folder, const KeyedPages::Listing& listing)
{
    Q_ASSERT(pages_);
    folder_ = folder;
    file_ = listing.fileName;
    listing_ = listing;
    sorted_ = false;
    refresh();
}

// Same as the listing source above except that all the ids are put in order first, aside, and the
// pages are then cut from that order. An error in this reading comes by dataError, not by an
// exception.
void BoundGrid::setSortedSource(const DataFolder& folder, const KeyedPages::Listing& listing)
{
    Q_ASSERT(pages_);
    folder_ = folder;
    file_ = listing.fileName;
    listing_ = listing;
    sorted_ = true;
    refresh();
}

namespace {

// The rows of the ids in their order, each as cells of the given width; a
// row gone since keeps its place, empty.
QList<QStringList> cellsOfIds(const DataFolder& folder, const KeyedPages::Listing& listing, const QList<qint64>& ids,
                              const std::function<QStringList(const Rows&)>& cells, int width)
{
    // Filled with empty rows beforehand, so a missing id leaves a gap instead of moving the rest
    // up: for ids 7, 9 and 12 with 9 gone, rows 0 and 2 are filled and row 1 stays empty.
    QList<QStringList> out(ids.size(), QStringList(width));
    rowsOfIds(folder, listing, ids, [&](int at, const Rows& r) { out[at] = cells(r); });
    return out;
}

}  // namespace

// Gives columns_.size() + 1 cells whether or not there is an id; without one the last cell is
// empty, which rowId turns into -1.
QStringList BoundGrid::cellsOf(const Rows& r, bool withIds) const
{
    QStringList cells;
    cells.reserve(columns_.size() + 1);
    for (const Column& c : columns_) cells << r.text(c.field);
    // Each row's id rides along as a cell past the shown ones.
    cells << (withIds ? QString::number(r.integer(QStringLiteral("kv_rowid"))) : QString());
    return cells;
}

void BoundGrid::readPages()
{
    rowIds_.clear();
    // Numbers this reading. Work still running aside for an earlier one compares its own number
    // with this and drops its result.
    ++listed_;
    counting_ = false;
    const bool withIds = listing_.columns.contains(QLatin1String("kv_rowid"), Qt::CaseInsensitive);
    const auto told = [this](const DbError& e) {
        // Told once the view has painted; the list ends there.
        QMetaObject::invokeMethod(this, [this, message = e.message()] { emit dataError(message); }, Qt::QueuedConnection);
    };
    if (sorted_) {
        readSorted(withIds);
        return;
    }
    auto pages = std::make_shared<KeyedPages>(folder_, listing_);
    // The first page is read here, so that a file that cannot be read is told by the caller.
    auto firstPage = std::make_shared<std::optional<QList<QStringList>>>();
    try {
        *firstPage = pages->rowsAt<QStringList>(0, LazyRows::pageSize(), [&](const Rows& r) { return cellsOf(r, withIds); });
    } catch (...) {
        pages_->clear();
        throw;
    }
    RowSource source;
    source.rows = RowSource::kNotCounted;
    source.read = [this, pages, withIds, firstPage, told](int first, int rows) -> std::optional<QList<QStringList>> {
        // The page read above is handed over once and then let go; asking for it again, or for
        // another page size, reads the file.
        if (first == 0 && *firstPage && rows == LazyRows::pageSize()) {
            auto page = std::move(*firstPage);
            firstPage->reset();
            return page;
        }
        try {
            return pages->rowsAt<QStringList>(first, rows, [&](const Rows& r) { return cellsOf(r, withIds); });
        } catch (const DbError& e) {
            told(e);
            return std::nullopt;
        }
    };
    // The lambdas share pages, which keeps it alive as long as the source is in use and tells it
    // of removed rows and of the final count.
    source.removed = [pages](int row) { pages->removed(row); };
    source.counted = [pages](int rows) { pages->setCount(rows); };
    pages_->setSource(std::move(source));
    // A listing that ended within its first page needs no count.
    if (!pages_->canFetchMore({})) {
        pages_->setCount(pages_->rowCount());
        emit counted(pages_->rowCount());
        return;
    }
    countAside(pages->counting());
}

void BoundGrid::countAside(std::function<qint64()> count)
{
    counting_ = true;
    const int listed = listed_;
    runAside<qint64>(this, std::move(count), [this, listed](const AsideOutcome<qint64>& outcome) {
        // If the grid was read again meanwhile, say from listing 3 to 4, the count belongs to a
        // list no longer shown and must not set the length of the new one.
        if (listed != listed_) return;
        counting_ = false;
        // Not counted, the list ends where it has been read to.
        pages_->setCount(outcome.value ? int(*outcome.value) : pages_->rowCount());
        if (outcome.failure) emit dataError(outcome.failure->message());
        emit counted(pages_->rowCount());
    });
}

// Returns at once with a one-row placeholder in the list; the real rows and the counted signal
// come when the ordering is done.
void BoundGrid::readSorted(bool withIds)
{
    // "…" stands in the list until its rows are in order.
    RowSource waiting;
    waiting.rows = 1;
    waiting.read = [columns = int(columns_.size())](int, int) -> std::optional<QList<QStringList>> {
        // One cell more than the columns, as in real rows. The last is left empty, so the
        // placeholder has no id and cannot be deleted or written.
        QStringList cells(columns + 1);
        cells[0] = QStringLiteral("…");
        return QList<QStringList>{cells};
    };
    pages_->setSource(std::move(waiting));
    counting_ = true;
    const int listed = listed_;
    // Copies, so that the work aside does not read members which a new source may replace
    // meanwhile.
    const DataFolder folder = folder_;
    const KeyedPages::Listing listing = listing_;
    runAside<QList<qint64>>(
        this, [folder, listing] { return orderedIds(folder, listing); },
        [this, listed, withIds](const AsideOutcome<QList<qint64>>& outcome) {
            if (listed != listed_) return;
            counting_ = false;
            if (!outcome.value) {
                pages_->clear();
                emit dataError(outcome.failure->message());
                emit counted(0);
                return;
            }
            // Only the ids are held for the whole list; the cells are fetched by page. A read of
            // 100 rows from 200 takes ids 200 to 299, or fewer at the end of the list.
            auto ids = std::make_shared<const QList<qint64>>(*outcome.value);
            RowSource source;
            source.rows = int(ids->size());
            source.read = [this, ids, withIds, folder = folder_, listing = listing_](int first, int rows)
                -> std::optional<QList<QStringList>> {
                try {
                    return cellsOfIds(folder, listing, ids->mid(first, rows), [&](const Rows& r) { return cellsOf(r, withIds); },
                                      int(columns_.size()) + 1);
                } catch (const DbError& e) {
                    QMetaObject::invokeMethod(this, [this, message = e.message()] { emit dataError(message); },
                                              Qt::QueuedConnection);
                    return std::nullopt;
                }
            };
            pages_->setSource(std::move(source));
            if (pages_->rowCount() > 0) selectRow(0);
            emit counted(pages_->rowCount());
        });
}

// Reads the current source again and selects the first row. In pages, nothing happens until a
// listing is set; otherwise an empty query gives an empty grid. Read errors are thrown to the
// caller, except those of work done aside and of later pages, which come by dataError.
void BoundGrid::refresh()
{
    if (pages_) {
        if (listing_.fileName.isEmpty()) return;
        readPages();
        if (pages_->rowCount() > 0) selectRow(0);
        return;
    }
    // Read into locals first and moved in within one reset, so the rows and their ids change
    // together and stay the same length.
    QList<QStringList> read;
    QList<qint64> ids;
    if (!sql_.isEmpty()) {
        try {
            const Connection db = Connection::open(folder_, file_);
            Rows rows = db.query(sql_, params_);
            int idColumn = -1;
            for (int i = 0; i < rows.columnCount(); ++i)
                if (rows.columnName(i).compare(QLatin1String("kv_rowid"), Qt::CaseInsensitive) == 0) idColumn = i;
            while (rows.next()) {
                QStringList cells;
                cells.reserve(columns_.size());
                for (const Column& c : columns_) cells << rows.text(c.field);
                read << cells;
                // Without a kv_rowid column in the query each row gets -1, which bars it from
                // editing and deletion.
                ids << (idColumn >= 0 ? rows.value(idColumn).toLongLong() : -1);
            }
        } catch (...) {
            // As before a failed read: the grid is left empty, and the caller hears why.
            model_->reset([&] {
                fields_.clear();
                rowIds_.clear();
            });
            throw;
        }
    }
    model_->reset([&] {
        fields_ = std::move(read);
        rowIds_ = std::move(ids);
    });
    if (!fields_.isEmpty()) selectRow(0);
}

void BoundGrid::setDeletable(DeleteRows deleteRows)
{
    deleteRows_ = std::move(deleteRows);
}

// An empty field list turns editing off. The call ends by reading the source again, so it can
// throw a read error.
void BoundGrid::setEditable(const QStringList& fields, EditCheck check, WriteCell write)
{
    editableFields_ = fields;
    check_ = std::move(check);
    writeCell_ = std::move(write);
    if (pages_) {
        // Not the "…" of a list still being put in order.
        pages_->setEditable([this](int column) {
            return !(sorted_ && counting_) && column >= 0 && column < columns_.size()
                && editableFields_.contains(columns_[column].field, Qt::CaseInsensitive);
        });
        // Unique, so that calling setEditable again does not have each edit handled, and written,
        // twice.
        connect(pages_, &LazyRows::cellEdited, this, &BoundGrid::pagedCellChanged, Qt::UniqueConnection);
    }
    setEditTriggers(fields.isEmpty() ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    refresh();
}

void BoundGrid::cellChanged(int row, int column, const QString& typed)
{
    if (row < 0 || row >= fields_.size() || column < 0 || column >= columns_.size()) return;
    const QString field = columns_[column].field;
    if (typed == fields_[row][column]) return;
    // The check may refuse the text or change it; what gets written is edit.value, not the text as
    // typed. Without a check the text goes through as it is.
    const Edit edit = check_ ? check_(field, typed) : Edit{typed, {}};
    if (!edit.error.isEmpty()) {
        emit editRefused(edit.error);
        return;
    }
    if (!writeCell_) return;
    try {
        // Whether or not a row changed, the list shows what the file holds.
        const SaveOutcome outcome = writeCell_(listedRow(row), field, edit.value);
        if (outcome != SaveOutcome::Saved) emit editRefused(notWrittenWords(outcome));
    } catch (const DbError& e) {
        emit dataError(e.message());
        return;
    }
    // Shown as the file now holds it.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

// Here the page model already holds the typed text, unlike in cellChanged, so each way out has to
// put something back: the former text if nothing was written, or the row as stored after a write.
void BoundGrid::pagedCellChanged(int row, int column, const QString& before)
{
    if (puttingBack_ || column < 0 || column >= columns_.size()) return;
    const auto show = [&](int c, const QString& text) {
        // While this is set, an edit reported for the grid's own setCell is ignored, so putting a
        // text back is not taken for typing and written again.
        puttingBack_ = true;
        pages_->setCell(row, c, text);
        puttingBack_ = false;
    };
    const QString typed = pages_->cell(row, column);
    const qint64 id = rowId(row);
    const QString field = columns_[column].field;
    const Edit edit = check_ ? check_(field, typed) : Edit{typed, {}};
    if (id < 0 || !writeCell_ || !edit.error.isEmpty()) {
        show(column, before);
        if (!edit.error.isEmpty()) emit editRefused(edit.error);
        return;
    }
    ListedRow listed = listedRow(row);
    // listedRow reads the cells as they are now, with the new text among them. The writer is given
    // the row as it was listed, so the former text replaces it.
    listed.shown.insert(field, before);  // as listed, before the typing
    try {
        const SaveOutcome outcome = writeCell_(listed, field, edit.value);
        if (outcome != SaveOutcome::Saved) emit editRefused(notWrittenWords(outcome));
        // Whether or not it changed, the row shows what the file holds.
        if (const std::optional<QStringList> stored = storedRow(id)) {
            for (int c = 0; c < columns_.size(); ++c) show(c, stored->value(c));
            return;
        }
    } catch (const DbError& e) {
        emit dataError(e.message());
    }
    // Reached when the row is no longer in the file or the database failed; the cell returns to
    // its former text.
    show(column, before);
}

// Reads one row by its id in the same cell layout as the pages. Empty when no row has that id any
// more.
std::optional<QStringList> BoundGrid::storedRow(qint64 id) const
{
    std::optional<QStringList> out;
    rowsOfIds(folder_, listing_, {id}, [&](int, const Rows& r) { out = cellsOf(r, true); });
    return out;
}

int BoundGrid::rowCount() const
{
    return pages_ ? pages_->rowCount() : int(fields_.size());
}

QString BoundGrid::text(int row, int column) const
{
    if (pages_) return pages_->cell(row, column);
    if (row < 0 || row >= fields_.size() || column < 0 || column >= fields_[row].size()) return {};
    return fields_[row][column];
}

// Finds the column by field name, ignoring case. An unknown field gives an empty text, just as an
// empty cell does.
QString BoundGrid::text(int row, const QString& field) const
{
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0) return text(row, c);
    return {};
}

void BoundGrid::keyPressEvent(QKeyEvent* event)
{
    // Delete is taken only once setDeletable has supplied a callback; until then the key goes to
    // the table view like any other.
    if (event->key() == Qt::Key_Delete && deleteRows_) {
        deleteSelected();
        return;
    }
    QTableView::keyPressEvent(event);
}

qint64 BoundGrid::rowId(int row) const
{
    if (pages_) {
        // With three columns the shown cells are 0 to 2 and the id is cell 3. An empty cell there,
        // as in the placeholder or a row gone from the file, gives -1.
        const QString id = pages_->cell(row, int(columns_.size()));
        return id.isEmpty() ? -1 : id.toLongLong();
    }
    return row >= 0 && row < rowIds_.size() ? rowIds_[row] : -1;
}

// Pairs the id with the texts on screen, keyed by field, so the callbacks know both which row is
// meant and what the user saw in it.
BoundGrid::ListedRow BoundGrid::listedRow(int row) const
{
    ListedRow listed{rowId(row), {}};
    for (int c = 0; c < columns_.size(); ++c) listed.shown.insert(columns_[c].field, text(row, c));
    return listed;
}

void BoundGrid::deleteSelected()
{
    // Collected before anything is deleted, since the refresh afterwards resets the model and with
    // it the selection. Rows without an id are passed over, and if none is left the callback is
    // not called.
    QList<ListedRow> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (rowId(index.row()) >= 0) rows << listedRow(index.row());
    if (rows.isEmpty()) return;
    try {
        (void)deleteRows_(rows);
        refresh();
    } catch (const DbError& e) {
        emit dataError(e.message());
    }
}

}  // namespace kv
