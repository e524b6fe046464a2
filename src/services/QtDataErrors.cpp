/*
 * The shorter overloads fill in an empty opening or empty captions and end in the full one, which
 * passes the work, the wording of the message and the pointer reset to a shared helper.
 */
#include "services/QtDataErrors.h"

#include "data/Database.h"
#include "services/DataErrors.h"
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
    // An empty opening leaves the reason alone, without a blank first line.
    return detail::runTellingDataErrors(
        prompt, work, captions, Prompt::defaultCaption(),
        [&](const QString& why) { return opening.isEmpty() ? why : opening + QLatin1Char('\n') + why; }, setNormalPointer);
}

bool loadShowingDataErrors(QWidget* window, Prompt& prompt, const std::function<void()>& work)
{
    if (WindowService::openingRefused(window)) return false;
    if (runShowingDataErrors(prompt, work)) return true;
    // WindowService::create() reads this mark when the factory returns, so only loading done while
    // the window is being made can keep it from opening.
    WindowService::refuseOpening(window);
    return false;
}

}  // namespace kv
