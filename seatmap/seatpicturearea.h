#pragma once

#include <QCursor>
#include <QFont>
#include <QGraphicsView>
#include <QPixmap>
#include <QRgb>
#include <QStringList>
#include <functional>
#include <vector>

namespace kr
{

class SeatLayer;
struct Seat;
class SlotModel;

// The picture area: the theater's floor plan with the seats over it, drawn at a zoom of 25% to 400%
// of its natural size (100% at the start); it scrolls when the picture is larger than the area.
// While no floor plan is shown it shows the banner, centred in whatever size it has.
// Positions handed in and out are twips of the floor plan (15 per pixel at 100%), whatever the
// zoom and the scrolling; the mouse signals give viewport pixels, which toTwips() turns into twips. The
// seats, which follow the signals of the slot model the area shows, are painted by one scene item where
// the model has them, with a small record per slot of what the model does not hold (its colour, its
// stacking, the grid cells it touched) and a grid of cells that lists the seats over each cell for
// finding the seat under the mouse: a theater of 32767 seats costs under a megabyte beside the model,
// where a scene item per seat cost sixty.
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
    // Shows the picture of a file in place of the floor plan shown. The plan shown is let go
    // before the new one is read, so that the two are never held at once. The picture is decoded
    // on a second thread while meanwhile runs on this one. False when the file is not a picture:
    // the plan shown before stays (read again from its file when the new one failed after it was
    // let go).
    bool loadFloorPlan(const QString& path, const std::function<void()>& meanwhile = {});
    const QPixmap& floorPlan() const { return m_floorPlan; }

    // The model whose seats the area shows: from now on its seats are placed, moved and removed as
    // the model tells. A colour given to a seat stays with its slot until the seats are read anew.
    void setModel(const SlotModel* model);

    // Seats by slot (slot 0 is the template), placed where the model has them.
    void removeAllSeats();
    void placeSeat(int slot);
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

    // The area's inner width in twips as it is at 100%, scroll bars or none: seats placed beside
    // others land where they would at any zoom.
    float scaleWidth() const;
    // The point of the floor plan (twips) under a point of the viewport, and back (rounded to
    // the nearest pixel).
    QPointF toTwips(const QPoint& viewportPos) const;
    QPoint toViewport(const QPointF& twips) const;

    // Zoom, in percent of the natural size.
    static constexpr int MinZoom = 25;
    static constexpr int MaxZoom = 400;
    int zoom() const { return m_zoom; }
    // Draws the picture at a zoom (held within 25% to 400%), keeping the point of the floor plan
    // under the anchor (viewport pixels) where it is as far as the scrolling allows.
    void setZoom(int percent, const QPoint& anchor);
    // The same about the middle of the area.
    void setZoom(int percent);
    // One step up or down the zoom steps (direction +1 or -1).
    void zoomStep(int direction, const QPoint& anchor);
    void zoomStep(int direction);
    // The largest zoom at which the whole floor plan (with every seat) fits the area unscrolled.
    void zoomToFit();
    // The zoom steps from 25% to 400%, and the step after a zoom in a direction (+1 up, -1 down):
    // a zoom between two steps (one fitted to the window) goes to the nearer step that way; at a
    // limit it stays.
    static const std::vector<int>& zoomSteps();
    static int nextZoomStep(int percent, int direction);
    // The zoom at which content of a size (pixels at 100%) fits a room, within the limits; 100%
    // when there is no content.
    static int fittingZoom(const QSizeF& content, const QSize& room);

Q_SIGNALS:
    // The zoom changed to a new percentage.
    void zoomChanged(int percent);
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
    // Ctrl with the wheel zooms about the mouse; the wheel alone scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class SeatLayer;
    // What the area keeps of one slot beside the model's seat (its place, size and visibility are
    // the model's): 16 bytes a slot.
    struct Placed {
        QRgb colour = 0;
        // Later seats lie over earlier ones.
        quint32 stacking = 0;
        // The grid cells the seat touched when it was placed, first and last column and row: it
        // leaves them, and they are repainted, when the model has moved or removed it.
        quint8 cellLeft = 0;
        quint8 cellTop = 0;
        quint8 cellRight = 0;
        quint8 cellBottom = 0;
        bool placed = false;
        bool coloured = false;
    };

    const SlotModel* m_model = nullptr;
    QStringList m_banner;
    bool m_bannerShown = true;
    QPixmap m_floorPlan;
    // The file the floor plan was read from (empty when it came from elsewhere).
    QString m_planPath;
    SeatLayer* m_layer = nullptr;
    std::vector<Placed> m_seats;
    // Placed slots from the lowest to the highest in stacking order (the painting order).
    std::vector<int> m_stack;
    quint32 m_nextStacking = 0;
    // The grid: square cells of the area, each listing the slots of the seats that touch it.
    std::vector<std::vector<int>> m_cells;
    bool m_borders = false;
    QCursor m_seatPointer;
    bool m_seatPointerOn = false;
    bool m_bandShown = false;
    bool m_bandDashed = false;
    QRectF m_band;
    QRectF m_dragOutline;
    int m_zoom = 100;
    // Wheel turns with Ctrl held that have not yet made a whole step (fine-grained wheels).
    int m_wheelTurned = 0;
    // The last zoom's anchor: where it was in the viewport, the floor plan's point under it (pixels
    // at 100%) and the scrolling it left. Zooming again about the same place, unscrolled since,
    // keeps that point as it was rather than as the whole pixels of the scrolling left it.
    struct ZoomAnchor {
        QPoint viewport;
        QPointF scene;
        QPoint scroll;
        bool valid = false;
    } m_zoomAnchor;
    // The extent of the seats placed (pixels at 100%), which the scrolling reaches as it does the
    // floor plan; grows as seats are placed and starts again when all go.
    QRectF m_seatExtent;
    // While every seat is placed anew the scrolled extent waits for the last one.
    bool m_placingAll = false;

    const Placed* placed(int slot) const;
    // The model's seat of a placed slot.
    const Seat& seatOf(int slot) const;
    // Every seat of the model placed anew, the template among them while it is shown.
    void followAllSeats();
    static QRectF pixelsOf(const Seat& seat);
    // The grid cells a rectangle of pixels touches: first and last column and row.
    static QRect cellsOf(const QRectF& pixels);
    static QRect cellsOf(const Placed& record);
    // The slot enters the cells its seat touches, which its record keeps.
    void enterCells(int slot, Placed* record, const Seat& seat);
    void leaveCells(int slot, const Placed& record);
    void updateSeat(const Seat& seat);
    // Repaints the cells a record keeps (the seat's place when it was placed); a border cell reaches
    // as far as the area.
    void updateCells(const Placed& record);
    void paintSeats(QPainter* painter, const QRectF& exposed) const;
    // Seats without borders: only the coloured ones show.
    void paintColouredSeats(QPainter* painter, const std::vector<int>& order, const QRect& part) const;
    // Whether a seat lies plainly outside a part of the area (pixels), worked out in twips.
    // The part is in viewport pixels at a zoom (percent).
    static bool plainlyOutside(const Seat& seat, const QRect& part, int zoom);
    void updateTwips(const QRectF& twips);
    void updatePointer(const QPoint& viewportPos);
    // The zoom as a factor.
    double scale() const { return m_zoom / 100.0; }
    // The picture's extent (pixels at 100%): the floor plan and the seats placed.
    QRectF contentRect() const;
    // The scene's rectangle follows the content, which sets the scroll bars.
    void updateScrollExtent();
    // A rectangle of twips on the viewport (pixels, rounded outwards).
    QRect viewportRectOf(const QRectF& twips) const;
    // Where the scene's (0, 0) lies in the viewport: minus the scrolling.
    QPointF sceneOrigin() const;
};

} // namespace kr
