#pragma once
#include "reports/ReportModel.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPrinter;

namespace kv::reports {

// The paper, orientation and margins a template asks for.
QPageLayout pageLayoutFor(const PageSetup& page);

// Lays the report out on the device's pages (its page layout already set) and
// paints them: the gym's name, title and date at the top of each page, the
// page number at the bottom. Answers false when the device cannot be painted.
bool paintReport(const ReportContent& content, QPagedPaintDevice& device);

// The report written whole as a PDF file, with the template's pages, or the
// pages, resolution and title given; a failure answers false and says why,
// and leaves the file that was there as it was.
bool writePdf(const ReportContent& content, const QString& path, QString* error = nullptr);
bool writePdf(const ReportContent& content, const QString& path, const QPageLayout& layout, int resolution,
              const QString& title, QString* error = nullptr);

// The printer is Qt's PDF printer with a file chosen ("Imprimir para arquivo
// (PDF)"): what it prints goes through writePdf, which checks the writing of
// the file, and not through Qt, which does not.
bool printsToFile(const QPrinter& printer);
bool printToFile(const ReportContent& content, const QPrinter& printer, QString* error = nullptr);

}  // namespace kv::reports
