#include "seatmap/rowplan.h"

#include "core/columns.h"
#include "core/seatedges.h"

#include <algorithm>

namespace kr
{

namespace
{

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A whole number typed into a box: ASCII digits only, outer blanks ignored; nullopt otherwise or
// when it is beyond any limit of a row.
std::optional<int> wholeNumber(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isAsciiDigit))
        return std::nullopt;
    return text.toInt();
}

// Adds a non-negative amount to a text of decimal digits, keeping its width as the least.
QString addToDigits(const QString& digits, qint64 amount)
{
    QString sum = digits;
    qint64 carry = amount;
    for (qsizetype i = sum.size() - 1; i >= 0 && carry > 0; --i) {
        const qint64 d = sum[i].unicode() - u'0' + carry;
        sum[i] = QChar(u'0' + static_cast<char16_t>(d % 10));
        carry = d / 10;
    }
    // What is left goes in front, as new leading digits.
    if (carry > 0)
        sum.prepend(QString::number(carry));
    return sum;
}

} // namespace

std::optional<QString> numberRefusal(const QString& typed, bool taken)
{
    if (typed.contains(QLatin1Char(',')))
        return QStringLiteral("Nomor Kursi Tidak Boleh Ada Koma [,]");
    if (taken)
        return QStringLiteral("Nomor Kursi '") + typed + QStringLiteral("' Sudah Ada");
    // The number is stored as typed: it must fit t_seat.nomor and travel in a backup.
    return columns::check(QStringLiteral("t_seat"), QStringLiteral("nomor"), typed);
}

std::optional<QString> placeRefusal(const Seat& placed, const QString& number)
{
    // A seat beyond these edges could not be written, or would be written where the map does not
    // show it.
    if (SlotModel::placeKept(placed))
        return std::nullopt;
    return QStringLiteral("Posisi Kursi '") + number + QStringLiteral("' Harus Di Antara ") +
           QString::number(seatedges::PlacedMinimum) + QStringLiteral(" Dan ") +
           QString::number(seatedges::PlacedMaximum) + QStringLiteral(" Twips");
}

std::optional<SplitNumber> splitFirstNumber(const QString& first)
{
    qsizetype start = first.size();
    while (start > 0 && isAsciiDigit(first[start - 1]))
        --start;
    if (start == first.size())
        return std::nullopt;
    return SplitNumber{first.left(start), first.mid(start)};
}

QString nthNumber(const SplitNumber& first, qint64 offset)
{
    return first.prefix + addToDigits(first.digits, offset);
}

std::optional<QString> firstNumberRefusal(const QString& first)
{
    const QString number = first.trimmed();
    if (number.isEmpty())
        return QStringLiteral("Nomor Kursi Harus Diisi");
    if (number.contains(QLatin1Char(',')))
        return QStringLiteral("Nomor Kursi Tidak Boleh Ada Koma [,]");
    if (!splitFirstNumber(number))
        return QStringLiteral("Nomor Kursi Awal Harus Diakhiri Angka, Misalnya A1");
    return std::nullopt;
}

std::optional<QString> countRefusal(const QString& typed, int* count)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Jumlah Kursi Harus Diisi");
    const std::optional<int> value = wholeNumber(typed);
    if (!value || *value < 1 || *value > MaxRowSeats)
        return QStringLiteral("Jumlah Kursi Harus Angka 1 Sampai ") + QString::number(MaxRowSeats);
    *count = *value;
    return std::nullopt;
}

std::optional<QString> gapRefusal(const QString& typed, int* gap)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Jarak Antar Kursi Harus Diisi");
    const std::optional<int> value = wholeNumber(typed);
    if (!value || *value > MaxRowGap)
        return QStringLiteral("Jarak Antar Kursi Harus Angka 0 Sampai ") + QString::number(MaxRowGap) +
               QStringLiteral(" Twips");
    *gap = *value;
    return std::nullopt;
}

std::optional<QString> stepRefusal(int step)
{
    if (step == 1 || step == 2)
        return std::nullopt;
    return QStringLiteral("Langkah Penomoran Harus 1 Atau 2");
}

RowPlan planRow(const RowRequest& request, const QRectF& firstSeat, const QSet<QString>& taken, int freeSlots)
{
    RowPlan plan;
    const auto refuse = [&plan](const QString& why, RowField field) {
        plan.refusal = why;
        plan.field = field;
        plan.seats.clear();
        return plan;
    };
    // The fields, as the window checks them (a request may come from elsewhere).
    if (const auto why = firstNumberRefusal(request.firstNumber))
        return refuse(*why, RowField::FirstNumber);
    int count = 0;
    if (const auto why = countRefusal(QString::number(request.count), &count))
        return refuse(*why, RowField::Count);
    int gap = 0;
    if (const auto why = gapRefusal(QString::number(request.gap), &gap))
        return refuse(*why, RowField::Gap);
    if (const auto why = stepRefusal(request.step))
        return refuse(*why, RowField::Step);

    // Every number first, as Add checks a typed one. The numbers of one row all differ: they grow
    // by the step from the first.
    const SplitNumber first = *splitFirstNumber(request.firstNumber.trimmed());
    plan.seats.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        PlannedSeat seat;
        seat.nomor = nthNumber(first, qint64(i) * request.step);
        if (const auto why = numberRefusal(seat.nomor, taken.contains(seat.nomor)))
            return refuse(*why, RowField::FirstNumber);
        plan.seats.push_back(std::move(seat));
    }

    // Then every place: each seat has the first one's size, one size plus the gap further on.
    const double width = firstSeat.width();
    const double height = firstSeat.height();
    double dx = 0;
    double dy = 0;
    switch (request.direction) {
    case RowDirection::Right:
        dx = width + gap;
        break;
    case RowDirection::Left:
        dx = -(width + gap);
        break;
    case RowDirection::Down:
        dy = height + gap;
        break;
    case RowDirection::Up:
        dy = -(height + gap);
        break;
    }
    for (int i = 0; i < count; ++i) {
        PlannedSeat& seat = plan.seats[static_cast<size_t>(i)];
        const double left = firstSeat.left() + dx * i;
        const double top = firstSeat.top() + dy * i;
        seat.x1 = static_cast<float>(left);
        seat.y1 = static_cast<float>(top);
        seat.x2 = static_cast<float>(left + width);
        seat.y2 = static_cast<float>(top + height);
        if (const auto why = placeRefusal(placedSeat(seat, Seat()), seat.nomor))
            return refuse(*why, RowField::Count);
    }

    // Last, room for them all in the theater's slots.
    if (count > freeSlots)
        return refuse(QStringLiteral("Slot Kursi Tidak Cukup: Baris Ini Butuh ") + QString::number(count) +
                          QStringLiteral(" Slot, Yang Tersisa ") + QString::number(std::max(freeSlots, 0)),
                      RowField::Count);
    return plan;
}

Seat placedSeat(const PlannedSeat& planned, Seat like)
{
    like.Left = planned.x1;
    like.Top = planned.y1;
    like.Width = planned.x2 - planned.x1;
    like.Height = planned.y2 - planned.y1;
    like.nomor = planned.nomor;
    like.visible = true;
    return like;
}

QSet<QString> seatNumbers(const SlotModel& model)
{
    QSet<QString> numbers;
    numbers.reserve(model.seatCount());
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i))
            numbers.insert(model.seat(i).nomor);
    }
    return numbers;
}

int freeSlots(const SlotModel& model)
{
    return MaxSlot - model.seatCount();
}

} // namespace kr
