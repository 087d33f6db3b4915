/*
 * Reads, checks and reformats ticket prices with the regional number settings; readTicketPrice is
 * the one parser that the checking and reformatting both build on.
 */
#include "masterdata/ticketprice.h"

#include <QLocale>
#include <cmath>

namespace kr
{

namespace
{

// The regional number settings, always with the grouping sign (the "C" locale omits it).
QLocale regional()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

} // namespace

bool readTicketPrice(const QString& text, double* value)
{
    bool ok = false;
    const double number = regional().toDouble(text.trimmed(), &ok);
    // Infinity and NaN are refused even when the locale reads them.
    if (!ok || !std::isfinite(number))
        return false;
    if (value)
        *value = number;
    return true;
}

TicketPriceCheck checkTicketPrice(const QString& text, double* value)
{
    double number = 0;
    if (!readTicketPrice(text, &number))
        return TicketPriceCheck::NotANumber;
    if (number < 0)
        return TicketPriceCheck::Negative;
    if (value)
        *value = number;
    return TicketPriceCheck::Valid;
}

QString ticketPriceText(double value)
{
    // Rounded to whole rupiah, halves away from zero: 1500.5 gives 1501; -0.4 rounds to -0, which
    // the next line turns into 0.
    double whole = std::round(value);
    if (whole == 0)
        whole = 0; // no "-0" for a small negative amount
    return regional().toString(whole, 'f', 0);
}

// Unreadable text is left unchanged, so checkTicketPrice can refuse what was typed.
QString reformatTicketPrice(const QString& text)
{
    double value = 0;
    if (!readTicketPrice(text, &value))
        return text;
    return ticketPriceText(value);
}

} // namespace kr
