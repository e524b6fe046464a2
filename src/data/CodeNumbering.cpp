#include "data/Database.h"

namespace kv {

namespace {
// The codes that count for the numbering; nextCode and its index must name
// them with the same words for the index to serve the query.
QString numberedCodes(const QString& column)
{
    return QStringLiteral("%1 <> '' AND %1 NOT GLOB '*[^0-9]*' AND length(%1) <= 18").arg(column);
}
// A cast keeps the column's collation, and max() reads an index from its end
// only when the collations agree: both sides say BINARY.
QString codeNumber(const QString& column)
{
    return QStringLiteral("CAST(%1 AS INTEGER) COLLATE BINARY").arg(column);
}
}  // namespace

QString numberingQuery(const QString& table, const QString& column)
{
    sqlName(table);
    sqlName(column);
    return QStringLiteral("SELECT max(%1) FROM %2 WHERE %3").arg(codeNumber(column), table, numberedCodes(column));
}

QString largeWriteCacheStatement(const QString& table)
{
    sqlName(table);
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    const QString schema = dot < 0 ? QStringLiteral("main") : table.left(dot);
    // 64 MB: the pages a month of fees changes in a ledger of millions of
    // rows, most of them; held for the one write, gone when the file closes.
    return QStringLiteral("PRAGMA %1.cache_size=-65536").arg(schema);
}

QString Connection::nextCode(const QString& table, const QString& column, int width) const
{
    const QVariant max = scalar(numberingQuery(table, column));
    const qlonglong next = max.isValid() ? max.toLongLong() + 1 : 1;
    return QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

SavedRecord Connection::takeCode(const QString& table, const QString& column, const QString& proposed, int width) const
{
    sqlName(table);
    sqlName(column);
    // Read before the write lock, the code would be free for two savers at once.
    if (!inTransaction()) throw DbError(QStringLiteral("Código de registro tomado fora de uma transação."));
    const QString typed = proposed.trimmed();
    bool isNumber = typed.size() <= 18 && !typed.isEmpty();
    for (const QChar c : typed) isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    SavedRecord out;
    if (isNumber) {
        const qlonglong number = typed.toLongLong();
        // Compared as the numbering reads codes ("7" and "0007" are one code),
        // which lets the numbering index answer.
        const bool taken = scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 LIMIT 1")
                                      .arg(table, codeNumber(column), numberedCodes(column)),
                                  {number})
                               .isValid();
        if (!taken) {
            out.code = QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
            return out;
        }
        out.shownCodeTaken = proposed;
    }
    out.code = nextCode(table, column, width);
    return out;
}

bool Connection::addNumberingIndex(const QString& index, const QString& table, const QString& column) const
{
    sqlName(index);
    sqlName(table);
    sqlName(column);
    if (scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?)"),
               {index})
            .toInt()
        > 0)
        return false;
    exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4").arg(index, table, codeNumber(column), numberedCodes(column)));
    return true;
}

}  // namespace kv
