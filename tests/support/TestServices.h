/*
 * Wires one Services to a clock, a prompt and capturing backends that are members of the same
 * struct, so that a test acts through the services and then reads what the backends hold. The
 * services point at these siblings and must not be used after the struct is gone.
 */
#pragma once
#include "services/Services.h"
#include "services/WindowService.h"
#include <QCoreApplication>
#include <QEvent>
#include "support/Captures.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFolder.h"

namespace kv::test {

// The shared services with their test backends over a fresh data folder,
// today fixed at 10/12/2026 09:00 unless a test sets it.
struct TestServices {
    explicit TestServices(QDate today = QDate(2026, 12, 10)) : clock(today)
    {
        windows.setModalBlocking(false);
        services.data = folder.data();
        services.clock = &clock;
        services.prompt = &prompt;
        services.windows = &windows;
        services.reports = &reports;
        services.coupons = &coupons;
        services.shell = &shell;
        services.camera = &camera;
        services.files = &files;
        services.mail = &mail;
    }
    ~TestServices()
    {
        windows.endProgram();
        // Objects given to deleteLater() wait for an event loop; sending the event here deletes
        // them while the members are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestFolder folder;
    FixedClock clock;
    ScriptedPrompt prompt;
    WindowService windows;
    CaptureReports reports;
    CaptureCoupons coupons;
    CaptureShell shell;
    FakeCamera camera;
    ScriptedFiles files;
    CaptureMail mail;
    Services services;
};

}  // namespace kv::test
