#include "platform/clock.h"

namespace kr
{

namespace
{
QDateTime g_fixed;
}

QDateTime Clock::now()
{
    if (g_fixed.isValid())
        return g_fixed;
    QDateTime t = QDateTime::currentDateTime();
    // Stamps are kept to the second, as the stored forms show them.
    return t.addMSecs(-t.time().msec());
}

void Clock::setFixed(const QDateTime& moment)
{
    g_fixed = moment.isValid() ? moment.addMSecs(-moment.time().msec()) : QDateTime();
}

void Clock::advance(int seconds)
{
    if (g_fixed.isValid())
        g_fixed = g_fixed.addSecs(seconds);
}

bool Clock::isFixed()
{
    return g_fixed.isValid();
}

} // namespace kr
