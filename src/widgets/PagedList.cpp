/*
 * Serves a long list to a view by reading a block of entries when one of its rows is first asked
 * for and keeping it until the next reload. Each access to the source also schedules one release,
 * run after the current burst of calls.
 */
#include "widgets/PagedList.h"

#include "platform/Database.h"

#include <QTimer>

namespace kv {

namespace {
int gDefaultBlock = 256;
}

// The block size is fixed here: blocks are keyed by row divided by it, so a later change of the
// default must not reach this list.
PagedList::PagedList(Source source, QObject* parent)
    : QAbstractListModel(parent), source_(std::move(source)), block_(gDefaultBlock)
{
}

void PagedList::setDefaultBlockSize(int entries)
{
    gDefaultBlock = qMax(1, entries);
}

void PagedList::reload()
{
    beginResetModel();
    blocks_.clear();
    count_ = 0;
    try {
        count_ = source_.count();
    } catch (...) {
        // The reset is closed on failure too, as views wait for its end; the count is already 0,
        // so they show an empty list.
        endResetModel();
        releaseLater();
        throw;
    }
    endResetModel();
    releaseLater();
}

int PagedList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count_;
}

QVariant PagedList::data(const QModelIndex& index, int role) const
{
    // Only the text is read: a box asks icons and colours of every row it measures.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (!index.isValid() || index.row() >= count_) return {};
    return entry(index.row());
}

QString PagedList::entry(int row) const
{
    // With blocks of 256, row 600 is in block 2, read from entry 512, at offset 88.
    const int block = row / block_;
    auto it = blocks_.find(block);
    if (it == blocks_.end()) {
        QStringList read;
        try {
            read = source_.read(block * block_, block_);
        } catch (const DbError& e) {
            // Shown empty rather than read again for every row the box paints.
            read = QStringList(block_, QString());
            // Queued, so handlers run after the view has finished asking for data; the text is
            // copied because the exception is gone by then.
            QMetaObject::invokeMethod(const_cast<PagedList*>(this), [this, message = e.message()] {
                emit const_cast<PagedList*>(this)->dataError(message);
            }, Qt::QueuedConnection);
        }
        it = blocks_.insert(block, read);
        releaseLater();
    }
    // A block shorter than asked for gives an empty text past its end.
    return it->value(row % block_);
}

std::optional<Completion> PagedList::complete(const QString& text, int caret, int keyAscii)
{
    // Control keys make a search text that no entry begins with.
    if (keyAscii < 32 || keyAscii == 127) return std::nullopt;
    caret = qBound(0, caret, int(text.size()));
    // What stands right of the caret is dropped: "Mario" with the caret at 2 and an "r" typed
    // searches "Mar".
    const QString search = text.left(caret) + QChar(char16_t(keyAscii));
    std::optional<int> row;
    try {
        row = source_.firstBeginningWith(search);
    } catch (const DbError& e) {
        emit dataError(e.message());
    }
    releaseLater();
    if (!row || *row >= count_) return std::nullopt;
    const QString found = entry(*row);
    // The entry may come from a block read earlier, or be empty after a failed read, so it is
    // checked against the search before it is offered.
    if (!found.startsWith(search, Qt::CaseInsensitive)) return std::nullopt;
    return Completion{*row, found, int(search.size())};
}

void PagedList::releaseLater() const
{
    if (releasePending_ || !source_.release) return;
    releasePending_ = true;
    // Runs when control returns to the event loop, so many reads share one release; a list
    // destroyed first cancels it.
    QTimer::singleShot(0, this, [this] {
        releasePending_ = false;
        source_.release();
    });
}

}  // namespace kv
