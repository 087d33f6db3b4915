#pragma once

#include "reports/reportdata.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A report's tables as CSV: comma-separated, fields quoted as RFC 4180 asks, UTF-8, one header line,
// lines ended by CR LF, dates yyyy-mm-dd, plain numbers ("." for decimals, no grouping).
namespace kr::reports
{

enum class CsvTable { Sales, Films, Operators, Seats };

// The table named on the command line ("sales", "films", "operators", "seats"); nullopt otherwise.
std::optional<CsvTable> csvTableNamed(const QString& name);

// One field: quoted (its quotes doubled) when it holds a comma, a quote, a CR or an LF.
QString csvField(const QString& text);
// An amount: whole rupiah, or with two decimals when it has hundredths ("-1500", "1500.50").
QString plainMoney(Money amount);
// Tenths of a percent with one decimal ("45.3"); empty for nullopt.
QString plainTenths(const std::optional<qint64>& tenths);

// The table's header line and one line per row of the report, in the report's order (sales by day,
// theater, show, show time; films by show and day; operators by day and operator; seats on the map
// in idx order, then the sold numbers off the map).
QByteArray reportCsv(const Report& report, CsvTable table);

} // namespace kr::reports
