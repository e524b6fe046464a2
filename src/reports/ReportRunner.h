#pragma once
#include "services/Services.h"

namespace kv {

// Runs a report; a failure is told to the user, in the same words for every
// printout, and answered false. A printer dialog the user cancels is no failure.
bool runReport(Services& services, const ReportRequest& request);

}  // namespace kv
