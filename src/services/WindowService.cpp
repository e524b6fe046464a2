/*
 * Keeps factories and actions under upper-cased names, and guarded pointers to the windows made
 * from them. open() and load() reuse a living window through find() and otherwise go through
 * create(). Once endProgram() has set ended_, no later request opens a window or runs an action,
 * though open() and the run methods still record it in the history.
 */
#include "services/WindowService.h"

#include <QApplication>
#include <QEventLoop>
#include <QScopeGuard>

namespace kv {

void WindowService::add(const QString& name, Factory factory)
{
    factories_.insert(name.toUpper(), std::move(factory));
}

bool WindowService::has(const QString& name) const
{
    return factories_.contains(name.toUpper());
}

QStringList WindowService::names() const
{
    QStringList out = factories_.keys();
    out.sort();
    return out;
}

QWidget* WindowService::find(const QString& name) const
{
    // Entries are not removed when a window closes: the QPointer turns null on deletion, and the
    // next create() overwrites it.
    const auto it = open_.find(name.toUpper());
    return it == open_.end() ? nullptr : it->data();
}

QWidget* WindowService::create(const QString& key, const QString& name)
{
    const auto factory = factories_.find(key);
    if (factory == factories_.end()) return nullptr;
    QWidget* w = (*factory)();
    if (!w) return nullptr;
    // The window is not yet in open_, so an endProgram() called by its factory could not reach it;
    // it is disposed of here.
    if (ended_ || openingRefused(w)) {  // its loading ended the program, or failed
        w->hide();
        w->deleteLater();
        return nullptr;
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (w->objectName().isEmpty()) w->setObjectName(name);
    open_.insert(key, w);
    return w;
}

QWidget* WindowService::load(const QString& name)
{
    if (ended_) return nullptr;
    const QString key = name.toUpper();
    if (QWidget* existing = find(key)) return existing;
    return create(key, name);
}

QWidget* WindowService::open(const QString& name, OpenMode mode, const std::function<void(QWidget*)>& init)
{
    history_.append({name, mode});
    if (ended_) return nullptr;
    const QString key = name.toUpper();
    QWidget* w = find(key);
    // A visible window is answered at once, even for a modal request, without init or waiting. One
    // made earlier by load() is shown below, also without init.
    if (w && w->isVisible()) {
        w->raise();
        w->activateWindow();
        return w;
    }
    if (!w) {
        w = create(key, name);
        if (!w) return nullptr;
        if (init) init(w);
    }
    if (mode == OpenMode::Modeless) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    if (!modalBlocking_) return w;
    QPointer<QWidget> guard(w);
    QEventLoop loop;
    // The loop waits for deletion, which WA_DeleteOnClose brings about; merely hiding the window
    // would not end it.
    connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return guard.data();
}

void WindowService::addAction(const QString& name, std::function<void()> action)
{
    actions_.insert(name.toUpper(), std::move(action));
}

bool WindowService::runAction(const QString& name)
{
    history_.append({name, OpenMode::Modeless});
    const QString key = name.toUpper();
    const auto it = actions_.constFind(key);
    if (it == actions_.cend() || ended_ || actionsRunning_.contains(key)) return false;
    actionsRunning_.insert(key);
    // Releases the name even when the action throws; otherwise it could never run again.
    const auto done = qScopeGuard([this, key] { actionsRunning_.remove(key); });
    // The copy keeps the callable alive if the action registers its own name anew while running.
    const std::function<void()> action = *it;
    action();
    return true;
}

void WindowService::addKeyedAction(const QString& name, std::function<bool(const QString&)> action)
{
    keyedActions_.insert(name.toUpper(), std::move(action));
}

// nullopt means that nothing ran, false that the action ran and changed nothing.
std::optional<bool> WindowService::runKeyedAction(const QString& name, const QString& key)
{
    history_.append({name, OpenMode::Modeless});
    const auto it = keyedActions_.find(name.toUpper());
    if (it == keyedActions_.end() || ended_) return std::nullopt;
    return (*it)(key);
}

void WindowService::refuseOpening(QWidget* window)
{
    if (window) window->setProperty("kvOpeningRefused", true);
}

bool WindowService::openingRefused(const QWidget* window)
{
    return window && window->property("kvOpeningRefused").toBool();
}

void WindowService::endProgram()
{
    if (ended_) return;
    ended_ = true;
    // The table is copied and emptied first, so whatever hiding a window sets off cannot disturb
    // the loop.
    const auto windows = open_.values();
    open_.clear();
    for (const QPointer<QWidget>& w : windows) {
        if (!w) continue;
        // Hiding and deleting bypasses close(), and with it a window's close handler that might
        // ask or refuse. The deletion also releases a modal open() still waiting.
        w->hide();
        w->deleteLater();
    }
    // The program's main loop quits on this signal; other loops (tests) run on.
    emit programEnded();
}

}  // namespace kv
