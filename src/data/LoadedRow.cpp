/*
 * Detects whether a stored record changed between its reading and its save or deletion, by keeping
 * the values first read and comparing them with a second reading. The constructor or listed()
 * names the table, key and columns; take() or listed() fills rows_. Later recheck() has read()
 * fetch the same columns under the same key, and remove() deletes only after that comparison
 * succeeds. Both readings must list rows in rowid order, since they are compared by position. The
 * name look-up at the end stands apart and shares none of this state.
 */
#include "data/LoadedRow.h"

#include "data/Database.h"

namespace kv {

namespace {

// The same stored value: the same kind (a NULL is not an empty text, nor
// 5 the text "5") and the same content.
bool sameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    // The kinds are compared first because QVariant's == converts between numbers and numeric
    // texts, and would find 5 equal to "5".
    return a.typeId() == b.typeId() && a == b;
}

bool sameRows(const QList<QVariantList>& a, const QList<QVariantList>& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return false;
        for (qsizetype c = 0; c < a[r].size(); ++c)
            if (!sameStored(a[r][c], b[r][c])) return false;
    }
    return true;
}

}  // namespace

// With no row taken yet, rows_ is empty: recheck() then answers Saved only while the key still has
// no row, and ChangedElsewhere once one appears.
LoadedRow::LoadedRow(QString table, QString keyColumn, QVariant key, QStringList columns, Extent extent)
    : loaded_(true), table_(std::move(table)), keyColumn_(std::move(keyColumn)), key_(std::move(key)),
      columns_(std::move(columns)), extent_(extent)
{
    sqlName(table_);
    sqlName(keyColumn_);
    for (const QString& c : columns_) sqlName(c);
}

LoadedRow LoadedRow::listed(QString table, QString keyColumn, QVariant key, const QMap<QString, QString>& shown)
{
    LoadedRow row(std::move(table), std::move(keyColumn), std::move(key), shown.keys());
    row.shown_ = true;
    // QMap gives keys() and its values in the same key order, so each text lines up with its name
    // in columns_.
    row.rows_.append(QVariantList(shown.cbegin(), shown.cend()));
    return row;
}

LoadedRow LoadedRow::only(const QStringList& columns) const
{
    // A record the window created has no columns, so any name asked for would throw below.
    if (!loaded_) return *this;
    QList<qsizetype> at;
    for (const QString& c : columns) {
        const qsizetype i = columns_.indexOf(c);
        if (i < 0) throw DbError(QStringLiteral("Coluna %1 não foi lida com o registro.").arg(c));
        at << i;
    }
    LoadedRow out = *this;
    out.columns_ = columns;
    // Columns A, B, C narrowed to C, A give at = {2, 0}, and a row [1, 2, 3] becomes [3, 1].
    for (QVariantList& values : out.rows_) {
        QVariantList kept;
        for (const qsizetype i : at) kept << values.value(i);
        values = kept;
    }
    return out;
}

// Each call adds a row. For Extent::FirstRow take just one: read() stops at one row, so a second
// would make every recheck() fail.
void LoadedRow::take(const Rows& rows)
{
    QVariantList values;
    values.reserve(columns_.size());
    for (const QString& c : columns_) values.append(rows.value(c));
    rows_.append(values);
}

QList<QVariantList> LoadedRow::read(const Connection& db, const QString& table) const
{
    QStringList names;
    for (const QString& c : columns_) names << sqlName(c);
    // The columns are read by their names in the loop below; an empty list still selects the key's rows.
    const QString selected = names.isEmpty() ? QStringLiteral("rowid") : names.join(QStringLiteral(", "));
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid%4")
                             .arg(selected, sqlName(table), sqlName(keyColumn_),
                                  extent_ == Extent::FirstRow ? QStringLiteral(" LIMIT 1") : QString()),
                         {key_});
    QList<QVariantList> out;
    while (rows.next()) {
        QVariantList values;
        values.reserve(columns_.size());
        // Texts must be compared with texts: a listed "5" would never match a stored number 5.
        for (int i = 0; i < columns_.size(); ++i) values.append(shown_ ? QVariant(rows.text(i)) : rows.value(i));
        out.append(values);
    }
    return out;
}

SaveOutcome LoadedRow::recheck(const Connection& db, const QString& table) const
{
    if (!loaded_) return SaveOutcome::Saved;
    const QList<QVariantList> now = read(db, table.isEmpty() ? table_ : table);
    // Compared before the test for emptiness, so a key vacant at both readings counts as
    // unchanged, not deleted.
    if (sameRows(now, rows_)) return SaveOutcome::Saved;
    if (now.isEmpty()) return SaveOutcome::DeletedElsewhere;
    return SaveOutcome::ChangedElsewhere;
}

SaveOutcome LoadedRow::remove(const Connection& db, const QString& table) const
{
    // Must come before recheck(), which answers Saved for these cases although there is nothing to
    // delete.
    if (!loaded_ || rows_.isEmpty()) return SaveOutcome::DeletedElsewhere;
    if (const SaveOutcome o = recheck(db, table); o != SaveOutcome::Saved) return o;
    const QString& t = sqlName(table.isEmpty() ? table_ : table);
    // If rowids 4 and 9 share the key, AllRows deletes both; FirstRow deletes 4, the row read()
    // compared, and leaves 9.
    if (extent_ == Extent::AllRows)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t, sqlName(keyColumn_)), {key_});
    else
        db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1)")
                    .arg(t, sqlName(keyColumn_)),
                {key_});
    return SaveOutcome::Saved;
}

Namesakes namesakes(const Connection& db, const QString& table, const QString& codeColumn, const QString& nameColumn,
                    const QString& name, const QString& shownCode)
{
    Namesakes out;
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                             .arg(sqlName(codeColumn), sqlName(table), sqlName(nameColumn)),
                         {name});
    const int at = rows.columnIndex(codeColumn);
    while (rows.next()) out.codes << rows.text(at);
    if (out.codes.isEmpty()) return out;
    // With codes 7 and 12, a shown 12 stays chosen, while a shown 30 or none gives 7.
    out.chosen = !shownCode.isEmpty() && out.codes.contains(shownCode) ? shownCode : out.codes.first();
    return out;
}

// The file must be the one the record was loaded from, as LoadedRow keeps the table's name but not
// the file's.
SaveOutcome removeLoaded(const DataFolder& folder, const QString& fileName, const LoadedRow& loaded)
{
    UnitOfWork work(folder, QStringList{fileName});
    const SaveOutcome outcome = loaded.remove(work.db());
    if (outcome == SaveOutcome::Saved) work.commit();
    return outcome;
}

}  // namespace kv
