#pragma once
#include <QAbstractTableModel>
#include <QStringList>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace kv {

class Prompt;

// A listing read by position: how many rows it has, counted when it is
// opened, and its rows from a position on, each as the cells it shows, in
// order. It is called from the view's painting too, so it never throws:
// nothing (an empty optional) says the listing could not be read.
//
// A listing whose count is still being worked out (aside: a whole ledger's
// count takes seconds from a cold disk) has rows kNotCounted: its first page
// shows at once and the next ones as the view is scrolled past them, until
// the count arrives and the list grows to it.
struct RowSource {
    static constexpr int kNotCounted = -1;
    int rows = 0;
    std::function<std::optional<QList<QStringList>>(int first, int count)> read;
    // Told when a row is taken out (its entry was deleted); may be empty.
    std::function<void(int row)> removed;
    // Told the count once it arrives, before the rows grow to it (the
    // reader's own reads by position need it); may be empty.
    std::function<void(int rows)> counted;
};

// A source over a read of the data files: a failure is shown to the user
// once the view has painted, and ends the listing.
RowSource showingDataErrors(Prompt& prompt, int rows, std::function<QList<QStringList>(int first, int count)> read);
// The same over a listing still to be counted (kNotCounted), its first page
// read here: a listing that cannot be read at all is shown to the user now,
// once, and gives no source.
std::optional<RowSource> uncountedShowingDataErrors(Prompt& prompt,
                                                    std::function<QList<QStringList>(int first, int count)> read);

// The records behind the rows a paged list has read, page by page, so that a
// window acts on the record a row shows, never on its cells' text. Twice as
// many pages are kept as the list holds, those farthest from the last read
// let go first: the rows on screen are always near it.
template <typename R>
class ShownRecords {
public:
    void clear() { pages_.clear(); }
    void keep(int first, QList<R> records)
    {
        pages_[first] = std::move(records);
        while (int(pages_.size()) > kPages) {
            auto farthest = std::abs(pages_.begin()->first - first) > std::abs(std::prev(pages_.end())->first - first)
                                ? pages_.begin()
                                : std::prev(pages_.end());
            pages_.erase(farthest);
        }
    }
    // The record of the row (0: the first), or none when its page was not read or was let go.
    const R* at(int row) const
    {
        auto page = pages_.upper_bound(row);
        if (page == pages_.begin()) return nullptr;
        --page;
        const int offset = row - page->first;
        return offset < page->second.size() ? &page->second[offset] : nullptr;
    }

private:
    static constexpr int kPages = 48;
    std::map<int, QList<R>> pages_;
};

// The rows of a listing of a whole ledger, read as they are shown: the count
// stands for the whole list from the start (a scroll bar covers every row),
// and the rows are read a page at a time around the ones asked for, wherever
// they are. A few pages are held; those scrolled away from longest ago are
// let go, unless a cell of theirs was changed here.
class PagedRows {
public:
    // Holds no rows; reads nothing yet.
    void reset(RowSource source, int pageRows);
    // The same, and a listing that turns out to end early is cut through
    // cutAt once the view is done asking (queued on context); not when the
    // rows were reset since.
    void start(RowSource source, int pageRows, QObject* context, std::function<void(int end)> cutAt);
    void clear() { reset({}, 1); }
    int count() const { return count_; }
    // The row's cells, read with its page when not held; null when it
    // cannot be read (the listing ended before it, or a read failed).
    const QStringList* row(int i);
    // The same, kept until the listing is read anew.
    QStringList* rowToChange(int i);
    // Takes the row out; the rows after it move up one.
    void remove(int i);
    // Told when the listing turns out to end at the given row (it shrank
    // since it was counted, or could not be read further): the owner cuts
    // its rows there once the view is done asking.
    std::function<void(int end)> ended;
    // Cuts the count down to the rows before end.
    void cut(int end);
    int heldRows() const;

    // Not counted yet: whether another page may follow the rows read, and
    // reads it, telling the rows it adds to adding (first, last) before they
    // count; answers how many. A short page ends the listing: its count is
    // then known.
    bool counting() const { return counting_; }
    bool canGrow() const;
    int grow(const std::function<void(int first, int last)>& adding);
    // The count arrived: the rows are as many (cut or grown).
    void setCount(int rows);

    static constexpr int kHeldPages = 24;

private:
    struct Page {
        std::vector<QStringList> rows;
        quint64 used = 0;
        bool changed = false;
    };
    Page* held(int i, int* at);
    bool load(int i);
    void keep(int first, Page page);

    RowSource source_;
    int count_ = 0;
    bool counting_ = false;
    int pageRows_ = 1;
    // Rows from this one on are not read again: the listing ended there.
    int readable_ = 0;
    quint64 uses_ = 0;
    std::map<int, Page> pages_;  // by their first row
    quint64 listing_ = 0;        // how many times the rows were reset
};

// The rows of a listing for a view, read as they are shown (PagedRows).
// Rows are kept as plain texts, never an item object per cell.
//
// Cells of the columns marked editable take the texts typed into them; each
// change is told by cellEdited with the text the cell held before, so the
// window decides what becomes of it (kept, written or put back).
class LazyRows : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 100;
    // Pages of so many rows for every list read while it is set (0: the
    // size above), so that a test's small folder crosses page ends.
    static void setPageOverride(int rows);
    static int pageSize();

    explicit LazyRows(QObject* parent = nullptr);

    void setHeader(const QStringList& captions);
    QStringList header() const { return header_; }
    // Drops the rows held and lists the source's, reading its first page.
    void setSource(RowSource source);
    // Drops the rows and the source.
    void clear();
    // The count of a source listed before it was counted; the rows grow (or
    // shrink) to it.
    void setCount(int rows);
    bool counting() const { return rows_.counting(); }

    void setEditable(std::function<bool(int column)> editable) { editable_ = std::move(editable); }

    QString cell(int row, int column) const;
    // Puts a text in a cell without telling it as an edit.
    void setCell(int row, int column, const QString& text);
    // Takes a row out of the list (its entry was deleted).
    void removeRowAt(int row);
    // The rows held in memory, whatever the list's length.
    int heldRows() const { return rows_.heldRows(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Until the count arrives, the view reads on as it is scrolled to the end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void cellEdited(int row, int column, const QString& before);

private:
    void cutAt(int end);

    QStringList header_;
    mutable PagedRows rows_;
    std::function<bool(int)> editable_;
};

}  // namespace kv
