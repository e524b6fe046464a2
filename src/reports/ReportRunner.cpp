/*
 * Runs printouts through the reports service, at once or in the background, and tells failures
 * through one shared warning; a property on the window marks a background run, so a second is
 * refused until the first reports back.
 */
#include "reports/ReportRunner.h"

#include <QObject>
#include <QVariant>

namespace kv {

namespace {

void tellRefused(Services& services, const QString& error)
{
    services.prompt->message(error.isEmpty() ? QStringLiteral("Não foi possível imprimir.") : error,
                             Prompt::defaultCaption(), PromptIcon::Warning);
}

}  // namespace

bool runReport(Services& services, const ReportRequest& request)
{
    QString error;
    if (services.reports->run(request, &error)) return true;
    tellRefused(services, error);
    return false;
}

bool reportPending(const QObject* window)
{
    return window && window->property(kReportPending).toBool();
}

bool startReport(Services& services, QObject* window, const ReportRequest& request, std::function<void(bool ran)> after)
{
    if (reportPending(window)) return false;
    window->setProperty(kReportPending, true);
    Services* shared = &services;
    services.reports->start(request, window, [shared, window, after = std::move(after)](bool ran, const QString& error) {
        // Cleared before the message and before after, so that after can start the window's next
        // report.
        window->setProperty(kReportPending, false);
        if (!ran) tellRefused(*shared, error);
        if (after) after(ran);
    });
    return true;
}

}  // namespace kv
