#pragma once

#include "seatmap/mapcheck.h"
#include "seatmap/slotmodel.h"

#include <QDateTime>
#include <functional>
#include <vector>

namespace kr
{

// A theater's rows of t_seat in idx order. Throws AppError when the database fails.
std::vector<SeatRow> readSeatRows(int theater);
// The same, added to rows as they come: when the database fails midway, rows holds those read
// before and AppError is thrown.
void readSeatRows(int theater, std::vector<SeatRow>* rows);

// Decides inside the save's transaction, from the seat numbers of the theater's rows as stored at that
// moment (by idx, as storedNumbersOf gives them from the rows), whether the save goes on; whatever
// it reads runs in the same transaction.
using StoredRowsCheck = std::function<bool(const StoredNumbers& storedByIdx)>;

// Replaces the theater's rows of t_seat by one row per seat of the model, in slot order, numbered
// 1, 2, 3 ... without gaps, all stamped with the same moment. Every value is first checked against
// its column: one that does not fit throws AppError naming the column and the value, before
// anything is written. Runs as one transaction: when any statement fails, the stored rows stay as
// they were and AppError is thrown. With a check, the numbers of the rows stored are read first in the
// transaction (which holds the write lock where the engine has one) and handed to it: false leaves
// the rows as they were and answers false. expected: the numbers the rows are thought to hold, by idx
// (as last read or written): while the numbers read are those, none is held twice (the check is
// handed expected itself when all are).
bool writeSeatRows(int theater, const SlotModel& model, const QDateTime& stamp,
                   const StoredRowsCheck& check = {}, const StoredNumbers& expected = {});

} // namespace kr
