#include "training/Windows.h"

#include "platform/WindowService.h"
#include "training/ExerciseCardWindow.h"

namespace kv::training {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("FICHA"), [&services] { return new ExerciseCardWindow(services); });
}

}  // namespace kv::training
