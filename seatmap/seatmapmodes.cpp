#include "seatmap/seatmapmodes.h"

#include "seatmap/rowplan.h"
#include "seatmap/seatmapdocument.h"
#include "seatmap/seatpicturearea.h"

#include <QTimer>

namespace kr
{

SeatMapTool::SeatMapTool(SeatMapDocument& document, SeatPictureArea& area, QObject* parent)
    : QObject(parent), m_document(document), m_area(area)
{
}

// ---- Test mode ----

void TestTool::mousePressed(const QPoint& pos)
{
    // The seat is chosen on release, so that a press dragged off it chooses nothing.
    m_pressed = true;
    m_pressedSeat = m_area.seatAt(pos);
}

void TestTool::mouseMoved(const QPoint&, Qt::MouseButtons)
{
    // Seats are chosen by clicks alone; the palette pictures have followed the move already.
}

void TestTool::mouseReleased(const QPoint& pos)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_pressedSeat >= 0 && m_area.seatAt(pos) == m_pressedSeat)
        Q_EMIT seatClicked(m_pressedSeat);
}

void TestTool::deactivate()
{
    m_pressed = false;
    m_pressedSeat = -1;
}

// ---- Design mode ----

DesignTool::DesignTool(SeatMapDocument& document, SeatPictureArea& area, QObject* parent)
    : SeatMapTool(document, area, parent), m_blink(new QTimer(this))
{
    m_blink->setObjectName(QStringLiteral("Timer1"));
    m_blink->setInterval(360);
    connect(m_blink, &QTimer::timeout, this, &DesignTool::Timer1_timer);
}

void DesignTool::startBlinking()
{
    m_blink->start();
}

void DesignTool::stopBlinking()
{
    m_blink->stop();
}

bool DesignTool::blinking() const
{
    return m_blink->isActive();
}

void DesignTool::Timer1_timer()
{
    const SeatBand& b = m_document.band();
    m_area.drawRubberBand(b.x1, b.y1, b.x2, b.y2, true);
}

void DesignTool::drawBand(float x1, float y1, float x2, float y2)
{
    m_area.drawRubberBand(x1, y1, x2, y2, false);
}

void DesignTool::ClearOldImage()
{
    m_area.eraseRubberBand(m_document.band().eraseRect());
    m_blink->stop();
}

void DesignTool::holdBand()
{
    m_blink->stop();
    // The blink may have stopped with the band hidden.
    if (!m_area.rubberBandShown()) {
        const SeatBand& b = m_document.band();
        drawBand(b.x1, b.y1, b.x2, b.y2);
    }
}

void DesignTool::mousePressed(const QPoint& pos)
{
    // A release that never came (the window lost the mouse) ends with this press.
    endDrag();
    m_pressed = true;
    m_pressedSeat = m_area.seatAt(pos);
    const QPointF at = m_area.toTwips(pos);
    if (m_pressedSeat >= 0)
        startDrag(at);
    else
        startBand(at);
}

void DesignTool::startDrag(const QPointF& at)
{
    const Seat& s = m_document.model().seat(m_pressedSeat);
    m_dragX = static_cast<float>(at.x()) - s.Left;
    m_dragY = static_cast<float>(at.y()) - s.Top;
    m_dragging = true;
    m_area.setDragOutline(QRectF(s.Left, s.Top, s.Width, s.Height));
    // Taking hold of a seat counts as a change, moved or not.
    m_document.markDirty();
}

void DesignTool::startBand(const QPointF& at)
{
    // The band that was selected or blinking goes, and the new one starts as a point under the press.
    m_blink->stop();
    ClearOldImage();
    const auto x = static_cast<float>(at.x());
    const auto y = static_cast<float>(at.y());
    m_document.setBand({x, y, x, y});
    Q_EMIT bandStarted();
}

void DesignTool::endDrag()
{
    if (m_dragging)
        m_area.setDragOutline(QRectF());
    m_dragging = false;
}

void DesignTool::mouseMoved(const QPoint& pos, Qt::MouseButtons buttons)
{
    const QPointF at = m_area.toTwips(pos);
    const SlotModel& m = m_document.model();
    // The seat went (the Delete key) while it was held.
    if (m_dragging && !m.hasSeat(m_pressedSeat))
        endDrag();
    if (m_dragging) {
        const Seat& s = m.seat(m_pressedSeat);
        m_area.setDragOutline(QRectF(static_cast<float>(at.x()) - m_dragX,
                                     static_cast<float>(at.y()) - m_dragY, s.Width, s.Height));
        return;
    }
    // Only the left button pressed on the floor draws the band.
    if (!m_pressed || m_pressedSeat >= 0 || buttons != Qt::LeftButton)
        return;
    // The band drawn last is inverted back, then the band to the mouse is drawn.
    SeatBand b = m_document.band();
    drawBand(b.x1, b.y1, b.x2, b.y2);
    drawBand(b.x1, b.y1, static_cast<float>(at.x()), static_cast<float>(at.y()));
    b.x2 = static_cast<float>(at.x());
    b.y2 = static_cast<float>(at.y());
    m_document.setBand(b);
}

void DesignTool::mouseReleased(const QPoint& pos)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        endDrag();
        dropSeat(pos);
        return;
    }
    // A press on a seat that went while it was held ends with nothing to do.
    if (m_pressedSeat >= 0)
        return;
    endBand();
}

void DesignTool::dropSeat(const QPoint& pos)
{
    // Only a drop on the floor of the picture area moves the seat.
    if (!m_area.viewport()->rect().contains(pos) || m_area.seatAt(pos) >= 0)
        return;
    const SlotModel& m = m_document.model();
    if (!m.hasSeat(m_pressedSeat))
        return;
    const QPointF at = m_area.toTwips(pos);
    Seat moved = m.seat(m_pressedSeat);
    moved.Left = static_cast<float>(at.x()) - m_dragX;
    moved.Top = static_cast<float>(at.y()) - m_dragY;
    // A drop beyond the edges the map shows again (the picture's edge, or a position that rounds to 0
    // at a zoom) puts the seat at the nearest place within them.
    SlotModel::keepPlace(&moved);
    if (const auto refused = placeRefusal(moved, moved.nomor)) {
        Q_EMIT moveRefused(*refused);
        return;
    }
    // The picture area follows the model's signal; the move is one step of the history.
    m_document.moveSeat(m_pressedSeat, moved.Left, moved.Top);
}

void DesignTool::endBand()
{
    const int s = m_document.HotspotInside();
    if (s == -1) {
        // Nothing enclosed: nothing is selected. A band large enough becomes a seat once a number
        // is typed and Add clicked, so the box opens and the band blinks; a smaller one is let be.
        m_document.setSelectedHotspot(0);
        if (m_document.band().makesSeat()) {
            Q_EMIT bandWaitsForNumber();
            m_blink->start();
        } else {
            Q_EMIT bandLetBe();
        }
        return;
    }
    selectSeat(s);
}

void DesignTool::selectSeat(int s)
{
    // A seat enclosed is selected: the band is drawn around it and blinks.
    m_document.setSelectedHotspot(s);
    ClearOldImage();
    m_document.selectAround(s);
    const SeatBand& b = m_document.band();
    drawBand(b.x1, b.y1, b.x2, b.y2);
    Q_EMIT seatSelected(s);
    m_blink->start();
}

void DesignTool::deactivate()
{
    endDrag();
    m_pressed = false;
    m_pressedSeat = -1;
}

} // namespace kr
