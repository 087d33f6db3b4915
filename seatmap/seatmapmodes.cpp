#include "seatmap/seatmapmodes.h"

#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QLineEdit>
#include <QTimer>

namespace kr
{

// ---- Test mode ----

void TestMode::mousePressed(const QPoint& pos)
{
    // The seat is chosen on release, so that a press dragged off it chooses nothing.
    m_pressed = true;
    m_pressedSeat = m_editor.pc_main->seatAt(pos);
}

void TestMode::mouseMoved(const QPoint&, Qt::MouseButtons)
{
    // Seats are chosen by clicks alone; the palette pictures have followed the move already.
}

void TestMode::mouseReleased(const QPoint& pos)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_pressedSeat >= 0 && m_editor.pc_main->seatAt(pos) == m_pressedSeat)
        m_editor.chooseSeat(m_pressedSeat);
}

void TestMode::deactivate()
{
    m_pressed = false;
    m_pressedSeat = -1;
}

// ---- Design mode ----

void DesignMode::mousePressed(const QPoint& pos)
{
    // A release that never came (the window lost the mouse) ends with this press.
    endDrag();
    m_pressed = true;
    m_pressedSeat = m_editor.pc_main->seatAt(pos);
    const QPointF at = m_editor.pc_main->toTwips(pos);
    if (m_pressedSeat >= 0)
        startDrag(at);
    else
        startBand(at);
}

void DesignMode::startDrag(const QPointF& at)
{
    const Seat& s = m_editor.m_model.seat(m_pressedSeat);
    DragX = static_cast<float>(at.x()) - s.Left;
    DragY = static_cast<float>(at.y()) - s.Top;
    m_dragging = true;
    m_editor.pc_main->setDragOutline(QRectF(s.Left, s.Top, s.Width, s.Height));
    // Taking hold of a seat counts as a change, moved or not.
    m_editor.markDirty();
}

void DesignMode::startBand(const QPointF& at)
{
    // The band that was selected or blinking goes, and the new one starts as a point under the press.
    m_editor.Timer1->stop();
    m_editor.ClearOldImage();
    SlotModel& m = m_editor.m_model;
    m.BandX1 = m.BandX2 = static_cast<float>(at.x());
    m.BandY1 = m.BandY2 = static_cast<float>(at.y());
    // No number is typed while the band is drawn.
    m_editor.tx_nomor->clear();
    m_editor.lockNomor(true);
}

void DesignMode::endDrag()
{
    if (m_dragging)
        m_editor.pc_main->setDragOutline(QRectF());
    m_dragging = false;
}

void DesignMode::mouseMoved(const QPoint& pos, Qt::MouseButtons buttons)
{
    const QPointF at = m_editor.pc_main->toTwips(pos);
    SlotModel& m = m_editor.m_model;
    // The seat went (the Delete key) while it was held.
    if (m_dragging && !m.hasSeat(m_pressedSeat))
        endDrag();
    if (m_dragging) {
        const Seat& s = m.seat(m_pressedSeat);
        m_editor.pc_main->setDragOutline(QRectF(static_cast<float>(at.x()) - DragX,
                                                static_cast<float>(at.y()) - DragY, s.Width, s.Height));
        return;
    }
    // Only the left button pressed on the floor draws the band.
    if (!m_pressed || m_pressedSeat >= 0 || buttons != Qt::LeftButton)
        return;
    // The band drawn last is inverted back, then the band to the mouse is drawn.
    m_editor.DrawRubberBand(m.BandX1, m.BandY1, m.BandX2, m.BandY2);
    m_editor.DrawRubberBand(m.BandX1, m.BandY1, static_cast<float>(at.x()), static_cast<float>(at.y()));
    m.BandX2 = static_cast<float>(at.x());
    m.BandY2 = static_cast<float>(at.y());
}

void DesignMode::mouseReleased(const QPoint& pos)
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

void DesignMode::dropSeat(const QPoint& pos)
{
    // Only a drop on the floor of the picture area moves the seat.
    SeatPictureArea* area = m_editor.pc_main;
    if (!area->viewport()->rect().contains(pos) || area->seatAt(pos) >= 0)
        return;
    SlotModel& m = m_editor.m_model;
    if (!m.hasSeat(m_pressedSeat))
        return;
    const QPointF at = m_editor.pc_main->toTwips(pos);
    Seat moved = m.seat(m_pressedSeat);
    moved.Left = static_cast<float>(at.x()) - DragX;
    moved.Top = static_cast<float>(at.y()) - DragY;
    // A drop beyond the edges the map shows again (the picture's edge, or a position that rounds to 0
    // at a zoom) puts the seat at the nearest place within them.
    SlotModel::keepPlace(&moved);
    if (!m_editor.placeAccepted(moved, moved.nomor))
        return;
    // The picture area follows the model's signal; the move is one step of the history.
    m_editor.commitMove(m_pressedSeat, moved.Left, moved.Top);
}

void DesignMode::endBand()
{
    SlotModel& m = m_editor.m_model;
    const int s = m.HotspotInside();
    if (s == -1) {
        // Nothing enclosed: nothing is selected. A band large enough becomes a seat once a number
        // is typed and Add clicked, so the box opens and the band blinks; a smaller one is let be.
        m.SelectedHotspot = 0;
        if (m.bandMakesSeat()) {
            m_editor.disableTools();
            m_editor.lockNomor(false);
            m_editor.tx_nomor->setFocus();
            m_editor.Timer1->start();
        } else {
            m_editor.lockNomor(true);
        }
        return;
    }
    selectSeat(s);
}

void DesignMode::selectSeat(int s)
{
    // A seat enclosed is selected: the band is drawn around it and blinks, Cut is offered, and a
    // number typed offers Duplicate.
    SlotModel& m = m_editor.m_model;
    m.SelectedHotspot = s;
    m_editor.ClearOldImage();
    m.setBandAround(s);
    m_editor.DrawRubberBand(m.BandX1, m.BandY1, m.BandX2, m.BandY2);
    m_editor.im_add->setEnabled(false);
    m_editor.im_cut->setEnabled(true);
    m_editor.im_dup->setEnabled(false);
    m_editor.lockNomor(false);
    m_editor.tx_nomor->setFocus();
    m_editor.Timer1->start();
}

void DesignMode::deactivate()
{
    endDrag();
    m_pressed = false;
    m_pressedSeat = -1;
}

} // namespace kr
