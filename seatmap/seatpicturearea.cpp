#include "seatmap/seatpicturearea.h"

#include "seatmap/slotmodel.h"

#include <QFontMetrics>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPainter>

namespace kr
{

namespace
{

QRectF toPixels(const QRectF& twips)
{
    return {twips.x() / TwipsPerPixel, twips.y() / TwipsPerPixel, twips.width() / TwipsPerPixel,
            twips.height() / TwipsPerPixel};
}

QRectF toTwipsRect(const QRectF& pixels)
{
    return {pixels.x() * TwipsPerPixel, pixels.y() * TwipsPerPixel, pixels.width() * TwipsPerPixel,
            pixels.height() * TwipsPerPixel};
}

} // namespace

// One seat: a transparent rectangle that may carry a colour square and, in design mode, a border.
class SeatItem : public QGraphicsItem
{
public:
    SeatItem(SeatPictureArea* area, int slot, const QRectF& pixels)
        : m_area(area), m_slot(slot), m_rect(pixels)
    {
    }

    int slot() const { return m_slot; }
    QRectF rect() const { return m_rect; }
    void setRect(const QRectF& pixels)
    {
        if (pixels == m_rect)
            return;
        prepareGeometryChange();
        m_rect = pixels;
    }
    QColor colour;

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (colour.isValid())
            painter->fillRect(m_rect, colour);
        if (m_area->m_borders) {
            static const QPen border(Qt::black, 0);
            painter->setPen(border);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(m_rect.toAlignedRect().adjusted(0, 0, -1, -1));
        }
    }

private:
    SeatPictureArea* m_area;
    int m_slot;
    QRectF m_rect;
};

SeatPictureArea::SeatPictureArea(QWidget* parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("pc_main"));
    setAccessibleName(QStringLiteral("Denah Theater"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::Box);
    setBackgroundBrush(Qt::white);
    setScene(new QGraphicsScene(this));
    // The view's rectangle only pins (0, 0) to the area's top-left corner: the area never scrolls,
    // a floor plan larger than the area is cut off like any picture. The scene keeps its own
    // growing rectangle, which its item index divides.
    setSceneRect(0, 0, 1, 1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing, false);
    setCacheMode(QGraphicsView::CacheNone);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void SeatPictureArea::setBanner(const QStringList& lines)
{
    m_banner = lines;
    viewport()->update();
}

void SeatPictureArea::setBannerShown(bool shown)
{
    m_bannerShown = shown;
    resetCachedContent();
    viewport()->update();
}

void SeatPictureArea::setFloorPlan(const QPixmap& picture)
{
    m_floorPlan = picture;
    m_bannerShown = false;
    viewport()->update();
}

SeatItem* SeatPictureArea::item(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(slot)];
}

void SeatPictureArea::removeAllSeats()
{
    m_items.clear();
    scene()->clear();
    viewport()->update();
}

void SeatPictureArea::placeSeat(int slot, const QRectF& twips, bool visible)
{
    if (slot < 0)
        return;
    if (slot >= static_cast<int>(m_items.size()))
        m_items.resize(static_cast<size_t>(slot) + 1, nullptr);
    SeatItem*& seat = m_items[static_cast<size_t>(slot)];
    if (!seat) {
        seat = new SeatItem(this, slot, toPixels(twips));
        seat->setVisible(visible);
        scene()->addItem(seat);
        return;
    }
    seat->setRect(toPixels(twips));
    seat->setVisible(visible);
}

void SeatPictureArea::removeSeat(int slot)
{
    SeatItem* seat = item(slot);
    if (!seat)
        return;
    m_items[static_cast<size_t>(slot)] = nullptr;
    delete seat;
}

bool SeatPictureArea::hasSeatItem(int slot) const
{
    return item(slot) != nullptr;
}

QRectF SeatPictureArea::seatRect(int slot) const
{
    SeatItem* seat = item(slot);
    return seat ? toTwipsRect(seat->rect()) : QRectF();
}

bool SeatPictureArea::seatVisible(int slot) const
{
    SeatItem* seat = item(slot);
    return seat && seat->isVisible();
}

void SeatPictureArea::setSeatColour(int slot, const QColor& colour)
{
    SeatItem* seat = item(slot);
    if (!seat || seat->colour == colour)
        return;
    seat->colour = colour;
    seat->update();
}

QColor SeatPictureArea::seatColour(int slot) const
{
    SeatItem* seat = item(slot);
    return seat ? seat->colour : QColor();
}

void SeatPictureArea::setAllSeatColours(const QColor& colour)
{
    for (SeatItem* seat : m_items) {
        if (seat && seat != m_items.front())
            seat->colour = colour;
    }
    viewport()->update();
}

void SeatPictureArea::setSeatBorders(bool on)
{
    m_borders = on;
    viewport()->update();
}

int SeatPictureArea::seatAt(const QPoint& viewportPos) const
{
    const QList<QGraphicsItem*> found = items(viewportPos);
    for (QGraphicsItem* candidate : found) {
        if (auto* seat = dynamic_cast<SeatItem*>(candidate))
            return seat->slot();
    }
    return -1;
}

void SeatPictureArea::setSeatPointer(const QCursor& cursor, bool on)
{
    m_seatPointer = cursor;
    m_seatPointerOn = on;
    updatePointer(viewport()->mapFromGlobal(QCursor::pos()));
}

void SeatPictureArea::updatePointer(const QPoint& viewportPos)
{
    if (m_seatPointerOn && seatAt(viewportPos) >= 0)
        viewport()->setCursor(m_seatPointer);
    else
        viewport()->unsetCursor();
}

void SeatPictureArea::updateTwips(const QRectF& twips)
{
    const QRect pixels = toPixels(twips.normalized()).toAlignedRect().adjusted(-2, -2, 2, 2);
    viewport()->update(pixels);
}

void SeatPictureArea::drawRubberBand(float x1, float y1, float x2, float y2, bool dashed)
{
    const QRectF band(QPointF(x1, y1), QPointF(x2, y2));
    if (m_bandShown && band == m_band) {
        m_bandShown = false;
    } else {
        if (m_bandShown)
            updateTwips(m_band);
        m_bandShown = true;
        m_band = band;
        m_bandDashed = dashed;
    }
    updateTwips(band);
}

void SeatPictureArea::eraseRubberBand(const QRectF& twips)
{
    updateTwips(twips);
    if (!m_bandShown)
        return;
    m_bandShown = false;
    updateTwips(m_band);
}

void SeatPictureArea::setDragOutline(const QRectF& twips)
{
    if (twips == m_dragOutline)
        return;
    if (!m_dragOutline.isNull())
        updateTwips(m_dragOutline);
    m_dragOutline = twips;
    if (!m_dragOutline.isNull())
        updateTwips(m_dragOutline);
}

float SeatPictureArea::scaleWidth() const
{
    return static_cast<float>(viewport()->width() * TwipsPerPixel);
}

QPointF SeatPictureArea::toTwips(const QPoint& viewportPos)
{
    return {static_cast<qreal>(viewportPos.x() * TwipsPerPixel),
            static_cast<qreal>(viewportPos.y() * TwipsPerPixel)};
}

void SeatPictureArea::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (!m_floorPlan.isNull()) {
        // Only the part that is repainted.
        const QRectF part = rect.intersected(QRectF(m_floorPlan.rect()));
        if (!part.isEmpty())
            painter->drawPixmap(part, m_floorPlan, part);
        return;
    }
    if (!m_bannerShown || m_banner.isEmpty())
        return;
    // The banner is laid out in the area's own pixels, whatever the scene's position.
    painter->save();
    painter->resetTransform();
    const int width = viewport()->width();
    const int height = viewport()->height();
    painter->setPen(QColor(0, 0, 255));
    QFont font = bannerFont(32);
    painter->setFont(font);
    QFontMetrics first(font);
    const QString line1 = m_banner.value(0);
    int y = height / 2 - first.height();
    painter->drawText((width - first.horizontalAdvance(line1)) / 2, y + first.ascent(), line1);
    y += first.height();
    font.setPointSize(24);
    painter->setFont(font);
    QFontMetrics second(font);
    const QString line2 = m_banner.value(1);
    painter->drawText((width - second.horizontalAdvance(line2)) / 2, y + second.ascent(), line2);
    painter->restore();
}

QFont SeatPictureArea::bannerFont(int pointSize)
{
    // Comic Sans MS where it is installed; elsewhere Comic Neue, a free font drawn to its measures,
    // so that the lines keep their width. Without either, the system's informal or plain face.
    QFont font;
    font.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")});
    font.setStyleHint(QFont::Cursive);
    font.setBold(true);
    font.setPointSize(pointSize);
    return font;
}

void SeatPictureArea::drawForeground(QPainter* painter, const QRectF&)
{
    if (!m_dragOutline.isNull()) {
        // Two pixels wide just inside the seat's edges, black dashes over white: plain to see on a
        // light or a dark floor plan alike.
        painter->save();
        painter->setBrush(Qt::NoBrush);
        const QRectF outline = QRectF(toPixels(m_dragOutline).toAlignedRect()).adjusted(1, 1, -1, -1);
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->drawRect(outline);
        painter->setPen(QPen(Qt::black, 2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
        painter->drawRect(outline);
        painter->restore();
    }
    if (m_bandShown) {
        // Inverting: every pixel of the outline takes the opposite of the colour under it.
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Difference);
        painter->setPen(QPen(Qt::white, 0, m_bandDashed ? Qt::DashLine : Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(toPixels(m_band.normalized()).toAlignedRect().adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

void SeatPictureArea::mousePressEvent(QMouseEvent* event)
{
    // A press and its release: further buttons pressed meanwhile belong to the same gesture.
    if (!(event->buttons() & ~event->button()))
        Q_EMIT mousePressed(event->position().toPoint(), event->button());
    event->accept();
}

void SeatPictureArea::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    updatePointer(pos);
    Q_EMIT mouseMoved(pos, event->buttons());
    event->accept();
}

void SeatPictureArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        Q_EMIT mouseReleased(event->position().toPoint(), event->button());
    event->accept();
}

void SeatPictureArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click in quick succession is a press like the first.
    mousePressEvent(event);
}

} // namespace kr
