/*
 * Serves long listings to Qt views page by page, holding a limited number of unchanged pages
 * instead of the whole list. A source's read function fills PagedRows, which keeps pages in a map
 * keyed by their first row, and LazyRows wraps each change of the row count in the signals a view
 * needs. Asking for a cell may therefore read from the source. A list of known length is read
 * where it is shown; an uncounted one grows page by page until setCount gives its length. A read
 * that fails or comes up short ends the listing there.
 */
#include "widgets/LazyRows.h"

#include "data/Database.h"
#include "services/QtDataErrors.h"

#include <QCoreApplication>

#include <limits>

namespace kv {

// The source and the queued message both keep a reference to the prompt, so it must outlive them.
// Only DbError is turned into an empty answer; other exceptions pass through to the caller.
RowSource showingDataErrors(Prompt& prompt, int rows, std::function<QList<QStringList>(int first, int count)> read)
{
    RowSource source;
    source.rows = rows;
    source.read = [&prompt, read = std::move(read)](int first, int count) -> std::optional<QList<QStringList>> {
        try {
            return read(first, count);
        } catch (const DbError& e) {
            // A view asks for its rows while it paints: no dialog opens in the middle of that.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&prompt, e] { runShowingDataErrors(prompt, [&] { throw e; }); },
                Qt::QueuedConnection);
            // PagedRows drops its reader on this answer, so a failed listing reports once and not
            // again for each row painted.
            return std::nullopt;
        }
    };
    return source;
}

std::optional<RowSource> uncountedShowingDataErrors(Prompt& prompt,
                                                    std::function<QList<QStringList>(int first, int count)> read)
{
    // Shared, because copies of a std::function copy what it captured: the page must be handed out
    // once among them all.
    auto firstPage = std::make_shared<std::optional<QList<QStringList>>>();
    if (!runShowingDataErrors(prompt, [&] { *firstPage = read(0, LazyRows::pageSize()); })) return std::nullopt;
    RowSource source = showingDataErrors(prompt, RowSource::kNotCounted, std::move(read));
    // The page read here is handed over once, when the list asks for it.
    source.read = [firstPage, readOn = std::move(source.read)](int first, int count) {
        if (first == 0 && count == LazyRows::pageSize() && *firstPage) {
            std::optional<QList<QStringList>> page = std::move(*firstPage);
            firstPage->reset();
            return page;
        }
        return readOn(first, count);
    };
    return source;
}

// ---------------------------------------------------------------- PagedRows

void PagedRows::reset(RowSource source, int pageRows)
{
    source_ = std::move(source);
    // Until the count arrives there is no known end, so readable_ starts at the largest int and
    // comes down when a read finds the end.
    counting_ = source_.rows == RowSource::kNotCounted;
    count_ = qMax(0, source_.rows);
    readable_ = counting_ ? std::numeric_limits<int>::max() : count_;
    pageRows_ = qMax(1, pageRows);
    pages_.clear();
    // A new number makes cuts still queued for the previous source do nothing when they arrive.
    ++listing_;
}

// The end is usually found while a view is asking for cells, when rows must not be removed, so the
// cut waits for the event loop. Qt drops the queued call if the context is destroyed first.
void PagedRows::start(RowSource source, int pageRows, QObject* context, std::function<void(int end)> cutAt)
{
    reset(std::move(source), pageRows);
    ended = [this, context, listing = listing_, cutAt = std::move(cutAt)](int end) {
        QMetaObject::invokeMethod(
            context, [this, listing, end, cutAt] { if (listing == listing_) cutAt(end); }, Qt::QueuedConnection);
    };
}

// Finds the page that starts at or before the row, then checks that it reaches that far. With
// pages of 100 rows at 0 and 200, row 250 gives the second page and at = 50, while row 150 gives
// null and leaves at untouched.
PagedRows::Page* PagedRows::held(int i, int* at)
{
    auto it = pages_.upper_bound(i);
    if (it == pages_.begin()) return nullptr;
    --it;
    if (i - it->first >= int(it->second.rows.size())) return nullptr;
    *at = i - it->first;
    return &it->second;
}

// Expects a row that no page holds; row() checks that first. With pages of 100, row 250 asks for
// 200 to 299; if a neighbour already holds 200 to 209, only 210 to 299 are read. Such offsets
// arise because remove() shifts page starts.
bool PagedRows::load(int i)
{
    if (!source_.read || i < 0 || i >= qMin(count_, readable_)) return false;
    // The page of the row, less what neighbouring pages already hold.
    int first = i / pageRows_ * pageRows_;
    int end = qMin(qMin(count_, readable_), first + pageRows_);
    const auto next = pages_.upper_bound(i);
    if (next != pages_.end()) end = qMin(end, next->first);
    if (next != pages_.begin()) {
        const auto before = std::prev(next);
        first = qMax(first, before->first + int(before->second.rows.size()));
    }
    std::optional<QList<QStringList>> read = source_.read(first, end - first);
    if (!read || read->size() < end - first) {
        // The listing ends here: it could not be read further, or it shrank since it was counted.
        if (!read) source_.read = nullptr;
        // Lowered at once, so rows past the end are not asked for again while the cut is still
        // queued.
        readable_ = first + (read ? int(read->size()) : 0);
        if (ended) ended(readable_);
        if (!read || read->isEmpty()) return false;
    }
    Page page;
    page.rows.reserve(size_t(read->size()));
    for (QStringList& cells : *read) page.rows.push_back(std::move(cells));
    keep(first, std::move(page));
    // True does not promise the row itself: if 200 to 299 were asked for and 30 rows came, row 250
    // is still not held, which is why row() looks again.
    return true;
}

void PagedRows::keep(int first, Page page)
{
    page.used = ++uses_;
    pages_[first] = std::move(page);

    // Let go of the pages shown longest ago; those with changes made here stay.
    for (;;) {
        // Changed pages are not counted against kHeldPages, and the page just added is never the
        // one let go, since the caller is about to use it.
        int kept = 0;
        auto oldest = pages_.end();
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            if (it->second.changed) continue;
            ++kept;
            if (it->first != first && (oldest == pages_.end() || it->second.used < oldest->second.used)) oldest = it;
        }
        if (kept <= kHeldPages || oldest == pages_.end()) break;
        pages_.erase(oldest);
    }
}

bool PagedRows::canGrow() const
{
    return counting_ && source_.read && count_ < readable_;
}

// Calls adding before count_ moves, as beginInsertRows requires, and only when it will return more
// than 0, so the caller can pair endInsertRows with the result. With 100 rows listed and pages of
// 100, a read of 40 sets readable_ to 140 and ends the growth.
int PagedRows::grow(const std::function<void(int first, int last)>& adding)
{
    if (!canGrow()) return 0;
    const int first = count_;
    std::optional<QList<QStringList>> read = source_.read(first, pageRows_);
    if (!read) {
        // It could not be read further: it ends here, whatever its count.
        source_.read = nullptr;
        readable_ = first;
        // A count that arrives later is then ignored, so it cannot add rows that can no longer be
        // read.
        counting_ = false;
        return 0;
    }
    const int added = int(read->size());
    // A short page is the listing's end.
    if (added < pageRows_) readable_ = first + added;
    if (added == 0) return 0;
    Page page;
    page.rows.reserve(size_t(added));
    for (QStringList& cells : *read) page.rows.push_back(std::move(cells));
    if (adding) adding(first, first + added - 1);
    keep(first, std::move(page));
    count_ += added;
    return added;
}

// Rows beyond those listed are only counted here; load() reads them when they are shown.
void PagedRows::setCount(int rows)
{
    if (!counting_) return;
    counting_ = false;
    rows = qMax(0, rows);
    if (source_.counted) source_.counted(rows);
    if (rows <= count_) {
        cut(rows);
        // cut() returns early when the count equals the rows already listed, so the bound is
        // lowered here as well.
        readable_ = qMin(readable_, rows);
        return;
    }
    count_ = rows;
    readable_ = rows;
}

// Null for a row out of range or unreadable. The pointer holds only until the next call that may
// load, remove or cut rows, since its page may then be dropped.
const QStringList* PagedRows::row(int i)
{
    int at = 0;
    Page* page = held(i, &at);
    if (!page && load(i)) page = held(i, &at);
    if (!page) return nullptr;
    page->used = ++uses_;
    return &page->rows[size_t(at)];
}

QStringList* PagedRows::rowToChange(int i)
{
    int at = 0;
    if (!row(i)) return nullptr;
    Page* page = held(i, &at);
    // The change exists only in this page; letting the page go would bring back the source's text
    // on the next read.
    page->changed = true;
    return &page->rows[size_t(at)];
}

// Later pages move up by one: with pages at 0 and 100, removing row 30 leaves 99 rows at 0 and
// starts the next page at 99. Later reads use the shifted numbers, so the source is told of the
// removal.
void PagedRows::remove(int i)
{
    if (i < 0 || i >= count_) return;
    std::map<int, Page> moved;
    for (auto& [first, page] : pages_) {
        const int size = int(page.rows.size());
        if (i >= first && i < first + size) page.rows.erase(page.rows.begin() + (i - first));
        // An emptied page would take the start its successor moves to, and emplace would then lose
        // the successor.
        if (page.rows.empty()) continue;
        moved.emplace(first > i ? first - 1 : first, std::move(page));
    }
    pages_ = std::move(moved);
    --count_;
    if (readable_ > i) --readable_;
    if (source_.removed) source_.removed(i);
}

// Pages wholly past the end go, changed ones included, and the one across it is trimmed: cutting
// at 250 leaves 50 rows of a page that starts at 200.
void PagedRows::cut(int end)
{
    end = qMax(0, end);
    if (end >= count_) return;
    count_ = end;
    readable_ = qMin(readable_, end);
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->first >= end) {
            it = pages_.erase(it);
            continue;
        }
        if (it->first + int(it->second.rows.size()) > end) it->second.rows.resize(size_t(end - it->first));
        ++it;
    }
}

int PagedRows::heldRows() const
{
    int rows = 0;
    for (const auto& [first, page] : pages_) rows += int(page.rows.size());
    return rows;
}

// ---------------------------------------------------------------- LazyRows

namespace {
int gPageOverride = 0;
}

// Zero or less restores kPage. A list takes the size when its source is set and keeps it until the
// next source.
void LazyRows::setPageOverride(int rows)
{
    gPageOverride = qMax(0, rows);
}

int LazyRows::pageSize()
{
    return gPageOverride > 0 ? gPageOverride : kPage;
}

LazyRows::LazyRows(QObject* parent) : QAbstractTableModel(parent) {}

void LazyRows::setHeader(const QStringList& captions)
{
    // A reset makes views drop their selection and current cell, so equal captions skip it.
    if (captions == header_) return;
    beginResetModel();
    header_ = captions;
    endResetModel();
}

void LazyRows::setSource(RowSource source)
{
    beginResetModel();
    rows_.start(std::move(source), pageSize(), this, [this](int end) { cutAt(end); });
    // Not counted yet, its first page shows at once all the same.
    if (rows_.counting()) rows_.grow({});
    // For a counted source the first page is read only after the reset; a failure there queues its
    // cut against rows the view already knows.
    endResetModel();
    (void)rows_.row(0);
}

void LazyRows::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// The range signalled is worked out from the old count: 100 rows listed and a count of 250 insert
// rows 100 to 249. An equal count signals nothing but still has to end the counting.
void LazyRows::setCount(int rows)
{
    const int before = rows_.count();
    if (!rows_.counting()) return;
    rows = qMax(0, rows);
    if (rows > before) {
        beginInsertRows({}, before, rows - 1);
        rows_.setCount(rows);
        endInsertRows();
    } else if (rows < before) {
        beginRemoveRows({}, rows, before - 1);
        rows_.setCount(rows);
        endRemoveRows();
    } else {
        rows_.setCount(rows);
    }
}

// Views ask this as the user nears the last row, and then call fetchMore.
bool LazyRows::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && rows_.canGrow();
}

void LazyRows::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid()) return;
    if (rows_.grow([this](int first, int last) { beginInsertRows({}, first, last); })) endInsertRows();
}

void LazyRows::cutAt(int end)
{
    // The rows may have changed while the call was queued, so an end no longer inside the list is
    // ignored.
    if (end < 0 || end >= rows_.count()) return;
    beginRemoveRows({}, end, rows_.count() - 1);
    rows_.cut(end);
    endRemoveRows();
}

QString LazyRows::cell(int row, int column) const
{
    const QStringList* cells = rows_.row(row);
    return cells ? cells->value(column) : QString();
}

// Pads a short row first: writing column 4 of a row with two cells appends three empty ones. This
// does not emit cellEdited; only setData does.
void LazyRows::setCell(int row, int column, const QString& text)
{
    if (column < 0 || column >= columnCount()) return;
    QStringList* cells = rows_.rowToChange(row);
    if (!cells) return;
    while (cells->size() <= column) *cells << QString();
    (*cells)[column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

void LazyRows::removeRowAt(int row)
{
    if (row < 0 || row >= rows_.count()) return;
    beginRemoveRows({}, row, row);
    rows_.remove(row);
    endRemoveRows();
}

int LazyRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.count();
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

// The signal carries the text from before the edit and comes after the change, so a listener reads
// the new text from the model. Entering the same text succeeds without any signal.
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

}  // namespace kv
