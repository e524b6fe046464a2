/*
 * Ties each member window's name to a lambda that makes the window, so registering builds none of
 * them.
 */
#include "members/Windows.h"

#include "members/MemberListWindow.h"
#include "members/MemberPrintoutWindows.h"
#include "members/MemberWindow.h"
#include "services/WindowService.h"

namespace kv::members {

void registerWindows(Services& services)
{
    // The lambdas hold services by reference, so it must outlive every call the window service
    // makes to them. Each call makes a new window.
    services.windows->add(QStringLiteral("ALUNO"), [&services] { return new MemberWindow(services); });
    services.windows->add(QStringLiteral("ALUBUS"), [&services] { return new MemberListWindow(services); });
    services.windows->add(QStringLiteral("busnome"), [&services] { return new NamePickWindow(services); });
    services.windows->add(QStringLiteral("ALUImpe"), [&services] { return new PrintoutsWindow(services); });
    services.windows->add(QStringLiteral("NAS"), [&services] { return new BirthMonthWindow(services); });
    services.windows->add(QStringLiteral("CARTEIRA"), [&services] { return new MemberCardWindow(services); });
    services.windows->add(QStringLiteral("niver"), [&services] { return new BirthdaysWindow(services); });
}

}  // namespace kv::members
