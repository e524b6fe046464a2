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

MailResult CaptureMail::deliver(const MailAccount& account, const MailServerAddress&, const MailMessage& message,
                                const QByteArray& wire)
{
    const bool fails = failAll || failAt.contains(int(sent.size()) + 1);
    sent.append({account, message, wire, !fails});
    MailResult result;
    result.delivered = !fails;
    if (fails) result.reason = QStringLiteral("falha simulada");
    return result;
}

}  // namespace kv::test
