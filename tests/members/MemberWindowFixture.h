/*
 * Opens the member window on a test data folder and works its boxes by object name, while reading
 * and writing the tables behind it directly. The constructor registers the windows, open() then
 * asks for ALUNO by key and waits until it is active, because the focus checks in the tests depend
 * on that. Text goes in by two routes: set() puts it straight into a box, while typeAndLeave() and
 * pasteAndLeave() also move the focus, so what the window does when a box is left runs too.
 * stored() and addMember() go past the window to the files.
 */
#pragma once
#include "members/MemberStore.h"
#include "members/MemberWindow.h"
#include "members/Windows.h"
#include "services/WindowService.h"
#include "support/Clicks.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kv::test {

using namespace kv::members;

// The member window over a fresh data folder, today 10/03/2026 unless given.
struct Aluno : TestServices {
    explicit Aluno(QDate today = QDate(2026, 3, 10)) : TestServices(today) { registerWindows(services); }

    MemberWindow* open()
    {
        auto* w = qobject_cast<MemberWindow*>(windows.open(QStringLiteral("ALUNO"), OpenMode::Modeless));
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // A child that is absent or of another type is reported by its name and comes back as null.
    // The check doesn't stop the test.
    template <typename T = QWidget>
    T* child(QWidget* w, const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Gives the text a box shows, whatever its type. A null pointer or a widget of another type
    // reads as an empty string.
    static QString text(QWidget* f)
    {
        if (auto* m = qobject_cast<MaskEdBox*>(f)) return m->text();
        if (auto* c = qobject_cast<QComboBox*>(f)) return c->currentText();
        if (auto* e = qobject_cast<QLineEdit*>(f)) return e->text();
        if (auto* l = qobject_cast<QLabel*>(f)) return l->text();
        return {};
    }
    QString text(QWidget* w, const char* name) const { return text(child(w, name)); }
    // The field gets the focus, takes the text and is left with Tab.
    void typeAndLeave(QWidget* w, const char* name, const QString& value) const
    {
        QWidget* f = child(w, name);
        f->setFocus();
        kv::test::typeOver(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // The same with the text pasted: one change, which no type-ahead reads.
    void pasteAndLeave(QWidget* w, const char* name, const QString& value) const
    {
        QWidget* f = child(w, name);
        f->setFocus();
        kv::test::pasteOver(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Puts the text in without moving the focus, so nothing tied to leaving the box runs. A widget
    // that is neither a list nor a masked box must be a QLineEdit.
    void set(QWidget* w, const char* name, const QString& value) const
    {
        QWidget* f = child(w, name);
        if (auto* box = qobject_cast<QComboBox*>(f)) box->setEditText(value);
        else if (auto* mask = qobject_cast<MaskEdBox*>(f)) mask->setValue(value);
        else qobject_cast<QLineEdit*>(f)->setText(value);
    }
    // QToolButton::click() doesn't move the focus by itself. Focusing the button first makes the
    // box in use lose its focus before the click acts, as it would under a real mouse.
    void click(QWidget* w, const char* name) const
    {
        auto* b = child<QToolButton>(w, name);
        b->setFocus();
        QApplication::processEvents();
        b->click();
        QApplication::processEvents();
    }
    void launchLine(QWidget* w, const char* modality, const char* plan, const char* value) const
    {
        set(w, "P1", QString::fromUtf8(modality));
        set(w, "PL", QString::fromUtf8(plan));
        set(w, "P5", QString::fromUtf8(value));
        click(w, "Command4");
    }
    // Returns the captions of the ticked month boxes in the order MM1 to MM12, so a test can
    // compare the list as a whole.
    QStringList months(QWidget* w) const
    {
        QStringList out;
        for (int i = 1; i <= 12; ++i)
            if (child<QCheckBox>(w, QStringLiteral("MM%1").arg(i).toLatin1().constData())->isChecked())
                out << child<QCheckBox>(w, QStringLiteral("MM%1").arg(i).toLatin1().constData())->text();
        return out;
    }
    QString stored(const QString& file, const char* sql) const { return folder.value(file, QString::fromUtf8(sql)); }
    // Writes the row straight to the table. A window reads it when it opens or when the code is
    // typed, so add the member before that.
    void addMember(const char* code, const char* name, const char* status = "ATIVO") const
    {
        folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, ?)"),
                    {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(status)});
    }
};


}  // namespace kv::test
