#pragma once

#include <QtGlobal>
#include <optional>

// Where t_seat keeps a seat so that the seat map shows it again. A row holds the seat's edges as
// whole twips of the floor plan (x1 left, y1 top, x2 right, y2 bottom) in 16-bit columns, and the
// seat map makes no seat of a row with an edge of 0 or without an edge: such a seat is not shown,
// and the next save of its theater deletes it. Every writer of t_seat follows these rules: the
// column descriptions, the seat map's tools and gestures, and the restore.
namespace kr::seatedges
{

// A stored edge: any 16-bit whole twip but 0.
constexpr qint64 StoredMinimum = -32768;
constexpr qint64 StoredMaximum = 32767;
// A placed edge: on the floor plan's side of 0, within the 16-bit columns.
constexpr int PlacedMinimum = 1;
constexpr int PlacedMaximum = 32767;

// Whether a stored edge keeps its seat on the map: any value but 0.
bool storedEdgeShown(qint64 edge);
// Whether a row's four edges make a seat the map shows (a missing edge does not).
bool storedSeatShown(const std::optional<qint64>& x1, const std::optional<qint64>& y1,
                     const std::optional<qint64>& x2, const std::optional<qint64>& y2);

// The whole twip the database keeps for a position: the nearest one. Positions far beyond any
// 16-bit value answer a value beyond it too.
qint64 wholeTwips(double twips);

// Whether a seat placed with these edges (twips, left and top first) is stored where the map shows
// it again and within the floor plan's side of 0: every edge, as a whole twip, from 1 to 32767.
bool placeKept(double left, double top, double right, double bottom);

// The nearest start (left or top) from which a seat of the given extent (width or height) lies with
// both edges from 1 to 32767 as whole twips; nullopt when no start does (a seat wider than that).
std::optional<double> nearestKeptStart(double start, double extent);

} // namespace kr::seatedges
