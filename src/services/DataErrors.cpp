/*
 * Runs work that may throw a DbError and turns that error into a critical message and the answer
 * false, while other exceptions pass on to the caller.
 */
#include "services/DataErrors.h"

#include "data/Database.h"
#include "services/Prompt.h"

namespace kv {

namespace detail {

bool runTellingDataErrors(Prompt& prompt, const std::function<void()>& work, const FieldCaptions& captions,
                          const QString& caption, const std::function<QString(const QString& why)>& words,
                          const std::function<void()>& beforeTelling)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        // The default is an empty std::function, and calling one would throw out of this handler.
        if (beforeTelling) beforeTelling();
        prompt.message(words(e.messageNaming(captions)), caption, PromptIcon::Critical);
        return false;
    }
}

}  // namespace detail

bool runShowingDataErrors(Prompt& prompt, const RunOnOpening& words, const std::function<void()>& work)
{
    // No captions and no step before the telling.
    return detail::runTellingDataErrors(prompt, work, FieldCaptions(), words.caption,
                                        [&](const QString& why) { return words.opening + QLatin1Char(' ') + why; });
}

}  // namespace kv
