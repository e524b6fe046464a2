#include "widgets/BusyWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

Qt::CursorShape pointer()
{
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

// The pointer is busy for the whole work and what the caller had comes back;
// a quick work never shows a dialog.
TEST(BusyWork, BusyPointerForTheWorkAndNoDialogWhileItIsQuick)
{
    QWidget window;
    window.show();
    QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    {
        kv::BusyWork busy(&window, QStringLiteral("Trabalhando..."), 60000);
        EXPECT_EQ(pointer(), Qt::WaitCursor);
        const kv::Progress progress = busy.progress();
        for (int i = 0; i <= 100; ++i) progress(i, 100);
        EXPECT_EQ(busy.dialog(), nullptr);
        EXPECT_EQ(window.findChild<QProgressDialog*>(), nullptr);
    }
    EXPECT_EQ(pointer(), Qt::PointingHandCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Past its delay the work shows how far it has gone, or a running bar when
// no end is known; neither Esc nor the close box takes the dialog away, and it
// goes with the work.
TEST(BusyWork, PastTheDelayADialogShowsHowFarTheWorkHasGone)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bloqueios"));
    window.show();
    QPointer<QProgressDialog> shown;
    {
        kv::BusyWork busy(&window, QStringLiteral("Bloqueando os alunos..."), 0);
        busy.step(1, 4);
        shown = busy.dialog();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->isModal());
        EXPECT_EQ(shown->labelText(), QStringLiteral("Bloqueando os alunos..."));
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Bloqueios"));
        EXPECT_EQ(shown->findChildren<QAbstractButton*>().size(), 0);  // nothing to cancel a write halfway
        const auto* bar = shown->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value() * 4, bar->maximum());

        QTest::qWait(60);  // past the repaint pause
        busy.step(3'000'000'000LL, 4'000'000'000LL);  // counts past an int
        EXPECT_EQ(bar->value() * 4, bar->maximum() * 3);
        QTest::qWait(60);
        busy.step(7, 0);
        EXPECT_EQ(bar->maximum(), 0);

        QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_FALSE(shown->close());
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(pointer(), Qt::WaitCursor);
    }
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

QWidget* stoppableDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("kvBusyWork") && w->isVisible()) return w;
    return nullptr;
}

// Work run off the window's thread and asked to stop by "Cancelar", Esc or
// the close box, which takes a while to end (a write rolling back, a server
// let go): the dialog says it is stopping and stays, holding every window,
// until the work has ended; meanwhile no other such work starts.
TEST(RunWhileAnswering, AStopKeepsTheDialogUntilTheWorkHasEndedAndStartsNothingMeanwhile)
{
    const struct {
        const char* what;
        std::function<void(QWidget* dialog)> askStop;
    } ways[] = {
        {"Cancelar", [](QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton); }},
        {"Esc", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QWidget* d) { d->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QWidget window;
        window.show();
        std::atomic<bool> ended = false;
        bool asked = false, goneEarly = false, otherStarted = false, otherRan = false;
        int ticksWhileStopping = 0;
        QString saidWhileStopping;
        bool stopEnabledWhileStopping = true;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* dialog = stoppableDialog();
            if (ended) return;
            if (!dialog) {
                goneEarly = true;
                return;
            }
            if (!asked) {
                EXPECT_EQ(dialog->findChild<QPushButton*>()->text(), QStringLiteral("Cancelar"));
                asked = true;
                way.askStop(dialog);
                return;
            }
            ++ticksWhileStopping;
            saidWhileStopping = dialog->findChild<QLabel*>()->text();
            stopEnabledWhileStopping = dialog->findChild<QPushButton*>()->isEnabled();
            otherStarted = otherStarted || kv::runWhileAnswering(&window, QStringLiteral("Outra..."),
                                                                 [&](const kv::Progress&, const kv::StopSwitch&) { otherRan = true; });
        });
        watch.start(20);
        const bool ran = kv::runWhileAnswering(&window, QStringLiteral("Gravando..."),
                                               [&](const kv::Progress&, const kv::StopSwitch& stop) {
                                                   QElapsedTimer waited;
                                                   waited.start();
                                                   while (!stop.stopped() && waited.elapsed() < 5000) QThread::msleep(5);
                                                   QThread::msleep(300);
                                                   ended = true;
                                               });
        watch.stop();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(goneEarly);
        EXPECT_GE(ticksWhileStopping, 5);
        EXPECT_EQ(saidWhileStopping, QStringLiteral("Cancelando... aguarde."));
        EXPECT_FALSE(stopEnabledWhileStopping);
        EXPECT_FALSE(otherStarted);
        EXPECT_FALSE(otherRan);
        EXPECT_EQ(stoppableDialog(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace
