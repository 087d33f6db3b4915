#include "masterdata/tesjam.h"

#include "masterdata/wholenumber.h"

namespace kr
{

QString tesjam(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return WrongShowTime;
    const QString hourPart = text.left(colon);
    int hour = 0;
    if (!readWholeNumber(hourPart, hour) || hour > 23)
        return WrongShowTime;
    QString result = hourPart + QLatin1Char(':');
    if (colon == 1)
        result.prepend(QLatin1Char('0'));
    const QString minutePart = text.mid(colon + 1);
    int minute = 0;
    if (!readWholeNumber(minutePart, minute) || minute > 59)
        return WrongShowTime;
    if (minutePart.size() == 1)
        result += QLatin1Char('0');
    result += minutePart;
    return result;
}

int showTimeMinutes(const QString& text)
{
    const QString time = text.trimmed();
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return -1;
    int hour = 0;
    int minute = 0;
    if (!readWholeNumber(time.left(colon), hour) || hour > 23)
        return -1;
    if (!readWholeNumber(time.mid(colon + 1), minute) || minute > 59)
        return -1;
    return hour * 60 + minute;
}

} // namespace kr
