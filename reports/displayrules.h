#pragma once

#include "reports/reportdata.h"

#include <QColor>
#include <QDate>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <vector>

// The rules that decide what the sales report shows: the periods of the quick choices, whether a
// period is still running, the colour of a seat by its sales, which counts are written on seats,
// the steps of the chart's axes and how figures are written. Functions of values, without widgets.
namespace kr::reportrules
{

// The quick choices of the period, in the order the window offers them.
enum class QuickPeriod { Today, Yesterday, Last7Days, ThisMonth, LastMonth };
constexpr int QuickPeriodCount = 5;

// "Hari Ini", "Kemarin", "7 Hari Terakhir", "Bulan Ini", "Bulan Lalu".
QString quickPeriodName(QuickPeriod choice);

struct Period {
    QDate from;
    QDate to;
    bool operator==(const Period& other) const { return from == other.from && to == other.to; }
};

// The days a quick choice stands for, seen from today: "7 Hari Terakhir" is today and the six
// days before it; "Bulan Ini" runs from the month's first day to today (the days after it have no
// sales yet); "Bulan Lalu" is the whole month before today's.
Period quickPeriod(QuickPeriod choice, const QDate& today);

// Whether sales can still arrive for the period: it ends today or later and starts today or
// earlier. Such a report refreshes itself.
bool includesToday(const Period& period, const QDate& today);

// The seconds between the refreshes of a report whose period includes today.
constexpr int AutoRefreshSeconds = 30;

// The colour of a seat sold count times when the most sold seat was sold most times: a point on
// the viridis scale (dark blue-violet for none, yellow for the most), which readers with any
// common colour vision deficiency see as one light-to-dark order. A count above most gets the end
// of the scale; when nothing was sold (most 0) every seat gets its start.
QColor seatScaleColour(qint64 count, qint64 most);
// The scale itself, from 0 (start) to 1 (end); outside that range the nearest end.
QColor viridis(double position);
// Black or white, whichever reads better on the colour.
QColor textColourOn(const QColor& fill);

// Whether a count of this size (pixels) is written on a seat of this size (pixels): the text with
// a pixel of room on either side, no higher than the seat.
bool countFits(const QSizeF& seat, const QSizeF& text);

// The counts a legend of the scale names for counts 0 .. most: at most five whole numbers from 0
// to most, rising, evenly spread, each once.
std::vector<qint64> legendCounts(qint64 most);

// The step between the labelled values of the chart's takings axis, so that about `lines` steps
// reach largest: 1, 2 or 5 times a power of ten, at least 1.
qint64 axisStep(qint64 largest, int lines);

// Every how many days the chart writes a date under its bars, so that labels of labelWidth pixels
// do not touch when a day is dayWidth pixels wide: 1 when they fit, else the smallest 2, 7, 14 ...
// that makes them fit (whole weeks once the labels thin out, so they fall on the same weekday).
int dateLabelEvery(double dayWidth, double labelWidth);

// A count as the show window writes a price ("#,###,##0"): a whole number with the regional
// grouping sign.
QString countText(qint64 value);
// An amount (hundredths of a rupiah) the same way, in whole rupiah rounded half away from zero.
QString amountText(reports::Money value);
// The average ticket price in whole rupiah; empty when no ticket was sold.
QString averageText(reports::Money takings, qint64 tickets);
// An occupancy with one decimal and the regional decimal sign, and "%" ("57.5 %"); empty when the
// capacity is 0.
QString occupancyText(qint64 printed, qint64 capacity);
// A day as the windows write it: dd-mm-yyyy.
QString dayText(const QDate& day);

} // namespace kr::reportrules
