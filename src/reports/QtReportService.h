#pragma once
#include "services/Clock.h"
#include "data/DataFolder.h"
#include "services/Printing.h"
#include "services/Prompt.h"
#include "reports/QtReportRenderer.h"
#include "reports/ReportModel.h"

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace kv {

// Runs the ".rpt" templates of the data folder (format in ReportTemplate.h)
// on one data file each: into a print preview window that does not hold the
// caller, to the printer after the printer dialog, or to a PDF file.
class QtReportService final : public ReportService {
public:
    // The gym's name printed in the reports' headings; it throws DbError when
    // the record cannot be read. None: the reports carry no name.
    using GymName = std::function<QString()>;
    // prompt: tells the person a report the preview could not print (a PDF
    // file that could not be written); none tells nobody.
    explicit QtReportService(DataFolder folder, const Clock* clock = nullptr, GymName gymName = {},
                             Prompt* prompt = nullptr);

    // A missing template, data file, table or column answers false with a
    // Portuguese reason; a printer dialog the user cancels answers true.
    bool run(const ReportRequest& request, QString* error = nullptr) override;
    // The rows are read and, for the preview, laid out on pages off the
    // window's thread; the preview, printer or file follows on the receiver's.
    void start(const ReportRequest& request, QObject* receiver, Done done) override;
    // Shows the printer dialog (the printer choice below); an accepted choice
    // is remembered for the printer runs of this program.
    void setUpPrinter() override;

    // The printer dialog shown before a run to the printer: answers whether
    // to print on the printer as set up. Tests replace it.
    using PrinterChoice = std::function<bool(QPrinter& printer, QWidget* parent)>;
    void setPrinterChoice(PrinterChoice choice);

private:
    DataFolder folder_;
    const Clock* clock_;
    GymName gymName_;
    Prompt* prompt_;
    PrinterChoice setUpPrinter_;
    // The printer set up last: its name, copies and output file.
    struct Chosen {
        QString name;
        int copies = 1;
        QString outputFile;
    };
    std::optional<Chosen> chosen_;
    std::optional<reports::ReportInput> inputFor(const ReportRequest& request, QString* error) const;
    bool deliver(const ReportRequest& request, std::shared_ptr<const reports::ReportContent> content,
                 std::optional<reports::LaidOutReport> pages, QString* error);
    void remember(const QPrinter& printer);
    void applyChosen(QPrinter& printer) const;
};

}  // namespace kv
