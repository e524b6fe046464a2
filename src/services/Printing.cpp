#include "services/Printing.h"

#include "base/OneLine.h"

namespace kv {

QStringList couponLines(QStringList lines)
{
    const QString cut = couponCut();
    for (QString& line : lines)
        if (line != cut) line = oneLine(line);
    return lines;
}

}  // namespace kv
