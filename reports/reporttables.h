#pragma once

#include "reports/reportdata.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The report as tables of texts: what the window's grids show and what the printed document
// prints, made once from the report's values. Functions of values, without widgets.
namespace kr::reporttables
{

// A cell: the text shown, and the value it sorts by (a number, a date or the text).
struct Cell {
    QString text;
    QVariant key;
};

struct Table {
    QString title;
    QStringList headers;
    std::vector<bool> rightAligned; // per column: figures are, texts are not
    // Columns that name a line (day, show, ...): a printed table too wide for the page repeats
    // them beside each part of the other columns.
    int namingColumns = 0;
    std::vector<std::vector<Cell>> rows;
    std::vector<bool> marked; // per row: a line to look at (journal and printed counts differ)
    // A line that sums the rows, printed last (empty when the table has none).
    std::vector<Cell> total;
};

// The summary figures, in the order they are shown: label and text.
struct Figure {
    QString label;
    QString text;
};
std::vector<Figure> summaryFigures(const reports::Report& report);

// "Per Pertunjukan": one line per day, theater, show and show time; a line whose journal and
// printed counts differ is marked and shows the difference.
Table showTable(const reports::Report& report);
// "Per Film": each show's takings on each day of the period, and its total.
Table filmTable(const reports::Report& report);
// "Per Operator": tickets and takings of each operator on each day.
Table operatorTable(const reports::Report& report);
// "Grafik" as figures ("Pendapatan per Hari"): the takings of each theater on each day, and the
// day's total.
Table chartTable(const reports::Report& report);
// "Peta Kursi" as lists: the most sold seats, the least sold seats, and the sold numbers that are
// not on the map.
Table mostSoldTable(const reports::Report& report);
Table leastSoldTable(const reports::Report& report);
Table offMapTable(const reports::Report& report);

// The note under the grids: how many show lines differ, and how many stored lines had odd values.
QString noteText(const reports::Report& report);

// What the report covers, in words: "01-03-2026 s/d 07-03-2026, Theater 2" ("Semua Theater").
QString periodText(const reports::Period& period);

// The name the chart and its legend give a theater: "Theater 1" .. "Theater 4", "Lainnya" for a
// number that is none of them.
QString theaterName(const reports::Number& theater);

} // namespace kr::reporttables
