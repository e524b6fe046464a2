#pragma once
#include "services/Services.h"

#include <QString>

namespace kv {

// The gym's name at the head of a printout, from the gym's record. Where the
// main window is not open (the second layout) the first printout of a run
// loads it hidden, so that its loading, the automatic blocking included,
// runs once per run. Throws DbError when the record cannot be read.
QString gymNameForPrintout(Services& services);

}  // namespace kv
