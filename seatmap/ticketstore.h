#pragma once

#include "seatmap/mapcheck.h"

#include <QDate>
#include <vector>

namespace kr
{

// The tickets of t_transaksi sold for a theater's shows on the given day or later, in the order of
// their show. A ticket names no show day of its own: the booth sells a show only from shortly before
// it starts, so the day a ticket was sold (chg_dt) is its show's day, and showtime its time. Throws
// AppError when the database fails.
std::vector<SoldTicket> readSoldTickets(int theater, const QDate& from);

} // namespace kr
