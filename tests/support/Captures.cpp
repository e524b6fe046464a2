#include "support/Captures.h"

namespace kv::test {

bool CaptureReports::run(const ReportRequest& request, QString* error)
{
    requests.append(request);
    if (fail && error) *error = QStringLiteral("falha simulada");
    return !fail;
}

bool CaptureCoupons::print(const QStringList& lines, const CouponFont& font, QString* error)
{
    jobs.append({lines, font});
    if (fail && error) *error = QStringLiteral("falha simulada");
    return !fail;
}

}  // namespace kv::test
