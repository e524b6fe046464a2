#pragma once
#include "data/DataFolder.h"
#include "services/Printing.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kv {

// The four printed reports of the receivables ledger.
enum class FeeReport {
    Overdue = 1,        // open entries due in the period, up to yesterday at most
    ToReceive,          // open entries due in the period
    Received,           // entries paid in the period
    ReceivedByTeacher,  // entries paid in the period credited to one teacher
};

// The end of the period a report runs with: the overdue report moves an end
// of today back to yesterday; every other end stays.
QDate feeReportEnd(FeeReport report, const QDate& last, const QDate& today);

// The run of a report over the period (both days included) on the ledger,
// shown in the preview; the teacher counts for the teacher's report only.
// Formula slot 1 carries the period for the report's subtitle.
ReportRequest feeReportRequest(FeeReport report, const QDate& first, const QDate& last, const QString& teacher);

}  // namespace kv
