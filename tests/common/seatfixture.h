#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace kr
{
class SeatMapEditor;
}

namespace krtest
{

// Theaters, seats and floor plans for the seat map editor's tests, in the database the test
// environment opened.

// The floor plan's one flat colour, which no seat colour shares.
QColor planColour();
// The floor plan: 700 x 450 pixels of planColour(), as BMP bytes.
QByteArray planBytes();
// A theater with the floor plan stored in t_studio.
void addTheater(int std);
// One row of t_seat, status "1".
void addSeat(int std, int idx, int x1, int y1, int x2, int y2, const QString& nomor);
// The floor plans as the main window's load leaves them: a file for each of the four theaters, in a
// new folder below the test's root. The four paths, or none when a file cannot be written.
QStringList writeLayoutFiles();
// The seat map editor alone, as its own active window, with the floor plans, preferences and size
// the main window's load would give it (900 x 642 pixels, its picture area 888 x 592). Null when the
// window does not become active.
kr::SeatMapEditor* showEditorAlone(const QStringList& layoutFiles);

} // namespace krtest
