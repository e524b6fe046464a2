/*
 * Reads the machine's clock afresh on each call, in local time.
 */
#include "services/Clock.h"

namespace kv {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

}  // namespace kv
