#include "access/AttendanceRecord.h"

#include "common/Presences.h"

namespace kv::access {

KeyedPages::Listing presencesByName()
{
    return {presences::kFile, QStringLiteral("freque"), QStringLiteral("a1, a2, data, a3"), {}, {},
            {{QStringLiteral("a2")}, {QStringLiteral("data")}, {QStringLiteral("rowid")}}, {}};
}

}  // namespace kv::access
