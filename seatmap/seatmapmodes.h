#pragma once

#include <QPoint>
#include <Qt>

namespace kr
{

class SeatMapEditor;

// What one mode of the seat map editor does with the mouse over the picture area. The editor hands
// each press, move and release to the handler of the mode in force, after the palette pictures have
// followed the move; a handler keeps its own gesture (what the press was on, a drag under way).
class SeatMapMode
{
public:
    explicit SeatMapMode(SeatMapEditor& editor) : m_editor(editor) {}
    virtual ~SeatMapMode() = default;
    SeatMapMode(const SeatMapMode&) = delete;
    SeatMapMode& operator=(const SeatMapMode&) = delete;

    virtual void mousePressed(const QPoint& pos) = 0;
    virtual void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons) = 0;
    virtual void mouseReleased(const QPoint& pos) = 0;
    // The other mode takes over: a gesture under way ends here, without effect.
    virtual void deactivate() = 0;

protected:
    SeatMapEditor& m_editor;
};

// Test mode: a click on a seat (pressed and released on the same seat) chooses it or lets it go.
class TestMode final : public SeatMapMode
{
public:
    using SeatMapMode::SeatMapMode;
    void mousePressed(const QPoint& pos) override;
    void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons) override;
    void mouseReleased(const QPoint& pos) override;
    void deactivate() override;

private:
    bool m_pressed = false;
    // The seat the press was on, or -1 for the floor.
    int m_pressedSeat = -1;
};

// Design mode: a press on the floor draws the rubber band, which on release selects the seat it
// encloses or marks out a new one; a press on a seat drags it, and a drop on the floor moves it.
class DesignMode final : public SeatMapMode
{
public:
    using SeatMapMode::SeatMapMode;
    void mousePressed(const QPoint& pos) override;
    void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons) override;
    void mouseReleased(const QPoint& pos) override;
    void deactivate() override;

    // Selects a seat (SelectedHotspot names it): the band just inside it blinks, Cut is offered, and
    // a number typed offers Duplicate.
    void selectSeat(int slot);

    // Where the dragged seat was taken: twips from its top-left corner to the press.
    float DragX = 0;
    float DragY = 0;

private:
    bool m_pressed = false;
    // The seat the press was on (the seat dragged), or -1 for the floor.
    int m_pressedSeat = -1;
    bool m_dragging = false;

    void startDrag(const QPointF& at);
    void startBand(const QPointF& at);
    void endDrag();
    void dropSeat(const QPoint& pos);
    // The band let go: the seat it encloses is selected for Cut and Duplicate; with none, a band
    // large enough waits for a number to become a new seat.
    void endBand();
};

} // namespace kr
