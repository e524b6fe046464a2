#include "widgets/BusyWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QProgressDialog>

namespace kv {

namespace {

// Neither Esc nor the close box stops a write halfway.
class WorkDialog final : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape) return;
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Repainting more often than this only slows the work.
constexpr qint64 kRepaintEveryMs = 50;

}  // namespace

BusyWork::BusyWork(QWidget* window, QString caption, int dialogAfterMs)
    : window_(window), caption_(std::move(caption)), dialogAfterMs_(dialogAfterMs)
{
    // Pushed and popped as a pair, so a pointer set by the caller stays.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    started_.start();
}

BusyWork::~BusyWork()
{
    delete dialog_.data();
    // A failure message may have put the ordinary pointer back already.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

QProgressDialog* BusyWork::dialog() const
{
    return dialog_;
}

Progress BusyWork::progress()
{
    return [this](qint64 done, qint64 total) { step(done, total); };
}

void BusyWork::step(qint64 done, qint64 total)
{
    const qint64 now = started_.elapsed();
    if (now < dialogAfterMs_) return;
    if (dialog_ && now - lastShownMs_ < kRepaintEveryMs) return;
    lastShownMs_ = now;
    if (!dialog_) {
        auto* d = new WorkDialog(caption_, QString(), 0, 100, window_);
        d->setObjectName(QStringLiteral("kvBusyWork"));
        d->setWindowTitle(window_ ? window_->windowTitle() : QString());
        d->setCancelButton(nullptr);
        d->setAutoClose(false);
        d->setAutoReset(false);
        d->setMinimumDuration(0);
        d->setWindowModality(Qt::ApplicationModal);
        d->setMinimumWidth(360);
        dialog_ = d;
        d->show();
    }
    if (total > 0) {
        // Counts past what an int holds are shown in thousandths.
        dialog_->setRange(0, 1000);
        dialog_->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    } else {
        dialog_->setRange(0, 0);  // a bar that only says the work goes on
    }
    // Paints the dialog; the input it swallows as modal, so nothing is clicked
    // twice while the write runs.
    QCoreApplication::processEvents();
}

}  // namespace kv
