#include "app/EveryWindow.h"
#include "common/GymRecord.h"
#include "platform/Locale.h"
#include "platform/QtPrompt.h"
#include "platform/QtShell.h"
#include "platform/QtCamera.h"
#include "platform/QtCouponPrinter.h"
#include "platform/Services.h"
#include "platform/WindowService.h"
#include "platform/QtReportService.h"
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
    kv::QtReportService reports(services.data, &clock, [&services] { return kv::gymName(services.data); });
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

    QObject::connect(&windows, &kv::WindowService::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    kv::registerEveryWindow(services);
    if (!kv::shell::start(services)) return 1;
    return app.exec();
}
