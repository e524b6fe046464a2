#pragma once
#include "reports/ReportModel.h"

#include <QPageLayout>

class QPagedPaintDevice;

namespace kv::reports {

// The paper, orientation and margins a template asks for.
QPageLayout pageLayoutFor(const PageSetup& page);

// Lays the report out on the device's pages (its page layout already set) and
// paints them: the gym's name, title and date at the top of each page, the
// page number at the bottom. Answers false when the device cannot be painted.
bool paintReport(const ReportContent& content, QPagedPaintDevice& device);

bool writePdf(const ReportContent& content, const QString& path, QString* error = nullptr);

}  // namespace kv::reports
