#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kv {

// A condition on the rows a report shows, given as values, never as formula text.
struct ReportFilter {
    enum class Op { Equal, Between, Like };
    QString column;
    Op op = Op::Equal;
    QVariant value;
    QVariant upTo;  // for Between
};

enum class ReportDestination { Preview, Printer, Pdf };

struct ReportRequest {
    QString templateName;  // a ".rpt" template of the data folder
    QString dataFile;      // the data file it runs on
    QList<ReportFilter> filters;
    QMap<int, QString> formulas;  // numbered formula slots
    ReportDestination destination = ReportDestination::Preview;
    QString pdfPath;  // for Pdf
};

// Printed lists and sheets from report templates.
class ReportService {
public:
    virtual ~ReportService() = default;
    // Answers false with a reason when the report could not be produced.
    virtual bool run(const ReportRequest& request, QString* error = nullptr) = 0;
};

struct CouponFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 9;
    bool bold = true;
    bool draft = false;  // the printer's own draft font
};

// The text that makes a receipt printer cut the paper.
inline QString couponCut()
{
    return QStringLiteral("\x1bi");
}

// Lines printed straight to the default printer, one after another.
class CouponPrinter {
public:
    virtual ~CouponPrinter() = default;
    virtual bool print(const QStringList& lines, const CouponFont& font, QString* error = nullptr) = 0;
};

}  // namespace kv
