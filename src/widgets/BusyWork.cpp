#include "widgets/BusyWork.h"

#include "data/Aside.h"
#include "services/QtPointer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <optional>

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

// A dialog's or a bar's range and value for done of total steps.
template <typename Bar>
void showProgress(Bar* bar, qint64 done, qint64 total)
{
    if (total > 0) {
        // Counts past what an int holds are shown in thousandths.
        bar->setRange(0, 1000);
        bar->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    } else {
        bar->setRange(0, 0);  // a bar that only says the work goes on
    }
}

// The dialog over work that may be stopped: "Cancelar", Esc and the close box
// ask the work to stop; the dialog says so and stays until the work has
// stopped (a write rolls back first, a talk lets go of its server). A dialog
// of its own: QProgressDialog hides itself on "Cancelar" whatever is
// connected to it, and the person could start the work again beside the one
// still stopping.
class StoppableDialog final : public QDialog {
public:
    StoppableDialog(const QString& caption, QWidget* window, std::function<void()> stop)
        : QDialog(window), stop_(std::move(stop))
    {
        label_ = new QLabel(caption, this);
        label_->setObjectName(QStringLiteral("kvBusyCaption"));
        bar_ = new QProgressBar(this);
        bar_->setRange(0, 0);
        button_ = new QPushButton(QStringLiteral("Cancelar"), this);
        button_->setObjectName(QStringLiteral("kvBusyStop"));
        connect(button_, &QPushButton::clicked, this, [this] { askStop(); });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label_);
        layout->addWidget(bar_);
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(button_);
        layout->addLayout(row);
        setMinimumWidth(360);
    }

    void showProgress(qint64 done, qint64 total) { kv::showProgress(bar_, done, total); }
    void reject() override { askStop(); }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        askStop();
    }

private:
    void askStop()
    {
        if (asked_) return;
        asked_ = true;
        stop_();
        label_->setText(QStringLiteral("Cancelando... aguarde."));
        button_->setEnabled(false);
    }
    std::function<void()> stop_;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* button_ = nullptr;
    bool asked_ = false;
};

}  // namespace

BusyWork::BusyWork(QWidget* window, QString caption, int dialogAfterMs)
    : window_(window), caption_(std::move(caption)), dialogAfterMs_(dialogAfterMs)
{
    started_.start();
}

BusyWork::~BusyWork()
{
    delete dialog_.data();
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
    showProgress(dialog_.data(), done, total);
    // Paints the dialog; the input it swallows as modal, so nothing is clicked
    // twice while the write runs.
    QCoreApplication::processEvents();
}

namespace {

// Set while a work runs off the window's thread; only that thread reads it.
bool workRunning = false;

}  // namespace

bool runWhileAnswering(QWidget* window, const QString& caption,
                       std::function<void(const Progress& progress, const StopSwitch& stop)> work)
{
    if (workRunning) return false;
    workRunning = true;
    const auto done = qScopeGuard([] { workRunning = false; });
    struct Shared {
        StopSwitch stop;
        std::atomic<qint64> done{0};
        std::atomic<qint64> total{0};
        std::atomic<bool> finished{false};
        QSemaphore over;  // released as the work ends
        std::exception_ptr failure;
    };
    auto shared = std::make_shared<Shared>();
    // The dialog takes the activation; the window it covered gets it back.
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    std::optional<BusyPointer> busy(std::in_place);
    auto* dialog = new StoppableDialog(caption, window, [shared] { shared->stop.stop(); });
    dialog->setObjectName(QStringLiteral("kvBusyWork"));
    dialog->setWindowTitle(window ? window->windowTitle() : QString());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    QPointer<StoppableDialog> shown(dialog);

    QEventLoop loop;
    QTimer moves;
    moves.setInterval(int(kRepaintEveryMs));
    QObject::connect(&moves, &QTimer::timeout, [shared, shown] {
        if (shown) shown->showProgress(shared->done.load(), shared->total.load());
    });
    moves.start();
    startAside(
        [shared, work = std::move(work)] {
            try {
                work(
                    [shared](qint64 done, qint64 total) {
                        shared->done.store(done);
                        shared->total.store(total);
                    },
                    shared->stop);
            } catch (...) {
                shared->failure = std::current_exception();
            }
            shared->finished.store(true);
            shared->over.release();
        },
        &loop, [&loop] { loop.quit(); });
    loop.exec();
    // Only the end of the program leaves the loop before the work is over:
    // the work still holds what the caller gave it.
    if (!shared->finished.load()) {
        shared->stop.stop();
        shared->over.acquire();
    }
    moves.stop();
    delete shown.data();
    if (wasActive) QApplication::setActiveWindow(wasActive);
    busy.reset();
    if (shared->failure) std::rethrow_exception(shared->failure);
    return true;
}

StoppableRun whileAnswering(QWidget* window, const QString& caption)
{
    QPointer<QWidget> shown(window);
    return [shown, caption](const std::function<void(const StopSwitch&)>& work) {
        return runWhileAnswering(shown, caption, [&work](const Progress&, const StopSwitch& stop) { work(stop); });
    };
}

}  // namespace kv
