/*
 * Runs work and turns a DbError into a critical message and false; exceptions of other types pass
 * on to the caller.
 */
#include "platform/QtDataErrors.h"

#include "platform/Database.h"
#include "platform/QtPointer.h"
#include "platform/Prompt.h"

namespace kv {

bool runShowingDataErrors(Prompt& prompt, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const DbError& e) {
        setNormalPointer();
        prompt.message(e.message(), Prompt::defaultCaption(), PromptIcon::Critical);
        return false;
    }
}

}  // namespace kv
