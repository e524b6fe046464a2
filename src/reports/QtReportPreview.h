#pragma once
#include "reports/QtReportRenderer.h"
#include "reports/ReportModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;

namespace kv::reports {

// The print preview of a report: its pages laid out once and painted only
// as they come into sight, so a list of thousands of pages opens at once and
// holds its text once. "Imprimir" asks for the printer and prints the whole
// report there, or into a PDF file when that is the printer chosen.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // printed: prints the report on the printer as it is set (print()).
    using Printing = std::function<void(const ReportContent& content, QPrinter& printer)>;
    ReportPreview(std::shared_ptr<const ReportContent> content, LaidOutReport pages, const QString& title,
                  Printing printing, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const ReportContent& content() const { return *content_; }
    int pageCount() const { return pages_.pageCount(); }
    int currentPage() const;  // from 1
    void showPage(int page);  // from 1
    // The printer the preview prints on: the report's paper and title.
    QPrinter* printer() const { return printer_.get(); }
    // Prints on the printer as it is, without asking.
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printAsked();
    void pageMoved();

    std::shared_ptr<const ReportContent> content_;
    LaidOutReport pages_;
    Printing printing_;
    std::unique_ptr<QPrinter> printer_;
    QScrollArea* scroll_ = nullptr;
    QWidget* sheets_ = nullptr;
    QLabel* where_ = nullptr;
};

}  // namespace kv::reports
