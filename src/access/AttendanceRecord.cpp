/*
 * Forwards to the shared presences code, adding no filter or order.
 */
#include "access/AttendanceRecord.h"

#include "common/Presences.h"

namespace kv::access {

KeyedPages::Listing presencesByName()
{
    return presences::listingByNameThenDay();
}

}  // namespace kv::access
