#pragma once
#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

namespace kv {

class Prompt;

// Up to count further rows of a listing, each as the cells it shows, in
// order; fewer than asked for when the listing has no more. It is called
// from the view's scrolling too, so it never throws.
using RowFeed = std::function<QList<QStringList>(int count)>;

// A feed over a read of the data files: a failure is shown to the user and
// ends the listing.
RowFeed showingDataErrors(Prompt& prompt, std::function<QList<QStringList>(int count)> read);

// The rows of a listing of a whole ledger for a view, read as they are
// scrolled to (the view asks through canFetchMore/fetchMore): the first page
// at once, the next one each time the view reaches the last row read. Rows
// are kept as plain texts, never an item object per cell.
//
// Cells of the columns marked editable take the texts typed into them; each
// change is told by cellEdited with the text the cell held before, so the
// window decides what becomes of it (kept, written or put back).
class LazyRows : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFirstPage = 100;
    static constexpr int kPage = 250;
    // Pages of so many rows for every list read while it is set (0: the
    // sizes above), so that a test's small folder crosses page ends.
    static void setPageOverride(int rows);
    static int firstPageSize();
    static int pageSize();

    explicit LazyRows(QObject* parent = nullptr);

    void setHeader(const QStringList& captions);
    QStringList header() const { return header_; }
    // Drops the rows held and reads the feed's first page.
    void setFeed(RowFeed feed) { setFeed(std::move(feed), firstPageSize()); }
    void setFeed(RowFeed feed, int firstPage);
    // Drops the rows and the feed.
    void clear();

    void setEditable(std::function<bool(int column)> editable) { editable_ = std::move(editable); }

    QString cell(int row, int column) const;
    // Puts a text in a cell without telling it as an edit.
    void setCell(int row, int column, const QString& text);
    // Takes a row out of the list (its entry was deleted).
    void removeRowAt(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void cellEdited(int row, int column, const QString& before);

private:
    void append(int count);

    QStringList header_;
    std::vector<QStringList> rows_;
    RowFeed feed_;
    std::function<bool(int)> editable_;
};

}  // namespace kv
