/*
 * Shows a laid-out report as a scrolling column of pages under a bar with print, page and close
 * buttons. The scroll bar's position is the one record of where the reader is: the page number is
 * worked out from it, the arrow buttons move it, and its change refreshes the label. When the
 * viewport is resized, the pages are scaled to its new width and the page shown before is scrolled
 * back to. Printing does not use the pages on screen: it hands the report's content and the
 * printer to the function given at construction.
 */
#include "reports/QtReportPreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kv::reports {

namespace {

constexpr int kGap = 12;  // between pages on screen, in pixels

// The pages one under the other, each painted when the scroll shows it.
class Sheets final : public QWidget {
public:
    Sheets(const LaidOutReport& pages, QWidget* parent) : QWidget(parent), pages_(pages)
    {
        // paintEvent fills the whole exposed area itself, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        fitWidth(760);
    }

    void fitWidth(int width)
    {
        const QSizeF page = pages_.pageSize();
        // A page 2480 dots wide in 760 pixels gets the scale (760 - 24) / 2480 = 0.297, which
        // leaves a gap of 12 at either side. A page without width keeps the scale 1 instead of
        // dividing by zero.
        scale_ = page.width() > 0 ? (width - 2.0 * kGap) / page.width() : 1.0;
        shown_ = QSize(qRound(page.width() * scale_), qRound(page.height() * scale_));
        setFixedSize(shown_.width() + 2 * kGap, std::max(1, pages_.pageCount()) * (shown_.height() + kGap) + kGap);
        update();
    }

    int pageTop(int page) const { return kGap + page * (shown_.height() + kGap); }
    // The border between two pages lies in the middle of their gap: with pages 1000 pixels high,
    // page 0 ends at 1012, page 1 begins at 1024, and from 1018 on the answer is 1. Callers check
    // for an empty report first, since the clamp needs at least one page.
    int pageAt(int y) const { return std::clamp((y - kGap / 2) / (shown_.height() + kGap), 0, pages_.pageCount() - 1); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
        if (pages_.pageCount() == 0) return;
        const int first = pageAt(event->rect().top());
        const int last = pageAt(event->rect().bottom());
        for (int page = first; page <= last; ++page) painter.drawImage(QPoint(kGap, pageTop(page)), paper(page));
    }

private:
    // The page at screen size, measured in the dots it was laid out in.
    QImage paper(int page) const
    {
        QImage image(shown_, QImage::Format_RGB32);
        // Font sizes in points become dots through the image's resolution. At 300 dots per inch
        // this is 11811 per metre, so text comes out as large as it was measured, and the
        // painter's scale then shrinks text and boxes alike.
        const int dotsPerMeter = qRound(pages_.resolution() / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale_, scale_);
        pages_.paintPage(page, painter);
        return image;
    }

    // Copying this shares the laid-out pages with the dialog instead of duplicating them.
    LaidOutReport pages_;
    double scale_ = 1;
    QSize shown_;
};

}  // namespace

ReportPreview::ReportPreview(std::shared_ptr<const ReportContent> content, LaidOutReport pages, const QString& title,
                             Printing printing, QWidget* parent)
    : QDialog(parent), content_(std::move(content)), pages_(std::move(pages)), printing_(std::move(printing)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("visualizacaoRelatorio"));
    setWindowTitle(title);
    // Reads the member, as the parameter has been moved from by now. The content must not be null.
    printer_->setPageLayout(pageLayoutFor(content_->page));
    printer_->setDocName(title);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("&Imprimir..."), this);
    print->setObjectName(QStringLiteral("imprimir"));
    auto* previous = new QPushButton(QStringLiteral("<"), this);
    previous->setObjectName(QStringLiteral("paginaAnterior"));
    auto* next = new QPushButton(QStringLiteral(">"), this);
    next->setObjectName(QStringLiteral("proximaPagina"));
    where_ = new QLabel(this);
    where_->setObjectName(QStringLiteral("pagina"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("fechar"));
    bar->addWidget(print);
    bar->addSpacing(16);
    bar->addWidget(previous);
    bar->addWidget(where_);
    bar->addWidget(next);
    bar->addStretch(1);
    bar->addWidget(close);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    sheets_ = new Sheets(pages_, scroll_);
    scroll_->setWidget(sheets_);
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);

    connect(print, &QPushButton::clicked, this, &ReportPreview::printAsked);
    connect(previous, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreview::pageMoved);
    pageMoved();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    if (pages_.pageCount() == 0) return 0;
    // showPage stops half a gap above a page's top; the gap added here moves the point asked about
    // onto that page.
    return static_cast<Sheets*>(sheets_)->pageAt(scroll_->verticalScrollBar()->value() + kGap) + 1;
}

void ReportPreview::showPage(int page)
{
    if (pages_.pageCount() == 0) return;
    page = std::clamp(page, 1, pages_.pageCount());
    scroll_->verticalScrollBar()->setValue(static_cast<Sheets*>(sheets_)->pageTop(page - 1) - kGap / 2);
    // setValue signals only a changed position, so the label is refreshed here for the case where
    // the bar did not move.
    pageMoved();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // The pages take the width the scroll shows them in, which is known only
    // once the scroll itself is laid out; they stay on the page shown.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        // The page is read before the pages are rescaled, because the same scroll position may lie
        // on another page afterwards.
        const int page = currentPage();
        static_cast<Sheets*>(sheets_)->fitWidth(std::max(200, scroll_->viewport()->width()));
        showPage(page);
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::pageMoved()
{
    where_->setText(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pages_.pageCount()));
}

void ReportPreview::print()
{
    // Does nothing when no printing function was given.
    if (printing_) printing_(*content_, *printer_);
}

void ReportPreview::printAsked()
{
    // The dialog works on the preview's own printer, so print() finds the choices made in it, and
    // they are still there the next time.
    QPrintDialog dialog(printer_.get(), this);
    if (dialog.exec() == QDialog::Accepted) print();
}

}  // namespace kv::reports
