#pragma once
#include "data/Database.h"

#include <functional>
#include <map>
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
        // The rows come from parts of the table, each read by an index of
        // its own (one of part of the rows), and are merged in the keys'
        // order; none: from the table as a whole.
        struct Part {
            QString index;
            QString where;  // the index's own condition, written as it is
        };
        QList<Part> parts = {};
    };

    // A listing that joins another file's table: the file attached under
    // the alias, and the join read in the table's place.
    struct Join {
        QString file;
        QString alias;
        QString from;
    };

    // Pages are read without mapping the file: a page touches few of its pages.
    KeyedPages(DataFolder folder, Listing listing, std::optional<Join> join = std::nullopt);

    // What a statement over the listing's rows reads from: the table, or
    // the union of its parts. Filtered (a count, a sum), the rows of the
    // parts; otherwise the table, whose smallest index holds every row.
    static QString source(const Listing& listing, bool filtered = true);

    // Reads up to count further rows, handing each to row (the listing's
    // columns first, then one per key); answers how many it read. Fewer than
    // asked for: the listing has ended. Throws DbError.
    int next(int count, const std::function<void(const Rows&)>& row);
    bool atEnd() const { return atEnd_; }

    // The rows of the listing, counted by one aggregate statement with its
    // filter; kept for reads by position. Throws DbError.
    qint64 count();
    // The count, as work for another thread (it opens connections of its
    // own): a whole ledger's count takes seconds from a cold disk.
    std::function<qint64()> counting() const;
    // The count worked out aside, kept as count() keeps its own. Until then
    // the reads by position go forward from the first row only.
    void setCount(qint64 rows);
    bool counted() const { return total_.has_value(); }
    // Reads up to count rows from the position first on (0: the first row),
    // handing each to row with its place among them. A place next to rows
    // read before is sought by their keys, the end by the keys from the end
    // (a scroll bar dragged there), any other by a skip from the nearer end.
    // Answers the places filled, fewer when the listing has shrunk since it
    // was counted. Throws DbError.
    struct Span {
        int from = 0;
        int size = 0;
    };
    Span read(qint64 first, int count, const std::function<void(int at, const Rows&)>& row);
    // The row at the position was deleted: those after it move up one.
    void removed(qint64 position);
    // The same read, each row made into a Row; the rows in order.
    template <class Row, class Make>
    QList<Row> rowsAt(qint64 first, int count, Make make)
    {
        QList<Row> out(qMax(0, count));
        const Span span = read(first, count, [&](int at, const Rows& rows) { out[at] = make(rows); });
        return out.mid(span.from, span.size);
    }
    // The listing's own columns of a row handed over (the keys follow them).
    int ownColumns(const Rows& rows) const { return rows.columnCount() - int(listing_.keys.size()); }

    // The statements a page runs: the first page, or the pages after a row
    // with these key values (an invalid value for NULL), one statement for
    // each level of the keys, run in turn until the page is full.
    struct Statement {
        QString sql;
        QVariantList params;
    };
    // Backwards: the listing's order turned round (every key the other way),
    // so that the last rows come first. A skip passes over so many rows.
    QList<Statement> statements(const std::optional<QVariantList>& after, int count, bool backwards = false,
                                qint64 skip = 0) const;

private:
    QVariantList keyOf(const Rows& rows) const;
    Connection open() const;
    // What the statements read from: the join, or the table or its parts.
    QString from(bool filtered = true) const;
    DataFolder folder_;
    Listing listing_;
    std::optional<Join> join_;
    std::optional<QVariantList> last_;
    bool atEnd_ = false;
    std::optional<qint64> total_;
    // The keys of the first and last rows of the reads by position, by position.
    std::map<qint64, QVariantList> keysAt_;
};

// A listing in an order no index serves, to be read by position: the ids
// (rowid) of its rows in the order of its keys, read at once. Throws DbError.
QList<qint64> orderedIds(const DataFolder& folder, const KeyedPages::Listing& listing);
// The listing's columns of the rows with the ids, each handed to row with its
// place among the ids; a row gone since is left out. Throws DbError.
void rowsOfIds(const DataFolder& folder, const KeyedPages::Listing& listing, const QList<qint64>& ids,
               const std::function<void(int at, const Rows&)>& row);

}  // namespace kv
