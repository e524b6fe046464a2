#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>

namespace kv::access {

// The turnstile vendors whose software the export feeds, by the name stored
// in "TP.Mdb"; names are compared exactly (letter case and blanks count).
enum class TurnstileModel { None, TopData, AccessControls, Madis, Henry };

// The names offered by the model window, in its order.
QStringList turnstileModelNames();
TurnstileModel turnstileModelOf(const QString& stored);

// The stored model: the first row's text, empty when the file is missing or
// unreadable or holds no row.
QString readTurnstileModel(const DataFolder& folder);
// The same for a feed about to be written: empty when the file is missing or
// holds no row, but a file that is there and cannot be read (damaged, held by
// another program) throws DbError, so the turnstile is not left unfed unsaid.
QString turnstileModelToFeed(const DataFolder& folder);

// Stores the text as given (not trimmed) in the one row. Answers false when
// the table has no row, and then stores nothing; throws DbError.
[[nodiscard]] bool saveTurnstileModel(const DataFolder& folder, const QString& model);

}  // namespace kv::access
