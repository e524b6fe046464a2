#include "fees/FeeReports.h"

#include "base/Dates.h"
#include "fees/ReceivablesLedger.h"
#include "data/Database.h"

namespace kv {

QDate feeReportEnd(FeeReport report, const QDate& last, const QDate& today)
{
    if (report == FeeReport::Overdue && last == today) return today.addDays(-1);
    return last;
}

ReportRequest feeReportRequest(FeeReport report, const QDate& first, const QDate& last, const QString& teacher)
{
    static const char* const templates[] = {"RE1.rpt", "RE2.rpt", "RE3.rpt", "RE4.rpt"};
    const bool paid = report == FeeReport::Received || report == FeeReport::ReceivedByTeacher;
    ReportRequest request;
    request.templateName = QString::fromLatin1(templates[int(report) - 1]);
    request.dataFile = QStringLiteral("CAIXA1.MDB");
    request.filters.append({QStringLiteral("A4"), ReportFilter::Op::Equal,
                            paid ? ReceivablesLedger::paid() : ReceivablesLedger::open(), {}});
    if (report == FeeReport::ReceivedByTeacher)
        request.filters.append({QStringLiteral("A100"), ReportFilter::Op::Equal, teacher, {}});
    request.filters.append({paid ? QStringLiteral("DP") : QStringLiteral("A1"), ReportFilter::Op::Between, first, last});
    request.formulas.insert(1, QStringLiteral("Período: %1 a %2").arg(dates::show(first), dates::show(last)));
    request.destination = ReportDestination::Preview;
    return request;
}

QStringList staffNames(const DataFolder& folder)
{
    QStringList names;
    Rows rows = Connection::open(folder, QStringLiteral("PRO.Mdb")).query(QStringLiteral("SELECT p2 FROM PRO ORDER BY p2, rowid"));
    while (rows.next()) names << rows.text(0);
    return names;
}

}  // namespace kv
