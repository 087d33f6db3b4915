#pragma once

#include "reports/reportdata.h"

#include <QImage>
#include <QString>

class QIODevice;
class QPagedPaintDevice;

// The printed report: the period, the summary and the note, every tab's table, the chart and the
// seat picture on A4 portrait pages, each page numbered ("Halaman 2 dari 5") and stamped with the
// moment the report was read. Tables longer than a page go on over the next with their header
// repeated; tables wider than a page are printed in parts side by side columns, each part with the
// columns that name its lines. Drawn with QtGui alone (QPdfWriter, or a printer's paint device).
namespace kr::reportdocument
{

// Paints the report onto a paged device whose page layout (A4 portrait and margins) is set, one
// new page after another. floorPlan is the seat theater's floor plan (may be null).
void paintReport(QPagedPaintDevice& device, const reports::Report& report, const QImage& floorPlan);

// Sets A4 portrait with the document's margins on a paged device.
void setPageLayout(QPagedPaintDevice& device);

// The whole report as a PDF document, into bytes.
QByteArray reportPdf(const reports::Report& report, const QImage& floorPlan);

// The floor plan of a theater as stored with it (t_studio), decoded; null when it has none or it
// is no picture. Reads on the shared connection; throws AppError when the database fails.
QImage floorPlanOf(int theater);

// The forms kradmin-report writes: the whole report as PDF, and the seat picture
// of report.seats.theater as PNG, written into out. They read the floor plan through floorPlanOf;
// false with a plain message when the database or the device fails.
bool renderPdf(const reports::Report& report, QIODevice& out, QString* error);
bool renderPng(const reports::Report& report, QIODevice& out, QString* error);

// Puts the report's PDF under path, whole or not at all; false with a plain message ("File ...
// tidak dapat ditulis: ...") when it cannot be written.
bool writeReportPdf(const reports::Report& report, const QImage& floorPlan, const QString& path,
                    QString* error);

// The plain message for a file that could not be written.
QString notWritten(const QString& path, const QString& reason);

} // namespace kr::reportdocument
