/*
 * Reads a day typed as day-month-year and tells a misplaced separator or overlong year (format
 * error) from a non-number, out-of-range number or impossible date (value error). Each part is
 * checked before the next is looked at, so the first fault found decides the result.
 */
#include "masterdata/datecheck.h"

#include "masterdata/wholenumber.h"

namespace kr
{

namespace
{

ShowDate failed(ShowDate::Result result)
{
    ShowDate date;
    date.result = result;
    return date;
}

} // namespace

ShowDate checkShowDate(const QString& text)
{
    // Positions below are counted from 0; the limits are the 1-based characters 3 and 6.
    const qsizetype first = text.indexOf(QLatin1Char('-'));
    // The first "-" must sit at index 0 to 2; "05-01-2006" has it at 2.
    if (first < 0 || first > 2)
        return failed(ShowDate::Result::FormatError);
    int day = 0;
    if (!readWholeNumber(text.left(first), day) || day < 1 || day > 31)
        return failed(ShowDate::Result::ValueError);

    const qsizetype second = text.indexOf(QLatin1Char('-'), first + 1);
    // "05-01-2006" has the second "-" at index 5, the latest allowed.
    if (second < 0 || second > 5)
        return failed(ShowDate::Result::FormatError);
    int month = 0;
    if (!readWholeNumber(text.mid(first + 1, second - first - 1), month) || month < 1 || month > 12)
        return failed(ShowDate::Result::ValueError);

    const QString yearPart = text.mid(second + 1);
    if (yearPart.size() > 4)
        return failed(ShowDate::Result::FormatError);
    int year = 0;
    if (!readWholeNumber(yearPart, year) || year < 1)
        return failed(ShowDate::Result::ValueError);

    const QDate date(year, month, day);
    // QDate refuses days such as 31-02-2006, and years 1 to 1600 pass the reads above but are
    // refused here.
    if (!date.isValid() || year < 1601)
        return failed(ShowDate::Result::ValueError);
    ShowDate result;
    result.result = ShowDate::Result::Valid;
    result.day = date;
    return result;
}

} // namespace kr
