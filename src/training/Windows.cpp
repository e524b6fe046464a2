/*
 * Registers two window factories by name; each builds a new window when called and holds services
 * by reference, so services must outlive them.
 */
#include "training/Windows.h"

#include "services/WindowService.h"
#include "training/CardLookupWindow.h"
#include "training/ExerciseCardWindow.h"

namespace kv::training {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("FICHA"), [&services] { return new ExerciseCardWindow(services); });
    services.windows->add(QStringLiteral("FICHAver"), [&services] { return new CardLookupWindow(services); });
}

}  // namespace kv::training
