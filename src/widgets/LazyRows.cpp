#include "widgets/LazyRows.h"

#include "platform/QtDataErrors.h"

namespace kv {

RowFeed showingDataErrors(Prompt& prompt, std::function<QList<QStringList>(int count)> read)
{
    return [&prompt, read = std::move(read)](int count) {
        QList<QStringList> page;
        runShowingDataErrors(prompt, [&] { page = read(count); });
        return page;
    };
}

namespace {
int gPageOverride = 0;
}

void LazyRows::setPageOverride(int rows)
{
    gPageOverride = qMax(0, rows);
}

int LazyRows::firstPageSize()
{
    return gPageOverride > 0 ? gPageOverride : kFirstPage;
}

int LazyRows::pageSize()
{
    return gPageOverride > 0 ? gPageOverride : kPage;
}

LazyRows::LazyRows(QObject* parent) : QAbstractTableModel(parent) {}

void LazyRows::setHeader(const QStringList& captions)
{
    if (captions == header_) return;
    beginResetModel();
    header_ = captions;
    endResetModel();
}

void LazyRows::setFeed(RowFeed feed, int firstPage)
{
    clear();
    feed_ = std::move(feed);
    append(firstPage);
}

void LazyRows::clear()
{
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    feed_ = nullptr;
    endResetModel();
}

void LazyRows::append(int count)
{
    if (!feed_) return;
    QList<QStringList> page = feed_(count);
    if (page.size() < count) feed_ = nullptr;
    if (page.isEmpty()) return;
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    for (QStringList& r : page) rows_.push_back(std::move(r));
    endInsertRows();
}

QString LazyRows::cell(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].value(column);
}

void LazyRows::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columnCount()) return;
    QStringList& cells = rows_[size_t(row)];
    while (cells.size() <= column) cells << QString();
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void LazyRows::removeRowAt(int row)
{
    if (row < 0 || row >= int(rows_.size())) return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

int LazyRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int LazyRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(header_.size());
}

QVariant LazyRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return cell(index.row(), index.column());
}

QVariant LazyRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return header_.value(section);
    return section + 1;
}

Qt::ItemFlags LazyRows::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_ && editable_(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool LazyRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const QString before = cell(index.row(), index.column());
    const QString text = value.toString();
    if (text == before) return true;
    setCell(index.row(), index.column(), text);
    emit cellEdited(index.row(), index.column(), before);
    return true;
}

bool LazyRows::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && bool(feed_);
}

void LazyRows::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid()) append(pageSize());
}

}  // namespace kv
