#include "services/QtDataErrors.h"

#include "data/Database.h"
#include "services/QtPointer.h"
#include "services/Prompt.h"
#include "services/WindowService.h"

namespace kv {

bool runShowingDataErrors(Prompt& prompt, const std::function<void()>& work)
{
    return runShowingDataErrors(prompt, work, FieldCaptions());
}

bool runShowingDataErrors(Prompt& prompt, const std::function<void()>& work, const FieldCaptions& captions)
{
    return runShowingDataErrors(prompt, QString(), work, captions);
}

bool runShowingDataErrors(Prompt& prompt, const QString& opening, const std::function<void()>& work)
{
    return runShowingDataErrors(prompt, opening, work, FieldCaptions());
}

bool runShowingDataErrors(Prompt& prompt, const QString& opening, const std::function<void()>& work,
                          const FieldCaptions& captions)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        setNormalPointer();
        const QString why = e.messageNaming(captions);
        prompt.message(opening.isEmpty() ? why : opening + QLatin1Char('\n') + why, Prompt::defaultCaption(),
                       PromptIcon::Critical);
        return false;
    }
}

bool loadShowingDataErrors(QWidget* window, Prompt& prompt, const std::function<void()>& work)
{
    if (WindowService::openingRefused(window)) return false;
    if (runShowingDataErrors(prompt, work)) return true;
    WindowService::refuseOpening(window);
    return false;
}

}  // namespace kv
