#pragma once

#include "seatmap/slotmodel.h"

#include <QCursor>
#include <QObject>
#include <QString>

class QMouseEvent;

namespace kr
{

class FStdAdmin;
class PaletteButton;

// The seat map editor of the main window: theater switching, test mode, design mode with the rubber
// band and seat dragging, the Add, Cut and Duplicate tools, and saving to t_seat. It works on the
// main window's controls and shared state (CurrentTheater, SeatMapDirty, LayoutFiles, ActiveTool,
// ShowAllActive) and keeps the picture area's seats in step with its slot model.
class SeatMapEditor : public QObject
{
    Q_OBJECT
public:
    explicit SeatMapEditor(FStdAdmin* window);

    SlotModel& model() { return m_model; }
    const SlotModel& model() const { return m_model; }
    // Design mode: the template seat carries a border.
    bool designMode() const { return m_design; }
    int ChosenCount = 0;
    float DragX = 0;
    float DragY = 0;
    // The pointer seats show in test mode.
    const QCursor& testPointer() const { return m_testPointer; }

    // Handlers of the main window's controls.
    void im_studio_click(int index);
    void m_design_click();
    void m_show_click();
    void im_add_click();
    void im_cut_click();
    void im_dup_click();
    void Timer1_timer();
    // The Delete key pressed anywhere on the main window.
    void deleteKey();

    // Saves the shown theater's seats in one transaction; false (and the map stays unsaved) on failure.
    bool saveSeatMap();
    // Loads a theater's seats from t_seat; database errors end the loading quietly.
    void Get_xy(int theater);
    // A theater's rows of t_seat; none when the database fails (loading is quiet).
    static std::vector<SeatRow> quietlyReadRows(int theater);

    // How many times the tool buttons let the event loop run to show their pressed picture.
    static constexpr int PressedPause = 2001;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FStdAdmin& w;
    SlotModel m_model;
    bool m_design = false;
    QCursor m_testPointer;
    // The press that the current release ends: on a seat (its slot) or on the floor (-1).
    int m_pressedSeat = -1;
    bool m_pressed = false;
    bool m_dragging = false;
    // The theater whose seats the model holds: 0 while it holds none of any theater's.
    int m_seatsOf = 0;

    void pc_main_mouseDown(const QPoint& pos, Qt::MouseButton button);
    void pc_main_mouseMove(const QPoint& pos, Qt::MouseButtons buttons);
    void pc_main_mouseUp(const QPoint& pos, Qt::MouseButton button);
    void tx_nomor_change();
    void chooseSeat(int slot);
    void dropSeat(const QPoint& pos);

    // Palette pictures as the mouse moves.
    void toolsNormalUnlessActive();
    void theatersNormalUnlessShown();
    void toolHovered(PaletteButton* over);
    // The pressed picture of a tool for the counted pause.
    void animateTool(PaletteButton* tool, const QString& name);

    void DrawRubberBand(float x1, float y1, float x2, float y2);
    void ClearOldImage();

    // Slot model and picture area together.
    void showSeat(int slot);
    void removeSeat(int slot);
    void rebuildSeats();
    // The rows read for a theater become the model and the picture area's seats.
    void showSeats(int theater, const std::vector<SeatRow>& rows);
    // A switch that failed: the seats shown so far are another theater's and go.
    void forgetSeats();
    // Where a new or moved seat would lie beyond the edges the database keeps: false after a message.
    bool placeAccepted(const Seat& placed, const QString& number);
    // Stops the blink with the band on the screen.
    void holdBand();
    // The first steps of Add and Duplicate: the pressed picture, then the typed number, which must
    // not be blank (false after the message).
    bool numberTyped(PaletteButton* tool, const QString& name, const QString& blankMessage, QString* typed);
    // The checks of Add and Duplicate on the typed number: false after a message.
    bool numberAccepted(const QString& typed);
    void afterNewSeat(int slot, const QString& typed);
    // The question of Cut and the Delete key; No leaves Add disabled.
    bool removalConfirmed(const QString& number);
    void removeSelected();
    void afterRemoval();
    void disableTools();
    void markDirty();
    void lockNomor(bool locked);
    void setTitle(const QString& mode);
    void placeNomor(int extraTwips);
};

} // namespace kr
