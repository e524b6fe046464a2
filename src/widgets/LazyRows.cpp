#include "widgets/LazyRows.h"

namespace kv {

namespace {
int gDefaultPageSize = 256;
}

LazyRows::LazyRows(QObject* parent) : QAbstractTableModel(parent), pageSize_(gDefaultPageSize) {}

void LazyRows::setDefaultPageSize(int rows)
{
    gDefaultPageSize = qMax(1, rows);
}

void LazyRows::setPageSize(int rows)
{
    pageSize_ = qMax(1, rows);
}

void LazyRows::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    columns_ = columns;
    for (QStringList& row : cells_) row.resize(columns.size());
    endResetModel();
}

void LazyRows::setQuery(const DataFolder& folder, const Query& query)
{
    folder_ = folder;
    query_ = query;
    reload();
}

void LazyRows::clear()
{
    query_ = Query();
    reload();
}

void LazyRows::reload()
{
    beginResetModel();
    cells_.clear();
    ids_.clear();
    reader_ = PageReader();
    failed_ = false;
    try {
        if (hasQuery()) {
            reader_ = PageReader(folder_, query_);
            Page page = readPage();
            cells_ = std::move(page.cells);
            ids_ = std::move(page.ids);
        }
    } catch (...) {
        cells_.clear();
        ids_.clear();
        failed_ = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

LazyRows::Page LazyRows::readPage()
{
    Page page;
    const bool withIds = query_.columns.contains(QLatin1String("kv_rowid"), Qt::CaseInsensitive);
    reader_.next(pageSize_, [&](const Rows& rows) {
        QStringList cells;
        cells.reserve(columns_.size());
        for (const Column& c : columns_) cells << rows.text(c.field);
        page.cells << std::move(cells);
        page.ids << (withIds ? rows.integer(QStringLiteral("kv_rowid")) : -1);
    });
    return page;
}

QString LazyRows::text(int row, int column) const
{
    if (row < 0 || row >= cells_.size() || column < 0 || column >= cells_[row].size()) return {};
    return cells_[row][column];
}

QString LazyRows::text(int row, const QString& field) const
{
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0) return text(row, c);
    return {};
}

qint64 LazyRows::rowId(int row) const
{
    return row >= 0 && row < ids_.size() ? ids_[row] : -1;
}

int LazyRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cells_.size());
}

int LazyRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant LazyRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return text(index.row(), index.column());
}

QVariant LazyRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 0 && section < columns_.size() ? columns_[section].caption : QVariant();
}

bool LazyRows::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && hasQuery() && !failed_ && !reader_.atEnd();
}

void LazyRows::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    Page page;
    try {
        page = readPage();
    } catch (const DbError& e) {
        // Scrolling on would only fail again: the list keeps what it has.
        failed_ = true;
        emit dataError(e.message());
        return;
    }
    if (page.cells.isEmpty()) return;
    beginInsertRows({}, int(cells_.size()), int(cells_.size() + page.cells.size() - 1));
    cells_ += std::move(page.cells);
    ids_ += std::move(page.ids);
    endInsertRows();
}

}  // namespace kv
