#pragma once

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The values of one sales report: what the journal (t_jurtrn) and the printed tickets (t_transaksi)
// of a period say, aggregated. Nothing here touches a widget or the database; the store fills a
// Report, the windows, the painters and the CSV writer read it.
namespace kr::reports
{

// An amount of money in hundredths of a rupiah (the journal keeps two decimals). Takings are never
// held as floating point, so that a sum of lines equals its total to the last digit.
using Money = qint64;

// A number as stored (theater, show): nullopt for a NULL.
using Number = std::optional<int>;

// The days and theaters a report covers: from and to are both included.
struct Period {
    QDate from;
    QDate to;
    int theater = 0; // 1 to 4; 0 for every theater
};

// The figures over the whole period (of the chosen theater, or of all).
struct Summary {
    qint64 tickets = 0;  // sum of t_jurtrn.tiket (a NULL counts as 0)
    Money takings = 0;   // sum of t_jurtrn.jumlah (a NULL counts as 0)
    qint64 printed = 0;  // count of t_transaksi rows
    qint64 capacity = 0; // sum of the capacities of the shows (lines of Report::shows)
    qint64 journalLines = 0;
    qint64 ticketLines = 0;
};

// One show on one day: the journal's lines and the printed tickets of the same day, theater, show
// and show time taken together. A key present only in the journal or only in the tickets is a line
// too (its other figures 0).
struct ShowLine {
    QDate day;
    Number theater;
    Number show;      // nofilm
    QString title;    // t_film.judul, or "(Judul Tidak Ada)"
    QString showtime; // as stored (a NULL is empty)
    qint64 tickets = 0;
    qint64 printed = 0;
    int capacity = 0; // t_seat rows of the theater at the moment of reading
    Money takings = 0;
    // The journal's count and the printed count differ.
    bool mismatch() const { return tickets != printed; }
};

// One show on one day of the journal, over every theater and show time (the box-office table).
struct FilmDayLine {
    Number show;
    QString title;
    QDate day;
    qint64 tickets = 0;
    Money takings = 0;
};

// One operator on one day of the journal (the cashier's reconciliation).
struct OperatorLine {
    QDate day;
    QString operatorId; // t_jurtrn.opr, trimmed (a NULL is empty)
    qint64 tickets = 0;
    Money takings = 0;
};

// The journal's takings of one theater on one day (the chart's stacked bars).
struct TheaterDayTakings {
    QDate day;
    Number theater;
    Money takings = 0;
};

// A seat number and how many tickets of the period were printed for it.
struct SeatCount {
    QString seat; // t_seat.nomor / t_transaksi.kursi, both trimmed
    int idx = 0;  // t_seat.idx; 0 for a number not on the map
    QRect place;  // x1,y1 to x2,y2 in twips as stored; empty for a number not on the map
    qint64 sold = 0;
    bool onMap = false; // the theater's map has the number now
};

// The seat counts of one theater.
struct SeatReport {
    int theater = 0;                  // 0: no seat counts were asked for
    std::vector<SeatCount> seats;     // on the map in idx order (sold or not), then sold numbers
                                      // off the map in seat-number order
    std::vector<SeatCount> mostSold;  // at most ten on-map seats, most sold first
    std::vector<SeatCount> leastSold; // at most ten on-map seats, least sold first
};

// Stored values the sales program might have written oddly: still counted in every figure (a NULL
// as 0), and told in the report's note. Each row counts once per kind; the *Rows totals count a row
// with any of them once.
struct OddValues {
    qint64 nullTickets = 0;    // journal rows with tiket NULL
    qint64 nullAmount = 0;     // journal rows with jumlah NULL
    qint64 negative = 0;       // journal rows with tiket or jumlah below 0
    qint64 unknownTheater = 0; // journal and ticket rows whose std is NULL or not 1 to 4
    qint64 badShowtime = 0;    // journal and ticket rows whose showtime is not "HH:MM"
    qint64 seatBlanks = 0;     // ticket rows whose kursi is NULL, empty or has blanks
    qint64 journalRows = 0;
    qint64 ticketRows = 0;
    qint64 rows() const { return journalRows + ticketRows; }
};

// A whole report, read in one snapshot of the database.
struct Report {
    Period period;
    QDateTime made; // the moment it was read
    Summary summary;
    std::vector<ShowLine> shows;          // by day, theater, show, show time
    std::vector<FilmDayLine> films;       // by show, title, day
    std::vector<OperatorLine> operators;  // by day, operator
    std::vector<TheaterDayTakings> chart; // by day, theater; days without takings left out
    SeatReport seats;
    OddValues odd;
    qint64 mismatches = 0; // lines of shows whose journal and printed counts differ
};

// The title shown for a show number without a t_film row.
inline QString missingTitle()
{
    return QStringLiteral("(Judul Tidak Ada)");
}

// A stored number as text: its digits, empty for a NULL.
inline QString numberText(const Number& n)
{
    return n ? QString::number(*n) : QString();
}

} // namespace kr::reports
