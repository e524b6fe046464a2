#pragma once
#include "services/Services.h"

namespace kv::access {

// Makes the access and turnstile windows and actions known to the window
// service: the check-in "ACESSO", the attendance browser "prese" (which
// nothing opens), the model window "catraca", the turnstile export
// ("turnstileExport") and the turnstile's local list ("catra").
void registerWindows(Services& services);

// The turnstile export as the main window's button runs it: the feed of the
// stored model, its message, and the feed folder opened.
void runTurnstileExport(Services& services);

// The export of the vendor database model through the ODBC driver named; an
// empty name offers the driver's page and ends the program.
void runVendorDatabaseFeed(Services& services, const QString& driver);

}  // namespace kv::access
