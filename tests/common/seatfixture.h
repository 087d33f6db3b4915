#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QWidget;

namespace kr
{
class PaletteButton;
class SeatMapEditor;
class SeatPictureArea;
} // namespace kr

namespace krtest
{

// Theaters, seats and floor plans for the seat map editor's tests, in the database the test
// environment opened.

// The floor plan's one flat colour, which no seat colour shares.
QColor planColour();
// A floor plan of planColour() in a picture format: 700 x 450 pixels of BMP unless told.
QByteArray planBytes(const QSize& size = QSize(700, 450), const char* format = "BMP");
// A theater with the floor plan stored in t_studio.
void addTheater(int std, const QByteArray& plan = planBytes());
// One row of t_seat, status "1".
void addSeat(int std, int idx, int x1, int y1, int x2, int y2, const QString& nomor);
// One row of t_seat from a seat's rectangle in twips.
void addSeat(int std, int idx, const QRect& twips, const QString& nomor);
// A ticket as the sales program writes it: numbered "T1", "T2" ... since the last reset, sold at
// `sold`, for the show at showTime that day.
void sellTicket(int std, const QString& seat, const QDateTime& sold,
                const QString& showTime = QStringLiteral("19:00"));
void resetTicketNumbers();
// The floor plans as the main window's load leaves them: a file "krstudio<n>.<suffix>" for each of
// the first theaters (four unless told), in a new folder below the test's root. Four paths, empty for
// a theater without a plan, or none when a file cannot be written.
QStringList writeLayoutFiles(const QByteArray& plan = planBytes(),
                             const QString& suffix = QStringLiteral("BMP"), int theaters = 4);
// The seat map editor alone, as its own active window, with the floor plans, preferences and size
// the main window's load would give it (900 x 642 pixels, its picture area 888 x 592). Null when the
// window does not become active.
kr::SeatMapEditor* showEditorAlone(const QStringList& layoutFiles);

// The seat map editor's controls and menu items, found by their object names as a user's tools find
// them; each is named after the control it finds. A control that is not there fails the test.
struct EditorControls {
    explicit EditorControls(const kr::SeatMapEditor* editor);

    QWidget* pc_tool = nullptr;
    std::array<kr::PaletteButton*, 4> im_studio{};
    kr::PaletteButton* im_add = nullptr;
    kr::PaletteButton* im_cut = nullptr;
    kr::PaletteButton* im_dup = nullptr;
    QLineEdit* tx_nomor = nullptr;
    kr::SeatPictureArea* pc_main = nullptr;
    QTimer* Timer1 = nullptr;
    QAction* m_save = nullptr;
    QAction* m_design = nullptr;
    QAction* m_show = nullptr;
    QMenu* m_map = nullptr;
    QAction* m_zoomin = nullptr;
    QAction* m_zoomout = nullptr;
    QAction* m_zoom100 = nullptr;
    QAction* m_zoomfit = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_copyMap = nullptr;
    QAction* m_row = nullptr;
    QAction* m_check = nullptr;
    std::array<QAction*, 4> m_theater{};
};

} // namespace krtest
