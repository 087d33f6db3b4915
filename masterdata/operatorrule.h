#pragma once

#include <QString>
#include <QVariant>

#include <array>

namespace kr
{

// "0" in front until the text is four characters long; a longer text stays as it is.
QString PadZeros(const QString& digits);
// The binary digits of a number, at least four of them: 5 gives "0101", 0 gives "0000", 21 gives "10101".
QString ToBinaryString(qint64 number);
// The theaters of an operator's std (1 for theater 1, 2 for 2, 4 for 3, 8 for 4): the first four binary
// digits decide, the first for theater 4 down to the fourth for theater 1.
std::array<bool, 4> theatersOf(qint64 std);
// The std of the ticked theaters (index 0 is theater 1).
int theaterSum(const std::array<bool, 4>& ticked);
// The std as stored read as a number: Null, empty or anything but a whole number counts as 0.
qint64 storedTheaterSum(const QVariant& std);

// The position in a list of count entries that a stored rank or status ("0", "1") names; -1 when
// the text is none of the list's.
int listPosition(const QString& stored, int count);

} // namespace kr
