#include "widgets/FirstShow.h"

#include <QEvent>
#include <QWidget>

namespace kv {

namespace {

class OnceWhenShown final : public QObject {
public:
    OnceWhenShown(QWidget* window, const char* name, std::function<void(QWidget*)> work)
        : QObject(window), work_(std::move(work))
    {
        setObjectName(QLatin1String(name));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* w = static_cast<QWidget*>(watched);
            w->removeEventFilter(this);
            work_(w);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(QWidget*)> work_;
};

}  // namespace

void onceWhenShown(QWidget* window, const char* name, std::function<void(QWidget*)> work)
{
    if (window->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) return;
    new OnceWhenShown(window, name, std::move(work));
}

}  // namespace kv
