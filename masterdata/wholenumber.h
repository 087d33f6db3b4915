#pragma once

#include <QString>

namespace kr
{

// A part of a typed time or date that counts as a number: decimal digits, blanks around them
// allowed. Answers false for anything else, also for a number too large for an int.
inline bool readWholeNumber(const QString& part, int& value)
{
    const QString digits = part.trimmed();
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    value = digits.toInt(&ok);
    return ok;
}

} // namespace kr
