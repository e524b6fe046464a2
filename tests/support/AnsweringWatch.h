#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace kv::test {

// Watches the window's thread while a talk with a server or the print queue
// runs: a timer that only fires while the thread keeps answering, the busy
// dialog seen over the window, and, when asked, its "Cancelar" clicked once
// the talk has run for a while, as a person would.
class AnsweringWatch {
public:
    explicit AnsweringWatch(int stopAfterMs = -1) : stopAfterMs_(stopAfterMs)
    {
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start();
    }
    // How long the watch ran, and whether the window's thread answered all
    // along: the timer fired at least every other time it was due.
    qint64 elapsed() const { return clock_.elapsed(); }
    bool answeredThroughout() const { return ticks_ > 0 && ticks_ >= clock_.elapsed() / kTickMs / 2; }
    bool dialogSeen() const { return dialogSeen_; }
    bool stopClicked() const { return stopClicked_; }

private:
    static constexpr int kTickMs = 50;
    static QWidget* busyDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("kvBusyWork") && w->isVisible()) return w;
        return nullptr;
    }
    void tick()
    {
        ++ticks_;
        QWidget* dialog = busyDialog();
        if (!dialog) return;
        dialogSeen_ = true;
        if (stopAfterMs_ < 0 || stopClicked_ || clock_.elapsed() < stopAfterMs_) return;
        if (auto* cancel = dialog->findChild<QAbstractButton*>()) {
            stopClicked_ = true;
            cancel->click();
        }
    }

    int stopAfterMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 ticks_ = 0;
    bool dialogSeen_ = false;
    bool stopClicked_ = false;
};

// A talk with something that never answers, run by a window twice over:
// left to its time-out, then stopped with "Cancelar" soon after it starts.
// Each time the window answers all along under the busy dialog, and the
// person is told: the timed-out words after the time-out (and not long
// after), the stopped words well before it.
inline void expectNeverHeld(const std::function<void()>& start, const std::function<QString()>& told, qint64 timeoutMs,
                            const QString& timedOutWords, const QString& stoppedWords)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "timed out");
        AnsweringWatch watch(stopped ? 300 : -1);
        start();
        const qint64 took = watch.elapsed();
        EXPECT_TRUE(watch.answeredThroughout());
        EXPECT_TRUE(watch.dialogSeen());
        EXPECT_EQ(watch.stopClicked(), stopped);
        const QString said = told();
        if (stopped) {
            EXPECT_LT(took, timeoutMs - 500);
            EXPECT_TRUE(said.contains(stoppedWords)) << said.toStdString();
        } else {
            EXPECT_GE(took, timeoutMs - 100);
            EXPECT_LT(took, timeoutMs + 2500);
            EXPECT_TRUE(said.contains(timedOutWords)) << said.toStdString();
        }
    }
}

}  // namespace kv::test
