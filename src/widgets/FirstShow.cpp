/*
 * Runs a piece of work at a widget's first show, through an event filter that is a child of the
 * widget. While it waits, the filter carries the caller's name, by which a second request is
 * recognised; at the show it unhooks itself, gives up the name and acts.
 */
#include "widgets/FirstShow.h"

#include <QEvent>
#include <QWidget>
#include <utility>

namespace kv {

namespace {

class FirstShow final : public QObject {
public:
    FirstShow(QWidget* widget, const QString& name, std::function<void()> act) : QObject(widget), act_(std::move(act))
    {
        setObjectName(name);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            // Gone before it acts, so that what it does may ask for another.
            setObjectName(QString());
            // Deletion waits for the event loop, because this object's own eventFilter is still
            // running.
            deleteLater();
            // The work is moved out of the member before it is called, so the filter holds nothing
            // to run a second time.
            if (act_) std::exchange(act_, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> act_;
};

}  // namespace

bool onFirstShow(QWidget* widget, const QString& name, std::function<void()> act)
{
    if (!widget || widget->isVisible()) return false;
    // An empty name is not checked, so such requests add up.
    if (!name.isEmpty() && widget->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return false;
    new FirstShow(widget, name, std::move(act));
    return true;
}

}  // namespace kv
