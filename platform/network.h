#pragma once

#include <QString>

namespace kr
{

// This computer's IPv4 address: the first one of an interface that is up and not the loopback.
// A computer without such an interface answers "127.0.0.1".
QString localIPv4();

} // namespace kr
