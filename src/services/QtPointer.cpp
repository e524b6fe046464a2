#include "services/QtPointer.h"

#include <QApplication>
#include <QCursor>

namespace kv {

void setBusyPointer()
{
    if (!isBusyPointer()) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void setNormalPointer()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool isBusyPointer()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

}  // namespace kv
