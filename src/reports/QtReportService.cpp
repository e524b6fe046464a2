/*
 * Runs a report request from template to output. A request goes through loading the template,
 * gathering its input and building the content, and each stage runs only if the one before it
 * succeeded; deliver then sends the content to a PDF file, a printer or a preview window. run does
 * all this before it returns, while start moves the building and the preview's layout aside and
 * delivers afterwards. Both share the printer last accepted in a dialog, which is kept in memory
 * and applied to later printer jobs.
 */
#include "reports/QtReportService.h"

#include "data/Database.h"
#include "reports/ReportModel.h"
#include "reports/QtReportPreview.h"
#include "reports/QtReportRenderer.h"
#include "data/Aside.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

namespace kv {

namespace {

bool runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Qt gives no words of its own when a printer cannot start a job: what the
// printer was tells the person what to do.
QString printerFailure(const QPrinter& printer)
{
    // With no print queue at all Qt falls back to a PDF printer without a file.
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())
        return QStringLiteral("O relatório não foi impresso: não há impressora instalada neste computador.\n"
                              "Instale a impressora ou defina a impressora padrão e tente de novo.");
    return QStringLiteral("O relatório não foi impresso: a impressora %1 não aceitou a impressão.\n"
                          "Verifique se ela está ligada e disponível e tente de novo.")
        .arg(printer.printerName());
}

// The preview lays its pages out as a PDF file of this resolution prints them.
constexpr int kPreviewDpi = 300;

// A modal window comes first because a dialog opened under another parent could end up behind it.
// With no active window the result is null and the dialog has no parent.
QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

QtReportService::QtReportService(DataFolder folder, const Clock* clock, GymName gymName, Prompt* prompt)
    : folder_(std::move(folder)), clock_(clock), gymName_(std::move(gymName)), prompt_(prompt), setUpPrinter_(runPrintDialog)
{
}

// An empty choice brings back the standard dialog, so setUpPrinter_ is never empty and is called
// without a check.
void QtReportService::setPrinterChoice(PrinterChoice choice)
{
    setUpPrinter_ = choice ? std::move(choice) : PrinterChoice(runPrintDialog);
}

void QtReportService::remember(const QPrinter& printer)
{
    // The file name is kept only for PDF output, so an empty outputFile later means a real
    // printer. Two copies on a printer named "Sala" are kept as {"Sala", 2, ""}.
    chosen_ = Chosen{printer.printerName(), printer.copyCount(),
                     printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString()};
}

void QtReportService::applyChosen(QPrinter& printer) const
{
    // Before any accepted dialog the printer keeps its defaults. After one, a remembered file
    // takes precedence over the printer name, and the copies apply to both.
    if (!chosen_) return;
    if (!chosen_->outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen_->outputFile);
    } else if (!chosen_->name.isEmpty()) {
        printer.setPrinterName(chosen_->name);
    }
    printer.setCopyCount(chosen_->copies);
}

void QtReportService::setUpPrinter()
{
    // This printer lives only for the dialog. Its name, copies and output file are carried over;
    // paper and margins are not, as deliver takes those from the report.
    QPrinter printer(QPrinter::HighResolution);
    applyChosen(printer);
    if (setUpPrinter_(printer, dialogParent())) remember(printer);
}

std::optional<reports::ReportInput> QtReportService::inputFor(const ReportRequest& request, QString* error) const
{
    reports::ReportInput input;
    input.folder = folder_;
    input.dataFile = request.dataFile;
    input.filters = request.filters;
    input.formulas = request.formulas;
    // Without a clock the system date is used.
    input.today = clock_ ? clock_->today() : QDate::currentDate();
    try {
        // Only DbError becomes an answer of false with a reason; any other exception passes on to
        // the caller.
        if (gymName_) input.gymName = gymName_();
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return std::nullopt;
    }
    return input;
}

bool QtReportService::run(const ReportRequest& request, QString* error)
{
    // A failed stage leaves the later ones unrun, so why holds the reason of the first failure.
    QString why;
    const auto report = reports::loadTemplate(folder_, request.templateName, &why);
    const auto input = report ? inputFor(request, &why) : std::nullopt;
    auto content = input ? reports::buildReport(*report, *input, &why) : std::nullopt;
    if (!content) {
        if (error) *error = why;
        return false;
    }
    return deliver(request, std::make_shared<const reports::ReportContent>(std::move(*content)), {}, error);
}

void QtReportService::start(const ReportRequest& request, QObject* receiver, Done done)
{
    QString why;
    const auto report = reports::loadTemplate(folder_, request.templateName, &why);
    const auto input = report ? inputFor(request, &why) : std::nullopt;
    if (!input) {
        // On this early failure done is called before start returns, so a caller must be ready for
        // that.
        done(false, why);
        return;
    }
    struct Built {
        std::shared_ptr<const reports::ReportContent> content;
        std::optional<reports::LaidOutReport> pages;
        QString why;
    };
    const bool preview = request.destination == ReportDestination::Preview;
    // The work gets its own copies of the template and input, because start may have returned by
    // the time it runs. The second function calls deliver through this, so the service must still
    // exist then.
    runAside<Built>(
        receiver,
        [report = *report, input = *input, preview] {
            Built built;
            auto content = reports::buildReport(report, input, &built.why);
            if (!content) return built;
            built.content = std::make_shared<const reports::ReportContent>(std::move(*content));
            // Only the preview needs pages laid out ahead; for the other destinations pages stays
            // empty. At 300 dots per inch, a sheet 210 mm wide is about 2480 dots across.
            if (preview) built.pages = reports::layOut(*built.content, reports::pageLayoutFor(built.content->page), kPreviewDpi);
            return built;
        },
        [this, request, done = std::move(done)](const AsideOutcome<Built>& outcome) {
            if (outcome.failure) return done(false, outcome.failure->message());
            if (!outcome.value->content) return done(false, outcome.value->why);
            QString error;
            const bool ran = deliver(request, outcome.value->content, outcome.value->pages, &error);
            done(ran, error);
        });
}

bool QtReportService::deliver(const ReportRequest& request, std::shared_ptr<const reports::ReportContent> content,
                              std::optional<reports::LaidOutReport> pages, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    const QString title = content->title.isEmpty() ? request.templateName : content->title;
    switch (request.destination) {
    case ReportDestination::Pdf:
        if (request.pdfPath.isEmpty()) return fail(QStringLiteral("Arquivo PDF não informado."));
        return reports::writePdf(*content, request.pdfPath, error);
    case ReportDestination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        // The layout is set before the dialog opens, so the dialog starts from the template's
        // paper, and paintReport needs it already on the device.
        printer.setPageLayout(reports::pageLayoutFor(content->page));
        printer.setDocName(title);
        applyChosen(printer);
        if (request.printerDialog) {
            // Cancelling is not an error: nothing is printed, the earlier choice stays remembered
            // and the answer is true.
            if (!setUpPrinter_(printer, dialogParent())) return true;
            remember(printer);
        }
        // Checked after the dialog, since the person may have chosen a file there.
        if (reports::printsToFile(printer)) return reports::printToFile(*content, printer, error);
        if (!reports::paintReport(*content, printer)) return fail(printerFailure(printer));
        return true;
    }
    case ReportDestination::Preview: {
        // Pages are absent when the call comes from run, so they are laid out here.
        if (!pages) pages = reports::layOut(*content, reports::pageLayoutFor(content->page), kPreviewDpi);
        // A local copy lets the printing function work without holding this, as the preview can
        // still print after deliver has returned.
        Prompt* prompt = prompt_;
        // The preview's printout to a PDF file goes whole through the writer,
        // which checks the writing; to a printer, its pages are painted there.
        const auto printing = [prompt](const reports::ReportContent& shown, QPrinter& printer) {
            if (reports::printsToFile(printer)) {
                QString why;
                if (!reports::printToFile(shown, printer, &why) && prompt)
                    prompt->message(why, Prompt::defaultCaption(), PromptIcon::Critical);
                return;
            }
            reports::paintReport(shown, printer);
        };
        // The preview stays open beside the caller, which goes on at once.
        auto* preview = new reports::ReportPreview(std::move(content), std::move(*pages), title, printing, dialogParent());
        // Nobody keeps the pointer, so the window deletes itself when closed.
        preview->setAttribute(Qt::WA_DeleteOnClose);
        // Modality has to be set before show to take effect. It blocks input to the other windows,
        // yet show returns at once, so true means the preview opened, not that anything was
        // printed.
        preview->setWindowModality(Qt::ApplicationModal);
        preview->resize(900, 700);
        preview->show();
        return true;
    }
    }
    // Reached only when the destination matches none of the cases, as each of them returns.
    return fail(QStringLiteral("Destino de impressão desconhecido."));
}

}  // namespace kv
