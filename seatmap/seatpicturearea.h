#pragma once

#include <QCursor>
#include <QFont>
#include <QGraphicsView>
#include <QPixmap>
#include <QStringList>
#include <vector>

namespace kr
{

class SeatItem;

// The picture area: the theater's floor plan at its natural size with the seats over it.
// While no floor plan is shown it shows the banner, centred in whatever size it has.
// Positions handed in and out are twips of the area (15 per pixel); seats are light scene items,
// one per slot, that the seat map editor keeps in step with its slot model.
class SeatPictureArea : public QGraphicsView
{
    Q_OBJECT
public:
    explicit SeatPictureArea(QWidget* parent = nullptr);

    // The banner's two lines, shown while no floor plan is.
    void setBanner(const QStringList& lines);
    QStringList banner() const { return m_banner; }
    bool bannerShown() const { return m_bannerShown; }
    void setBannerShown(bool shown);
    // The banner's face at a size (bold).
    static QFont bannerFont(int pointSize);

    // The floor plan, drawn with its top-left corner at (0, 0). A null picture empties the area.
    void setFloorPlan(const QPixmap& picture);
    const QPixmap& floorPlan() const { return m_floorPlan; }

    // Seats by slot (slot 0 is the template).
    void removeAllSeats();
    void placeSeat(int slot, const QRectF& twips, bool visible);
    void removeSeat(int slot);
    bool hasSeatItem(int slot) const;
    QRectF seatRect(int slot) const; // twips
    bool seatVisible(int slot) const;
    // A seat's colour square stretched over it; an invalid colour shows the floor plan through.
    void setSeatColour(int slot, const QColor& colour);
    QColor seatColour(int slot) const;
    // Every seat at once (one repaint).
    void setAllSeatColours(const QColor& colour);
    // Design mode draws a single-line border round every seat.
    void setSeatBorders(bool on);
    bool seatBorders() const { return m_borders; }
    // The topmost visible seat under a point of the viewport, or -1.
    int seatAt(const QPoint& viewportPos) const;

    // Over seats the pointer becomes this one while test pointers are on.
    void setSeatPointer(const QCursor& cursor, bool on);
    bool seatPointerOn() const { return m_seatPointerOn; }

    // The rubber band, drawn by inverting the picture under it: drawing the band that is shown
    // once more erases it; drawing another shows that one.
    void drawRubberBand(float x1, float y1, float x2, float y2, bool dashed);
    // Repaints the floor plan over the band and over the given rectangle (twips).
    void eraseRubberBand(const QRectF& twips);
    bool rubberBandShown() const { return m_bandShown; }
    QRectF rubberBand() const { return m_band; } // twips, as drawn (corners may be reversed)

    // The outline that follows the mouse while a seat is dragged; a null rectangle hides it.
    void setDragOutline(const QRectF& twips);

    // The area's inner width in twips.
    float scaleWidth() const;
    static QPointF toTwips(const QPoint& viewportPos);

Q_SIGNALS:
    // Mouse events of the area, positions in viewport pixels.
    void mousePressed(const QPoint& pos, Qt::MouseButton button);
    void mouseMoved(const QPoint& pos, Qt::MouseButtons buttons);
    void mouseReleased(const QPoint& pos, Qt::MouseButton button);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class SeatItem;
    QStringList m_banner;
    bool m_bannerShown = true;
    QPixmap m_floorPlan;
    std::vector<SeatItem*> m_items;
    bool m_borders = false;
    QCursor m_seatPointer;
    bool m_seatPointerOn = false;
    bool m_bandShown = false;
    bool m_bandDashed = false;
    QRectF m_band;
    QRectF m_dragOutline;

    SeatItem* item(int slot) const;
    void updateTwips(const QRectF& twips);
    void updatePointer(const QPoint& viewportPos);
};

} // namespace kr
