#include "seatmap/seatpicturearea.h"

#include <QFontMetrics>
#include <QPainter>

namespace kr
{

SeatPictureArea::SeatPictureArea(QWidget* parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("pc_main"));
    setAccessibleName(QStringLiteral("Denah Theater"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::Box);
    setBackgroundBrush(Qt::white);
    setScene(new QGraphicsScene(this));
    setRenderHint(QPainter::Antialiasing, false);
    setCacheMode(QGraphicsView::CacheNone);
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

void SeatPictureArea::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawBackground(painter, rect);
    if (!m_bannerShown || m_banner.isEmpty())
        return;
    // The banner is laid out in the area's own pixels, whatever the scene's position.
    painter->save();
    painter->resetTransform();
    const int width = viewport()->width();
    const int height = viewport()->height();
    painter->setPen(QColor(0, 0, 255));
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setBold(true);
    font.setPointSize(32);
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

} // namespace kr
