#pragma once

#include <QString>

namespace kr
{

// Reads a ticket price as typed, with the regional grouping and decimal signs (blanks around it
// allowed). Answers false when the text is not a finite number.
bool readTicketPrice(const QString& text, double* value);

// What the show window makes of a typed price: a number of zero or more is a price; a negative
// number never is (no ticket is sold at a loss to the buyer's credit).
enum class TicketPriceCheck { Valid, NotANumber, Negative };
TicketPriceCheck checkTicketPrice(const QString& text, double* value);

// A ticket price as the show window shows it: whole rupiah with the regional grouping sign
// ("#,###,##0": 1500000 gives 1,500,000 where the grouping sign is ",").
QString ticketPriceText(double value);

// The price box's text after it loses the focus: reformatted when it holds a number, else as it is.
QString reformatTicketPrice(const QString& text);

} // namespace kr
