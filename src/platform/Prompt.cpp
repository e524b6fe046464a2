/*
 * Gives message boxes a shared default title.
 */
#include "platform/Prompt.h"

namespace kv {

QString Prompt::defaultCaption()
{
    return QStringLiteral("Korvanel");
}

}  // namespace kv
