/*
 * Reads a listing in pages by seeking past the key values of the last row. next() opens a
 * connection for the page, takes from statements() the SELECTs that follow the stored keys, and
 * runs them in turn until the page is full, storing the keys of each row it hands over. A short
 * page marks the end, after which next() returns 0 without opening the file.
 */
#include "platform/KeyedPages.h"

namespace kv {

KeyedPages::KeyedPages(DataFolder folder, Listing listing) : folder_(std::move(folder)), listing_(std::move(listing)) {}

QList<KeyedPages::Statement> KeyedPages::statements(const std::optional<QVariantList>& after, int count) const
{
    const Listing& l = listing_;
    QStringList keyColumns;
    QStringList order;
    for (int i = 0; i < l.keys.size(); ++i) {
        // Selected behind the listed columns, so next() can find the keys by counting from the
        // right, even when the columns are "*".
        keyColumns << QStringLiteral("%1 AS kv_key%2").arg(l.keys[i].expression).arg(i);
        order << l.keys[i].expression + (l.keys[i].descending ? QStringLiteral(" DESC") : QString());
    }
    const auto statement = [&](const QStringList& seek, const QVariantList& seekParams) {
        QStringList where;
        // The brackets keep an OR in the listing's condition from splitting the seek conditions
        // joined to it with AND.
        if (!l.where.isEmpty()) where << QStringLiteral("(%1)").arg(l.where);
        where << seek;
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(l.columns, keyColumns.join(QStringLiteral(", ")), sqlName(l.table));
        if (!l.index.isEmpty()) sql += QStringLiteral(" INDEXED BY ") + sqlName(l.index);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(order.join(QStringLiteral(", "))).arg(count);
        // Values are bound by position: the listing's condition stands before the seek in the
        // text, so its values come first.
        return Statement{sql, l.params + seekParams};
    };
    if (!after) return {statement({}, {})};

    // The rows after the last one: those equal to it on the keys above a
    // level and after it on that level, deepest level first. NULL sorts
    // first, so it is after nothing but NULL in a descending order.
    QList<Statement> out;
    // With ascending keys a, b and a last row (5, 9) this gives a = 5 AND b > 9, then a > 5:
    // ranges that do not overlap and follow each other in the listing's order.
    for (qsizetype level = l.keys.size() - 1; level >= 0; --level) {
        QStringList seek;
        QVariantList params;
        for (qsizetype i = 0; i < level; ++i) {
            if (!(*after)[i].isValid()) {
                // In SQL "= NULL" matches no row, so a tie on a missing value needs IS NULL and
                // binds nothing.
                seek << QStringLiteral("%1 IS NULL").arg(l.keys[i].expression);
            } else {
                seek << QStringLiteral("%1 = ?").arg(l.keys[i].expression);
                params << (*after)[i];
            }
        }
        const Key& key = l.keys[level];
        const QVariant& v = (*after)[level];
        if (!key.descending) {
            if (!v.isValid())
                out << statement(seek + QStringList{QStringLiteral("%1 IS NOT NULL").arg(key.expression)}, params);
            else
                out << statement(seek + QStringList{QStringLiteral("%1 > ?").arg(key.expression)}, params + QVariantList{v});
        } else if (v.isValid()) {
            out << statement(seek + QStringList{QStringLiteral("%1 < ?").arg(key.expression)}, params + QVariantList{v});
            out << statement(seek + QStringList{QStringLiteral("%1 IS NULL").arg(key.expression)}, params);
        }
    }
    return out;
}

int KeyedPages::next(int count, const std::function<void(const Rows&)>& row)
{
    if (atEnd_ || count <= 0) return 0;
    const Connection db = Connection::open(folder_, listing_.fileName, {}, FileReads::FewRows);
    const int keys = int(listing_.keys.size());
    int read = 0;
    for (const Statement& s : statements(last_, count)) {
        // Each statement asks for the whole page; only what is missing is taken.
        Rows rows = db.query(s.sql, s.params);
        while (read < count && rows.next()) {
            row(rows);
            const int first = rows.columnCount() - keys;
            QVariantList key;
            for (int i = 0; i < keys; ++i) key << (rows.isNull(first + i) ? QVariant() : rows.value(first + i));
            // Stored once row() has returned: if it throws, the next page starts again with this
            // row.
            last_ = key;
            ++read;
        }
        if (read == count) break;
    }
    // With exactly count rows left this stays false, and the following call reads 0 rows and sets
    // it.
    atEnd_ = read < count;
    return read;
}

}  // namespace kv
