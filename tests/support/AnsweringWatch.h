#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kv::test {

// Watches the window's thread while a talk with a server or the print queue
// runs: a timer that only fires while the thread keeps answering, the busy
// dialog seen over the window (and whether it went before the talk was
// over), and, when asked, its "Cancelar" clicked once the talk has run for a
// while, as a person would.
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
    // The dialog was gone at a tick while the watched call still ran: the
    // person could reach the window again before the talk had ended.
    bool dialogLeftEarly() const { return dialogLeftEarly_; }
    // Runs once at the first tick past the time given (a second click while
    // the talk runs, another desk letting go of a file).
    void at(int ms, std::function<void()> action) { pending_.push_back({ms, std::move(action)}); }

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
        for (auto& p : pending_) {
            if (!p.action || clock_.elapsed() < p.ms) continue;
            const auto action = std::move(p.action);
            p.action = nullptr;
            action();
        }
        QWidget* dialog = busyDialog();
        dialogLeftEarly_ = dialogLeftEarly_ || (dialogSeen_ && !dialog);
        if (!dialog) return;
        dialogSeen_ = true;
        if (stopAfterMs_ < 0 || stopClicked_ || clock_.elapsed() < stopAfterMs_) return;
        if (auto* cancel = dialog->findChild<QAbstractButton*>()) {
            stopClicked_ = true;
            cancel->click();
        }
    }

    struct Pending {
        int ms;
        std::function<void()> action;
    };
    int stopAfterMs_;
    std::vector<Pending> pending_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 ticks_ = 0;
    bool dialogSeen_ = false;
    bool stopClicked_ = false;
    bool dialogLeftEarly_ = false;
};

// How late past its time-out a wait may be told, and past "Cancelar" a
// stopped one: a person counts the seconds the settings promise.
constexpr qint64 kToldWithinMs = 500;

// A talk with something that never answers, run by a window twice over:
// left to its time-out, then stopped with "Cancelar" soon after it starts.
// Each time the window answers all along under the busy dialog, which stays
// until the talk is over, and the person is told: the timed-out words at
// the time-out, the stopped words as soon as the talk has stopped.
inline void expectNeverHeld(const std::function<void()>& start, const std::function<QString()>& told, qint64 timeoutMs,
                            const QString& timedOutWords, const QString& stoppedWords)
{
    constexpr int kStopAfterMs = 300;
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "timed out");
        AnsweringWatch watch(stopped ? kStopAfterMs : -1);
        start();
        const qint64 took = watch.elapsed();
        EXPECT_TRUE(watch.answeredThroughout());
        EXPECT_TRUE(watch.dialogSeen());
        EXPECT_FALSE(watch.dialogLeftEarly());
        EXPECT_EQ(watch.stopClicked(), stopped);
        const QString said = told();
        if (stopped) {
            EXPECT_LT(took, kStopAfterMs + kToldWithinMs);
            EXPECT_TRUE(said.contains(stoppedWords)) << said.toStdString();
        } else {
            EXPECT_GE(took, timeoutMs - 100);
            EXPECT_LT(took, timeoutMs + kToldWithinMs);
            EXPECT_TRUE(said.contains(timedOutWords)) << said.toStdString();
        }
    }
}

}  // namespace kv::test
