#pragma once
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace kv {

// The writes of the schema upgrade on a table it names rather than a record
// table's: one laid anew over the rows of the table it replaces, or given a
// column. The caller's transaction covers them.

// Copies every row of `from` into `into`, each keeping its row number; each
// column's value is what `convert` makes of the stored one (its place in
// the columns, the value).
void copyRowsInto(const Connection& db, const QString& from, const QString& into, const QStringList& columns,
                  const std::function<QVariant(qsizetype, const QVariant&)>& convert);
// Gives every row of the table the value in the column (one just added).
void fillColumn(const Connection& db, const QString& table, const QString& column, const QVariant& value);

}  // namespace kv
