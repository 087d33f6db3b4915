#pragma once

#include <QColor>
#include <QString>

namespace kr
{

// The seat colours: t_ref stores a seat colour as an index 0 to 17 (sold_c, chosed_c, else_c).
constexpr int SeatColourCount = 18;

// The flat colour of index 0 to 17; an index outside the table gives an invalid colour.
QColor seatColour(int index);
// The colour's key ("yellow", "red", ...); empty outside the table.
QString seatColourKey(int index);
// The colour's name in the console's language ("Kuning", "Biru Muda", ...), each its own; empty
// outside the table.
QString seatColourName(int index);

} // namespace kr
