#pragma once
// Sweeps over every window the program knows: each opened in a window
// service of its own, so that what one window opens or ends never reaches
// the next, with every question answered no.
#include "app/EveryWindow.h"
#include "support/TestServices.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QThread>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kv::test {

// Whatever a window asks while it is swept is answered no, and nothing fails
// for it: a sweep looks at the boxes only.
class QuietPrompt final : public Prompt {
public:
    PromptAnswer ask(const QString&, const QString&, PromptButtons buttons, PromptIcon) override
    {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok
            : buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::No;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The control a person clicks and types into: a list box or a spin box for
// the line edit inside it.
inline QWidget* fieldOf(QLineEdit* box)
{
    QWidget* parent = box->parentWidget();
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return parent;
    return box;
}

// "window/box", as a failure names it.
inline QString whoIs(const QString& window, const QWidget* field)
{
    return window + QLatin1Char('/') + (field->objectName().isEmpty() ? QStringLiteral("<sem nome>") : field->objectName());
}

struct SweptWindows {
    int known = 0;
    int opened = 0;
    QStringList notOpened;
};

// The registered windows a sweep cannot open, by name, with the reason.
// None today: every window opens on an empty data folder.
struct WindowLeftOut {
    const char* name;
    const char* reason;
};
inline constexpr std::array<WindowLeftOut, 0> kWindowsSweepsCannotOpen{};

// Every registered window was opened, but those of the table above; and
// each of those indeed did not open, so that the table stays true.
inline ::testing::AssertionResult openedEveryWindow(const SweptWindows& swept)
{
    QStringList excused;
    for (const WindowLeftOut& w : kWindowsSweepsCannotOpen) excused << QString::fromLatin1(w.name);
    QStringList wrong;
    for (const QString& name : swept.notOpened)
        if (!excused.contains(name)) wrong << name + QStringLiteral(" não abriu");
    for (const QString& name : excused)
        if (!swept.notOpened.contains(name)) wrong << name + QStringLiteral(" abriu, mas está na tabela das que não abrem");
    if (swept.opened + int(excused.size()) != swept.known)
        wrong << QStringLiteral("%1 abertas de %2").arg(swept.opened).arg(swept.known);
    if (wrong.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong.join(QLatin1Char('\n')).toStdString();
}

// Opens every window by its name, in name order, hands each opened one to
// `look` (with the service that opened it, to tell whether it closed itself)
// and ends it.
inline SweptWindows forEveryWindow(TestServices& ts,
                                   const std::function<void(const QString& name, QWidget* window, WindowService& windows)>& look)
{
    QStringList names;
    {
        WindowService all;
        Services s = ts.services;
        s.windows = &all;
        registerEveryWindow(s);
        names = all.names();
    }
    names.sort();
    SweptWindows swept;
    swept.known = int(names.size());
    for (const QString& name : names) {
        auto windows = std::make_unique<WindowService>();
        windows->setModalBlocking(false);
        Services s = ts.services;
        s.windows = windows.get();
        registerEveryWindow(s);
        QWidget* window = windows->open(name, OpenMode::Modeless);
        settle();
        // A list read aside is looked at once it is in, as a person sees it.
        for (int waited = 0; window && window->property("kvListPending").toBool() && waited < 5000; waited += 5) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        settle();
        if (!window) swept.notOpened << name;
        if (window) {
            ++swept.opened;
            window->activateWindow();
            look(name, window, *windows);
        }
        windows->endProgram();
        settle();
    }
    return swept;
}

}  // namespace kv::test
