#include "reports/QtReportService.h"

#include "data/Database.h"
#include "reports/ReportModel.h"
#include "reports/QtReportRenderer.h"

#include <QApplication>
#include <QPaintEngine>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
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

void QtReportService::setPrinterChoice(PrinterChoice choice)
{
    setUpPrinter_ = choice ? std::move(choice) : PrinterChoice(runPrintDialog);
}

void QtReportService::remember(const QPrinter& printer)
{
    chosen_ = Chosen{printer.printerName(), printer.copyCount(),
                     printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString()};
}

void QtReportService::applyChosen(QPrinter& printer) const
{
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
    QPrinter printer(QPrinter::HighResolution);
    applyChosen(printer);
    if (setUpPrinter_(printer, dialogParent())) remember(printer);
}

bool QtReportService::run(const ReportRequest& request, QString* error)
{
    QString why;
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    const auto report = reports::loadTemplate(folder_, request.templateName, &why);
    if (!report) return fail(why);

    reports::ReportInput input;
    input.folder = folder_;
    input.dataFile = request.dataFile;
    input.filters = request.filters;
    input.formulas = request.formulas;
    input.today = clock_ ? clock_->today() : QDate::currentDate();
    try {
        if (gymName_) input.gymName = gymName_();
    } catch (const DbError& e) {
        return fail(e.message());
    }
    auto content = reports::buildReport(*report, input, &why);
    if (!content) return fail(why);

    const QString title = content->title.isEmpty() ? request.templateName : content->title;
    switch (request.destination) {
    case ReportDestination::Pdf:
        if (request.pdfPath.isEmpty()) return fail(QStringLiteral("Arquivo PDF não informado."));
        return reports::writePdf(*content, request.pdfPath, error);
    case ReportDestination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(reports::pageLayoutFor(content->page));
        printer.setDocName(title);
        applyChosen(printer);
        if (request.printerDialog) {
            if (!setUpPrinter_(printer, dialogParent())) return true;
            remember(printer);
        }
        if (reports::printsToFile(printer)) return reports::printToFile(*content, printer, error);
        if (!reports::paintReport(*content, printer)) return fail(printerFailure(printer));
        return true;
    }
    case ReportDestination::Preview: {
        // The preview stays open beside the caller, which goes on at once.
        auto* preview = new QPrintPreviewDialog(dialogParent());
        preview->setObjectName(QStringLiteral("visualizacaoRelatorio"));
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowTitle(title);
        preview->printer()->setPageLayout(reports::pageLayoutFor(content->page));
        preview->printer()->setDocName(title);
        auto shown = std::make_shared<reports::ReportContent>(std::move(*content));
        Prompt* prompt = prompt_;
        QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview, [shown, prompt](QPrinter* printer) {
            // The preview's own pages are painted on the printer; its printout
            // to a PDF file goes whole through the writer instead.
            if (printer->paintEngine()->type() == QPaintEngine::Pdf && reports::printsToFile(*printer)) {
                QString why;
                if (!reports::printToFile(*shown, *printer, &why) && prompt)
                    prompt->message(why, Prompt::defaultCaption(), PromptIcon::Critical);
                return;
            }
            reports::paintReport(*shown, *printer);
        });
        preview->setWindowModality(Qt::ApplicationModal);
        preview->resize(900, 700);
        preview->show();
        return true;
    }
    }
    return fail(QStringLiteral("Destino de impressão desconhecido."));
}

}  // namespace kv
