/*
 * Sets up the agenda's tests: AgendaServices starts the shared test services on a fixed day and
 * registers the agenda windows before a test opens one, and the free functions find widgets by
 * name or caption. A lookup that finds nothing fails the test without stopping it.
 */
#pragma once
#include "agenda/Windows.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kv::test {

// The agenda's windows over a fresh data folder.
struct AgendaServices : TestServices {
    explicit AgendaServices(QDate today = QDate(2025, 12, 10)) : TestServices(today) { agenda::registerWindows(services); }

    template <class W>
    W* open(const char* name, OpenMode mode = OpenMode::Modal)
    {
        auto* w = qobject_cast<W*>(windows.open(QString::fromLatin1(name), mode));
        if (w) {
            // Tests check QApplication::focusWidget(), which names a widget only while one of the
            // application's windows is active.
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
};

template <class T = QWidget>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The button (push or picture) whose caption is the text.
inline QAbstractButton* buttonNamed(QWidget* w, const QString& caption)
{
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == caption) return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

inline void click(QAbstractButton* b)
{
    if (b) QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace kv::test
