#pragma once
#include "platform/Database.h"

#include <functional>
#include <optional>

namespace kv {

// A listing read a page at a time, in the order of its keys. Each page is a
// statement of its own that seeks past the last row read: nothing stays open
// between pages (a writer is never kept waiting by a list on screen), and a
// page deep in a ledger costs what the first one does, on an index in the
// keys' order. The last key must tell every row apart (the row number).
class KeyedPages {
public:
    struct Key {
        QString expression;  // a column, or an expression an index is made of
        bool descending = false;
    };
    struct Listing {
        QString fileName;
        QString table;
        QString columns;     // "*" or a list
        QString where;       // empty: every row
        QVariantList params;
        QList<Key> keys;
        // The index the statements read by (INDEXED BY), where the engine
        // would rather read each row for ties than take the index that
        // holds every column listed; empty: the engine's choice.
        QString index;
    };

    // Pages are read without mapping the file: a page touches few of its pages.
    KeyedPages(DataFolder folder, Listing listing);

    // Reads up to count further rows, handing each to row (the listing's
    // columns first, then one per key); answers how many it read. Fewer than
    // asked for: the listing has ended. Throws DbError.
    int next(int count, const std::function<void(const Rows&)>& row);
    bool atEnd() const { return atEnd_; }
    // The listing's own columns of a row handed over (the keys follow them).
    int ownColumns(const Rows& rows) const { return rows.columnCount() - int(listing_.keys.size()); }

    // The statements a page runs: the first page, or the pages after a row
    // with these key values (an invalid value for NULL), one statement for
    // each level of the keys, run in turn until the page is full.
    struct Statement {
        QString sql;
        QVariantList params;
    };
    QList<Statement> statements(const std::optional<QVariantList>& after, int count) const;

private:
    DataFolder folder_;
    Listing listing_;
    std::optional<QVariantList> last_;
    bool atEnd_ = false;
};

}  // namespace kv
