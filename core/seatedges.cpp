#include "core/seatedges.h"

#include <cmath>
#include <limits>

namespace kr::seatedges
{

bool storedEdgeShown(qint64 edge)
{
    // A value beyond 16 bits (written by another program into a column that takes it) still shows
    // the seat; the save then refuses it by its column rather than deleting the seat unseen.
    return edge != 0;
}

bool storedSeatShown(const std::optional<qint64>& x1, const std::optional<qint64>& y1,
                     const std::optional<qint64>& x2, const std::optional<qint64>& y2)
{
    for (const std::optional<qint64>* edge : {&x1, &y1, &x2, &y2}) {
        if (!*edge || !storedEdgeShown(**edge))
            return false;
    }
    return true;
}

qint64 wholeTwips(double twips)
{
    if (!(std::fabs(twips) < 1e15))
        return twips < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return std::llround(twips);
}

namespace
{
bool placedEdge(double twips)
{
    const qint64 whole = wholeTwips(twips);
    return whole >= PlacedMinimum && whole <= PlacedMaximum;
}
} // namespace

bool placeKept(double left, double top, double right, double bottom)
{
    return placedEdge(left) && placedEdge(top) && placedEdge(right) && placedEdge(bottom);
}

std::optional<double> nearestKeptStart(double start, double extent)
{
    if (!std::isfinite(start) || !std::isfinite(extent))
        return std::nullopt;
    if (placedEdge(start) && placedEdge(start + extent))
        return start;
    // Moved the least: to the first whole twip on the near side, else to the last on the far side.
    double moved = start;
    if (wholeTwips(moved) < PlacedMinimum || wholeTwips(moved + extent) < PlacedMinimum)
        moved = PlacedMinimum - std::min(0.0, extent);
    if (wholeTwips(moved) > PlacedMaximum || wholeTwips(moved + extent) > PlacedMaximum)
        moved = PlacedMaximum - std::max(0.0, extent);
    if (placedEdge(moved) && placedEdge(moved + extent))
        return moved;
    return std::nullopt;
}

} // namespace kr::seatedges
