#pragma once
#include "fees/Windows.h"
#include "services/WindowService.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::test {

// The fee windows registered over a fresh folder; one window open at a time,
// active as under a person's hand, its controls found by name.
struct FeeWindows : TestServices {
    FeeWindows() { fees::registerWindows(services); }

    QWidget* open(const char* name)
    {
        w = windows.open(QString::fromLatin1(name), OpenMode::Modal);
        EXPECT_TRUE(w);
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    void click(const char* name) const { child<QAbstractButton>(name)->click(); }

    QWidget* w = nullptr;
};

}  // namespace kv::test
