#include "reports/ReportRunner.h"

namespace kv {

bool runReport(Services& services, const ReportRequest& request)
{
    QString error;
    if (services.reports->run(request, &error)) return true;
    services.prompt->message(error.isEmpty() ? QStringLiteral("Não foi possível imprimir.") : error,
                             Prompt::defaultCaption(), PromptIcon::Warning);
    return false;
}

}  // namespace kv
