#pragma once

#include "seatmap/slotmodel.h"

#include <QDateTime>
#include <vector>

namespace kr
{

// A theater's rows of t_seat in idx order. Throws AppError when the database fails.
std::vector<SeatRow> readSeatRows(int theater);
// The same, added to rows as they come: when the database fails midway, rows holds those read
// before and AppError is thrown.
void readSeatRows(int theater, std::vector<SeatRow>* rows);

// Replaces the theater's rows of t_seat by one row per seat of the model, in slot order, numbered
// 1, 2, 3 ... without gaps, all stamped with the same moment. Every value is first checked against
// its column: one that does not fit throws AppError naming the column and the value, before
// anything is written. Runs as one transaction: when any statement fails, the stored rows stay as
// they were and AppError is thrown.
void writeSeatRows(int theater, const SlotModel& model, const QDateTime& stamp);

} // namespace kr
