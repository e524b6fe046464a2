#pragma once
#include "data/Database.h"

namespace kv::test {

// A row laid straight into a table, as another program or an older desk
// writes it: each value converted by its column's declared type (see
// Connection::valueFor), the statement the test's own. Answers the row id.
qint64 insertRow(const Connection& db, const QString& table, const Fields& row);

}  // namespace kv::test
