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
    // The same moment with its milliseconds, for names that tell moments within a second apart.
    static QDateTime nowWithMilliseconds();
    // Freezes the clock at the given moment (now() gives it to the whole second); an invalid value lets it
    // run again.
    static void setFixed(const QDateTime& moment);
    static void advance(int seconds);
    static bool isFixed();
};

} // namespace kr
