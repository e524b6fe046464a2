#include "data/KeyedPages.h"

namespace kv {

QString KeyedPages::source(const Listing& l, bool filtered)
{
    if (l.parts.isEmpty() || !filtered) {
        QString out = sqlName(l.table);
        if (!l.index.isEmpty()) out += QStringLiteral(" INDEXED BY ") + sqlName(l.index);
        return out;
    }
    QStringList parts;
    for (const Listing::Part& p : l.parts)
        parts << QStringLiteral("SELECT * FROM %1 INDEXED BY %2 WHERE %3").arg(sqlName(l.table), sqlName(p.index), p.where);
    return QLatin1Char('(') + parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
}

KeyedPages::KeyedPages(DataFolder folder, Listing listing) : folder_(std::move(folder)), listing_(std::move(listing)) {}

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
        keyColumns << QStringLiteral("%1 AS kv_key%2").arg(l.keys[i].expression).arg(i);
        order << l.keys[i].expression + (descending[i] ? QStringLiteral(" DESC") : QString());
    }
    const auto statement = [&](const QStringList& seek, const QVariantList& seekParams) {
        QStringList where;
        if (!l.where.isEmpty()) where << QStringLiteral("(%1)").arg(l.where);
        where << seek;
        QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(l.columns, keyColumns.join(QStringLiteral(", ")), source(l));
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        sql += QStringLiteral(" ORDER BY %1 LIMIT %2").arg(order.join(QStringLiteral(", "))).arg(count);
        if (skip > 0 && !after) sql += QStringLiteral(" OFFSET %1").arg(skip);
        return Statement{sql, l.params + seekParams};
    };
    if (!after) return {statement({}, {})};

    // The rows after the last one: those equal to it on the keys above a
    // level and after it on that level, deepest level first. NULL sorts
    // first, so it is after nothing but NULL in a descending order.
    QList<Statement> out;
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
    for (int i = 0; i < keys; ++i) key << (rows.isNull(first + i) ? QVariant() : rows.value(first + i));
    return key;
}

qint64 KeyedPages::count()
{
    const Listing& l = listing_;
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(source(l, false));
    if (!l.where.isEmpty()) sql += QStringLiteral(" WHERE ") + l.where;
    QVariantList params = l.params;
    if (!l.parts.isEmpty() && !l.where.isEmpty()) {
        // Each part counted from its own index alone: a count over their
        // union would read every row it counts.
        QStringList counts;
        params.clear();
        for (const Listing::Part& p : l.parts) {
            counts << QStringLiteral("(SELECT count(*) FROM %1 INDEXED BY %2 WHERE %3 AND (%4))")
                          .arg(sqlName(l.table), sqlName(p.index), p.where, l.where);
            params += l.params;
        }
        sql = QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "));
    }
    const Connection db = Connection::open(folder_, l.fileName, {}, FileReads::FewRows);
    total_ = db.scalar(sql, params).toLongLong();
    keysAt_.clear();
    return *total_;
}

KeyedPages::Span KeyedPages::read(qint64 first, int count, const std::function<void(int at, const Rows&)>& row)
{
    const qint64 total = total_ ? *total_ : this->count();
    if (first < 0 || count <= 0 || first >= total) return {};
    count = int(qMin<qint64>(count, total - first));
    const qint64 end = first + count;
    std::optional<QVariantList> after;
    bool backwards = false;
    qint64 skip = 0;
    if (const auto before = keysAt_.find(first - 1); first > 0 && before != keysAt_.end()) {
        after = before->second;
    } else if (const auto next = keysAt_.find(end); next != keysAt_.end()) {
        after = next->second;
        backwards = true;
    } else if (first <= total - end) {
        skip = first;
    } else {
        backwards = true;
        skip = total - end;
    }

    const Connection db = Connection::open(folder_, listing_.fileName, {}, FileReads::FewRows);
    int read = 0;
    QVariantList firstKey, lastKey;
    for (const Statement& s : statements(after, count, backwards, skip)) {
        Rows rows = db.query(s.sql, s.params);
        while (read < count && rows.next()) {
            row(backwards ? count - 1 - read : read, rows);
            (read == 0 ? firstKey : lastKey) = keyOf(rows);
            if (read == 0) lastKey = firstKey;
            ++read;
        }
        if (read == count) break;
    }
    if (read == count) {
        // Kept only as a start for the next reads; a listing scrolled far keeps few.
        if (keysAt_.size() > 1024) keysAt_.clear();
        keysAt_[backwards ? end - 1 : first] = firstKey;
        keysAt_[backwards ? first : end - 1] = lastKey;
    }
    return backwards ? Span{count - read, read} : Span{0, read};
}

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
    const Connection db = Connection::open(folder_, listing_.fileName, {}, FileReads::FewRows);
    int read = 0;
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
    atEnd_ = read < count;
    return read;
}

}  // namespace kv
