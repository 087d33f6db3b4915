/*
 * Builds the About dialog: a frameless, modal window cut to an oval and painted with a cream
 * gradient and a brown rim. It holds the program's name, its version, a drawn ticket picture and
 * an OK button. The constructor places every child at fixed coordinates inside the 372 x 276
 * window and clips the window to ovalBounds(). paintEvent draws that same ellipse, so the painted
 * shape and the clickable shape match. With no title bar to drag by, the dialog filters the mouse
 * events of itself and its labels and moves the whole window by the pointer's displacement.
 */
#include "about/f_about2.h"

#include "platform/program.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

namespace kr
{

namespace
{

// A cinema ticket, drawn by the program: the picture of the About window.
QPixmap ticketPicture(const QColor& colour)
{
    // A 64 x 48 transparent canvas, the same size as the picture labels that show it.
    QPixmap pm(64, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ticket;
    ticket.addRoundedRect(QRectF(2, 6, 60, 36), 4, 4);
    QPainterPath notches;
    // Circles of radius 6 centred on the ticket's left and right edges (x 2 and x 62, y 24) bite
    // half-round notches out of its sides when subtracted.
    notches.addEllipse(QPointF(2, 24), 6, 6);
    notches.addEllipse(QPointF(62, 24), 6, 6);
    p.fillPath(ticket.subtracted(notches), colour);
    p.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
    // The dashed line at x 44 splits off the stub; the text below is centred in the part left of
    // it, from x 8 to x 44.
    p.drawLine(QPointF(44, 10), QPointF(44, 38));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRectF(8, 6, 36, 36), Qt::AlignCenter, QStringLiteral("KR"));
    return pm;
}

} // namespace

FAbout2::FAbout2(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("f_about2"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    setFixedSize(372, 276);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont title = Label1->font();
    title.setPointSize(22);
    title.setBold(true);
    Label1->setFont(title);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(60, 60, 252, 44);
    Label2 = new QLabel(QStringLiteral("Version ") + programVersion(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(60, 108, 252, 22);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ticketPicture(QColor(120, 120, 120)));
    Image1->setGeometry(154, 136, 64, 48);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(ticketPicture(QColor(200, 40, 60)));
    // Both pictures share one place, so only one is shown at a time: Image2, after the load steps
    // below.
    Image2->setGeometry(154, 136, 64, 48);
    Image2->setAccessibleName(QStringLiteral("Karcis"));
    cb_ok = new QPushButton(QStringLiteral("OK"), this);
    cb_ok->setObjectName(QStringLiteral("cb_ok"));
    cb_ok->setDefault(true);
    cb_ok->setGeometry(146, 200, 80, 28);
    connect(cb_ok, &QPushButton::clicked, this, &QDialog::close);

    // Load: the oval, the title, and the second picture.
    setMask(QRegion(ovalBounds(), QRegion::Ellipse));
    Label1->setText(QStringLiteral("KRAdmin"));
    Image1->hide();
    Image2->show();

    // The OK button is left out, so a press on it clicks rather than drags.
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
          static_cast<QWidget*>(Image1), static_cast<QWidget*>(Image2)})
        w->installEventFilter(this);
}

void FAbout2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(255, 250, 230));
    fill.setColorAt(1, QColor(250, 220, 160));
    p.setBrush(fill);
    p.setPen(QPen(QColor(150, 90, 30), 3));
    // Inset by half the pen width of 3, so the whole stroke falls inside the mask.
    p.drawEllipse(QRectF(ovalBounds()).adjusted(1.5, 1.5, -1.5, -1.5));
}

bool FAbout2::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragSource = watched;
            // The grab point is in the pressed widget's own coordinates. As that widget moves with
            // the window, the pointer's position in it returns to this point after every move.
            m_grab = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_dragSource && (mouse->buttons() & Qt::LeftButton)) {
            // The pointer stays where it grabbed the control: the window follows its displacement.
            move(pos() + (mouse->position().toPoint() - m_grab));
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_dragSource = nullptr;
        break;
    default:
        break;
    }
    // Events are only watched, never consumed, so the labels and the dialog still receive them.
    return QDialog::eventFilter(watched, event);
}

} // namespace kr
