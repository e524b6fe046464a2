/*
 * Reads a sorted listing a page at a time, starting from the keys of a row already read where it
 * can instead of skipping rows. statements() builds the SELECTs of a page, and read() and next()
 * run them in order until the page is full. read() goes by position and keeps the keys of page
 * edges in keysAt_; next() only walks forward from last_. A total from count() or setCount() lets
 * read() also start from the end. orderedIds() and rowsOfIds() work differently: all row ids
 * first, then the rows of chosen ids.
 */
#include "data/KeyedPages.h"

#include <QHash>

namespace kv {

QString KeyedPages::source(const Listing& l, bool filtered)
{
    if (l.parts.isEmpty() || !filtered) {
        QString out = sqlName(l.table);
        if (!l.index.isEmpty()) out += QStringLiteral(" INDEXED BY ") + sqlName(l.index);
        return out;
    }
    // UNION ALL drops no duplicates, so a row that met the conditions of two parts would be listed
    // twice: the parts must not overlap.
    QStringList parts;
    for (const Listing::Part& p : l.parts)
        parts << QStringLiteral("SELECT * FROM %1 INDEXED BY %2 WHERE %3").arg(sqlName(l.table), sqlName(p.index), p.where);
    return QLatin1Char('(') + parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
}

KeyedPages::KeyedPages(DataFolder folder, Listing listing, std::optional<Join> join)
    : folder_(std::move(folder)), listing_(std::move(listing)), join_(std::move(join))
{
}

Connection KeyedPages::open() const
{
    Connection db = Connection::open(folder_, listing_.fileName, {}, FileReads::FewRows);
    // Attached on every open, because the FROM text of the join runs on this connection.
    if (join_) db.attach(folder_, join_->file, join_->alias);
    return db;
}

QString KeyedPages::from(bool filtered) const
{
    if (!join_) return source(listing_, filtered);
    QString out = join_->from;
    // INDEXED BY binds to the table named just before it, so the join's text has to end with the
    // table that owns the index. Parts play no role in a join.
    if (!listing_.index.isEmpty()) out += QStringLiteral(" INDEXED BY ") + sqlName(listing_.index);
    return out;
}

QList<KeyedPages::Statement> KeyedPages::statements(const std::optional<QVariantList>& after, int count, bool backwards,
                                                    qint64 skip) const
{
    const Listing& l = listing_;
    QStringList keyColumns;
    QStringList order;
    QList<bool> descending;
    for (int i = 0; i < l.keys.size(); ++i) {
        // Every row differs on the keys, so each key turned round turns the whole order round.
        descending << (l.keys[i].descending != backwards);
        // The keys are selected last, where keyOf() looks for them.
        keyColumns << QStringLiteral("%1 AS kv_key%2").arg(l.keys[i].expression).arg(i);
        order << l.keys[i].expression + (descending[i] ? QStringLiteral(" DESC") : QString());
    }
    const auto statement = [&](const QStringList& seek, const QVariantList& seekParams) {
        QStringList where;
        if (!l.where.isEmpty()) where << QStringLiteral("(%1)").arg(l.where);
        where << seek;
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(l.columns, keyColumns.join(QStringLiteral(", ")), from());
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(order.join(QStringLiteral(", "))).arg(count);
        // A start key already marks the place, so the offset counts only without one.
        if (skip > 0 && !after) sql += QStringLiteral(" OFFSET %1").arg(skip);
        // Values bind by position: those of the listing's own condition come first, as it does in
        // the WHERE.
        return Statement{sql, l.params + seekParams};
    };
    if (!after) return {statement({}, {})};

    // The rows after the last one: those equal to it on the keys above a
    // level and after it on that level, deepest level first. NULL sorts
    // first, so it is after nothing but NULL in a descending order.
    QList<Statement> out;
    // With ascending keys name and id, after ("Ana", 7) the first statement asks for name = "Ana"
    // and id > 7, the second for name > "Ana". Run in that order they give the rows in listing
    // order.
    for (qsizetype level = l.keys.size() - 1; level >= 0; --level) {
        QStringList seek;
        QVariantList params;
        for (qsizetype i = 0; i < level; ++i) {
            if (!(*after)[i].isValid()) {
                seek << QStringLiteral("%1 IS NULL").arg(l.keys[i].expression);
            } else {
                seek << QStringLiteral("%1 = ?").arg(l.keys[i].expression);
                params << (*after)[i];
            }
        }
        const Key& key = l.keys[level];
        const QVariant& v = (*after)[level];
        if (!descending[level]) {
            if (!v.isValid())
                out << statement(seek + QStringList{QStringLiteral("%1 IS NOT NULL").arg(key.expression)}, params);
            else
                out << statement(seek + QStringList{QStringLiteral("%1 > ?").arg(key.expression)}, params + QVariantList{v});
        } else if (v.isValid()) {
            // A comparison never matches NULL, so the NULL rows, last in a descending order, need
            // a statement of their own after the smaller values.
            out << statement(seek + QStringList{QStringLiteral("%1 < ?").arg(key.expression)}, params + QVariantList{v});
            out << statement(seek + QStringList{QStringLiteral("%1 IS NULL").arg(key.expression)}, params);
        }
    }
    return out;
}

QVariantList KeyedPages::keyOf(const Rows& rows) const
{
    const int keys = int(listing_.keys.size());
    const int first = rows.columnCount() - keys;
    QVariantList key;
    // NULL becomes an invalid QVariant, which statements() turns into IS NULL or IS NOT NULL
    // instead of a bound value.
    for (int i = 0; i < keys; ++i) key << (rows.isNull(first + i) ? QVariant() : rows.value(first + i));
    return key;
}

qint64 KeyedPages::count()
{
    const Listing& l = listing_;
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(from(false));
    if (!l.where.isEmpty()) sql += QStringLiteral(" WHERE ") + l.where;
    QVariantList params = l.params;
    if (!join_ && !l.parts.isEmpty() && !l.where.isEmpty()) {
        // Each part counted from its own index alone: a count over their
        // union would read every row it counts.
        QStringList counts;
        params.clear();
        for (const Listing::Part& p : l.parts) {
            counts << QStringLiteral("(SELECT count(*) FROM %1 INDEXED BY %2 WHERE %3 AND (%4))")
                          .arg(sqlName(l.table), sqlName(p.index), p.where, l.where);
            // The listing's condition is repeated in each part, and so are its values: two parts
            // with three values bind six.
            params += l.params;
        }
        sql = QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "));
    }
    const Connection db = open();
    total_ = db.scalar(sql, params).toLongLong();
    // Rows may have moved since these keys were read, so the positions start afresh with the new
    // total.
    keysAt_.clear();
    return *total_;
}

std::function<qint64()> KeyedPages::counting() const
{
    // The function owns copies and counts on a KeyedPages of its own, so it leaves this object
    // alone; its result has to be handed to setCount().
    return [folder = folder_, listing = listing_, join = join_] { return KeyedPages(folder, listing, join).count(); };
}

void KeyedPages::setCount(qint64 rows)
{
    total_ = qMax<qint64>(0, rows);
    // Keys read while uncounted still stand where they were read.
    for (auto it = keysAt_.begin(); it != keysAt_.end();) it = it->first >= *total_ ? keysAt_.erase(it) : std::next(it);
}

KeyedPages::Span KeyedPages::read(qint64 first, int count, const std::function<void(int at, const Rows&)>& row)
{
    // Not counted yet: nothing is known of the end, so every read goes on from the rows before it.
    const bool uncounted = !total_;
    if (first < 0 || count <= 0 || (!uncounted && first >= *total_)) return {};
    // The last page is cut to what exists: 20 rows from 100 out of 105 become 5.
    if (!uncounted) count = int(qMin<qint64>(count, *total_ - first));
    const qint64 end = first + count;
    std::optional<QVariantList> after;
    bool backwards = false;
    qint64 skip = 0;
    // The start is chosen in this order: the key of the row before the page, the key of the row
    // after it, read backwards, then an offset from the nearer end. Of 1000 rows, 50 from 900 are
    // read backwards with 50 skipped.
    if (const auto before = keysAt_.find(first - 1); first > 0 && before != keysAt_.end()) {
        after = before->second;
    } else if (uncounted) {
        skip = first;
    } else if (const auto next = keysAt_.find(end); next != keysAt_.end()) {
        after = next->second;
        backwards = true;
    } else if (first <= *total_ - end) {
        skip = first;
    } else {
        backwards = true;
        skip = *total_ - end;
    }

    const Connection db = open();
    int read = 0;
    QVariantList firstKey, lastKey;
    for (const Statement& s : statements(after, count, backwards, skip)) {
        Rows rows = db.query(s.sql, s.params);
        while (read < count && rows.next()) {
            // Backwards the rows arrive last first: in a page of 20 the first one read goes to
            // place 19.
            row(backwards ? count - 1 - read : read, rows);
            (read == 0 ? firstKey : lastKey) = keyOf(rows);
            if (read == 0) lastKey = firstKey;
            ++read;
        }
        if (read == count) break;
    }
    // A short read means the file no longer fits the total or the end was reached, so its
    // positions are not kept as starts.
    if (read == count) {
        // Kept only as a start for the next reads; a listing scrolled far keeps few.
        if (keysAt_.size() > 1024) keysAt_.clear();
        keysAt_[backwards ? end - 1 : first] = firstKey;
        keysAt_[backwards ? first : end - 1] = lastKey;
    }
    // A short backwards read fills the end of the page, so its span begins after the gap.
    return backwards ? Span{count - read, read} : Span{0, read};
}

// Keeps the known positions right after a row is gone: with row 10 removed, its own key is dropped
// and the key of row 11 moves to 10.
void KeyedPages::removed(qint64 position)
{
    if (total_ && *total_ > 0) --*total_;
    std::map<qint64, QVariantList> moved;
    for (auto& [at, key] : keysAt_)
        if (at != position) moved.emplace(at > position ? at - 1 : at, std::move(key));
    keysAt_ = std::move(moved);
}

int KeyedPages::next(int count, const std::function<void(const Rows&)>& row)
{
    if (atEnd_ || count <= 0) return 0;
    const Connection db = open();
    int read = 0;
    // The statements are built once from last_ before the loop, so moving last_ on at each row
    // does not disturb them.
    for (const Statement& s : statements(last_, count)) {
        // Each statement asks for the whole page; only what is missing is taken.
        Rows rows = db.query(s.sql, s.params);
        while (read < count && rows.next()) {
            row(rows);
            last_ = keyOf(rows);
            ++read;
        }
        if (read == count) break;
    }
    // A page that comes up short is the last; later calls return 0 without opening the file.
    atEnd_ = read < count;
    return read;
}

QList<qint64> orderedIds(const DataFolder& folder, const KeyedPages::Listing& listing)
{
    QStringList order;
    for (const KeyedPages::Key& k : listing.keys) order << k.expression + (k.descending ? QStringLiteral(" DESC") : QString());
    // The listing's index, parts and selected columns are not used here, only its condition and
    // order.
    QString sql = QStringLiteral("SELECT rowid FROM %1").arg(sqlName(listing.table));
    if (!listing.where.isEmpty()) sql += QStringLiteral(" WHERE ") + listing.where;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    const Connection db = Connection::open(folder, listing.fileName, {}, FileReads::FewRows);
    Rows rows = db.query(sql, listing.params);
    QList<qint64> ids;
    while (rows.next()) ids.append(rows.integer(0));
    return ids;
}

void rowsOfIds(const DataFolder& folder, const KeyedPages::Listing& listing, const QList<qint64>& ids,
               const std::function<void(int at, const Rows&)>& row)
{
    if (ids.isEmpty()) return;
    QHash<qint64, int> at;
    QStringList list;
    for (int i = 0; i < ids.size(); ++i) {
        // An id given twice keeps only its later place, so the earlier one gets no row.
        at.insert(ids[i], i);
        list << QString::number(ids[i]);
    }
    const QString sql = QStringLiteral("SELECT rowid AS kv_id, %1 FROM %2 WHERE rowid IN (SELECT value FROM json_each(?))")
                            .arg(listing.columns, sqlName(listing.table));
    const Connection db = Connection::open(folder, listing.fileName, {}, FileReads::FewRows);
    // All ids travel as one JSON array in a single parameter, so their number does not run into
    // the limit on bound values.
    Rows rows = db.query(sql, {QStringLiteral("[%1]").arg(list.join(QLatin1Char(',')))});
    while (rows.next()) {
        // Rows come in no set order, so each id is looked up for its place. An id no longer in the
        // table gets no call, and column 0 is the id, ahead of the listing's columns.
        const auto place = at.constFind(rows.integer(0));
        if (place != at.cend()) row(*place, rows);
    }
}

}  // namespace kv
