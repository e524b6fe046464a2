/*
 * Builds one INSERT from the given fields, binding the values to placeholders so that a quote in a
 * value needs no escaping.
 */
#include "support/TestRows.h"

namespace kv::test {

qint64 insertRow(const Connection& db, const QString& table, const Fields& row)
{
    QStringList columns;
    QVariantList values;
    for (const auto& [column, value] : row) {
        columns << sqlName(column);
        values << db.valueFor(table, column, value);
    }
    // SQLite takes no empty column list, so a row without fields needs DEFAULT VALUES.
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlName(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(sqlName(table), columns.join(QStringLiteral(", ")),
                   QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    db.exec(sql, values);
    // The last row id belongs to the connection, so it must be asked of the same db.
    return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

}  // namespace kv::test
