#include "widgets/BoundGrid.h"

#include "platform/Database.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <algorithm>

namespace kv {

BoundGrid::BoundGrid(QWidget* parent) : QTableView(parent), model_(new QStandardItemModel(this))
{
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        if (!filling_) cellChanged(item->row(), item->column());
    });
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 4);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit rowDoubleClicked(index.row());
    });
}

void BoundGrid::setColumns(const QList<Column>& columns)
{
    columns_ = columns;
    QStringList captions;
    for (const Column& c : columns) captions << c.caption;
    model_->setColumnCount(int(columns.size()));
    model_->setHorizontalHeaderLabels(captions);
}

void BoundGrid::setSource(const DataFolder& folder, const QString& file, const QString& sql, const QVariantList& params)
{
    folder_ = folder;
    file_ = file;
    sql_ = sql;
    params_ = params;
    refresh();
}

void BoundGrid::refresh()
{
    model_->removeRows(0, model_->rowCount());
    rowIds_.clear();
    fields_.clear();
    if (sql_.isEmpty()) return;
    QList<QStringList> read;
    QList<qint64> ids;
    {
        const Connection db = Connection::open(folder_, file_);
        Rows rows = db.query(sql_, params_);
        bool withIds = false;
        for (int i = 0; i < rows.columnCount(); ++i)
            if (rows.columnName(i).compare(QLatin1String("kv_rowid"), Qt::CaseInsensitive) == 0) withIds = true;
        while (rows.next()) {
            QStringList cells;
            for (const Column& c : columns_) cells << rows.text(c.field);
            read << cells;
            ids << (withIds ? rows.integer(QStringLiteral("kv_rowid")) : -1);
        }
    }
    fields_ = read;
    rowIds_ = ids;
    filling_ = true;
    for (int r = 0; r < read.size(); ++r) {
        QList<QStandardItem*> items;
        for (int c = 0; c < read[r].size(); ++c) {
            auto* item = new QStandardItem(read[r][c]);
            const bool editable = ids[r] >= 0 && editableFields_.contains(columns_[c].field, Qt::CaseInsensitive);
            item->setEditable(editable);
            items << item;
        }
        model_->appendRow(items);
    }
    filling_ = false;
    if (model_->rowCount() > 0) selectRow(0);
}

void BoundGrid::setDeletableFrom(const QString& table)
{
    deletableTable_ = table;
}

void BoundGrid::setEditable(const QString& table, const QStringList& fields, EditCheck check)
{
    editableTable_ = table;
    editableFields_ = fields;
    check_ = std::move(check);
    setEditTriggers(fields.isEmpty() ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    refresh();
}

void BoundGrid::cellChanged(int row, int column)
{
    if (row < 0 || row >= fields_.size() || column < 0 || column >= columns_.size()) return;
    const QString field = columns_[column].field;
    const QString typed = model_->item(row, column)->text();
    const auto restore = [&] {
        filling_ = true;
        model_->item(row, column)->setText(fields_[row][column]);
        filling_ = false;
    };
    if (typed == fields_[row][column]) return;
    const Edit edit = check_ ? check_(field, typed) : Edit{typed, {}};
    if (!edit.error.isEmpty()) {
        restore();
        emit editRefused(edit.error);
        return;
    }
    try {
        const Connection db = Connection::open(folder_, file_);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(sqlName(editableTable_), sqlName(field)),
                {edit.value, rowIds_[row]});
    } catch (const DbError& e) {
        restore();
        emit dataError(e.message());
        return;
    }
    // Shown as the file now holds it.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

int BoundGrid::rowCount() const
{
    return model_->rowCount();
}

QString BoundGrid::text(int row, int column) const
{
    if (row < 0 || row >= fields_.size() || column < 0 || column >= fields_[row].size()) return {};
    return fields_[row][column];
}

QString BoundGrid::text(int row, const QString& field) const
{
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0) return text(row, c);
    return {};
}

void BoundGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !deletableTable_.isEmpty()) {
        deleteSelected();
        return;
    }
    QTableView::keyPressEvent(event);
}

void BoundGrid::deleteSelected()
{
    QList<qint64> ids;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.row() < rowIds_.size() && rowIds_[index.row()] >= 0) ids << rowIds_[index.row()];
    if (ids.isEmpty()) return;
    try {
        const Connection db = Connection::open(folder_, file_);
        db.begin();
        try {
            for (qint64 id : ids)
                db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqlName(deletableTable_)), {id});
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
        refresh();
    } catch (const DbError& e) {
        emit dataError(e.message());
    }
}

}  // namespace kv
