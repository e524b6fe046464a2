#pragma once
#include "data/DataFolder.h"

#include <QList>
#include <QString>

namespace kv::presences {

// The attendance record, and the deletions both the member window and the
// attendance browser make in it. Each deletion is one transaction; they
// throw DbError.
inline const QString kFile = QStringLiteral("freque.Mdb");

// Deletes the presences whose name is exactly the text (letter case, accents
// and blanks all counting); answers how many went.
[[nodiscard]] int deleteNamed(const DataFolder& folder, const QString& name);

// Deletes the presences with the row ids a list gave, all or none; an id
// already gone counts for nothing. Answers how many went.
[[nodiscard]] int deleteRows(const DataFolder& folder, const QList<qint64>& rowIds);

// Deletes every presence; answers how many went.
[[nodiscard]] int deleteAll(const DataFolder& folder);

}  // namespace kv::presences
