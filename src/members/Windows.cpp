#include "members/Windows.h"

#include "members/MemberWindow.h"
#include "platform/WindowService.h"

namespace kv::members {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("ALUNO"), [&services] { return new MemberWindow(services); });
}

}  // namespace kv::members
