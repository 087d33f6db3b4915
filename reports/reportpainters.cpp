/*
 * Paints two report pictures: the stacked daily takings chart into a given area of any painter,
 * and a standalone seat image. The chart groups each day's takings into five stacks, one per
 * theater from 1 to 4 and one for any other, scales an axis to the largest day and labels dates at
 * a spacing that fits. The seat image lays seat rectangles, coloured by tickets sold against the
 * most sold, over the theater's floor plan under a light veil, with a gradient legend below.
 * theaterColour gives the chart's legend and bars the same colour for each stack.
 */
#include "reports/reportpainters.h"

#include "reports/displayrules.h"
#include "reports/reportaggregate.h"
#include "reports/reporttables.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kr::reportpaint
{

using reports::Money;
namespace rules = reportrules;

namespace
{

// Four stacks for theaters 1 to 4, and a fifth that collects takings of anything that is not a
// theater.
constexpr int Stacks = 5;
using DayStacks = std::array<Money, Stacks>;

// Whole rupiah, rounded half away from zero, for the axis.
qint64 wholeRupiah(Money value)
{
    // Money is divided by 100 with rounding half away from zero: 12350 gives 124, 12349 gives 123,
    // and -12350 gives -124.
    return value >= 0 ? (value + 50) / 100 : -((-value + 50) / 100);
}

QString rupiahLabel(qint64 rupiah)
{
    return QStringLiteral("Rp ") + rules::countText(rupiah);
}

} // namespace

// Stacks 1 to 4 have their own colours; the fifth and any other number are grey.
QColor theaterColour(int stack)
{
    switch (stack) {
    case 1:
        return QColor(0x00, 0x72, 0xb2); // blue
    case 2:
        return QColor(0xe6, 0x9f, 0x00); // orange
    case 3:
        return QColor(0x00, 0x9e, 0x73); // bluish green
    case 4:
        return QColor(0xcc, 0x79, 0xa7); // reddish purple
    default:
        return QColor(0x99, 0x99, 0x99); // grey
    }
}

void paintTakingsChart(QPainter& painter, const QRectF& area, const reports::Report& report)
{
    // The clip, the render hint, the pens and the font changes made below are undone by the
    // restore at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(area);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();
    const double gap = line / 2;

    // Every day of the period gets a place, sold or not; the takings of a day a period does not
    // cover (none should come) are left out.
    const QDate from = report.period.from;
    // The period counts its first and last day, is capped at 3660 days, and is empty when from is
    // invalid or later than to.
    const qint64 days = from.isValid() && report.period.to >= from
                            ? std::min<qint64>(from.daysTo(report.period.to) + 1, 3660)
                            : 0;
    std::vector<DayStacks> takings(static_cast<std::size_t>(days), DayStacks{});
    bool other = false;
    for (const reports::TheaterDayTakings& t : report.chart) {
        const qint64 d = from.daysTo(t.day);
        if (d < 0 || d >= days)
            continue;
        // Entries that are not a theater go into the fifth stack; other records whether the legend
        // needs that stack's entry.
        const int stack = reports::isTheater(t.theater) ? *t.theater : Stacks;
        other = other || stack == Stacks;
        takings[static_cast<std::size_t>(d)][static_cast<std::size_t>(stack - 1)] += t.takings;
    }
    // The axis runs from 0 (negative amounts of a day count as 0 in the bar's height) to the largest
    // day's takings rounded up to a whole step.
    qint64 largest = 0;
    for (const DayStacks& day : takings) {
        qint64 sum = 0;
        // Each stack's negative takings count as 0 before a day's sum is rounded.
        for (const Money m : day)
            sum += std::max<Money>(0, m);
        largest = std::max(largest, wholeRupiah(sum));
    }
    const qint64 step = rules::axisStep(largest, 5);
    // The top of the axis is the largest day rounded up to a whole step, and at least one step:
    // with a step of 500, 1230 gives 1500 and 0 gives 500.
    const qint64 top = std::max<qint64>(step, (largest + step - 1) / step * step);

    // The legend across the top.
    double x = area.left();
    const double legendY = area.top();
    painter.setPen(Qt::black);
    for (int s = 1; s <= Stacks; ++s) {
        if (s == Stacks && !other)
            break;
        const QString name = reporttables::theaterName(s == Stacks ? reports::Number() : reports::Number(s));
        painter.fillRect(QRectF(x, legendY + line * 0.2, line * 0.8, line * 0.6), theaterColour(s));
        x += line;
        painter.drawText(QPointF(x, legendY + metrics.ascent()), name);
        x += metrics.horizontalAdvance(name) + line;
    }

    // The plot: labels of the takings axis at its left, dates under it.
    double labelWidth = 0;
    for (qint64 v = 0; v <= top; v += step)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(rupiahLabel(v)));
    // The plot leaves 1.5 lines at the top for the legend and about 1.7 lines at the bottom for
    // date labels; its width and height never fall below one pixel.
    const QRectF plot(area.left() + labelWidth + gap, area.top() + line * 1.5,
                      std::max(1.0, area.width() - labelWidth - gap * 2),
                      std::max(1.0, area.height() - line * 3.2));
    const auto yOf = [&](qint64 rupiah) {
        // Maps rupiah to y: 0 is the plot's bottom and top is its top edge.
        return plot.bottom() - plot.height() * static_cast<double>(rupiah) / static_cast<double>(top);
    };
    QPen gridPen(QColor(0xcc, 0xcc, 0xcc));
    gridPen.setWidthF(0);
    for (qint64 v = 0; v <= top; v += step) {
        const double y = yOf(v);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        const QString label = rupiahLabel(v);
        painter.drawText(
            QPointF(plot.left() - gap - metrics.horizontalAdvance(label), y + metrics.ascent() - line / 2),
            label);
    }

    if (days > 0) {
        const double dayWidth = plot.width() / static_cast<double>(days);
        // Each bar is 70% of its day's slot, centred in it, and at least one pixel wide.
        const double barWidth = std::max(1.0, dayWidth * 0.7);
        // dateLabelEvery gives the spacing from the slot width and the width of a sample label;
        // day d is labelled when d is a multiple of it.
        const int every = rules::dateLabelEvery(dayWidth, metrics.horizontalAdvance(QStringLiteral("00-00")));
        QPen edge(Qt::white);
        edge.setWidthF(0);
        for (qint64 d = 0; d < days; ++d) {
            const double left = plot.left() + dayWidth * static_cast<double>(d) + (dayWidth - barWidth) / 2;
            qint64 below = 0;
            for (int s = 0; s < Stacks; ++s) {
                // Stacks are rounded one by one and placed on top of the ones below, so the bar's
                // height is the sum of the rounded parts.
                const qint64 part = wholeRupiah(std::max<Money>(0, takings[static_cast<std::size_t>(d)][s]));
                if (part == 0)
                    continue;
                const QRectF bar(QPointF(left, yOf(below + part)), QPointF(left + barWidth, yOf(below)));
                painter.fillRect(bar, theaterColour(s + 1));
                // A white line at the top of each piece keeps neighbouring pieces apart, but only
                // on bars at least 3 pixels wide.
                if (barWidth >= 3) {
                    painter.setPen(edge);
                    painter.drawLine(bar.topLeft(), bar.topRight());
                }
                below += part;
            }
            if (d % every == 0) {
                const QString label = from.addDays(d).toString(QStringLiteral("dd-MM"));
                const double centre = plot.left() + dayWidth * (static_cast<double>(d) + 0.5);
                painter.setPen(Qt::black);
                painter.drawLine(QPointF(centre, plot.bottom()), QPointF(centre, plot.bottom() + gap / 2));
                painter.drawText(QPointF(centre - metrics.horizontalAdvance(label) / 2,
                                         plot.bottom() + gap / 2 + metrics.ascent()),
                                 label);
            }
        }
    }
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // With no positive takings in any day, a centred message fills the empty plot.
    if (largest == 0) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Tidak ada pendapatan pada periode ini"));
    }
    painter.restore();
}

qint64 mostSold(const reports::SeatReport& seats)
{
    // Only seats on the map count; with none, the most is 0.
    qint64 most = 0;
    for (const reports::SeatCount& seat : seats.seats)
        if (seat.onMap)
            most = std::max(most, seat.sold);
    return most;
}

QImage seatPicture(const reports::SeatReport& seats, const QImage& floorPlan)
{
    // The seats' places in pixels of the plan.
    const auto pixels = [](const QRect& twips) {
        // Seat places are stored in twips and normalized first, so a rectangle given with negative
        // size still gives a positive one in pixels.
        const QRectF r = QRectF(twips).normalized();
        return QRectF(r.x() * PixelsPerTwip, r.y() * PixelsPerTwip, r.width() * PixelsPerTwip,
                      r.height() * PixelsPerTwip);
    };
    // The image covers the floor plan and every seat on the map, even seats outside the plan. With
    // neither, it is 320 by 120; a 4-pixel margin is then added on each side.
    QRectF extent = floorPlan.isNull() ? QRectF() : QRectF(QPointF(0, 0), QSizeF(floorPlan.size()));
    for (const reports::SeatCount& seat : seats.seats)
        if (seat.onMap)
            extent = extent.isNull() ? pixels(seat.place) : extent.united(pixels(seat.place));
    if (extent.isNull())
        extent = QRectF(0, 0, 320, 120);
    extent = extent.adjusted(-4, -4, 4, 4);

    QFont font;
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const double legendHeight = metrics.height() * 3 + 12;
    // The image is at least 320 pixels wide, which leaves room for the legend's bar of up to 300
    // pixels with 8 pixels on each side.
    const double width = std::max(extent.width(), 320.0);
    QImage picture(QSize(static_cast<int>(std::ceil(width)),
                         static_cast<int>(std::ceil(extent.height() + legendHeight))),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    // The shift puts the extent's top-left at the image's origin, so seats left of or above the
    // plan are still drawn.
    painter.translate(-extent.left(), -extent.top());
    if (!floorPlan.isNull()) {
        painter.drawImage(QPointF(0, 0), floorPlan);
        // A light veil over the plan, so that the seats' colours stand out from its own.
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(floorPlan.size())), QColor(255, 255, 255, 110));
    }

    const qint64 most = mostSold(seats);
    QPen border(QColor(0x33, 0x33, 0x33));
    border.setWidth(0);
    for (const reports::SeatCount& seat : seats.seats) {
        if (!seat.onMap)
            continue;
        const QRectF place = pixels(seat.place);
        const QColor fill = rules::seatScaleColour(seat.sold, most);
        painter.fillRect(place, fill);
        painter.setPen(border);
        painter.drawRect(place);
        // The count in a size the seat can take (at most the legend's), when it fits at all.
        QFont countFont = font;
        // The count's pixel size is the seat's height less 2, kept between 6 and 12: a 10-pixel
        // seat gets an 8-pixel count.
        countFont.setPixelSize(std::max(6, std::min(12, static_cast<int>(place.height()) - 2)));
        const QFontMetricsF countMetrics(countFont);
        const QString count = QString::number(seat.sold);
        if (!rules::countFits(place.size(),
                              QSizeF(countMetrics.horizontalAdvance(count), countMetrics.height())))
            continue;
        painter.setFont(countFont);
        painter.setPen(rules::textColourOn(fill));
        painter.drawText(place, Qt::AlignCenter, count);
        // The legend font is put back after each count drawn in a smaller size.
        painter.setFont(font);
    }

    // The legend: the scale from none to the most, with the counts it names.
    painter.resetTransform();
    const double top = extent.height() + 4;
    painter.setPen(Qt::black);
    painter.drawText(QPointF(8, top + metrics.ascent()), QStringLiteral("Tiket terjual per kursi"));
    const QRectF bar(8, top + metrics.height() + 2, std::min(width - 16, 300.0), metrics.height());
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    // The gradient samples the viridis scale at 11 evenly spaced stops.
    for (int i = 0; i <= 10; ++i)
        gradient.setColorAt(i / 10.0, rules::viridis(i / 10.0));
    painter.fillRect(bar, gradient);
    painter.drawRect(bar);
    for (const qint64 count : rules::legendCounts(most)) {
        // Each count is placed along the bar in proportion to the most sold; when nothing was
        // sold, every mark sits at the bar's left end.
        const double x =
            most > 0 ? bar.left() + bar.width() * static_cast<double>(count) / static_cast<double>(most)
                     : bar.left();
        const QString text = QString::number(count);
        // Labels are centred on their marks but clamped so they never run past either end of the
        // bar.
        const double textX = std::clamp(x - metrics.horizontalAdvance(text) / 2, bar.left(),
                                        bar.right() - metrics.horizontalAdvance(text));
        painter.drawLine(QPointF(x, bar.bottom()), QPointF(x, bar.bottom() + 3));
        painter.drawText(QPointF(textX, bar.bottom() + 3 + metrics.ascent()), text);
    }
    painter.end();
    return picture;
}

} // namespace kr::reportpaint
