/*
 * Builds and runs the statements that carry a table's rows over to another table, or set one
 * column in all its rows. Nothing here begins or commits a transaction.
 */
#include "data/TableRebuild.h"

namespace kv {

void copyRowsInto(const Connection& db, const QString& from, const QString& into, const QStringList& columns,
                  const std::function<QVariant(qsizetype, const QVariant&)>& convert)
{
    // The row number needs an alias: where a table has an INTEGER PRIMARY KEY, SQLite names the
    // result column of rowid after that key.
    const QString row = QStringLiteral("kv_row");
    // The row number leads all three lists, so two columns give three names and three marks, and
    // the values below must start with it too.
    QStringList names{QStringLiteral("rowid")};
    QStringList read{QStringLiteral("rowid AS ") + row};
    QStringList marks{QStringLiteral("?")};
    for (const QString& c : columns) {
        names << sqlName(c);
        read << c;
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(into, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM %2").arg(read.join(QStringLiteral(", ")), from));
    // Every row reads every column: each one's place is found by its name once.
    const int rowAt = rows.columnIndex(row);
    QList<int> at;
    for (const QString& c : columns) at << rows.columnIndex(c);
    while (rows.next()) {
        QVariantList values{rows.value(rowAt)};
        for (qsizetype i = 0; i < columns.size(); ++i) values << convert(i, rows.value(at[i]));
        db.exec(insert, values);
    }
}

void fillColumn(const Connection& db, const QString& table, const QString& column, const QVariant& value)
{
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(sqlName(table), sqlName(column)), {value});
}

}  // namespace kv
