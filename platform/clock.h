#pragma once

#include <QDateTime>

namespace kr
{

// The one source of "now" for change stamps, heartbeats, the stale-login rule and backup stamps.
// Tests set it instead of waiting.
class Clock
{
public:
    static QDateTime now();
    // Freezes the clock at the given moment (to the whole second); an invalid value lets it run again.
    static void setFixed(const QDateTime& moment);
    static void advance(int seconds);
    static bool isFixed();
};

} // namespace kr
