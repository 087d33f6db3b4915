/*
 * Implements the sales report's display rules as plain functions of values: quick-period names and
 * date ranges, the viridis scale mixed linearly between ten stops, a black or white text colour
 * chosen by relative luminance, legend counts, axis steps, date-label spacing and regional number
 * formatting. Amounts in hundredths are rounded to whole rupiah before formatting. Averages and
 * occupancy come from the reports aggregate helpers, and an empty string stands for a figure that
 * has no value.
 */
#include "reports/displayrules.h"

#include "reports/reportaggregate.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace kr::reportrules
{

namespace
{

// The regional number settings, always with the grouping sign (the "C" locale omits it).
QLocale regional()
{
    QLocale locale;
    // Resetting the options to the defaults clears any OmitGroupSeparator the default locale
    // carries, so 1234567 comes out with its grouping signs.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

// Ten evenly spaced points of the viridis scale; the colours between them are mixed linearly.
constexpr std::array<QRgb, 10> ViridisStops = {0x440154, 0x482878, 0x3e4a89, 0x31688e, 0x26828e,
                                               0x1f9e89, 0x35b779, 0x6dcd59, 0xb4de2c, 0xfde725};

} // namespace

QString quickPeriodName(QuickPeriod choice)
{
    switch (choice) {
    case QuickPeriod::Today:
        return QStringLiteral("Hari Ini");
    case QuickPeriod::Yesterday:
        return QStringLiteral("Kemarin");
    case QuickPeriod::Last7Days:
        return QStringLiteral("7 Hari Terakhir");
    case QuickPeriod::ThisMonth:
        return QStringLiteral("Bulan Ini");
    case QuickPeriod::LastMonth:
        return QStringLiteral("Bulan Lalu");
    }
    // Reached only by a value cast from outside the five enumerators.
    return QString();
}

Period quickPeriod(QuickPeriod choice, const QDate& today)
{
    switch (choice) {
    case QuickPeriod::Today:
        return {today, today};
    case QuickPeriod::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case QuickPeriod::Last7Days:
        return {today.addDays(-6), today};
    case QuickPeriod::ThisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case QuickPeriod::LastMonth: {
        // Example: in mid-March, the first of March goes back one month to the first of February,
        // and adding daysInMonth() - 1 (27 in a 28-day February) ends the period on its last day.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    }
    // Fallback for a value outside the enum: today alone.
    return {today, today};
}

bool includesToday(const Period& period, const QDate& today)
{
    // An invalid date on either end gives false, so such a period never starts the automatic
    // refresh.
    return period.from.isValid() && period.to.isValid() && period.from <= today && today <= period.to;
}

QColor viridis(double position)
{
    // The negated comparison catches zero, negatives and NaN, because every comparison with NaN is
    // false.
    if (!(position > 0)) // NaN too
        return QColor(ViridisStops.front());
    if (position >= 1)
        return QColor(ViridisStops.back());
    // Example: position 0.5 gives scaled 4.5, below 4 and part 0.5, halfway between stops 4 and 5.
    // Because position is below 1 here, below is at most 8, so below + 1 stays inside the ten
    // stops.
    const double scaled = position * static_cast<double>(ViridisStops.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(scaled));
    const double part = scaled - static_cast<double>(below);
    const QColor a(ViridisStops[below]);
    const QColor b(ViridisStops[below + 1]);
    const auto mix = [part](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * part)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

QColor seatScaleColour(qint64 count, qint64 most)
{
    // A non-positive most would divide by zero or flip the sign, so such cases take the start of
    // the scale.
    if (most <= 0 || count <= 0)
        return viridis(0);
    return viridis(static_cast<double>(count) / static_cast<double>(most));
}

QColor textColourOn(const QColor& fill)
{
    // Relative luminance (sRGB); the threshold is where black and white have equal contrast.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        // The sRGB transfer curve: a short linear piece near black, then the 2.4 power.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(fill.red()) + 0.7152 * linear(fill.green()) + 0.0722 * linear(fill.blue());
    // Luminance 0.179 is where contrast against black equals contrast against white, so fills
    // brighter than that get black text.
    return luminance > 0.179 ? QColor(Qt::black) : QColor(Qt::white);
}

bool countFits(const QSizeF& seat, const QSizeF& text)
{
    // The + 2 is the pixel of room on each side of the text.
    return text.width() + 2 <= seat.width() && text.height() <= seat.height();
}

std::vector<qint64> legendCounts(qint64 most)
{
    std::vector<qint64> counts;
    // Nothing sold gives a single legend entry for 0.
    if (most <= 0)
        return {0};
    const qint64 steps = std::min<qint64>(4, most);
    for (qint64 i = 0; i <= steps; ++i) {
        // Example: most 10 gives steps 4, and the values 0, 2.5, 5, 7.5 and 10 round half away
        // from zero to 0, 3, 5, 8, 10. With most 2, steps is 2 and the legend is 0, 1, 2.
        const qint64 value = static_cast<qint64>(std::llround(static_cast<double>(most) * i / steps));
        if (counts.empty() || counts.back() != value)
            counts.push_back(value);
    }
    return counts;
}

qint64 axisStep(qint64 largest, int lines)
{
    if (largest <= 0 || lines <= 0)
        return 1;
    const double rough = static_cast<double>(largest) / lines;
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (;;) {
        for (const int factor : {1, 2, 5}) {
            const double step = factor * power;
            if (step >= rough)
                return std::max<qint64>(1, static_cast<qint64>(std::llround(step)));
        }
        power *= 10;
    }
}

int dateLabelEvery(double dayWidth, double labelWidth)
{
    if (dayWidth <= 0)
        return 1;
    // A label needs its own width and a little room before the next one.
    const double needed = labelWidth + 4;
    // Example: labels 56 pixels wide need 60. Days of 30 pixels give every 2. Days of 10 pixels
    // give 7 (70 ≥ 60). Days of 5 pixels give 14.
    if (dayWidth >= needed)
        return 1;
    if (2 * dayWidth >= needed)
        return 2;
    int every = 7;
    while (every * dayWidth < needed)
        every += 7;
    return every;
}

QString countText(qint64 value)
{
    return regional().toString(value);
}

QString amountText(reports::Money value)
{
    // Rounds half away from zero in integer arithmetic: 12350 becomes 124, 12349 becomes 123, and
    // -12350 becomes -124.
    const qint64 whole = value >= 0 ? (value + 50) / 100 : -((-value + 50) / 100);
    return countText(whole);
}

QString averageText(reports::Money takings, qint64 tickets)
{
    // Checked before averagePrice is called, so no division by zero tickets is attempted.
    if (tickets == 0)
        return QString();
    return amountText(reports::averagePrice(takings, tickets));
}

QString occupancyText(qint64 printed, qint64 capacity)
{
    const std::optional<qint64> tenths = reports::occupancyTenths(printed, capacity);
    if (!tenths)
        return QString();
    // Tenths are integers, so 575 becomes 57.5 and is written with the locale's decimal sign
    // followed by " %".
    return regional().toString(static_cast<double>(*tenths) / 10.0, 'f', 1) + QStringLiteral(" %");
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace kr::reportrules
