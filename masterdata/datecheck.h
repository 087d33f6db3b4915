#pragma once

#include <QDate>
#include <QString>

namespace kr
{

// A day typed into the show window as "dd-mm-yyyy": always read as day, month, year, whatever
// the regional settings, and a badly formed text is told from an impossible date.
struct ShowDate {
    enum class Result { Valid, FormatError, ValueError };
    Result result = Result::FormatError;
    QDate day; // valid only when result is Valid

    bool valid() const { return result == Result::Valid; }
};

// The check, in this order:
//  - a first "-" at character 1 to 3, else a format error; the day before it a number 1 to 31,
//    else a value error;
//  - a second "-" at character 6 at the latest, else a format error; the month between the two a
//    number 1 to 12, else a value error;
//  - the year after it at most four characters, else a format error; a number of at least 1,
//    else a value error;
//  - the day must exist in the calendar, and years before 1601 cannot be written: value errors.
// Numbers are decimal digits, blanks around them allowed.
ShowDate checkShowDate(const QString& text);

} // namespace kr
