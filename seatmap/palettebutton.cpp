#include "seatmap/palettebutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kr
{

PaletteButton::PaletteButton(int pictureNumber, const QString& toolTip, QWidget* parent)
    : QAbstractButton(parent), m_picture(pictureNumber)
{
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setFixedSize(36, 36);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void PaletteButton::setLook(Look look)
{
    if (m_look == look)
        return;
    m_look = look;
    update();
}

void PaletteButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The pressed picture marks the theater shown, which stays marked while design mode disables
    // the theater buttons; any other disabled button shows its normal picture, veiled.
    if (m_look == Look::Pressed) {
        p.drawPixmap(0, 0, picture(m_picture, Look::Pressed));
        return;
    }
    p.drawPixmap(0, 0, picture(m_picture, isEnabled() ? m_look : Look::Normal));
    if (!isEnabled())
        p.fillRect(rect(), QColor(240, 240, 240, 150));
}

void PaletteButton::mouseMoveEvent(QMouseEvent* event)
{
    Q_EMIT hovered();
    QAbstractButton::mouseMoveEvent(event);
    // The move belongs to the button alone: the strip under it must not take it as its own.
    event->accept();
}

QPixmap PaletteButton::picture(int pictureNumber, Look look)
{
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(1.5, 1.5, 33, 33);
    QColor face(222, 226, 236);
    QColor ink(40, 52, 90);
    if (look == Look::Highlighted)
        face = QColor(255, 236, 160);
    if (look == Look::Pressed) {
        face = QColor(60, 90, 170);
        ink = Qt::white;
    }
    p.setPen(QPen(look == Look::Pressed ? QColor(20, 30, 80) : QColor(130, 140, 160), 1));
    p.setBrush(face);
    p.drawRoundedRect(frame, 5, 5);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (pictureNumber >= 1 && pictureNumber <= 4) {
        // A screen with the theater number under it.
        p.drawLine(QPointF(8, 9), QPointF(28, 9));
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(17);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(0, 11, 36, 24), Qt::AlignCenter, QString::number(pictureNumber));
    } else if (pictureNumber == 5) {
        // Add: a seat outline with a plus.
        p.drawRect(QRectF(7, 10, 14, 16));
        p.drawLine(QPointF(25, 12), QPointF(25, 24));
        p.drawLine(QPointF(19, 18), QPointF(31, 18));
    } else if (pictureNumber == 6) {
        // Cut: scissors.
        p.drawEllipse(QPointF(11, 25), 4, 4);
        p.drawEllipse(QPointF(25, 25), 4, 4);
        p.drawLine(QPointF(13.5, 22), QPointF(25, 7));
        p.drawLine(QPointF(22.5, 22), QPointF(11, 7));
    } else {
        // Duplicate: two seats side by side.
        p.drawRect(QRectF(6, 11, 11, 14));
        p.drawRect(QRectF(20, 11, 11, 14));
        p.drawLine(QPointF(17, 18), QPointF(20, 18));
    }
    return pm;
}

} // namespace kr
