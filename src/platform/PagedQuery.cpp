#include "platform/PagedQuery.h"

#include <QStringList>

namespace kv {

namespace {

// The rows that come after the last row read on the keys from `key` on, as
// an SQL condition whose parameters are appended in the order they appear;
// empty when no row can come after (the last key tells rows apart).
// withoutMissing: going down on the first key, the rows without it are read
// on their own at the end, so the condition may leave them out and keep to
// the key's index.
QString after(const QList<PagedQuery::Key>& order, const QVariantList& last, const QList<bool>& missing, int key,
              bool withoutMissing, QVariantList& params)
{
    if (key >= order.size()) return {};
    const QString& k = order[key].expression;
    const bool down = order[key].descending;
    QString beyond;
    QVariantList beyondParams;
    if (missing[key]) {
        // Going up, whatever has a value follows a missing one; going down, nothing does.
        if (!down) beyond = k + QStringLiteral(" IS NOT NULL");
    } else {
        beyond = !down ? k + QStringLiteral(" > ?")
                 : withoutMissing ? k + QStringLiteral(" < ?")
                                  : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(k);
        beyondParams << last[key];
    }
    QVariantList restParams;
    const QString rest = after(order, last, missing, key + 1, false, restParams);
    if (rest.isEmpty()) {
        params += beyondParams;
        return beyond;
    }
    const QString same = missing[key] ? k + QStringLiteral(" IS NULL") : k + QStringLiteral(" = ?");
    const QString tie = QStringLiteral("(%1 AND %2)").arg(same, rest);
    params += beyondParams;
    if (!missing[key]) params << last[key];
    params += restParams;
    return beyond.isEmpty() ? tie : QStringLiteral("(%1 OR %2)").arg(beyond, tie);
}

// SELECT columns, keys FROM from WHERE conditions ORDER BY keys LIMIT rows.
QString pageStatement(const PagedQuery& q, const QStringList& conditions, qsizetype rows)
{
    QStringList keys, ordering;
    for (qsizetype i = 0; i < q.order.size(); ++i) {
        const PagedQuery::Key& k = q.order[i];
        keys << QStringLiteral("%1 AS kv_key%2").arg(k.expression).arg(i);
        ordering << (k.descending ? k.expression + QStringLiteral(" DESC") : k.expression);
    }
    return QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %5 LIMIT %6")
        .arg(q.columns, keys.join(QStringLiteral(", ")), q.from,
             conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")),
             ordering.join(QStringLiteral(", ")))
        .arg(rows);
}

}  // namespace

QString PagedQuery::firstPageStatement(int rows) const
{
    return pageStatement(*this, where.isEmpty() ? QStringList() : QStringList{QStringLiteral("(%1)").arg(where)}, rows);
}

PageReader::PageReader(DataFolder folder, PagedQuery query)
    : folder_(std::move(folder)), query_(std::move(query)), atEnd_(false)
{
    if (query_.order.isEmpty()) throw DbError(QStringLiteral("Lista sem ordem: %1").arg(query_.from));
}

void PageReader::next(int rows, const std::function<void(const Rows&)>& row)
{
    if (atEnd_ || rows <= 0) return;
    const Connection db = Connection::open(folder_, query_.file, {}, query_.reads);
    const qsizetype keys = query_.order.size();
    const QString& first = query_.order[0].expression;
    qsizetype read = 0;
    while (!atEnd_ && read < rows) {
        QVariantList params = query_.params;
        QStringList conditions;
        if (!query_.where.isEmpty()) conditions << QStringLiteral("(%1)").arg(query_.where);
        bool withoutMissing = false;
        if (missingFirstKeyNext_) {
            conditions << first + QStringLiteral(" IS NULL");
        } else if (!lastKey_.isEmpty()) {
            if (!lastMissing_[0]) {
                // The first key bounds the range, so that its index starts where the last page ended.
                const bool down = query_.order[0].descending;
                conditions << first + (down ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
                params << lastKey_[0];
                withoutMissing = down;
            }
            const QString rest = after(query_.order, lastKey_, lastMissing_, 0, withoutMissing, params);
            conditions << (rest.isEmpty() ? QStringLiteral("0") : rest);
        }
        missingFirstKeyNext_ = false;
        const qsizetype wanted = rows - read;
        Rows found = db.query(pageStatement(query_, conditions, wanted), params);
        const int firstKey = found.columnCount() - int(keys);
        qsizetype got = 0;
        while (found.next()) {
            row(found);
            ++got;
            lastKey_.clear();
            lastMissing_.clear();
            for (int i = 0; i < keys; ++i) {
                lastMissing_ << found.isNull(firstKey + i);
                lastKey_ << found.value(firstKey + i);
            }
        }
        read += got;
        if (got < wanted) {
            // This part of the list is done: the rows without the first key follow, or nothing.
            if (withoutMissing) missingFirstKeyNext_ = true;
            else atEnd_ = true;
        }
    }
}

}  // namespace kv
