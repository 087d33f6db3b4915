/*
 * Reads one theater's sold tickets from t_transaksi through Db::query and turns each row into a
 * SoldTicket, trimming the ticket number and the show time but not the seat.
 */
#include "seatmap/ticketstore.h"

#include "db/db.h"

#include <QSqlQuery>

namespace kr
{

std::vector<SoldTicket> readSoldTickets(int theater, const QDate& from)
{
    std::vector<SoldTicket> tickets;
    // The lower bound is midnight at the start of from, so every ticket sold during that day is
    // counted.
    QSqlQuery q = Db::query(QStringLiteral("Select notiket,kursi,showtime,chg_dt From t_transaksi ") +
                                QStringLiteral("where std = ? and chg_dt >= ? order by chg_dt, showtime"),
                            {theater, QDateTime(from, QTime(0, 0))});
    while (q.next()) {
        tickets.push_back({q.value(0).toString().trimmed(), q.value(1).toString(),
                           q.value(3).toDateTime().date(), q.value(2).toString().trimmed()});
    }
    return tickets;
}

} // namespace kr
