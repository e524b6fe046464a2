#include "members/Windows.h"

#include "members/MemberListWindow.h"
#include "members/MemberWindow.h"
#include "platform/WindowService.h"

namespace kv::members {

void registerWindows(Services& services)
{
    services.windows->add(QStringLiteral("ALUNO"), [&services] { return new MemberWindow(services); });
    services.windows->add(QStringLiteral("ALUBUS"), [&services] { return new MemberListWindow(services); });
    services.windows->add(QStringLiteral("busnome"), [&services] { return new NamePickWindow(services); });
}

}  // namespace kv::members
