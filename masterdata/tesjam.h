#pragma once

#include <QString>

namespace kr
{

// What tesjam answers for a text that is not a show time.
inline const QString WrongShowTime = QStringLiteral("SALAH");

// Checks one show time as typed in a theater's time box ("H:MM", "HH:MM") and normalises it:
// an hour or a minute of one character gets a leading "0" (9:5 gives 09:05). Anything else is
// returned as it came, blanks in front included; a time whose trimmed text would then not be
// "H:MM" or "HH:MM" (blanks inside, a three-digit hour or minute) comes back as "HH:MM". Answers "SALAH" when
// the text is not a time of day: no colon, an hour that is not a whole number from 0 to 23, or a minute not
// from 0 to 59. Only plain decimal digits count as numbers (blanks around them are allowed).
QString tesjam(const QString& text);

// Minutes after midnight of a show time that tesjam accepts (the text is trimmed first);
// -1 when the text is not such a time.
int showTimeMinutes(const QString& text);

} // namespace kr
