#pragma once
// The services and windows as src/app/main.cpp makes them, on a given folder
// with today fixed: what the benchmarks drive when they time the program.
#include "app/EveryWindow.h"
#include "services/Clock.h"
#include "services/QtCamera.h"
#include "services/QtCouponPrinter.h"
#include "services/QtPrompt.h"
#include "reports/QtReportService.h"
#include "services/QtShell.h"
#include "services/Services.h"
#include "services/WindowService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <memory>

namespace kv::bench {

struct BenchProgram {
    kv::FixedClock clock;
    kv::QtPrompt prompt;
    kv::WindowService windows;
    kv::QtShell shell;
    kv::RawCouponPrinter coupons;
    kv::CurlMailTransport mail;
    kv::QtCamera camera;
    kv::QtFileChooser files;
    kv::Services services;
    std::unique_ptr<kv::QtReportService> reports;

    // answering: a prompt that stands in for the person at the desk (none: the real message boxes).
    BenchProgram(const QString& folder, const QDate& today, kv::Prompt* answering = nullptr)
        : clock(QDateTime(today, QTime(9, 0)))
    {
        services.data = kv::DataFolder(folder);
        reports = std::make_unique<kv::QtReportService>(services.data, &clock);
        services.reports = reports.get();
        services.clock = &clock;
        services.prompt = answering ? answering : &prompt;
        services.windows = &windows;
        services.coupons = &coupons;
        services.shell = &shell;
        services.camera = &camera;
        services.files = &files;
        services.mail = &mail;
        kv::registerEveryWindow(services);
    }
    ~BenchProgram()
    {
        windows.endProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;
};

}  // namespace kv::bench
