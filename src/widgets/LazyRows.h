#pragma once
#include "platform/DataFolder.h"
#include "platform/PagedQuery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kv {

// The rows of a paged query (PagedQuery), read a page at a time as a view
// scrolls to the end of what it holds (canFetchMore/fetchMore): a list of a
// million rows reads its first page when it opens, and no file stays open
// between pages. The cells are the texts as the program shows them
// (Rows::text), without an object per cell.
class LazyRows : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        QString field;  // a result column of the query
    };
    using Query = PagedQuery;
    using Key = PagedQuery::Key;

    explicit LazyRows(QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return columns_; }

    // Reads the first page at once; throws DbError (the list is left empty).
    void setQuery(const DataFolder& folder, const Query& query);
    // The list read again from its first page (rows deleted or added); throws DbError.
    void reload();
    // No query, no rows.
    void clear();
    bool hasQuery() const { return !query_.file.isEmpty(); }

    // Rows a page reads (256 unless changed); a list made while a test has
    // set the default reads pages of that size.
    void setPageSize(int rows);
    static void setDefaultPageSize(int rows);

    // Whether every row of the query has been read.
    bool atEnd() const { return reader_.atEnd(); }
    QString text(int row, int column) const;
    QString text(int row, const QString& field) const;
    // The row's "kv_rowid", or -1.
    qint64 rowId(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // A page that cannot be read is told through dataError; the list ends there.
    void fetchMore(const QModelIndex& parent) override;

signals:
    void dataError(const QString& message);

private:
    struct Page {
        QList<QStringList> cells;
        QList<qint64> ids;
    };
    // The next page; throws DbError.
    Page readPage();

    QList<Column> columns_;
    DataFolder folder_;
    Query query_;
    PageReader reader_;
    int pageSize_;
    bool failed_ = false;
    QList<QStringList> cells_;
    QList<qint64> ids_;
};

}  // namespace kv
