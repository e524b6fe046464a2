#pragma once
#include "services/Services.h"

#include <functional>

class QObject;

namespace kv {

// Runs a report; a failure is told to the user, in the same words for every
// printout, and answered false. A printer dialog the user cancels is no failure.
bool runReport(Services& services, const ReportRequest& request);

// The name of the property a window holds true while a report of its is
// being built (its busy state).
inline constexpr char kReportPending[] = "kvReportPending";

// The same run with its rows read and laid out off the window's thread, the
// window answering meanwhile; the preview or printout comes once it is
// ready, and then after (if any) with whether it ran. One at a time for a
// window: started while another of the window's is being built, it starts
// nothing and answers false.
bool startReport(Services& services, QObject* window, const ReportRequest& request,
                 std::function<void(bool ran)> after = {});

bool reportPending(const QObject* window);

}  // namespace kv
