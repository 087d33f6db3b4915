/*
 * Pushes the wait cursor on construction; done() or the destructor pops it once, guarded by m_on.
 */
#include "platform/busypointer.h"

#include <QApplication>

namespace kr
{

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    done();
}

void BusyPointer::done()
{
    if (m_on)
        QApplication::restoreOverrideCursor();
    m_on = false;
}

} // namespace kr
