#include "widgets/BusyWork.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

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

}  // namespace
