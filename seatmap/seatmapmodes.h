#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <Qt>

class QTimer;

namespace kr
{

class SeatMapDocument;
class SeatPictureArea;

// What one mode of the seat map editor does with the mouse over the picture area. The editor hands
// each press, move and release to the tool of the mode in force, after the palette pictures have
// followed the move; a tool keeps its own gesture (what the press was on, a drag under way) and acts
// on the document and the picture area it was given. What the strip should show next it tells by
// signals.
class SeatMapTool : public QObject
{
    Q_OBJECT
public:
    SeatMapTool(SeatMapDocument& document, SeatPictureArea& area, QObject* parent = nullptr);

    virtual void mousePressed(const QPoint& pos) = 0;
    virtual void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons) = 0;
    virtual void mouseReleased(const QPoint& pos) = 0;
    // The other mode takes over: a gesture under way ends here, without effect.
    virtual void deactivate() = 0;

protected:
    SeatMapDocument& m_document;
    SeatPictureArea& m_area;
};

// Test mode: a click on a seat (pressed and released on the same seat) chooses it or lets it go.
class TestTool final : public SeatMapTool
{
    Q_OBJECT
public:
    using SeatMapTool::SeatMapTool;
    void mousePressed(const QPoint& pos) override;
    void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons) override;
    void mouseReleased(const QPoint& pos) override;
    void deactivate() override;

Q_SIGNALS:
    // A seat was clicked: it is chosen, or let go when it was chosen.
    void seatClicked(int slot);

private:
    bool m_pressed = false;
    // The seat the press was on, or -1 for the floor.
    int m_pressedSeat = -1;
};

// Design mode: a press on the floor draws the rubber band, which on release selects the seat it
// encloses or marks out a new one; a press on a seat drags it, and a drop on the floor moves it.
// The tool draws the band and makes it blink (Timer1, 360 ms).
class DesignTool final : public SeatMapTool
{
    Q_OBJECT
public:
    DesignTool(SeatMapDocument& document, SeatPictureArea& area, QObject* parent = nullptr);
    void mousePressed(const QPoint& pos) override;
    void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons) override;
    void mouseReleased(const QPoint& pos) override;
    void deactivate() override;

    // Selects a seat (the document's SelectedHotspot names it): the band just inside it blinks, and
    // seatSelected tells the strip.
    void selectSeat(int slot);

    // The blink of the band: one tick inverts it.
    void startBlinking();
    void stopBlinking();
    bool blinking() const;
    void Timer1_timer();
    // The band goes from the picture and stops blinking (ClearOldImage).
    void ClearOldImage();
    // Stops the blink with the band on the screen.
    void holdBand();

    // Where the dragged seat was taken: twips from its top-left corner to the press.
    float dragX() const { return m_dragX; }
    float dragY() const { return m_dragY; }

Q_SIGNALS:
    // A band is being drawn: no number is typed meanwhile.
    void bandStarted();
    // The band let go encloses no seat and is large enough for one: it blinks and waits for a number.
    void bandWaitsForNumber();
    // The band let go is too small for a seat and encloses none.
    void bandLetBe();
    // A seat is selected: Cut is offered, and a number typed offers Duplicate.
    void seatSelected(int slot);
    // A seat dropped where it cannot be stored: the message says why.
    void moveRefused(const QString& message);

private:
    QTimer* m_blink = nullptr;
    bool m_pressed = false;
    // The seat the press was on (the seat dragged), or -1 for the floor.
    int m_pressedSeat = -1;
    bool m_dragging = false;
    float m_dragX = 0;
    float m_dragY = 0;

    void drawBand(float x1, float y1, float x2, float y2);
    void startDrag(const QPointF& at);
    void startBand(const QPointF& at);
    void endDrag();
    void dropSeat(const QPoint& pos);
    // The band let go: the seat it encloses is selected for Cut and Duplicate; with none, a band
    // large enough waits for a number to become a new seat.
    void endBand();
};

} // namespace kr
