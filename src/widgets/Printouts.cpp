/*
 * Loads the window named INI first, then reads the gym's name from services.data.
 */
#include "widgets/Printouts.h"

#include "common/GymRecord.h"
#include "services/WindowService.h"

namespace kv {

QString gymNameForPrintout(Services& services)
{
    services.windows->load(QStringLiteral("INI"));
    return gymName(services.data);
}

}  // namespace kv
