/*
 * Turns a built Report into display tables. Each builder starts a Table with its title, headers,
 * per-column alignment and number of naming columns, adds one row of Cells per report line while
 * summing, and then sets the total line. Every Cell pairs the text from displayrules with a sort
 * key (the raw number, the date or the text), so grids sort by value rather than by the text
 * shown. The summary figures, the note, the period text and theater names come from the same
 * report values; nothing here changes the report.
 */
#include "reports/reporttables.h"

#include "reports/displayrules.h"
#include "reports/reportaggregate.h"

#include <map>
#include <tuple>

namespace kr::reporttables
{

using reports::Money;
using reports::Report;
namespace rules = reportrules;

namespace
{

Cell textCell(const QString& text)
{
    return {text, text};
}

Cell countCell(qint64 value)
{
    return {rules::countText(value), value};
}

Cell amountCell(Money value)
{
    return {rules::amountText(value), value};
}

Cell dayCell(const QDate& day)
{
    return {rules::dayText(day), day};
}

// Where a NULL number sorts: before every stored one.
constexpr qint64 NoNumber = -(qint64(1) << 40);

// A stored number (theater, show): its digits, or empty for a NULL, which sorts first.
Cell numberCell(const reports::Number& n)
{
    return {reports::numberText(n), n ? QVariant(qint64(*n)) : QVariant(NoNumber)};
}

// The key is the occupancy in tenths; a line with no occupancy sorts by -1, before every real
// figure.
Cell occupancyCell(qint64 printed, qint64 capacity)
{
    const std::optional<qint64> tenths = reports::occupancyTenths(printed, capacity);
    return {rules::occupancyText(printed, capacity), tenths ? QVariant(*tenths) : QVariant(qint64(-1))};
}

// right must hold one flag per header; the callers build both lists in step.
Table started(const QString& title, const QStringList& headers, const std::vector<bool>& right, int naming)
{
    Table table;
    table.title = title;
    table.headers = headers;
    table.rightAligned = right;
    table.namingColumns = naming;
    return table;
}

// marked grows with rows, so the two always have one entry per row.
void addRow(Table& table, std::vector<Cell> cells, bool marked = false)
{
    table.rows.push_back(std::move(cells));
    table.marked.push_back(marked);
}

// The theaters the chart stacks, in order: 1 to 4, then any other number together.
constexpr int OtherTheater = 5;
// A number isTheater accepts keeps its own stack; any other goes to stack 5. For example theater 2
// stays 2 and theater 7 becomes 5.
int stackOf(const reports::Number& theater)
{
    return reports::isTheater(theater) ? *theater : OtherTheater;
}

// One row per seat in the order given. The total stays empty, so the printed list has no sum line.
Table seatList(const QString& title, const std::vector<reports::SeatCount>& seats)
{
    Table table = started(title, {QStringLiteral("Kursi"), QStringLiteral("Terjual")}, {false, true}, 1);
    for (const reports::SeatCount& seat : seats)
        addRow(table, {textCell(seat.seat), countCell(seat.sold)});
    return table;
}

} // namespace

// When occupancyText or averageText has nothing to show and returns empty, "-" is shown instead.
std::vector<Figure> summaryFigures(const Report& report)
{
    const reports::Summary& s = report.summary;
    QString occupancy = rules::occupancyText(s.printed, s.capacity);
    if (occupancy.isEmpty())
        occupancy = QStringLiteral("-");
    QString average = rules::averageText(s.takings, s.tickets);
    if (average.isEmpty())
        average = QStringLiteral("-");
    return {{QStringLiteral("Tiket"), rules::countText(s.tickets)},
            {QStringLiteral("Pendapatan (Rp)"), rules::amountText(s.takings)},
            {QStringLiteral("Harga Rata-rata (Rp)"), average},
            {QStringLiteral("Terisi"), occupancy}};
}

// Five naming columns: day, theater, show, title and show time. The total occupancy comes from the
// summed printed and capacity counts, not from the lines' occupancies.
Table showTable(const Report& report)
{
    Table table = started(QStringLiteral("Per Pertunjukan"),
                          {QStringLiteral("Tanggal"), QStringLiteral("Theater"), QStringLiteral("No Film"),
                           QStringLiteral("Judul"), QStringLiteral("Jam"), QStringLiteral("Tiket"),
                           QStringLiteral("Tercetak"), QStringLiteral("Kapasitas"), QStringLiteral("Terisi"),
                           QStringLiteral("Pendapatan (Rp)"), QStringLiteral("Selisih")},
                          {false, true, true, false, false, true, true, true, true, true, true}, 5);
    qint64 tickets = 0, printed = 0, capacity = 0;
    Money takings = 0;
    for (const reports::ShowLine& line : report.shows) {
        // Journal tickets minus printed: 10 and 8 show "+2", and zero shows an empty text but
        // still sorts by 0.
        const qint64 difference = line.tickets - line.printed;
        Cell differenceCell{difference == 0 ? QString()
                                            : (difference > 0 ? QStringLiteral("+") : QString()) +
                                                  rules::countText(difference),
                            difference};
        addRow(table,
               {dayCell(line.day), numberCell(line.theater), numberCell(line.show), textCell(line.title),
                textCell(line.showtime), countCell(line.tickets), countCell(line.printed),
                countCell(line.capacity), occupancyCell(line.printed, line.capacity),
                amountCell(line.takings), differenceCell},
               line.mismatch());
        tickets += line.tickets;
        printed += line.printed;
        capacity += line.capacity;
        takings += line.takings;
    }
    table.total = {textCell(QStringLiteral("Jumlah")),
                   textCell(QString()),
                   textCell(QString()),
                   textCell(QString()),
                   textCell(QString()),
                   countCell(tickets),
                   countCell(printed),
                   countCell(capacity),
                   occupancyCell(printed, capacity),
                   amountCell(takings),
                   textCell(QString())};
    return table;
}

// One column per day from the period's first day to its last, both included. When from is invalid
// or to comes before it, days is 0 and only No Film, Judul and Total remain.
Table filmTable(const Report& report)
{
    QStringList headers{QStringLiteral("No Film"), QStringLiteral("Judul")};
    std::vector<bool> right{true, false};
    const QDate from = report.period.from;
    const qint64 days = from.isValid() && report.period.to >= from ? from.daysTo(report.period.to) + 1 : 0;
    for (qint64 d = 0; d < days; ++d) {
        headers << from.addDays(d).toString(QStringLiteral("dd-MM"));
        right.push_back(true);
    }
    headers << QStringLiteral("Total");
    right.push_back(true);
    Table table = started(QStringLiteral("Per Film"), headers, right, 2);

    // One line per show and title, in the report's order (by show, then title).
    using Key = std::tuple<qint64, QString>;
    std::map<Key, std::vector<Money>> lines;
    std::vector<Key> order;
    std::vector<Money> dayTotals(static_cast<std::size_t>(days), 0);
    for (const reports::FilmDayLine& line : report.films) {
        // A NULL show is keyed by NoNumber, so lines group by show and title and keep the order in
        // which each key first appears.
        const Key key{line.show ? qint64(*line.show) : NoNumber, line.title};
        auto found = lines.find(key);
        if (found == lines.end()) {
            found = lines.emplace(key, std::vector<Money>(static_cast<std::size_t>(days), 0)).first;
            order.push_back(key);
        }
        // A line on the period's second day goes to index 1. A day outside the period is left out
        // of both the line and the day totals.
        const qint64 d = from.daysTo(line.day);
        if (d >= 0 && d < days) {
            found->second[static_cast<std::size_t>(d)] += line.takings;
            dayTotals[static_cast<std::size_t>(d)] += line.takings;
        }
    }
    Money all = 0;
    for (const Key& key : order) {
        const qint64 show = std::get<0>(key);
        // The NoNumber key of a NULL show is shown as an empty text.
        std::vector<Cell> cells{show < 0 ? Cell{QString(), show} : Cell{QString::number(show), show},
                                textCell(std::get<1>(key))};
        Money total = 0;
        // Every key in order was inserted above, so this lookup never adds a line.
        for (const Money takings : lines[key]) {
            cells.push_back(amountCell(takings));
            total += takings;
        }
        cells.push_back(amountCell(total));
        all += total;
        addRow(table, std::move(cells));
    }
    table.total = {textCell(QStringLiteral("Jumlah")), textCell(QString())};
    for (const Money takings : dayTotals)
        table.total.push_back(amountCell(takings));
    table.total.push_back(amountCell(all));
    return table;
}

Table operatorTable(const Report& report)
{
    Table table = started(QStringLiteral("Per Operator"),
                          {QStringLiteral("Tanggal"), QStringLiteral("Operator"), QStringLiteral("Tiket"),
                           QStringLiteral("Pendapatan (Rp)")},
                          {false, false, true, true}, 2);
    qint64 tickets = 0;
    Money takings = 0;
    for (const reports::OperatorLine& line : report.operators) {
        addRow(table, {dayCell(line.day), textCell(line.operatorId), countCell(line.tickets),
                       amountCell(line.takings)});
        tickets += line.tickets;
        takings += line.takings;
    }
    table.total = {textCell(QStringLiteral("Jumlah")), textCell(QString()), countCell(tickets),
                   amountCell(takings)};
    return table;
}

// Four stacks, or five when any takings fall outside theaters 1 to 4. Days come from a std::map,
// so rows are in ascending date order; a day with no takings has no row.
Table chartTable(const Report& report)
{
    // The theaters that had takings, 1 to 4 always, the others together when there are any.
    bool other = false;
    for (const reports::TheaterDayTakings& t : report.chart)
        other = other || stackOf(t.theater) == OtherTheater;
    QStringList headers{QStringLiteral("Tanggal")};
    std::vector<bool> right{false};
    const int stacks = other ? OtherTheater : OtherTheater - 1;
    for (int s = 1; s <= stacks; ++s) {
        // A default Number, being no theater, is named "Lainnya".
        headers << theaterName(s == OtherTheater ? reports::Number() : reports::Number(s));
        right.push_back(true);
    }
    headers << QStringLiteral("Total");
    right.push_back(true);
    Table table = started(QStringLiteral("Pendapatan per Hari"), headers, right, 1);

    std::map<QDate, std::vector<Money>> days;
    for (const reports::TheaterDayTakings& t : report.chart) {
        auto& row = days[t.day];
        // A day with takings from only some theaters gets zeros in the others. For example 500 in
        // theater 2 gives the row 0, 500, 0, 0 and a total of 500.
        row.resize(static_cast<std::size_t>(stacks), 0);
        // Stack 5 occurs only when other is true, so the index stays within stacks.
        row[static_cast<std::size_t>(stackOf(t.theater) - 1)] += t.takings;
    }
    std::vector<Money> totals(static_cast<std::size_t>(stacks), 0);
    for (const auto& [day, takings] : days) {
        std::vector<Cell> cells{dayCell(day)};
        Money sum = 0;
        for (std::size_t s = 0; s < takings.size(); ++s) {
            cells.push_back(amountCell(takings[s]));
            sum += takings[s];
            totals[s] += takings[s];
        }
        cells.push_back(amountCell(sum));
        addRow(table, std::move(cells));
    }
    table.total = {textCell(QStringLiteral("Jumlah"))};
    Money all = 0;
    for (const Money t : totals) {
        table.total.push_back(amountCell(t));
        all += t;
    }
    table.total.push_back(amountCell(all));
    return table;
}

Table mostSoldTable(const Report& report)
{
    return seatList(QStringLiteral("Kursi Terlaris"), report.seats.mostSold);
}

Table leastSoldTable(const Report& report)
{
    return seatList(QStringLiteral("Kursi Paling Sepi"), report.seats.leastSold);
}

// Seats sold but not on the map, in the order of report.seats.seats.
Table offMapTable(const Report& report)
{
    std::vector<reports::SeatCount> off;
    for (const reports::SeatCount& seat : report.seats.seats)
        if (!seat.onMap)
            off.push_back(seat);
    return seatList(QStringLiteral("Terjual, Tidak Ada di Peta"), off);
}

// Two sentences joined by a space: one on the marked show lines, one on the stored odd values.
// Kinds with a count of zero are left out of the list of odd values.
QString noteText(const Report& report)
{
    QStringList parts;
    if (report.mismatches > 0)
        parts << QStringLiteral("%1 baris pertunjukan ditandai: tiket jurnal dan tiket tercetak berbeda.")
                     .arg(rules::countText(report.mismatches));
    else
        parts << QStringLiteral("Tiket jurnal dan tiket tercetak cocok di setiap baris.");
    const reports::OddValues& odd = report.odd;
    if (odd.rows() > 0) {
        QStringList kinds;
        const auto kind = [&kinds](qint64 n, const QString& what) {
            if (n > 0)
                kinds << rules::countText(n) + QLatin1Char(' ') + what;
        };
        kind(odd.nullTickets, QStringLiteral("tiket kosong"));
        kind(odd.nullAmount, QStringLiteral("jumlah kosong"));
        kind(odd.negative, QStringLiteral("angka negatif"));
        kind(odd.unknownTheater, QStringLiteral("theater tidak dikenal"));
        kind(odd.badShowtime, QStringLiteral("jam bukan HH:MM"));
        kind(odd.seatBlanks, QStringLiteral("nomor kursi kosong atau berspasi"));
        parts << QStringLiteral(
                     "%1 baris tersimpan bernilai janggal (%2 jurnal, %3 tiket): %4; tetap dihitung.")
                     .arg(rules::countText(odd.rows()), rules::countText(odd.journalRows),
                          rules::countText(odd.ticketRows), kinds.join(QStringLiteral(", ")));
    } else {
        parts << QStringLiteral("Tidak ada nilai tersimpan yang janggal.");
    }
    return parts.join(QLatin1Char(' '));
}

// A theater of 0 is written as "Semua Theater".
QString periodText(const reports::Period& period)
{
    const QString theater = period.theater == 0 ? QStringLiteral("Semua Theater")
                                                : QStringLiteral("Theater %1").arg(period.theater);
    return QStringLiteral("%1 s/d %2, %3")
        .arg(rules::dayText(period.from), rules::dayText(period.to), theater);
}

QString theaterName(const reports::Number& theater)
{
    if (reports::isTheater(theater))
        return QStringLiteral("Theater %1").arg(*theater);
    return QStringLiteral("Lainnya");
}

} // namespace kr::reporttables
