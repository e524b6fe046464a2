/*
 * Builds the services the program runs on, registers the windows against them, then starts the
 * shell and the event loop. The service objects stand on main's stack and Services points at them,
 * so they last until the loop ends.
 */
#include "app/EveryWindow.h"
#include "common/GymRecord.h"
#include "services/Locale.h"
#include "services/QtPrompt.h"
#include "services/QtShell.h"
#include "services/QtCamera.h"
#include "services/QtCouponPrinter.h"
#include "services/Services.h"
#include "services/WindowService.h"
#include "reports/QtReportService.h"
#include "shell/StartupWindows.h"
#include "widgets/BoxRules.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kv::usePortuguese(app);
    kv::installEditableBoxRules(app);

    kv::SystemClock clock;
    kv::QtPrompt prompt;
    kv::WindowService windows;
    kv::QtShell shell;
    kv::RawCouponPrinter coupons;
    kv::CurlMailTransport mail;
    kv::Services services;
    services.data = kv::DataFolder(QCoreApplication::applicationDirPath());
    // Needs services.data set first; the lambda looks the gym's name up anew at each call.
    kv::QtReportService reports(services.data, &clock, [&services] { return kv::gymName(services.data); }, &prompt);
    services.reports = &reports;
    services.clock = &clock;
    services.prompt = &prompt;
    services.windows = &windows;
    services.coupons = &coupons;
    services.shell = &shell;
    kv::QtCamera camera;
    kv::QtFileChooser files;
    services.camera = &camera;
    services.files = &files;
    services.mail = &mail;

    // Queued, so that an end signalled while start() is still running waits for exec(): a direct
    // quit() before the loop runs would have no effect.
    QObject::connect(&windows, &kv::WindowService::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    kv::registerEveryWindow(services);
    if (!kv::shell::start(services)) return 1;
    return app.exec();
}
