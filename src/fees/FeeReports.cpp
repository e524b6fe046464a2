/*
 * Turns a chosen report, a period and a teacher into the request that is run: the template,
 * filters on the ledger's state and dates, and the subtitle.
 */
#include "fees/FeeReports.h"

#include "base/Dates.h"
#include "common/ReceivablesLedger.h"

namespace kv {

QDate feeReportEnd(FeeReport report, const QDate& last, const QDate& today)
{
    // With today the 10th, an end of the 10th becomes the 9th, as a fee due today is not late yet;
    // an end of the 12th is kept.
    if (report == FeeReport::Overdue && last == today) return today.addDays(-1);
    return last;
}

ReportRequest feeReportRequest(FeeReport report, const QDate& first, const QDate& last, const QString& teacher)
{
    static const char* const templates[] = {"RE1.rpt", "RE2.rpt", "RE3.rpt", "RE4.rpt"};
    const bool paid = report == FeeReport::Received || report == FeeReport::ReceivedByTeacher;
    ReportRequest request;
    // The enum counts from 1 and the array from 0: Received is 3 and takes entry 2, RE3.rpt.
    request.templateName = QString::fromLatin1(templates[int(report) - 1]);
    request.dataFile = QStringLiteral("CAIXA1.MDB");
    using Entry = ReceivablesLedger::Entry;
    const auto column = [](const ReceivablesLedger::EntryField& field) { return ReceivablesLedger::columnOf(field); };
    using State = ReceivablesLedger::State;
    request.filters.append({ReceivablesLedger::stateColumn(), ReportFilter::Op::Equal,
                            ReceivablesLedger::wordOf(paid ? State::Paid : State::Open), {}});
    if (report == FeeReport::ReceivedByTeacher)
        request.filters.append({column(&Entry::teacher), ReportFilter::Op::Equal, teacher, {}});
    // Paid reports go by the payment day, open ones by the due day.
    request.filters.append({column(paid ? ReceivablesLedger::EntryField(&Entry::paidOn) : &Entry::due),
                            ReportFilter::Op::Between, first, last});
    request.formulas.insert(1, QStringLiteral("Período: %1 a %2").arg(dates::show(first), dates::show(last)));
    request.destination = ReportDestination::Preview;
    return request;
}

}  // namespace kv
