#pragma once

#include "reports/reportdata.h"

#include <QIODevice>
#include <QString>

// Where the drawn outputs of a report meet the programs that write them: the whole report as a PDF
// document and the seat picture of a theater as a PNG image. Each writes into an open device and
// answers false with a plain message when it cannot; the caller puts the device's bytes under the
// chosen name whole or not at all.
namespace kr::reports
{

using RenderReport = bool (*)(const Report& report, QIODevice& out, QString* error);

struct Renderers {
    RenderReport pdf = nullptr; // the whole report
    RenderReport png = nullptr; // the seat picture of report.seats.theater
};

} // namespace kr::reports
