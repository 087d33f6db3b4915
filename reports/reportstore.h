#pragma once

#include "reports/reportdata.h"

#include <vector>

namespace kr::reportstore
{

// Reads the whole report of the period on the shared connection, every figure from one read
// transaction (one snapshot of the database, so that the summary equals the sum of the lines while
// sales stations write). seatTheater names the theater whose seat counts are read (1 to 4); 0 reads
// none. Reads only; throws AppError when the database fails.
reports::Report readReport(const reports::Period& period, int seatTheater);

// The seat counts of one theater (1 to 4) in the period alone, in one read transaction (the
// period's theater filter is not used).
reports::SeatReport readSeatReport(const reports::Period& period, int theater);

// The theaters the database knows: those with a t_studio row or seats in t_seat, ascending.
std::vector<int> knownTheaters();

} // namespace kr::reportstore
