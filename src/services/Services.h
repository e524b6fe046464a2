#pragma once
#include "services/Camera.h"
#include "services/Clock.h"
#include "data/DataFolder.h"
#include "services/Mail.h"
#include "services/Printing.h"
#include "services/Prompt.h"
#include "services/Shell.h"

namespace kv {

// Windows by name are window code: a window that opens others includes
// platform/WindowService.h itself.
class WindowService;

// What every window is given: the data folder and the shared services. The
// program fills it with the real backends, tests with scripted ones.
struct Services {
    DataFolder data;
    Clock* clock = nullptr;
    Prompt* prompt = nullptr;
    WindowService* windows = nullptr;
    ReportService* reports = nullptr;
    CouponPrinter* coupons = nullptr;
    Shell* shell = nullptr;
    Camera* camera = nullptr;  // may be null: no camera
    FileChooser* files = nullptr;
    MailTransport* mail = nullptr;

    QDate today() const { return clock->today(); }
};

}  // namespace kv
