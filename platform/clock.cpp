#include "platform/clock.h"

namespace kr
{

namespace
{
QDateTime g_fixed;
}

QDateTime Clock::nowWithMilliseconds()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDateTime Clock::now()
{
    const QDateTime t = nowWithMilliseconds();
    // Stamps are kept to the second, as the stored forms show them.
    return t.addMSecs(-t.time().msec());
}

void Clock::setFixed(const QDateTime& moment)
{
    g_fixed = moment.isValid() ? moment : QDateTime();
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
