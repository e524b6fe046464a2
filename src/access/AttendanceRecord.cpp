#include "access/AttendanceRecord.h"

#include "common/Presences.h"

namespace kv::access {

namespace {

// columns: the presences as the attendance browser lists them, and the order
const QString kTable = QStringLiteral("freque");
const QString kListed = QStringLiteral("a1 AS code, a2 AS name, data AS day, a3 AS time");
const QString kByName = QStringLiteral("a2");
const QString kByDay = QStringLiteral("data");
// end columns

}  // namespace

KeyedPages::Listing presencesByName()
{
    return {presences::kFile, kTable, kListed, {}, {}, {{kByName}, {kByDay}, {QStringLiteral("rowid")}}, {}};
}

}  // namespace kv::access
