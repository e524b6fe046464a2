#pragma once
#include "reports/ReportModel.h"

#include <QPageLayout>
#include <QSizeF>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace kv::reports {

// The paper, orientation and margins a template asks for.
QPageLayout pageLayoutFor(const PageSetup& page);

// Lays the report out on the device's pages (its page layout already set) and
// paints them: the gym's name, title and date at the top of each page, the
// page number at the bottom. Answers false when the device cannot be painted.
bool paintReport(const ReportContent& content, QPagedPaintDevice& device);

// A report laid out on pages once, kept as the steps that paint each page,
// so that a page is painted only when it is looked at. Copies share the pages.
class LaidOutReport {
public:
    LaidOutReport();
    int pageCount() const;
    QSizeF pageSize() const;  // in dots of the resolution
    int resolution() const;
    // Paints the page in its own dots; the painter's device should have the
    // resolution's dots per inch, or the text comes out at another size.
    void paintPage(int page, QPainter& painter) const;

    struct Pages;

private:
    friend LaidOutReport layOut(const ReportContent& content, const QPageLayout& layout, int resolution);
    std::shared_ptr<const Pages> pages_;
};

// Lays the report out as paintReport would on paper of that layout and
// resolution; safe off the window's thread.
LaidOutReport layOut(const ReportContent& content, const QPageLayout& layout, int resolution);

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
