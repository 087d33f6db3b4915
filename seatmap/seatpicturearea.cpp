#include "seatmap/seatpicturearea.h"

#include "seatmap/slotmodel.h"

#include <QFontMetrics>
#include <QGraphicsItem>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <future>

namespace kr
{

namespace
{

QRectF toPixels(const QRectF& twips)
{
    return {twips.x() / TwipsPerPixel, twips.y() / TwipsPerPixel, twips.width() / TwipsPerPixel,
            twips.height() / TwipsPerPixel};
}

} // namespace

// Seats reach from -32768 to 32767 twips, about 2185 pixels either side of the area's corner:
// the grid covers that square in cells of 64 pixels. A seat or a point beyond it counts in the
// border cells, which keeps every look-up right.
constexpr int CellPixels = 64;
constexpr int GridOrigin = -2240;
constexpr int GridCells = 70;

// Every seat, painted from the area's records of the slots. Only the part of the area that is
// repainted is handed to paint(), so a seat whose colour changes costs the seats near it alone.
class SeatLayer : public QGraphicsItem
{
public:
    explicit SeatLayer(SeatPictureArea* area) : m_area(area)
    {
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    }

    QRectF boundingRect() const override
    {
        return {GridOrigin, GridOrigin, GridCells * CellPixels, GridCells * CellPixels};
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        m_area->paintSeats(painter, option->exposedRect);
    }

private:
    SeatPictureArea* m_area;
};

SeatPictureArea::SeatPictureArea(QWidget* parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("pc_main"));
    setAccessibleName(QStringLiteral("Denah Theater"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::Box);
    setBackgroundBrush(Qt::white);
    setScene(new QGraphicsScene(this));
    // One item: an index of the scene would only slow it down.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_layer = new SeatLayer(this);
    scene()->addItem(m_layer);
    m_cells.resize(static_cast<size_t>(GridCells) * GridCells);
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
    m_planPath.clear();
    m_bannerShown = false;
    viewport()->update();
}

bool SeatPictureArea::loadFloorPlan(const QString& path, const std::function<void()>& meanwhile)
{
    // A file that is plainly no picture costs the plan shown nothing.
    if (!QImageReader(path).canRead())
        return false;
    const QString previous = m_planPath;
    m_floorPlan = QPixmap();
    // The picture is decoded on a second thread while this one does the caller's work.
    std::future<QImage> decoding =
        std::async(std::launch::async, [path]() { return QImageReader(path).read(); });
    if (meanwhile)
        meanwhile();
    QImage picture = decoding.get();
    if (picture.isNull()) {
        // Not a picture after all: the plan shown before comes back from its file.
        QPixmap before;
        if (!previous.isEmpty() && before.load(previous))
            m_floorPlan = before;
        else
            m_planPath.clear();
        viewport()->update();
        return false;
    }
    m_floorPlan = QPixmap::fromImage(std::move(picture));
    m_planPath = path;
    m_bannerShown = false;
    viewport()->update();
    return true;
}

void SeatPictureArea::setModel(const SlotModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    connect(model, &SlotModel::seatAdded, this, &SeatPictureArea::followSeat);
    connect(model, &SlotModel::seatMoved, this, &SeatPictureArea::followSeat);
    connect(model, &SlotModel::seatRemoved, this, &SeatPictureArea::removeSeat);
    connect(model, &SlotModel::seatsReset, this, &SeatPictureArea::followAllSeats);
    connect(model, &QObject::destroyed, this, [this]() { m_model = nullptr; });
    followAllSeats();
}

void SeatPictureArea::followSeat(int slot)
{
    const Seat& s = m_model->seat(slot);
    placeSeat(slot, QRectF(s.Left, s.Top, s.Width, s.Height), s.visible);
}

void SeatPictureArea::followAllSeats()
{
    removeAllSeats();
    // The template is shown only once a theater's rows have placed it.
    if (m_model->templateSeat().visible)
        followSeat(0);
    for (int i = 1; i <= m_model->LastHotspotIndex; ++i) {
        if (m_model->hasSeat(i))
            followSeat(i);
    }
}

const SeatPictureArea::Placed* SeatPictureArea::placed(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_seats.size()))
        return nullptr;
    const Placed& seat = m_seats[static_cast<size_t>(slot)];
    return seat.placed ? &seat : nullptr;
}

QRectF SeatPictureArea::pixelsOf(const Placed& seat)
{
    return toPixels(QRectF(seat.left, seat.top, seat.width, seat.height));
}

QRect SeatPictureArea::cellsOf(const QRectF& pixels)
{
    const QRectF r = pixels.normalized();
    const auto cell = [](qreal pixel) {
        const double at = std::floor((pixel - GridOrigin) / CellPixels);
        return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(GridCells - 1)));
    };
    return QRect(QPoint(cell(r.left()), cell(r.top())), QPoint(cell(r.right()), cell(r.bottom())));
}

void SeatPictureArea::enterCells(int slot, const Placed& seat)
{
    const QRect cells = cellsOf(pixelsOf(seat));
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column)
            m_cells[static_cast<size_t>(row * GridCells + column)].push_back(slot);
    }
}

void SeatPictureArea::leaveCells(int slot, const Placed& seat)
{
    const QRect cells = cellsOf(pixelsOf(seat));
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            std::vector<int>& cell = m_cells[static_cast<size_t>(row * GridCells + column)];
            cell.erase(std::remove(cell.begin(), cell.end(), slot), cell.end());
        }
    }
}

void SeatPictureArea::updateSeat(const Placed& seat)
{
    updateTwips(QRectF(seat.left, seat.top, seat.width, seat.height));
}

void SeatPictureArea::removeAllSeats()
{
    // Given back, not kept for the next theater: a large theater's records go with it.
    std::vector<Placed>().swap(m_seats);
    std::vector<int>().swap(m_stack);
    for (std::vector<int>& cell : m_cells)
        std::vector<int>().swap(cell);
    m_nextStacking = 0;
    viewport()->update();
}

void SeatPictureArea::placeSeat(int slot, const QRectF& twips, bool visible)
{
    if (slot < 0)
        return;
    if (slot >= static_cast<int>(m_seats.size()))
        m_seats.resize(static_cast<size_t>(slot) + 1);
    Placed& seat = m_seats[static_cast<size_t>(slot)];
    if (seat.placed) {
        if (seat.visible)
            updateSeat(seat);
        leaveCells(slot, seat);
    } else {
        seat = Placed();
        seat.placed = true;
        seat.stacking = m_nextStacking++;
        m_stack.push_back(slot);
    }
    seat.left = static_cast<float>(twips.x());
    seat.top = static_cast<float>(twips.y());
    seat.width = static_cast<float>(twips.width());
    seat.height = static_cast<float>(twips.height());
    seat.visible = visible;
    enterCells(slot, seat);
    if (visible)
        updateSeat(seat);
}

void SeatPictureArea::removeSeat(int slot)
{
    const Placed* seat = placed(slot);
    if (!seat)
        return;
    if (seat->visible)
        updateSeat(*seat);
    leaveCells(slot, *seat);
    m_stack.erase(std::find(m_stack.begin(), m_stack.end(), slot));
    m_seats[static_cast<size_t>(slot)] = Placed();
}

bool SeatPictureArea::hasSeatItem(int slot) const
{
    return placed(slot) != nullptr;
}

QRectF SeatPictureArea::seatRect(int slot) const
{
    const Placed* seat = placed(slot);
    return seat ? QRectF(seat->left, seat->top, seat->width, seat->height) : QRectF();
}

bool SeatPictureArea::seatVisible(int slot) const
{
    const Placed* seat = placed(slot);
    return seat && seat->visible;
}

void SeatPictureArea::setSeatColour(int slot, const QColor& colour)
{
    if (!placed(slot))
        return;
    Placed& seat = m_seats[static_cast<size_t>(slot)];
    if (seatColour(slot) == colour)
        return;
    seat.coloured = colour.isValid();
    seat.colour = colour.isValid() ? colour.rgba() : 0;
    if (seat.visible)
        updateSeat(seat);
}

QColor SeatPictureArea::seatColour(int slot) const
{
    const Placed* seat = placed(slot);
    return seat && seat->coloured ? QColor::fromRgba(seat->colour) : QColor();
}

void SeatPictureArea::setAllSeatColours(const QColor& colour)
{
    // The template (slot 0) keeps its own.
    for (size_t slot = 1; slot < m_seats.size(); ++slot) {
        Placed& seat = m_seats[slot];
        if (!seat.placed)
            continue;
        seat.coloured = colour.isValid();
        seat.colour = colour.isValid() ? colour.rgba() : 0;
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
    // The pixel under the point, as a one-pixel square: a seat it touches is under the point.
    const QRectF point(viewportPos.x(), viewportPos.y(), 1, 1);
    const QRect cells = cellsOf(point);
    int found = -1;
    quint32 highest = 0;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            for (int slot : m_cells[static_cast<size_t>(row * GridCells + column)]) {
                const Placed& seat = m_seats[static_cast<size_t>(slot)];
                if (!seat.visible || (found >= 0 && seat.stacking <= highest))
                    continue;
                if (pixelsOf(seat).intersects(point)) {
                    found = slot;
                    highest = seat.stacking;
                }
            }
        }
    }
    return found;
}

namespace
{

// The whole pixels a fill of a rectangle of fractional pixels covers, as the painter rounds them.
QRect fillPixels(const QRectF& pixels)
{
    int x1 = qRound(pixels.x());
    int y1 = qRound(pixels.y());
    int x2 = qRound(pixels.right());
    int y2 = qRound(pixels.bottom());
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

} // namespace

bool SeatPictureArea::plainlyOutside(const Placed& seat, const QRect& part)
{
    // In twips, a pixel either side for the rounding: no pixels need working out.
    const float right = seat.left + seat.width;
    const float bottom = seat.top + seat.height;
    return std::max(seat.left, right) < static_cast<float>((part.left() - 1) * TwipsPerPixel) ||
           std::min(seat.left, right) > static_cast<float>((part.right() + 2) * TwipsPerPixel) ||
           std::max(seat.top, bottom) < static_cast<float>((part.top() - 1) * TwipsPerPixel) ||
           std::min(seat.top, bottom) > static_cast<float>((part.bottom() + 2) * TwipsPerPixel);
}

void SeatPictureArea::paintColouredSeats(QPainter* painter, const std::vector<int>& order,
                                         const QRect& part) const
{
    // Without borders only coloured seats show: seats of one colour in a row go to the painter
    // together (Show All paints thousands of them).
    QVarLengthArray<QRect, 512> run;
    QRgb runColour = 0;
    const auto flush = [&]() {
        if (run.isEmpty())
            return;
        painter->setBrush(QColor::fromRgba(runColour));
        painter->drawRects(run.constData(), static_cast<int>(run.size()));
        run.clear();
    };
    painter->setPen(Qt::NoPen);
    for (int slot : order) {
        const Placed& seat = m_seats[static_cast<size_t>(slot)];
        if (!seat.visible || !seat.coloured)
            continue;
        if (plainlyOutside(seat, part))
            continue;
        const QRect fill = fillPixels(pixelsOf(seat));
        if (!fill.intersects(part))
            continue;
        if (seat.colour != runColour || run.size() == run.capacity())
            flush();
        runColour = seat.colour;
        run.append(fill);
    }
    flush();
}

void SeatPictureArea::paintSeats(QPainter* painter, const QRectF& exposed) const
{
    const QRect part = exposed.toAlignedRect();
    // A small part takes its seats from the grid cells it touches, in the order they lie; a large
    // one goes through them all, passing over those plainly outside it.
    const QRect cells = cellsOf(QRectF(part));
    std::vector<int> nearby;
    const bool small = cells.width() * cells.height() <= 16;
    if (small) {
        for (int row = cells.top(); row <= cells.bottom(); ++row) {
            for (int column = cells.left(); column <= cells.right(); ++column) {
                const std::vector<int>& cell = m_cells[static_cast<size_t>(row * GridCells + column)];
                nearby.insert(nearby.end(), cell.begin(), cell.end());
            }
        }
        std::sort(nearby.begin(), nearby.end(), [this](int a, int b) {
            return m_seats[static_cast<size_t>(a)].stacking < m_seats[static_cast<size_t>(b)].stacking;
        });
        nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());
    }
    const std::vector<int>& order = small ? nearby : m_stack;
    if (!m_borders) {
        paintColouredSeats(painter, order, part);
        return;
    }
    static const QPen border(Qt::black, 0);
    painter->setPen(border);
    painter->setBrush(Qt::NoBrush);
    for (int slot : order) {
        const Placed& seat = m_seats[static_cast<size_t>(slot)];
        if (!seat.visible)
            continue;
        if (plainlyOutside(seat, part))
            continue;
        const QRectF pixels = pixelsOf(seat);
        const QRect whole = pixels.toAlignedRect();
        if (!whole.intersects(part))
            continue;
        if (seat.coloured)
            painter->fillRect(pixels, QColor::fromRgba(seat.colour));
        painter->drawRect(whole.adjusted(0, 0, -1, -1));
    }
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
