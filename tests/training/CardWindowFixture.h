/*
 * Opens the real card window over a test folder and works it as a user would, by object name,
 * focus and keys. A test builds Ficha, adds any data it needs and calls open() before using the
 * helpers, since they reach the controls through the window it returns. Input helpers end by
 * letting pending events run, so a check can follow directly.
 */
#pragma once
#include "services/WindowService.h"
#include "support/Clicks.h"
#include "support/TestServices.h"
#include "training/ExerciseCardWindow.h"
#include "training/Windows.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::test {

// The card window over a folder whose catalogue holds, in file order,
// SUPINO, LEG PRESS and ROSCA, and whose members are 0001 "ANA SOUZA" and
// 0002 "BRUNO LIMA"; today is 10/03/2025.
struct Ficha : TestServices {
    // The window must be registered before open() can ask for it by name. The catalogue is emptied
    // first so that it holds just these three types.
    Ficha() : TestServices(QDate(2025, 3, 10))
    {
        training::registerWindows(services);
        folder.exec(QStringLiteral("P1.mdb"), QStringLiteral("DELETE FROM A1"));
        for (const char* t : {"SUPINO", "LEG PRESS", "ROSCA"})
            folder.exec(QStringLiteral("P1.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES (?)"), {QString::fromUtf8(t)});
        member("0001", "ANA SOUZA");
        member("0002", "BRUNO LIMA");
    }
    void member(const char* code, const char* name) const
    {
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2) VALUES (?, ?)"),
                    {QString::fromUtf8(code), QString::fromUtf8(name)});
    }

    training::ExerciseCardWindow* open()
    {
        w = qobject_cast<training::ExerciseCardWindow*>(windows.open(QStringLiteral("FICHA"), OpenMode::Modeless));
        EXPECT_TRUE(w);
        // Keys and focus reach the controls reliably only in the active window, so open() waits
        // for that.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    void reopen()
    {
        w->close();
        // Carries out a deletion that closing has posted, so the old window is gone before open()
        // replaces the pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open();
    }
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        // An EXPECT, because ASSERT cannot be used where a value is returned; a missing control is
        // reported by name.
        EXPECT_TRUE(c) << name;
        return c;
    }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }
    QComboBox* list(const char* name) const { return child<QComboBox>(name); }
    MaskEdBox* date(const char* name) const { return child<MaskEdBox>(name); }
    void showPage(int page, int assessment = 0) const
    {
        child<QTabWidget>("SSTab2")->setCurrentIndex(page);
        child<QTabBar>("SSTab1")->setCurrentIndex(assessment);
        QApplication::processEvents();
    }
    void settle() const
    {
        QApplication::processEvents();
        // The second pass is for events posted by handlers during the first.
        QApplication::processEvents();
    }
    // The field gets the focus, takes the text and is left with Tab.
    void typeAndLeave(QWidget* f, const QString& text) const
    {
        f->setFocus();
        // A masked box takes the text key by key, so that its mask sees each character.
        if (auto* mask = qobject_cast<MaskEdBox*>(f))
            QTest::keyClicks(mask, text);
        else
            kv::test::typeOver(f, text);
        QTest::keyClick(f, Qt::Key_Tab);
        settle();
    }
    // Typed and left with Tab, so the window reacts as it does to a user; setEditText alone would
    // not leave the field.
    void choose(const char* name) const { typeAndLeave(list("M2"), QString::fromUtf8(name)); }
    void entry(const QString& type, const QString& series, const QString& weight) const
    {
        list("P1")->setEditText(type);
        box("P2")->setText(series);
        box("P3")->setText(weight);
    }
    // The row's boxes filled, then Enter in the weight box.
    void enterRow(const QString& type, const QString& series, const QString& weight) const
    {
        entry(type, series, weight);
        box("P3")->setFocus();
        QTest::keyClick(box("P3"), Qt::Key_Return);
        settle();
    }
    // A follow-up line through "< Lança".
    void addLine(const QString& what, const QString& value) const
    {
        box("DD2")->setText(what);
        box("DD3")->setText(value);
        press("Command1");
    }
    QStringList gridRows(FlexGrid* g) const
    {
        QStringList out;
        // Row 0 is skipped, so a grid with nothing below it gives an empty list.
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList exercises() const { return gridRows(w->exerciseGrid()); }
    QStringList followUp() const { return gridRows(w->followUpGrid()); }
    // Numbers come back as text too, which is why counts are compared with strings.
    QString stored(const QString& file, const char* sql) const { return folder.value(file, QString::fromUtf8(sql)); }
    void press(const char* name) const
    {
        // Buttons are tried first, then actions, so tests press both the same way.
        if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            b->click();
        } else {
            QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
            ASSERT_TRUE(a) << name;
            a->trigger();
        }
        settle();
    }

    // Null until open() has run.
    training::ExerciseCardWindow* w = nullptr;
};

}  // namespace kv::test
