#pragma once

#include "reports/reportdata.h"

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

// The report's pictures, drawn with QPainter on any paint device (a widget, an image, a PDF page,
// a printer): the takings chart and the seat picture. They use QtGui alone.
namespace kr::reportpaint
{

// The colour of a stack of the chart: theaters 1 to 4, then 5 for any other number. Colours of the
// Okabe-Ito set, which readers with common colour vision deficiencies tell apart.
QColor theaterColour(int stack);

// The takings of every day of the period as bars, one stacked part per theater, with the takings
// axis labelled in rupiah, the days under the bars and a legend of the theaters; drawn into area
// in the painter's current font (its size sets the size of every text).
void paintTakingsChart(QPainter& painter, const QRectF& area, const reports::Report& report);

// Pixels of the floor plan per twip of the stored seat places.
constexpr double PixelsPerTwip = 1.0 / 15.0;

// The chosen theater's floor plan (may be null) with every seat of its map filled on the viridis
// scale by the tickets it had in the period, its count written on it where it fits, and under it a
// legend of the scale. The picture covers the plan and every seat, at the plan's own size.
QImage seatPicture(const reports::SeatReport& seats, const QImage& floorPlan);

// The most tickets a seat of the map had (the top of the scale).
qint64 mostSold(const reports::SeatReport& seats);

} // namespace kr::reportpaint
