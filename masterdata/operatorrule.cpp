/*
 * Converts between an operator's stored theater sum and the four theater boxes, and reads stored
 * rank and status texts as list positions.
 */
#include "masterdata/operatorrule.h"

namespace kr
{

QString PadZeros(const QString& digits)
{
    QString padded = digits;
    while (padded.size() < 4)
        padded.prepend(QLatin1Char('0'));
    return padded;
}

QString ToBinaryString(qint64 number)
{
    QString result;
    while (number != 0) {
        // Digits are prepended lowest first: for 5 the loop yields 1, 0, 1, and PadZeros makes
        // "0101". For 0 the loop never runs and the result is "0000".
        result.prepend(QString::number(number % 2));
        number /= 2;
    }
    return PadZeros(result);
}

std::array<bool, 4> theatersOf(qint64 std)
{
    const QString digits = ToBinaryString(std);
    std::array<bool, 4> ticked{};
    // The first digit belongs to theater 4, the fourth to theater 1.
    for (int i = 0; i < 4; ++i)
        ticked[static_cast<size_t>(3 - i)] = digits.at(i) == QLatin1Char('1');
    return ticked;
}

int theaterSum(const std::array<bool, 4>& ticked)
{
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        // Theater i + 1 adds 2 to the power i: theaters 1 and 3 give 1 + 4 = 5.
        if (ticked[static_cast<size_t>(i)])
            sum += 1 << i;
    }
    return sum;
}

qint64 storedTheaterSum(const QVariant& std)
{
    // A Null std gives 0, which ticks no theater.
    if (std.isNull())
        return 0;
    bool ok = false;
    const qint64 sum = std.toString().trimmed().toLongLong(&ok);
    return ok ? sum : 0;
}

int listPosition(const QString& stored, int count)
{
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    // " 1" with a count of 2 gives 1; "2", "x" or an empty text gives -1, which leaves the combo
    // box with no selection.
    return ok && n >= 0 && n < count ? n : -1;
}

} // namespace kr
