#pragma once
#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace kv {

// A query of one data file read a page at a time: SELECT columns FROM from
// [WHERE where] ORDER BY order. The last sort key must tell every row apart
// (rowid does); a missing value (NULL) sorts first going up and last going
// down. Only where holds parameters.
struct PagedQuery {
    struct Key {
        QString expression;  // a column of the table read ("a2", "rowid"), compared as the table compares it
        bool descending = false;
    };
    QString file;
    QString columns;  // "rowid AS kv_rowid, a1, a2"
    QString from;
    QString where;
    QVariantList params;
    QList<Key> order;
    FileReads reads = FileReads::Wide;

    // The statement of the first page of so many rows, as the reader runs
    // it (a benchmark sets the same statement beside the program).
    QString firstPageStatement(int rows) const;
};

// Reads a paged query one page after the other. Each page starts after the
// last row read, by the sort keys and never by an offset, so a page deep in a
// million rows costs what the first one does; each page opens the file and
// lets it go, so a list left open between pages never holds a writer back.
class PageReader {
public:
    PageReader() = default;
    PageReader(DataFolder folder, PagedQuery query);

    // Hands each row of the next page (at most so many rows) to `row` while
    // the statement stands on it; throws DbError.
    void next(int rows, const std::function<void(const Rows&)>& row);
    bool atEnd() const { return atEnd_; }
    const PagedQuery& query() const { return query_; }

private:
    DataFolder folder_;
    PagedQuery query_;
    bool atEnd_ = true;
    // The sort keys of the last row read (empty before the first page).
    QVariantList lastKey_;
    QList<bool> lastMissing_;
    // Going down on the first key, rows without it come last: read when the others are done.
    bool missingFirstKeyNext_ = false;
};

}  // namespace kv
