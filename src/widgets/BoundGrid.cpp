#include "widgets/BoundGrid.h"

#include "platform/Database.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <algorithm>

namespace kv {

BoundGrid::BoundGrid(QWidget* parent) : QTableView(parent), model_(new QStandardItemModel(this))
{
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
    for (const QStringList& cells : read) {
        QList<QStandardItem*> items;
        for (const QString& t : cells) items << new QStandardItem(t);
        model_->appendRow(items);
    }
    if (model_->rowCount() > 0) selectRow(0);
}

void BoundGrid::setDeletableFrom(const QString& table)
{
    deletableTable_ = table;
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
