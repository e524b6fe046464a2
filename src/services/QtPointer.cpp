/*
 * Works on Qt's application-wide stack of override cursors: BusyPointer pushes one entry,
 * setNormalPointer() empties the stack.
 */
#include "services/QtPointer.h"

#include <QApplication>
#include <QCursor>

namespace kv {

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyPointer::~BusyPointer()
{
    // setNormalPointer() may have emptied the stack meanwhile.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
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
