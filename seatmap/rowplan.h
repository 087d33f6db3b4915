#pragma once

#include "seatmap/slotmodel.h"

#include <QRectF>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace kr
{

// ---- Rules every new seat follows, whichever tool makes it

// Why a new seat cannot take a number: a comma, a number some seat already has (taken: whether one
// has it, compared without the typed number's outer blanks), or a text t_seat.nomor cannot keep.
// nullopt when it can. The blank check comes before, with each tool's own message.
std::optional<QString> numberRefusal(const QString& typed, bool taken);
// Why a seat cannot lie where it was placed: one of its edges, as a whole twip, lies outside 1 to
// 32767, where the database keeps it and the map shows it again. nullopt when it can.
std::optional<QString> placeRefusal(const Seat& placed, const QString& number);

// ---- A row of seats in one step

// Which way the row runs from its first seat (the band).
enum class RowDirection { Right, Left, Down, Up };

// What the administrator asks for: the first seat's number (a prefix and a trailing number, "A1"),
// how many seats, the gap between two seats, the direction, and the numbering step (1: 1, 2, 3 ...;
// 2: 1, 3, 5 ... or 2, 4, 6 ...).
struct RowRequest {
    QString firstNumber;
    int count = 0;
    int gap = 0;
    RowDirection direction = RowDirection::Right;
    int step = 1;
};

// One seat of a planned row: its number and its edges in twips of the picture area.
struct PlannedSeat {
    QString nomor;
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
};

// The seat of a planned place: a copy of like (the template) with the place and the number.
Seat placedSeat(const PlannedSeat& planned, Seat like);

// The seats of a row in their order along it, or the reason the row is refused (then no seat).
// The field of a request to correct after a refusal.
enum class RowField { None, FirstNumber, Count, Gap, Step };

struct RowPlan {
    std::vector<PlannedSeat> seats;
    QString refusal;
    // A number refused: the first number; a place or the slots: the count (a shorter row may fit).
    RowField field = RowField::None;
    bool accepted() const { return refusal.isEmpty(); }
};

// The most seats one row may hold, and the widest gap: the limits of a 16-bit value.
constexpr int MaxRowSeats = MaxSlot;
constexpr int MaxRowGap = MaxStoredTwips;

// The first seat's number split into the text before its trailing digits and the digits; nullopt
// when it does not end in a digit.
struct SplitNumber {
    QString prefix;
    QString digits;
};
std::optional<SplitNumber> splitFirstNumber(const QString& first);
// The number of the seat `offset` numbers after the first ("A09" and 2: "A11"): the digits keep at
// least the width they were typed with, so "A01" runs A01, A02 ... A10.
QString nthNumber(const SplitNumber& first, qint64 offset);

// Checks of the row's fields, one by one, in the window's words: nullopt when the field is right.
// The first number: not blank, no comma, ends in a number.
std::optional<QString> firstNumberRefusal(const QString& first);
// The count and the gap as typed: a whole number within their limits; the value when right.
std::optional<QString> countRefusal(const QString& typed, int* count);
std::optional<QString> gapRefusal(const QString& typed, int* gap);
std::optional<QString> stepRefusal(int step);

// Plans a row. firstSeat is where the first seat goes (the rectangle Add makes from the band); every
// seat has its size, and each next seat lies one seat size plus the gap further in the direction.
// Every field and every number is checked first (each number as Add checks it: no comma, not held
// by any seat in taken, fitting t_seat.nomor), then every seat's place (1 to 32767 twips), then that
// freeSlots (empty slots left in the theater) can take the row. The first failure is the refusal.
RowPlan planRow(const RowRequest& request, const QRectF& firstSeat, const QSet<QString>& taken,
                int freeSlots);

// The numbers of the model's seats, for planRow.
QSet<QString> seatNumbers(const SlotModel& model);
// How many more seats the model's slots can take: 32767 less the seats held.
int freeSlots(const SlotModel& model);

} // namespace kr
