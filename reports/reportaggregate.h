#pragma once

#include "reports/reportdata.h"

#include <QHash>

#include <optional>
#include <vector>

// How the store's grouped rows become a report: functions of values only.
namespace kr::reports
{

// One group of journal rows with the same day, theater, show, show time and operator.
struct JournalGroup {
    QDate day;
    Number theater;
    Number show;
    QString showtime;   // as stored; a NULL is empty
    QString operatorId; // as stored; a NULL is empty
    qint64 rows = 0;
    qint64 tickets = 0; // NULLs as 0
    Money takings = 0;  // NULLs as 0
    qint64 nullTickets = 0;
    qint64 nullAmount = 0;
    qint64 negative = 0; // rows with tiket or jumlah below 0
    qint64 oddRows = 0;  // rows with any NULL or negative figure
};

// One group of printed tickets with the same day, theater, show and show time.
struct TicketGroup {
    QDate day;
    Number theater;
    Number show;
    QString showtime;
    qint64 rows = 0;
    qint64 seatBlanks = 0; // rows whose kursi is NULL, empty or has blanks
};

// One seat of a theater's map (t_seat).
struct MapSeat {
    int idx = 0;
    QRect place;
    QString seat; // as stored
};

// One stored seat number of the printed tickets and its count.
struct SoldSeat {
    QString seat; // as stored
    qint64 sold = 0;
};

// Everything the store read in its one snapshot.
struct StoreRows {
    std::vector<JournalGroup> journal;
    std::vector<TicketGroup> tickets;
    QHash<int, QString> titles; // nofilm -> t_film.judul
    QHash<int, int> capacities; // std -> t_seat rows
    qint64 journalTickets = 0;  // the journal's totals as the database sums them
    Money journalTakings = 0;
    qint64 journalRows = 0;
    qint64 ticketRows = 0; // the printed tickets' count as the database counts it
    int seatTheater = 0;
    std::vector<MapSeat> map; // idx order
    std::vector<SoldSeat> sold;
};

// Whether a stored show time reads "HH:MM" (hours 00 to 23, minutes 00 to 59).
bool isShowtime(const QString& text);
// Whether a stored theater number is one of the four theaters.
bool isTheater(const Number& theater);

// Occupancy in tenths of a percent, rounded half up: printed / capacity x 1000; nullopt when the
// capacity is 0.
std::optional<qint64> occupancyTenths(qint64 printed, qint64 capacity);
// The average ticket price, rounded half away from zero to a hundredth; 0 without tickets.
Money averagePrice(Money takings, qint64 tickets);

// Compares seat numbers the way a seat plan reads them: letters as text, digit runs as numbers
// ("A2" before "A10"); true when a comes first.
bool seatNumberLess(const QString& a, const QString& b);

// Builds the report of the period from the store's rows.
Report buildReport(const Period& period, const StoreRows& rows);

// The seat counts of a theater: every seat of the map in idx order, then the sold numbers not on
// it in seat-number order; numbers compared without their outer blanks. Fills the ten most and
// least sold seats of the map.
SeatReport seatReport(int theater, const std::vector<MapSeat>& map, const std::vector<SoldSeat>& sold);

} // namespace kr::reports
