#include "masterdata/tesjam.h"

#include "masterdata/wholenumber.h"

namespace kr
{

namespace
{

// True for the two forms a stored show time may take: "H:MM" and "HH:MM", digits only.
bool isStoredShowTimeForm(const QString& time)
{
    const qsizetype colon = time.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2 || time.size() != colon + 3)
        return false;
    for (qsizetype i = 0; i < time.size(); ++i) {
        const QChar c = time.at(i);
        if (i != colon && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

} // namespace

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
    // Padding alone leaves blanks inside the time ("21 :5" would give "21 :05") or a three-digit
    // hour ("007:30"); the box keeps the time then only in its plain form, so that nothing but
    // "H:MM" or "HH:MM" is ever stored.
    if (!isStoredShowTimeForm(result.trimmed()))
        return QStringLiteral("%1:%2")
            .arg(hour, 2, 10, QLatin1Char('0'))
            .arg(minute, 2, 10, QLatin1Char('0'));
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
