/*
 * Turns the store's grouped journal and ticket rows into a Report, with the checks and roundings
 * it needs: show-time and theater tests, rounded occupancy and average price, and a seat-number
 * order. buildReport sends each journal group into four ordered maps (shows, film days, operator
 * days, chart bars) and each ticket group into the show map only, counting odd stored values as it
 * goes. The maps' key order becomes the report's line order. seatReport runs last, and only when a
 * seat theater was read; it matches sold numbers against the theater's map.
 */
#include "reports/reportaggregate.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace kr::reports
{

bool isShowtime(const QString& text)
{
    // Digits are checked as the ASCII range, so other scripts' digits fail; "24:00" passes the
    // shape but fails the hours test.
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4}) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    const int hours = text.left(2).toInt();
    const int minutes = text.mid(3, 2).toInt();
    return hours < 24 && minutes < 60;
}

bool isTheater(const Number& theater)
{
    return theater && *theater >= 1 && *theater <= 4;
}

std::optional<qint64> occupancyTenths(qint64 printed, qint64 capacity)
{
    if (capacity <= 0)
        return std::nullopt;
    // Rounds by floor(scaled / capacity + 1/2) in integers: printed 1 of capacity 3 gives (2000 +
    // 3) / 6 = 333, that is 33.3 percent.
    const qint64 scaled = printed * 1000;
    if (scaled >= 0)
        return (2 * scaled + capacity) / (2 * capacity);
    // A negative count is rounded on its magnitude, so halves go away from zero rather than up.
    return -((-2 * scaled + capacity) / (2 * capacity));
}

Money averagePrice(Money takings, qint64 tickets)
{
    if (tickets == 0)
        return 0;
    // The sign is taken apart from the division so that rounding works on magnitudes: takings 1000
    // (10.00) over 3 tickets gives (2000 + 3) / 6 = 333, that is 3.33.
    const bool negative = (takings < 0) != (tickets < 0);
    const qint64 a = takings < 0 ? -takings : takings;
    const qint64 n = tickets < 0 ? -tickets : tickets;
    const qint64 rounded = (2 * a + n) / (2 * n);
    return negative ? -rounded : rounded;
}

bool seatNumberLess(const QString& a, const QString& b)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        // A digit run on both sides is compared as a number: first by its length without leading
        // zeros, then digit by digit, so "A2" comes before "A10".
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ei = i;
            int ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros do not make a number larger.
            int si = i;
            int sj = j;
            // The `- 1` keeps one digit, so a run of only zeros still reads as 0.
            while (si < ei - 1 && a.at(si) == QLatin1Char('0'))
                ++si;
            while (sj < ej - 1 && b.at(sj) == QLatin1Char('0'))
                ++sj;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        // Outside digit runs, characters compare by their code, with no folding of case.
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // One side has run out; the shorter rest comes first, so "A" comes before "A1".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // "A01" and "A1" read alike and fall to the text, where "A01" comes first.
    return a < b; // same reading ("A01" and "A1"): the text decides, so the order is total
}

namespace
{

QString titleOf(const StoreRows& rows, const Number& show)
{
    // A NULL show or a number with no title both give the missing-title text; found titles are
    // trimmed.
    if (show) {
        const auto it = rows.titles.constFind(*show);
        if (it != rows.titles.constEnd())
            return it->trimmed();
    }
    return missingTitle();
}

int capacityOf(const StoreRows& rows, const Number& theater)
{
    // A NULL or unknown theater has capacity 0, which makes its occupancy nullopt later.
    return theater ? rows.capacities.value(*theater, 0) : 0;
}

using ShowKey = std::tuple<QDate, Number, Number, QString>;

} // namespace

Report buildReport(const Period& period, const StoreRows& rows)
{
    Report report;
    report.period = period;

    // std::map keeps the keys sorted; a NULL Number compares below every number, so NULL theaters
    // and shows sort first.
    std::map<ShowKey, ShowLine> shows;
    std::map<std::tuple<Number, QDate>, FilmDayLine> films;
    std::map<std::tuple<QDate, QString>, OperatorLine> operators;
    std::map<std::tuple<QDate, Number>, TheaterDayTakings> chart;
    OddValues& odd = report.odd;

    auto showLine = [&](const QDate& day, const Number& theater, const Number& show,
                        const QString& showtime) -> ShowLine& {
        // try_emplace sets a line's key fields and capacity only when the key is first seen,
        // whether from the journal or the tickets.
        auto [it, added] = shows.try_emplace(ShowKey{day, theater, show, showtime});
        if (added) {
            it->second.day = day;
            it->second.theater = theater;
            it->second.show = show;
            it->second.title = titleOf(rows, show);
            it->second.showtime = showtime;
            it->second.capacity = capacityOf(rows, theater);
        }
        return it->second;
    };

    for (const JournalGroup& g : rows.journal) {
        ShowLine& line = showLine(g.day, g.theater, g.show, g.showtime);
        line.tickets += g.tickets;
        line.takings += g.takings;

        FilmDayLine& film = films[{g.show, g.day}];
        film.show = g.show;
        film.title = line.title;
        film.day = g.day;
        film.tickets += g.tickets;
        film.takings += g.takings;

        const QString opr = g.operatorId.trimmed();
        OperatorLine& op = operators[{g.day, opr}];
        op.day = g.day;
        op.operatorId = opr;
        op.tickets += g.tickets;
        op.takings += g.takings;

        TheaterDayTakings& bar = chart[{g.day, g.theater}];
        bar.day = g.day;
        bar.theater = g.theater;
        bar.takings += g.takings;

        // A row whose key is odd is odd as a whole, so all the group's rows count once in
        // journalRows; otherwise only the rows with NULL or negative figures (oddRows) do.
        const bool theaterOdd = !isTheater(g.theater);
        const bool showtimeOdd = !isShowtime(g.showtime);
        odd.nullTickets += g.nullTickets;
        odd.nullAmount += g.nullAmount;
        odd.negative += g.negative;
        odd.unknownTheater += theaterOdd ? g.rows : 0;
        odd.badShowtime += showtimeOdd ? g.rows : 0;
        odd.journalRows += (theaterOdd || showtimeOdd) ? g.rows : g.oddRows;
    }
    for (const TicketGroup& g : rows.tickets) {
        // A ticket key absent from the journal still gets a show line, with tickets and takings 0;
        // ticket groups feed neither films, operators nor the chart.
        ShowLine& line = showLine(g.day, g.theater, g.show, g.showtime);
        line.printed += g.rows;

        const bool theaterOdd = !isTheater(g.theater);
        const bool showtimeOdd = !isShowtime(g.showtime);
        odd.unknownTheater += theaterOdd ? g.rows : 0;
        odd.badShowtime += showtimeOdd ? g.rows : 0;
        odd.seatBlanks += g.seatBlanks;
        odd.ticketRows += (theaterOdd || showtimeOdd) ? g.rows : g.seatBlanks;
    }

    Summary& summary = report.summary;
    // The totals are the database's own sums, not sums of the lines, so they can be set against
    // them.
    summary.tickets = rows.journalTickets;
    summary.takings = rows.journalTakings;
    summary.journalLines = rows.journalRows;
    summary.printed = rows.ticketRows;
    summary.ticketLines = rows.ticketRows;

    report.shows.reserve(shows.size());
    for (auto& [key, line] : shows) {
        // Capacity is added once per show line, so a show found in both the journal and the
        // tickets counts once.
        summary.capacity += line.capacity;
        if (line.mismatch())
            ++report.mismatches;
        report.shows.push_back(std::move(line));
    }
    // Films by number, then title, then day; the map holds them by number and day, and one number
    // has one title.
    for (auto& [key, line] : films)
        report.films.push_back(std::move(line));
    for (auto& [key, line] : operators)
        report.operators.push_back(std::move(line));
    for (auto& [key, bar] : chart)
        report.chart.push_back(std::move(bar));

    // With seat theater 0, report.seats stays default with theater 0 and no seats.
    if (rows.seatTheater != 0)
        report.seats = seatReport(rows.seatTheater, rows.map, rows.sold);
    return report;
}

SeatReport seatReport(int theater, const std::vector<MapSeat>& map, const std::vector<SoldSeat>& sold)
{
    SeatReport result;
    result.theater = theater;
    QHash<QString, size_t> onMap;
    for (const MapSeat& seat : map) {
        SeatCount count;
        count.seat = seat.seat.trimmed();
        count.idx = seat.idx;
        count.place = seat.place;
        count.onMap = true;
        result.seats.push_back(count);
    }
    // A number appears once in t_seat; should it appear twice, the first seat takes its sales.
    for (size_t i = result.seats.size(); i-- > 0;)
        onMap.insert(result.seats[i].seat, i);

    std::map<QString, qint64, bool (*)(const QString&, const QString&)> offMap(&seatNumberLess);
    for (const SoldSeat& s : sold) {
        const QString number = s.seat.trimmed();
        const auto it = onMap.constFind(number);
        if (it != onMap.constEnd())
            result.seats[*it].sold += s.sold;
        else
            offMap[number] += s.sold;
    }
    // The copy is taken before the off-map numbers are appended, so the most and least sold lists
    // hold only seats of the map.
    std::vector<SeatCount> mapSeats = result.seats;
    for (const auto& [number, count] : offMap) {
        SeatCount seat;
        seat.seat = number;
        seat.sold = count;
        result.seats.push_back(seat);
    }

    // The stable sort keeps map order among equal counts, so ties show in idx order.
    std::stable_sort(mapSeats.begin(), mapSeats.end(),
                     [](const SeatCount& a, const SeatCount& b) { return a.sold > b.sold; });
    // Fewer than ten map seats gives them all; an empty map gives empty lists.
    result.mostSold.assign(mapSeats.begin(), mapSeats.begin() + std::min<size_t>(10, mapSeats.size()));
    std::stable_sort(mapSeats.begin(), mapSeats.end(), [](const SeatCount& a, const SeatCount& b) {
        // Ties are put back in idx order explicitly, since the vector now holds the previous
        // descending order.
        return a.sold != b.sold ? a.sold < b.sold : a.idx < b.idx;
    });
    result.leastSold.assign(mapSeats.begin(), mapSeats.begin() + std::min<size_t>(10, mapSeats.size()));
    return result;
}

} // namespace kr::reports
