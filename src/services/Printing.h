#pragma once
#include "base/Progress.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QObject;

namespace kv {

class Prompt;

// A condition on the rows a report shows, given as values, never as formula
// text; a report shows the rows that meet all its conditions. Equal compares
// as the data files do (letter case aside; an empty value matches a column
// with no value); Between includes both ends, and QDate values compare as days
// also in columns that keep dates as "dd/mm/yyyy" text; Like takes "*" for
// any run of characters and "?" for one. Dates may also be given as
// "dd/mm/yyyy" and amounts as kv::Money or "1.234,56".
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
    QString dataFile;      // the data file it runs on; empty: the template's own
    QList<ReportFilter> filters;
    QMap<int, QString> formulas;  // numbered formula slots: plain texts the template shows as {formula1}...
    ReportDestination destination = ReportDestination::Preview;
    // For Printer: false prints at once on the printer set up last, or the
    // default one, without the printer dialog.
    bool printerDialog = true;
    QString pdfPath;  // for Pdf
};

// Printed lists and sheets from report templates.
class ReportService {
public:
    virtual ~ReportService() = default;
    // Answers false with a reason when the report could not be produced.
    virtual bool run(const ReportRequest& request, QString* error = nullptr) = 0;
    // The same run with the rows read and laid out off the window's thread:
    // done gets, on the receiver's thread, whether it ran and why not; nothing
    // once the receiver is gone. This one runs at once.
    using Done = std::function<void(bool ran, const QString& error)>;
    virtual void start(const ReportRequest& request, QObject* receiver, Done done)
    {
        (void)receiver;
        QString error;
        const bool ran = run(request, &error);
        done(ran, error);
    }
    // The printer dialog on its own, before any report: the printer chosen
    // there is where the next runs to the printer start from.
    virtual void setUpPrinter() = 0;
};

struct CouponFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 9;
    bool bold = true;
    bool draft = false;  // the printer's own draft font
};

// What a window says while it waits for the print queue to take a coupon.
inline const QString kPrintingCoupon = QStringLiteral("Imprimindo o cupom...");

// The text that makes a receipt printer cut the paper.
inline QString couponCut()
{
    return QStringLiteral("\x1bi");
}

// The lines of a coupon as the printer takes them: a line break or control
// character that came with a field would start a line of its own or steer
// the printer, so each line but the paper cut is kept to one line.
QStringList couponLines(QStringList lines);

// The characters a line of a coupon takes as printed: on one line, in the
// printer's code page.
qsizetype couponWidth(const QString& line);

// The bytes a receipt printer is sent for the lines: each line in its code
// page, the paper cut as the printer's command, every line ended by CR LF.
// Nothing else steers the printer: the fallback writes no control character.
QByteArray couponJob(const QStringList& lines);

// A run of lines of one coupon job in one size; the font's name and weight
// stay those of the job.
struct CouponPart {
    int pointSize = 9;
    QStringList lines;
};

// Lines printed straight to the default printer, one after another. A
// printer that waits on the print system gives up at its time-out, or when
// the switch (if any) is set, with the reason.
class CouponPrinter {
public:
    virtual ~CouponPrinter() = default;
    virtual bool print(const QStringList& lines, const CouponFont& font, QString* error = nullptr,
                       const StopSwitch* stop = nullptr) = 0;
    // One job whose size changes between its parts. A printer that prints in
    // its own font (a receipt printer's draft font) may ignore the sizes,
    // which this default does.
    virtual bool printSized(const QList<CouponPart>& parts, const CouponFont& font, QString* error = nullptr,
                            const StopSwitch* stop = nullptr)
    {
        QStringList lines;
        for (const CouponPart& p : parts) lines += p.lines;
        return print(lines, font, error, stop);
    }
};

// Prints a coupon in the printer's code page (Windows-1252), so no character
// it lacks reaches it as a byte it might take for a command; a line printed
// with letters replaced is told to the user afterwards, as typed and as
// printed. A printer that fails is told to the user, with its reason or in
// the same words for every coupon, and answered false. The printer is
// waited for through run (see StoppableRun).
bool printCoupon(CouponPrinter& printer, Prompt& prompt, const QList<CouponPart>& parts, const CouponFont& font,
                 const StoppableRun& run = {});
bool printCoupon(CouponPrinter& printer, Prompt& prompt, const QStringList& lines, const CouponFont& font,
                 const StoppableRun& run = {});

}  // namespace kv
