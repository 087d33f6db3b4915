#include "seatmap/seatpicturearea.h"

#include "platform/largeimage.h"
#include "seatmap/slotmodel.h"

#include <QFontMetrics>
#include <QGraphicsItem>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QVarLengthArray>
#include <QWheelEvent>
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

// A rectangle of pixels at 100% as it is drawn at a zoom factor.
QRectF scaled(const QRectF& pixels, double factor)
{
    return {pixels.x() * factor, pixels.y() * factor, pixels.width() * factor, pixels.height() * factor};
}

// One notch of a wheel.
constexpr int WheelNotch = 120;

// A floor plan read compact, as a pixmap of its own format and pixels (no copy).
QPixmap planPixmap(QImage picture)
{
    return QPixmap::fromImage(std::move(picture), Qt::NoFormatConversion);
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
    // The view's rectangle reaches from (0, 0), pinned to the area's top-left corner, to the far
    // edges of the floor plan and the seats: scroll bars appear when the picture at its zoom is
    // larger than the area. The zoom keeps its own anchor, so the view is told to keep none.
    setSceneRect(0, 0, 1, 1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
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
    // Another picture is looked at from its top-left corner.
    updateScrollExtent();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

bool SeatPictureArea::loadFloorPlan(const QString& path, const std::function<void()>& meanwhile)
{
    // A file that is plainly no picture costs the plan shown nothing.
    if (!QImageReader(path).canRead())
        return false;
    const QString previous = m_planPath;
    m_floorPlan = QPixmap();
    // The picture is decoded on a second thread while this one does the caller's work, into as
    // little memory as keeps its pixels.
    std::future<QImage> decoding =
        std::async(std::launch::async, [path]() { return readCompactPicture(path); });
    if (meanwhile)
        meanwhile();
    QImage picture = decoding.get();
    if (picture.isNull()) {
        // Not a picture after all: the plan shown before comes back from its file.
        QImage before = previous.isEmpty() ? QImage() : readCompactPicture(previous);
        if (!before.isNull())
            m_floorPlan = planPixmap(std::move(before));
        else
            m_planPath.clear();
        updateScrollExtent();
        viewport()->update();
        return false;
    }
    m_floorPlan = planPixmap(std::move(picture));
    m_planPath = path;
    m_bannerShown = false;
    updateScrollExtent();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    return true;
}

void SeatPictureArea::setModel(const SlotModel* model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The records are of the model's seats: another model's, or none, start anew.
    if (!model) {
        removeAllSeats();
        return;
    }
    connect(model, &SlotModel::seatAdded, this, &SeatPictureArea::placeSeat);
    connect(model, &SlotModel::seatMoved, this, &SeatPictureArea::placeSeat);
    connect(model, &SlotModel::seatRemoved, this, &SeatPictureArea::removeSeat);
    connect(model, &SlotModel::seatsReset, this, &SeatPictureArea::followAllSeats);
    connect(model, &QObject::destroyed, this, [this]() {
        m_model = nullptr;
        removeAllSeats();
    });
    followAllSeats();
}

void SeatPictureArea::followAllSeats()
{
    removeAllSeats();
    m_placingAll = true;
    // Room for every slot and the painting order at once.
    m_seats.reserve(static_cast<size_t>(m_model->LastHotspotIndex) + 1);
    m_stack.reserve(static_cast<size_t>(m_model->seatCount()) + 1);
    // The template is shown only once a theater's rows have placed it.
    if (m_model->templateSeat().visible)
        placeSeat(0);
    for (int i = 1; i <= m_model->LastHotspotIndex; ++i) {
        if (m_model->hasSeat(i))
            placeSeat(i);
    }
    m_placingAll = false;
    updateScrollExtent();
}

const SeatPictureArea::Placed* SeatPictureArea::placed(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_seats.size()))
        return nullptr;
    const Placed& seat = m_seats[static_cast<size_t>(slot)];
    return seat.placed ? &seat : nullptr;
}

const Seat& SeatPictureArea::seatOf(int slot) const
{
    return m_model->seat(slot);
}

QRectF SeatPictureArea::pixelsOf(const Seat& seat)
{
    return toPixels(QRectF(seat.Left, seat.Top, seat.Width, seat.Height));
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

QRect SeatPictureArea::cellsOf(const Placed& record)
{
    return QRect(QPoint(record.cellLeft, record.cellTop), QPoint(record.cellRight, record.cellBottom));
}

void SeatPictureArea::enterCells(int slot, Placed* record, const Seat& seat)
{
    const QRect cells = cellsOf(pixelsOf(seat));
    record->cellLeft = static_cast<quint8>(cells.left());
    record->cellTop = static_cast<quint8>(cells.top());
    record->cellRight = static_cast<quint8>(cells.right());
    record->cellBottom = static_cast<quint8>(cells.bottom());
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column)
            m_cells[static_cast<size_t>(row * GridCells + column)].push_back(slot);
    }
}

void SeatPictureArea::leaveCells(int slot, const Placed& record)
{
    const QRect cells = cellsOf(record);
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            std::vector<int>& cell = m_cells[static_cast<size_t>(row * GridCells + column)];
            cell.erase(std::remove(cell.begin(), cell.end(), slot), cell.end());
        }
    }
}

void SeatPictureArea::updateSeat(const Seat& seat)
{
    updateTwips(QRectF(seat.Left, seat.Top, seat.Width, seat.Height));
}

void SeatPictureArea::updateCells(const Placed& record)
{
    // A seat beyond the grid counts in its border cells: on that side the cells reach as far as the
    // area does.
    constexpr double Far = 1e6;
    const QRect cells = cellsOf(record);
    const double left = cells.left() == 0 ? -Far : GridOrigin + cells.left() * CellPixels;
    const double top = cells.top() == 0 ? -Far : GridOrigin + cells.top() * CellPixels;
    const double right = cells.right() == GridCells - 1 ? Far : GridOrigin + (cells.right() + 1) * CellPixels;
    const double bottom =
        cells.bottom() == GridCells - 1 ? Far : GridOrigin + (cells.bottom() + 1) * CellPixels;
    const QRect pixels = scaled(QRectF(QPointF(left, top), QPointF(right, bottom)), scale())
                             .translated(sceneOrigin())
                             .toAlignedRect();
    viewport()->update(pixels.intersected(viewport()->rect().adjusted(-2, -2, 2, 2)));
}

void SeatPictureArea::removeAllSeats()
{
    // Given back, not kept for the next theater: a large theater's records go with it.
    std::vector<Placed>().swap(m_seats);
    std::vector<int>().swap(m_stack);
    for (std::vector<int>& cell : m_cells)
        std::vector<int>().swap(cell);
    m_nextStacking = 0;
    m_seatExtent = QRectF();
    if (!m_placingAll)
        updateScrollExtent();
    viewport()->update();
}

void SeatPictureArea::placeSeat(int slot)
{
    if (slot < 0 || !m_model || !m_model->hasSeat(slot))
        return;
    if (slot >= static_cast<int>(m_seats.size()))
        m_seats.resize(static_cast<size_t>(slot) + 1);
    Placed& record = m_seats[static_cast<size_t>(slot)];
    if (record.placed) {
        // The model has moved the seat already: its old place is the cells it touched there.
        updateCells(record);
        leaveCells(slot, record);
    } else {
        record = Placed();
        record.placed = true;
        record.stacking = m_nextStacking++;
        m_stack.push_back(slot);
    }
    const Seat& seat = seatOf(slot);
    enterCells(slot, &record, seat);
    if (seat.visible) {
        updateSeat(seat);
        // The scrolling reaches every seat shown.
        const QRectF pixels = pixelsOf(seat).normalized();
        if (!m_seatExtent.contains(pixels)) {
            m_seatExtent = m_seatExtent.isNull() ? pixels : m_seatExtent.united(pixels);
            if (!m_placingAll)
                updateScrollExtent();
        }
    }
}

void SeatPictureArea::removeSeat(int slot)
{
    const Placed* record = placed(slot);
    if (!record)
        return;
    // The model has removed the seat already: its place is the cells it touched.
    updateCells(*record);
    leaveCells(slot, *record);
    m_stack.erase(std::find(m_stack.begin(), m_stack.end(), slot));
    m_seats[static_cast<size_t>(slot)] = Placed();
}

bool SeatPictureArea::hasSeatItem(int slot) const
{
    return placed(slot) != nullptr;
}

QRectF SeatPictureArea::seatRect(int slot) const
{
    if (!placed(slot))
        return {};
    const Seat& seat = seatOf(slot);
    return QRectF(seat.Left, seat.Top, seat.Width, seat.Height);
}

bool SeatPictureArea::seatVisible(int slot) const
{
    return placed(slot) && seatOf(slot).visible;
}

void SeatPictureArea::setSeatColour(int slot, const QColor& colour)
{
    if (!placed(slot))
        return;
    Placed& record = m_seats[static_cast<size_t>(slot)];
    if (seatColour(slot) == colour)
        return;
    record.coloured = colour.isValid();
    record.colour = colour.isValid() ? colour.rgba() : 0;
    if (seatOf(slot).visible)
        updateSeat(seatOf(slot));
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
    if (!m_model)
        return -1;
    // The viewport's pixel under the point, as a square of the floor plan's pixels at 100%: a seat
    // it touches is under the point.
    const double factor = scale();
    const QPointF corner = (QPointF(viewportPos) - sceneOrigin()) / factor;
    const QRectF point(corner, QSizeF(1 / factor, 1 / factor));
    const QRect cells = cellsOf(point);
    int found = -1;
    quint32 highest = 0;
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column) {
            for (int slot : m_cells[static_cast<size_t>(row * GridCells + column)]) {
                const Placed& record = m_seats[static_cast<size_t>(slot)];
                if (found >= 0 && record.stacking <= highest)
                    continue;
                const Seat& seat = seatOf(slot);
                if (seat.visible && pixelsOf(seat).intersects(point)) {
                    found = slot;
                    highest = record.stacking;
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

bool SeatPictureArea::plainlyOutside(const Seat& seat, const QRect& part, int zoom)
{
    // In twips, a pixel either side for the rounding: no pixels need working out.
    const float twipsPerPixel = static_cast<float>(TwipsPerPixel * 100) / static_cast<float>(zoom);
    const float right = seat.Left + seat.Width;
    const float bottom = seat.Top + seat.Height;
    return std::max(seat.Left, right) < static_cast<float>(part.left() - 1) * twipsPerPixel ||
           std::min(seat.Left, right) > static_cast<float>(part.right() + 2) * twipsPerPixel ||
           std::max(seat.Top, bottom) < static_cast<float>(part.top() - 1) * twipsPerPixel ||
           std::min(seat.Top, bottom) > static_cast<float>(part.bottom() + 2) * twipsPerPixel;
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
    const double factor = scale();
    for (int slot : order) {
        const Placed& record = m_seats[static_cast<size_t>(slot)];
        if (!record.coloured)
            continue;
        const Seat& seat = seatOf(slot);
        if (!seat.visible || plainlyOutside(seat, part, m_zoom))
            continue;
        const QRect fill = fillPixels(scaled(pixelsOf(seat), factor));
        if (!fill.intersects(part))
            continue;
        if (record.colour != runColour || run.size() == run.capacity())
            flush();
        runColour = record.colour;
        run.append(fill);
    }
    flush();
}

void SeatPictureArea::paintSeats(QPainter* painter, const QRectF& exposed) const
{
    // The seats are drawn in the viewport's whole pixels at the zoom, so that their edges and
    // borders are as sharp at any zoom as at 100%: the painter keeps the scrolling alone.
    if (!m_model)
        return;
    const QTransform view = painter->worldTransform();
    painter->setWorldTransform(QTransform::fromTranslate(view.dx(), view.dy()));
    const double factor = scale();
    const QRect part = scaled(exposed, factor).toAlignedRect();
    // A small part takes its seats from the grid cells it touches, in the order they lie; a large
    // one goes through them all, passing over those plainly outside it.
    const QRect cells = cellsOf(exposed);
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
        painter->setWorldTransform(view);
        return;
    }
    static const QPen border(Qt::black, 0);
    painter->setPen(border);
    painter->setBrush(Qt::NoBrush);
    for (int slot : order) {
        const Seat& seat = seatOf(slot);
        if (!seat.visible || plainlyOutside(seat, part, m_zoom))
            continue;
        const QRectF pixels = scaled(pixelsOf(seat), factor);
        const QRect whole = pixels.toAlignedRect();
        if (!whole.intersects(part))
            continue;
        const Placed& record = m_seats[static_cast<size_t>(slot)];
        if (record.coloured)
            painter->fillRect(pixels, QColor::fromRgba(record.colour));
        painter->drawRect(whole.adjusted(0, 0, -1, -1));
    }
    painter->setWorldTransform(view);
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

QPointF SeatPictureArea::sceneOrigin() const
{
    // Whole pixels: the scrolling moves by them.
    return QPointF(mapFromScene(QPointF(0, 0)));
}

QRect SeatPictureArea::viewportRectOf(const QRectF& twips) const
{
    return scaled(toPixels(twips.normalized()), scale()).translated(sceneOrigin()).toAlignedRect();
}

void SeatPictureArea::updateTwips(const QRectF& twips)
{
    viewport()->update(viewportRectOf(twips).adjusted(-2, -2, 2, 2));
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
    return static_cast<float>(maximumViewportSize().width() * TwipsPerPixel);
}

QPointF SeatPictureArea::toTwips(const QPoint& viewportPos) const
{
    return (QPointF(viewportPos) - sceneOrigin()) * (TwipsPerPixel * 100.0 / m_zoom);
}

QPoint SeatPictureArea::toViewport(const QPointF& twips) const
{
    return (twips * (m_zoom / (TwipsPerPixel * 100.0)) + sceneOrigin()).toPoint();
}

// ---- Zoom ----

const std::vector<int>& SeatPictureArea::zoomSteps()
{
    static const std::vector<int> steps{25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};
    return steps;
}

int SeatPictureArea::nextZoomStep(int percent, int direction)
{
    const std::vector<int>& steps = zoomSteps();
    if (direction > 0) {
        const auto above = std::upper_bound(steps.begin(), steps.end(), percent);
        return above == steps.end() ? MaxZoom : *above;
    }
    const auto below = std::lower_bound(steps.begin(), steps.end(), percent);
    return below == steps.begin() ? MinZoom : *(below - 1);
}

int SeatPictureArea::fittingZoom(const QSizeF& content, const QSize& room)
{
    if (content.width() <= 0 || content.height() <= 0 || room.isEmpty())
        return 100;
    const double across = room.width() / content.width();
    const double down = room.height() / content.height();
    // Down to a whole percent, so that the picture is never a pixel too large for the room.
    const int percent = static_cast<int>(std::floor(std::min(across, down) * 100 + 1e-9));
    return std::clamp(percent, MinZoom, MaxZoom);
}

void SeatPictureArea::setZoom(int percent, const QPoint& anchor)
{
    percent = std::clamp(percent, MinZoom, MaxZoom);
    if (percent == m_zoom)
        return;
    // The floor plan's point under the anchor, in its pixels at 100%.
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const bool again = m_zoomAnchor.valid && m_zoomAnchor.viewport == anchor && m_zoomAnchor.scroll == scroll;
    const QPointF at = again ? m_zoomAnchor.scene : (QPointF(anchor) - sceneOrigin()) / scale();
    m_zoom = percent;
    setTransform(QTransform::fromScale(scale(), scale()));
    // Scrolled to bring it back under the anchor, as far as the scroll bars reach.
    horizontalScrollBar()->setValue(qRound(at.x() * scale() - anchor.x()));
    verticalScrollBar()->setValue(qRound(at.y() * scale() - anchor.y()));
    m_zoomAnchor = {anchor, at, QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), true};
    viewport()->update();
    updatePointer(viewport()->mapFromGlobal(QCursor::pos()));
    Q_EMIT zoomChanged(m_zoom);
}

void SeatPictureArea::setZoom(int percent)
{
    setZoom(percent, viewport()->rect().center());
}

void SeatPictureArea::zoomStep(int direction, const QPoint& anchor)
{
    setZoom(nextZoomStep(m_zoom, direction), anchor);
}

void SeatPictureArea::zoomStep(int direction)
{
    zoomStep(direction, viewport()->rect().center());
}

void SeatPictureArea::zoomToFit()
{
    const QRectF content = contentRect();
    if (content.isEmpty())
        return;
    setZoom(fittingZoom(QSizeF(content.right(), content.bottom()), maximumViewportSize()), QPoint(0, 0));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

QRectF SeatPictureArea::contentRect() const
{
    // From the corner (0, 0), where the floor plan begins and stored seats cannot lie left of.
    QRectF content(0, 0, 0, 0);
    if (!m_floorPlan.isNull())
        content = QRectF(m_floorPlan.rect());
    if (!m_seatExtent.isNull())
        content = content.united(QRectF(QPointF(0, 0), m_seatExtent.bottomRight()));
    return content;
}

void SeatPictureArea::updateScrollExtent()
{
    const QRectF content = contentRect();
    const QRectF extent(0, 0, std::max<qreal>(1, content.right()), std::max<qreal>(1, content.bottom()));
    if (extent != sceneRect())
        setSceneRect(extent);
}

void SeatPictureArea::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_wheelTurned = 0;
        QGraphicsView::wheelEvent(event);
        return;
    }
    // A notch a step, about the point under the mouse; finer wheels add up to a notch.
    m_wheelTurned += event->angleDelta().y();
    const QPoint at = event->position().toPoint();
    while (m_wheelTurned >= WheelNotch) {
        m_wheelTurned -= WheelNotch;
        zoomStep(1, at);
    }
    while (m_wheelTurned <= -WheelNotch) {
        m_wheelTurned += WheelNotch;
        zoomStep(-1, at);
    }
    event->accept();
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
    if (m_dragOutline.isNull() && !m_bandShown)
        return;
    // Outline and band are drawn in the viewport's pixels at the zoom, one pixel wide at any.
    const QTransform view = painter->worldTransform();
    painter->setWorldTransform(QTransform::fromTranslate(view.dx(), view.dy()));
    const double factor = scale();
    if (!m_dragOutline.isNull()) {
        // Two pixels wide just inside the seat's edges, black dashes over white: plain to see on a
        // light or a dark floor plan alike.
        painter->save();
        painter->setBrush(Qt::NoBrush);
        const QRectF outline =
            QRectF(scaled(toPixels(m_dragOutline), factor).toAlignedRect()).adjusted(1, 1, -1, -1);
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
        painter->drawRect(
            scaled(toPixels(m_band.normalized()), factor).toAlignedRect().adjusted(0, 0, -1, -1));
        painter->restore();
    }
    painter->setWorldTransform(view);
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
