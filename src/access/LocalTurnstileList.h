#pragma once
#include "access/TurnstileFeeds.h"
#include "data/DataFolder.h"

#include <QList>

namespace kv::access {

// The turnstile's local list ("inner5.Mdb", behind its own password): its
// users and their schedules replaced by the active members, both tables in
// one transaction; the members left out, and why. A member code too long for
// the list stops it all. Throws DbError, leaving the list as it was.
QList<LeftOut> replaceLocalTurnstileList(const DataFolder& folder);

}  // namespace kv::access
