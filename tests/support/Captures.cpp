#include "support/Captures.h"

namespace kv::test {

bool CaptureReports::run(const ReportRequest& request, QString* error)
{
    requests.append(request);
    if (fail && error) *error = QStringLiteral("falha simulada");
    return !fail;
}

bool CaptureCoupons::print(const QStringList& lines, const CouponFont& font, QString* error, const StopSwitch* stop)
{
    return printSized({{font.pointSize, lines}}, font, error, stop);
}

bool CaptureCoupons::printSized(const QList<CouponPart>& parts, const CouponFont& font, QString* error,
                                const StopSwitch*)
{
    Job job{{}, font, {}};
    for (const CouponPart& p : parts) {
        job.lines += p.lines;
        // Keeps sizes in step with lines: two lines at 10 and one at 14 give 10, 10, 14.
        for (qsizetype i = 0; i < p.lines.size(); ++i) job.sizes << p.pointSize;
    }
    jobs.append(job);
    if (fail && error) *error = QStringLiteral("falha simulada");
    return !fail;
}

MailResult CaptureMail::deliver(const MailAccount& account, const MailServerAddress&, const MailMessage& message,
                                const QByteArray& wire, const StopSwitch*)
{
    // This message is not in the list yet, hence the + 1.
    const bool fails = failAll || failAt.contains(int(sent.size()) + 1);
    sent.append({account, message, wire, !fails});
    MailResult result;
    result.delivered = !fails;
    if (fails) result.reason = QStringLiteral("falha simulada");
    return result;
}

}  // namespace kv::test
