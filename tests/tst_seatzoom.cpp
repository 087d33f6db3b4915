// The zoom of the seat map: every rule of the map works alike at every zoom, in twips of the floor
// plan (choosing, the rubber band and its 50-twip rule, dragging, Add, Cut, Duplicate, the save);
// Ctrl with the wheel zooms about the mouse, the keys step between 25% and 400%, Ctrl+0 and the
// fit; the main window's status line tells the zoom. The editor is built alone on a database, as
// in the seat map's own tests; one test opens it inside the main window. Driven with the mouse and
// keyboard on the offscreen platform against a real database through the ODBC driver.
#include "seatfixture.h"
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/singleinstance.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"
#include "seatmap/seatstore.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScrollBar>
#include <QSqlQuery>
#include <QWheelEvent>

using namespace kr;
using krtest::addSeat;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

const QString Perhatian = QStringLiteral("Perhatian");
// A floor plan larger than the editor's picture area (888 x 592 pixels), so that it scrolls.
constexpr int PlanWidth = 1800;
constexpr int PlanHeight = 1400;

QByteArray planBytes()
{
    return krtest::planBytes(QSize(PlanWidth, PlanHeight), "PNG");
}

// The seats of theater 1, in twips; every edge a multiple of 60 twips, a whole pixel at every
// zoom step from 25% up.
const QRect SeatA1(1200, 1200, 600, 600);
const QRect SeatA2(2400, 1200, 600, 600);

// A stored seat as "x1,y1 x2,y2 nomor"; empty when there is none.
QString storedSeat(int std, const QString& nomor)
{
    QSqlQuery q(Db::connection());
    q.prepare(QStringLiteral("Select x1,y1,x2,y2,nomor from t_seat where std = ? and nomor = ?"));
    q.addBindValue(std);
    q.addBindValue(nomor);
    if (!q.exec() || !q.next())
        return {};
    return QStringLiteral("%1,%2 %3,%4 %5")
        .arg(q.value(0).toInt())
        .arg(q.value(1).toInt())
        .arg(q.value(2).toInt())
        .arg(q.value(3).toInt())
        .arg(q.value(4).toString());
}

} // namespace

class TestSeatZoom : public QObject
{
    Q_OBJECT

    SeatMapEditor* m = nullptr;
    FStdAdmin* m_frame = nullptr;

    SeatPictureArea* pc() const { return ctl().pc_main; }
    QWidget* area() const { return ctl().pc_main->viewport(); }
    SlotModel& model() const { return m->document().model(); }
    // The editor's controls, found by their object names.
    krtest::EditorControls ctl() const { return krtest::EditorControls(m); }

    void fillDatabase()
    {
        TestEnvironment::instance().openFreshDatabase();
        krtest::addTheater(1, planBytes());
        krtest::addTheater(2, planBytes());
        Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 1},
                                             {QStringLiteral("chosed_c"), 0},
                                             {QStringLiteral("else_c"), 7},
                                             {QStringLiteral("max_chose"), 4},
                                             {QStringLiteral("buka"), 30},
                                             {QStringLiteral("tutup"), 60}});
        addSeat(1, 1, SeatA1, QStringLiteral("A1"));
        addSeat(1, 2, SeatA2, QStringLiteral("A2"));
        addSeat(2, 1, SeatA1, QStringLiteral("Z1"));
    }

    // The editor alone, at the size the main window gives it (picture area 888 x 592), theater 1
    // shown.
    void openEditor()
    {
        fillDatabase();
        resetPreferenceCopies();
        g_max_chose = 4;
        const QStringList files = krtest::writeLayoutFiles(planBytes(), QStringLiteral("PNG"), 2);
        QCOMPARE(files.size(), 4);
        m = krtest::showEditorAlone(files);
        QVERIFY(m);
        // The band blinks only where a test starts it.
        m->stopBlinking();
        QTest::mouseClick(ctl().im_studio[0], Qt::LeftButton);
        QCOMPARE(m->currentTheater(), 1);
        QCOMPARE(pc()->floorPlan().size(), QSize(PlanWidth, PlanHeight));
        // The plan is larger than the area at 100%: both scroll bars show.
        QApplication::processEvents();
        QVERIFY(pc()->horizontalScrollBar()->isVisible() && pc()->verticalScrollBar()->isVisible());
        const int frame = 2 * pc()->frameWidth();
        QCOMPARE(area()->size(), QSize(888 - frame - pc()->verticalScrollBar()->width(),
                                       592 - frame - pc()->horizontalScrollBar()->height()));
    }

    // A zoom set, then the picture scrolled to a place (viewport pixels).
    void zoomTo(int percent, const QPoint& scroll = QPoint())
    {
        pc()->setZoom(percent);
        QCOMPARE(pc()->zoom(), percent);
        pc()->horizontalScrollBar()->setValue(scroll.x());
        pc()->verticalScrollBar()->setValue(scroll.y());
        QCOMPARE(pc()->horizontalScrollBar()->value(), scroll.x());
        QCOMPARE(pc()->verticalScrollBar()->value(), scroll.y());
    }

    // Where a point of the floor plan (twips) is on the screen at a zoom and scrolling: worked out
    // here, not asked of the area.
    static QPoint onScreen(const QPointF& twips, int percent, const QPoint& scroll)
    {
        return QPointF(twips.x() * percent / 1500.0 - scroll.x(), twips.y() * percent / 1500.0 - scroll.y())
            .toPoint();
    }

    void enterDesign()
    {
        ctl().m_design->trigger();
        QCOMPARE(ctl().m_design->text(), QStringLiteral("&Test"));
    }

    void band(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(area(), Qt::LeftButton, {}, from);
        QTest::mouseMove(area(), (from + to) / 2);
        QTest::mouseMove(area(), to);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
    }

    void wheel(const QPoint& at, int angle, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(at), QPointF(area()->mapToGlobal(at)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area(), &event);
    }

    QRectF seatTwips(int slot) const
    {
        const Seat& s = model().seat(slot);
        return {s.Left, s.Top, s.Width, s.Height};
    }

    // The zoom rows of the tests that need a seat's edges on whole pixels; with scrolling where
    // the picture reaches beyond the area.
    static void zoomRows()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("scroll");
        QTest::newRow("25%") << 25 << QPoint();
        QTest::newRow("50%") << 50 << QPoint();
        QTest::newRow("100%") << 100 << QPoint();
        QTest::newRow("100% scrolled") << 100 << QPoint(40, 24);
        QTest::newRow("200%") << 200 << QPoint(100, 60);
        QTest::newRow("300%") << 300 << QPoint(200, 100);
        QTest::newRow("400%") << 400 << QPoint(280, 120);
    }

private Q_SLOTS:
    void cleanup()
    {
        if (m_frame) {
            m->document().setDirty(false);
            m_frame->close();
            QTest::qWait(1);
        } else {
            delete m;
        }
        m = nullptr;
        m_frame = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete qApp->findChild<SingleInstance*>();
        TestEnvironment::instance().clearStore();
    }

    void stepsBetweenTheLimits_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("next");
        QTest::newRow("100 up") << 100 << 1 << 125;
        QTest::newRow("100 down") << 100 << -1 << 75;
        QTest::newRow("25 up") << 25 << 1 << 33;
        QTest::newRow("33 down") << 33 << -1 << 25;
        QTest::newRow("67 up") << 67 << 1 << 75;
        QTest::newRow("300 up") << 300 << 1 << 400;
        QTest::newRow("no step past 400") << 400 << 1 << 400;
        QTest::newRow("no step below 25") << 25 << -1 << 25;
        QTest::newRow("fitted 42 up") << 42 << 1 << 50;
        QTest::newRow("fitted 42 down") << 42 << -1 << 33;
        QTest::newRow("fitted 110 down") << 110 << -1 << 100;
        QTest::newRow("fitted 399 up") << 399 << 1 << 400;
        QTest::newRow("fitted 26 down") << 26 << -1 << 25;
    }
    void stepsBetweenTheLimits()
    {
        QFETCH(int, percent);
        QFETCH(int, direction);
        QFETCH(int, next);
        QCOMPARE(SeatPictureArea::nextZoomStep(percent, direction), next);
    }

    void fittingZoom_data()
    {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<int>("percent");
        QTest::newRow("plan larger: the height decides") << QSizeF(1800, 1400) << QSize(888, 592) << 42;
        QTest::newRow("plan larger: the width decides") << QSizeF(2000, 500) << QSize(888, 592) << 44;
        QTest::newRow("exactly half") << QSizeF(1776, 1184) << QSize(888, 592) << 50;
        QTest::newRow("small plan grows") << QSizeF(400, 250) << QSize(888, 592) << 222;
        QTest::newRow("tiny plan held at 400") << QSizeF(100, 100) << QSize(888, 592) << 400;
        QTest::newRow("huge plan held at 25") << QSizeF(8000, 8000) << QSize(888, 592) << 25;
        QTest::newRow("nothing to fit") << QSizeF(0, 0) << QSize(888, 592) << 100;
    }
    void fittingZoom()
    {
        QFETCH(QSizeF, content);
        QFETCH(QSize, room);
        QFETCH(int, percent);
        QCOMPARE(SeatPictureArea::fittingZoom(content, room), percent);
    }

    void clickChoosesTheSeatUnderIt_data() { zoomRows(); }
    void clickChoosesTheSeatUnderIt()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, scroll);
        openEditor();
        zoomTo(zoom, scroll);
        // A pixel inside A2's right edge chooses it; a pixel and a half beyond it chooses nothing.
        const QPoint inside =
            onScreen(QPointF(SeatA2.left() + SeatA2.width(), SeatA2.center().y()), zoom, scroll) -
            QPoint(2, 0);
        const QPoint beyond =
            onScreen(QPointF(SeatA2.left() + SeatA2.width(), SeatA2.center().y()), zoom, scroll) +
            QPoint(2, 0);
        QVERIFY(area()->rect().contains(inside) && area()->rect().contains(beyond));
        QTest::mouseClick(area(), Qt::LeftButton, {}, beyond);
        QCOMPARE(ctl().tx_nomor->text(), QString());
        QTest::mouseClick(area(), Qt::LeftButton, {}, inside);
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A2"));
        QCOMPARE(pc()->seatColour(2).isValid(), true);
        // A1's top-left corner pixel.
        QTest::mouseClick(area(), Qt::LeftButton, {},
                          onScreen(SeatA1.topLeft(), zoom, scroll) + QPoint(1, 1));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A2,A1"));
        // The chosen seat is painted where it is on the screen at this zoom.
        const QImage shown = area()->grab().toImage();
        QCOMPARE(shown.pixelColor(inside), pc()->seatColour(2));
        QVERIFY(shown.pixelColor(beyond) != pc()->seatColour(2));
    }

    void bandCornersAndTheFiftyTwipRule_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("twips");
        QTest::addColumn<bool>("makesSeat");
        // The band's size in pixels at the zoom is that many twips; only more than 50 makes a seat.
        QTest::newRow("25%: 1 pixel, 60 twips") << 25 << 1 << 60.0 << true;
        QTest::newRow("50%: 1 pixel, 30 twips") << 50 << 1 << 30.0 << false;
        QTest::newRow("50%: 2 pixels, 60 twips") << 50 << 2 << 60.0 << true;
        QTest::newRow("100%: 3 pixels, 45 twips") << 100 << 3 << 45.0 << false;
        QTest::newRow("100%: 4 pixels, 60 twips") << 100 << 4 << 60.0 << true;
        QTest::newRow("200%: 6 pixels, 45 twips") << 200 << 6 << 45.0 << false;
        QTest::newRow("200%: 7 pixels, 52.5 twips") << 200 << 7 << 52.5 << true;
        QTest::newRow("300%: 10 pixels, exactly 50 twips") << 300 << 10 << 50.0 << false;
        QTest::newRow("300%: 11 pixels, 55 twips") << 300 << 11 << 55.0 << true;
        QTest::newRow("400%: 13 pixels, 48.75 twips") << 400 << 13 << 48.75 << false;
        QTest::newRow("400%: 14 pixels, 52.5 twips") << 400 << 14 << 52.5 << true;
    }
    void bandCornersAndTheFiftyTwipRule()
    {
        QFETCH(int, zoom);
        QFETCH(int, pixels);
        QFETCH(double, twips);
        QFETCH(bool, makesSeat);
        openEditor();
        enterDesign();
        const QPoint scroll(zoom >= 200 ? 60 : 0, zoom >= 200 ? 30 : 0);
        zoomTo(zoom, scroll);
        // From the floor at (3000, 600) twips, right and down by the pixels.
        const QPointF start(3000, 600);
        const QPoint from = onScreen(start, zoom, scroll);
        band(from, from + QPoint(pixels, pixels));
        QCOMPARE(m->document().band().x1, 3000.0f);
        QCOMPARE(m->document().band().y1, 600.0f);
        QCOMPARE(m->document().band().x2, static_cast<float>(3000 + twips));
        QCOMPARE(m->document().band().y2, static_cast<float>(600 + twips));
        QCOMPARE(pc()->rubberBand(), QRectF(QPointF(3000, 600), QPointF(3000 + twips, 600 + twips)));
        // A band that makes a seat waits for its number; a smaller one locks the box.
        QCOMPARE(m->document().band().makesSeat(), makesSeat);
        QCOMPARE(ctl().tx_nomor->isReadOnly(), !makesSeat);
    }

    void bandIsDrawnWhereItsTwipsAre_data() { zoomRows(); }
    void bandIsDrawnWhereItsTwipsAre()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, scroll);
        openEditor();
        enterDesign();
        zoomTo(zoom, scroll);
        const QPoint from = onScreen(QPointF(3000, 600), zoom, scroll);
        const QPoint to = onScreen(QPointF(3240, 840), zoom, scroll);
        band(from, to);
        // Held still (the blink may have hidden it).
        ctl().Timer1->stop();
        if (!pc()->rubberBandShown())
            m->Timer1_timer();
        QVERIFY(pc()->rubberBandShown());
        // The inverted, dotted outline runs along the band's edges on the screen and nowhere else.
        const QImage shown = area()->grab().toImage();
        const QColor plan = shown.pixelColor((from + to) / 2);
        QCOMPARE(plan, QColor(222, 210, 190));
        const auto changedAlong = [&](QPoint p, const QPoint& step, int count) {
            int changed = 0;
            for (int i = 0; i < count; ++i, p += step)
                changed += shown.pixelColor(p) != plan ? 1 : 0;
            return changed;
        };
        const int width = to.x() - from.x();
        const int height = to.y() - from.y();
        // A dot every third pixel at least.
        QVERIFY(changedAlong(from, QPoint(1, 0), width) >= width / 3 - 1);
        QVERIFY(changedAlong(from, QPoint(0, 1), height) >= height / 3 - 1);
        QVERIFY(changedAlong(QPoint(from.x(), to.y() - 1), QPoint(1, 0), width) >= width / 3 - 1);
        QVERIFY(changedAlong(QPoint(to.x() - 1, from.y()), QPoint(0, 1), height) >= height / 3 - 1);
        QCOMPARE(changedAlong(from - QPoint(0, 2), QPoint(1, 0), width), 0);
        QCOMPARE(changedAlong(QPoint(to.x() + 1, from.y()), QPoint(0, 1), height), 0);
        QCOMPARE(changedAlong(from + QPoint(2, 2), QPoint(1, 1), qMin(width, height) - 4), 0);
    }

    void addAtZoomStoresTheSameTwips_data() { zoomRows(); }
    void addAtZoomStoresTheSameTwips()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, scroll);
        openEditor();
        enterDesign();
        zoomTo(zoom, scroll);
        band(onScreen(QPointF(3000, 600), zoom, scroll), onScreen(QPointF(3240, 840), zoom, scroll));
        QVERIFY(!ctl().tx_nomor->isReadOnly());
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N1"));
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        const int slot = model().slotWithNumber(QStringLiteral("N1"));
        QVERIFY(slot > 0);
        // The band's 240 twips and the 10 a seat adds to it, as at 100%.
        QCOMPARE(seatTwips(slot), QRectF(3000, 600, 250, 250));
        QVERIFY(m->saveSeatMap());
        QCOMPARE(storedSeat(1, QStringLiteral("N1")), QStringLiteral("3000,600 3250,850 N1"));
        QCOMPARE(storedSeat(1, QStringLiteral("A1")), QStringLiteral("1200,1200 1800,1800 A1"));
    }

    void duplicateAndCutAtZoom_data() { zoomRows(); }
    void duplicateAndCutAtZoom()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, scroll);
        openEditor();
        enterDesign();
        zoomTo(zoom, scroll);
        // A band round A2 selects it; its copy lies 50 twips right of it, at any zoom.
        band(onScreen(QPointF(2340, 1140), zoom, scroll), onScreen(QPointF(3060, 1860), zoom, scroll));
        QCOMPARE(m->document().selectedHotspot(), 2);
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("D1"));
        QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        const int copy = model().slotWithNumber(QStringLiteral("D1"));
        QVERIFY(copy > 0);
        QCOMPARE(seatTwips(copy), QRectF(3050, 1200, 600, 600));
        // A band round A1 selects it for Cut.
        band(onScreen(QPointF(1140, 1140), zoom, scroll), onScreen(QPointF(1860, 1860), zoom, scroll));
        QCOMPARE(m->document().selectedHotspot(), 1);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A1' ?"), Perhatian, MsgIcon::Question, MsgYes);
        QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QVERIFY(!model().hasSeat(1));
        QVERIFY(m->saveSeatMap());
        QCOMPARE(storedSeat(1, QStringLiteral("D1")), QStringLiteral("3050,1200 3650,1800 D1"));
        QCOMPARE(storedSeat(1, QStringLiteral("A1")), QString());
    }

    void dragMovesBySeatTwips_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QPoint>("pixels");
        // 900 twips right and 900 up wherever the pixels are whole; 33% and 67% land between.
        QTest::newRow("25%") << 25 << QPoint() << QPoint(15, -15);
        QTest::newRow("33%") << 33 << QPoint() << QPoint(20, -20);
        QTest::newRow("50%") << 50 << QPoint() << QPoint(30, -30);
        QTest::newRow("67%") << 67 << QPoint() << QPoint(40, -40);
        QTest::newRow("100%") << 100 << QPoint() << QPoint(60, -60);
        QTest::newRow("100% scrolled") << 100 << QPoint(30, 20) << QPoint(60, -60);
        QTest::newRow("200%") << 200 << QPoint(60, 60) << QPoint(120, -120);
        QTest::newRow("400%") << 400 << QPoint(200, 160) << QPoint(240, -240);
    }
    void dragMovesBySeatTwips()
    {
        QFETCH(int, zoom);
        QFETCH(QPoint, scroll);
        QFETCH(QPoint, pixels);
        openEditor();
        enterDesign();
        zoomTo(zoom, scroll);
        const QPoint grab = onScreen(QPointF(1500, 1500), zoom, scroll);
        const QPoint drop = grab + pixels;
        // The seat moves by the twips between grab and drop: the pixels at the zoom.
        QVERIFY(area()->rect().contains(grab) && area()->rect().contains(drop));
        QTest::mousePress(area(), Qt::LeftButton, {}, grab);
        QTest::mouseMove(area(), grab + pixels / 2);
        QTest::mouseMove(area(), drop);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, drop);
        const double perPixel = 1500.0 / zoom;
        const QPointF moved(pixels.x() * perPixel, pixels.y() * perPixel);
        const QRectF now = seatTwips(1);
        QVERIFY2(qAbs(now.left() - (1200 + moved.x())) < 0.01, qPrintable(QString::number(now.left())));
        QVERIFY2(qAbs(now.top() - (1200 + moved.y())) < 0.01, qPrintable(QString::number(now.top())));
        QCOMPARE(now.size(), QSizeF(600, 600));
        QCOMPARE(pc()->seatRect(1), now);
        // Whole twips are stored, whatever the zoom.
        QVERIFY(m->saveSeatMap());
        const int left = qRound(1200 + moved.x());
        const int top = qRound(1200 + moved.y());
        QCOMPARE(storedSeat(1, QStringLiteral("A1")),
                 QStringLiteral("%1,%2 %3,%4 A1").arg(left).arg(top).arg(left + 600).arg(top + 600));
    }

    void wheelKeepsThePointUnderTheMouse_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<QList<int>>("turns");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<int>("to");
        QTest::newRow("100 up a notch") << 100 << QPoint() << QList<int>{120} << QPoint(400, 300) << 125;
        QTest::newRow("100 up two notches")
            << 100 << QPoint(50, 70) << QList<int>{240} << QPoint(250, 120) << 150;
        QTest::newRow("half notches add up")
            << 100 << QPoint(20, 10) << QList<int>{60, 60} << QPoint(600, 400) << 125;
        QTest::newRow("200 down a notch")
            << 200 << QPoint(500, 400) << QList<int>{-120} << QPoint(300, 200) << 150;
        QTest::newRow("400 down to 300")
            << 400 << QPoint(1500, 1300) << QList<int>{-120} << QPoint(700, 500) << 300;
        QTest::newRow("67 up to 75") << 67 << QPoint(150, 100) << QList<int>{120} << QPoint(100, 80) << 75;
        QTest::newRow("no step past 400")
            << 400 << QPoint(900, 700) << QList<int>{120} << QPoint(300, 200) << 400;
    }
    void wheelKeepsThePointUnderTheMouse()
    {
        QFETCH(int, from);
        QFETCH(QPoint, scroll);
        QFETCH(QList<int>, turns);
        QFETCH(QPoint, mouse);
        QFETCH(int, to);
        openEditor();
        zoomTo(from, scroll);
        const QPointF before = QPointF(mouse + scroll) * (1500.0 / from);
        QCOMPARE(pc()->toTwips(mouse), before);
        QSignalSpy told(m, &SeatMapEditor::zoomChanged);
        for (const int turn : turns)
            wheel(mouse, turn, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), to);
        QCOMPARE(told.isEmpty(), to == from);
        if (!told.isEmpty())
            QCOMPARE(told.last().first().toInt(), to);
        // Within half a pixel at the new zoom (the scrolling moves by whole pixels).
        const QPoint nowScroll(pc()->horizontalScrollBar()->value(), pc()->verticalScrollBar()->value());
        const QPointF after = QPointF(mouse + nowScroll) * (1500.0 / to);
        const double halfPixel = 750.0 / to;
        QVERIFY2(qAbs(after.x() - before.x()) <= halfPixel && qAbs(after.y() - before.y()) <= halfPixel,
                 qPrintable(QStringLiteral("(%1, %2) became (%3, %4)")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
        QVERIFY(qAbs(pc()->toTwips(mouse).x() - before.x()) <= halfPixel);
        // The wheel without Ctrl scrolls and leaves the zoom.
        const int scrolled = pc()->verticalScrollBar()->value();
        wheel(mouse, -120, Qt::NoModifier);
        QCOMPARE(pc()->zoom(), to);
        QVERIFY(pc()->verticalScrollBar()->value() > scrolled);
    }

    void keysStepResetAndFit()
    {
        openEditor();
        QCOMPARE(pc()->zoom(), 100);
        QSignalSpy told(m, &SeatMapEditor::zoomChanged);
        QTest::keyClick(m, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 125);
        QTest::keyClick(m, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 150);
        QTest::keyClick(m, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(m, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(m, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 75);
        QTest::keyClick(m, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 100);
        QCOMPARE(told.size(), 6);
        QCOMPARE(told.last().first().toInt(), 100);
        // Up to the limit and no further; the step up is then not offered.
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(m, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 400);
        QVERIFY(!ctl().m_zoomin->isEnabled());
        QVERIFY(ctl().m_zoomout->isEnabled());
        ctl().m_zoomin->trigger();
        QCOMPARE(pc()->zoom(), 400);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(m, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 25);
        QVERIFY(!ctl().m_zoomout->isEnabled());
        QVERIFY(ctl().m_zoomin->isEnabled());
        // Fit: the whole plan in the area unscrolled, at the largest whole percent.
        ctl().m_zoomfit->trigger();
        const QSize room = pc()->maximumViewportSize();
        const int fitted =
            static_cast<int>(std::min(room.width() * 100.0 / PlanWidth, room.height() * 100.0 / PlanHeight));
        QCOMPARE(pc()->zoom(), fitted);
        QApplication::processEvents();
        QVERIFY(!pc()->horizontalScrollBar()->isVisible());
        QVERIFY(!pc()->verticalScrollBar()->isVisible());
        QCOMPARE(pc()->toTwips(QPoint(0, 0)), QPointF(0, 0));
        // The plan fits the area, and would not at a percent more.
        QVERIFY(PlanWidth * fitted <= area()->width() * 100 && PlanHeight * fitted <= area()->height() * 100);
        QVERIFY(PlanWidth * (fitted + 1) > area()->width() * 100 ||
                PlanHeight * (fitted + 1) > area()->height() * 100);
        // From a fitted zoom the keys go to the next step either way.
        QTest::keyClick(m, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), SeatPictureArea::nextZoomStep(fitted, 1));
        ctl().m_zoomfit->trigger();
        QTest::keyClick(m, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), SeatPictureArea::nextZoomStep(fitted, -1));
        // The items sit in the map menu with their keys.
        for (QAction* item : {ctl().m_zoomin, ctl().m_zoomout, ctl().m_zoom100, ctl().m_zoomfit})
            QVERIFY(ctl().m_map->actions().contains(item));
        QCOMPARE(ctl().m_zoomin->text(), QStringLiteral("Perbes&ar"));
        QCOMPARE(ctl().m_zoomout->text(), QStringLiteral("Per&kecil"));
        QCOMPARE(ctl().m_zoom100->text(), QStringLiteral("Ukuran As&li"));
        QCOMPARE(ctl().m_zoomfit->text(), QStringLiteral("Sesuaikan dengan &Jendela"));
        QCOMPARE(ctl().m_zoom100->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    }

    void zoomStaysAcrossTheaterSwitch()
    {
        openEditor();
        zoomTo(200, QPoint(300, 200));
        QTest::mouseClick(ctl().im_studio[1], Qt::LeftButton);
        QCOMPARE(m->currentTheater(), 2);
        QCOMPARE(pc()->zoom(), 200);
        // The new plan is looked at from its corner; its seat is chosen where it is at 200%.
        QCOMPARE(pc()->horizontalScrollBar()->value(), 0);
        QCOMPARE(pc()->verticalScrollBar()->value(), 0);
        QTest::mouseClick(area(), Qt::LeftButton, {}, onScreen(SeatA1.center(), 200, QPoint()));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("Z1"));
    }

    void seatsBeyondThePlanCanBeScrolledTo()
    {
        openEditor();
        enterDesign();
        // A seat dropped right of the plan widens what the scroll bar reaches.
        const int before = pc()->horizontalScrollBar()->maximum();
        zoomTo(25);
        const QPoint grab = onScreen(QPointF(1500, 1500), 25, QPoint());
        const QPoint drop = onScreen(QPointF(PlanWidth * 15 + 3000, 1500), 25, QPoint());
        QTest::mousePress(area(), Qt::LeftButton, {}, grab);
        QTest::mouseMove(area(), drop);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, drop);
        QCOMPARE(seatTwips(1).left(), static_cast<qreal>(PlanWidth * 15 + 2700));
        pc()->setZoom(100);
        QCOMPARE(pc()->horizontalScrollBar()->maximum(),
                 before + (PlanWidth * 15 + 2700 + 600) / 15 - PlanWidth);
    }

    // A seat the model moves or removes is repainted where it was (the area keeps of it only the grid
    // cells it touched there) and where it goes, at any zoom.
    void movedOrRemovedSeatIsRepaintedWhereItWas_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("removed");
        for (const int zoom : {25, 100, 400}) {
            QTest::addRow("moved at %d%%", zoom) << zoom << false;
            QTest::addRow("removed at %d%%", zoom) << zoom << true;
        }
    }
    void movedOrRemovedSeatIsRepaintedWhereItWas()
    {
        QFETCH(int, zoom);
        QFETCH(bool, removed);
        openEditor();
        zoomTo(zoom);
        ctl().m_show->trigger();
        QApplication::processEvents();
        // The regions the viewport is painted in from here on.
        class Painted : public QObject
        {
        public:
            QRegion region;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } painted;
        area()->installEventFilter(&painted);
        const QRect was(pc()->toViewport(QPointF(SeatA1.topLeft())),
                        pc()->toViewport(QPointF(SeatA1.bottomRight())));
        const QPointF to(SeatA1.left() + 600, SeatA1.top() + 600);
        if (removed)
            model().remove(1);
        else
            model().moveSeat(1, static_cast<float>(to.x()), static_cast<float>(to.y()));
        QApplication::processEvents();
        area()->removeEventFilter(&painted);
        QCOMPARE(pc()->hasSeatItem(1), !removed);
        // Both places lie in the area at every zoom here.
        QVERIFY(!was.intersected(area()->rect()).isEmpty());
        QVERIFY2(painted.region.contains(was.intersected(area()->rect())), "the old place is repainted");
        if (!removed) {
            const QRect goes(pc()->toViewport(to),
                             pc()->toViewport(to + QPointF(SeatA1.width(), SeatA1.height())));
            QVERIFY(!goes.intersected(area()->rect()).isEmpty());
            QVERIFY2(painted.region.contains(goes.intersected(area()->rect())), "the new place is repainted");
            QCOMPARE(pc()->seatRect(1), QRectF(to, QSizeF(SeatA1.size())));
        }
    }

    void planReadsAsThePictureIs_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("depth");
        // Large pictures go into memory of their own; small ones and those of a palette are read into
        // the image reader's own. Each is kept in the fewest bits a pixel that hold it: 24-bit colour,
        // 8-bit grey or palette, 32 bits where pixels are translucent. A large colour JPEG is read in
        // parts.
        QTest::newRow("large PNG") << QStringLiteral("PNG") << QSize(1800, 1400) << QStringLiteral("colour")
                                   << 24;
        QTest::newRow("large JPEG") << QStringLiteral("JPG") << QSize(2184, 1600) << QStringLiteral("colour")
                                    << 24;
        QTest::newRow("large JPEG, grey pixels in colour")
            << QStringLiteral("JPG") << QSize(2184, 1700) << QStringLiteral("grey in colour") << 8;
        QTest::newRow("large grey JPEG")
            << QStringLiteral("JPG") << QSize(2600, 2000) << QStringLiteral("grey") << 8;
        QTest::newRow("small JPEG") << QStringLiteral("JPG") << QSize(500, 300) << QStringLiteral("colour")
                                    << 24;
        QTest::newRow("large BMP") << QStringLiteral("BMP") << QSize(1500, 1200) << QStringLiteral("colour")
                                   << 24;
        QTest::newRow("large 8-bit BMP")
            << QStringLiteral("BMP") << QSize(2400, 2000) << QStringLiteral("palette") << 8;
        QTest::newRow("small PNG") << QStringLiteral("PNG") << QSize(700, 450) << QStringLiteral("colour")
                                   << 24;
        QTest::newRow("large PNG with translucent pixels")
            << QStringLiteral("PNG") << QSize(1800, 1400) << QStringLiteral("translucent") << 32;
        QTest::newRow("large PNG with an alpha channel, every pixel opaque")
            << QStringLiteral("PNG") << QSize(1800, 1400) << QStringLiteral("opaque alpha") << 24;
        QTest::newRow("small PNG with translucent pixels")
            << QStringLiteral("PNG") << QSize(300, 200) << QStringLiteral("translucent") << 32;
        QTest::newRow("palette PNG") << QStringLiteral("PNG") << QSize(2000, 1500)
                                     << QStringLiteral("palette") << 8;
        QTest::newRow("palette PNG with a translucent colour")
            << QStringLiteral("PNG") << QSize(900, 600) << QStringLiteral("translucent palette") << 32;
    }
    void planReadsAsThePictureIs()
    {
        QFETCH(QString, format);
        QFETCH(QSize, size);
        QFETCH(QString, kind);
        QFETCH(int, depth);
        QImage picture(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const int grey = (x * 7 + y * 3) % 256;
                line[x] = kind == QStringLiteral("grey in colour")
                              ? qRgb(grey, grey, grey)
                              : qRgba(x * 7 % 256, y * 3 % 256, (x + y) % 256,
                                      kind == QStringLiteral("translucent") ? (x + 2 * y) % 256 : 255);
            }
        }
        if (kind == QStringLiteral("grey"))
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        else if (kind == QStringLiteral("palette") || kind == QStringLiteral("translucent palette")) {
            QList<QRgb> colours;
            for (int i = 0; i < 256; ++i)
                colours.append(
                    qRgba(i, 255 - i, (i * 5) % 256,
                          kind == QStringLiteral("translucent palette") && i % 3 == 0 ? 128 : 255));
            picture = picture.convertToFormat(QImage::Format_Indexed8, colours);
        } else if (kind != QStringLiteral("translucent") && kind != QStringLiteral("opaque alpha"))
            picture = picture.convertToFormat(QImage::Format_RGB32);
        const QString path = TestEnvironment::instance().root() + QStringLiteral("/plan.") + format;
        QVERIFY(picture.save(path, format.toLatin1().constData()));
        SeatPictureArea area;
        QVERIFY(area.loadFloorPlan(path));
        const QImage expected = QImageReader(path).read();
        QVERIFY(!expected.isNull());
        // As a pixmap of the file shows it.
        const QPixmap shown = QPixmap::fromImage(expected);
        const auto pixels = [](const QImage& image) {
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QCOMPARE(area.floorPlan().size(), size);
        QCOMPARE(area.floorPlan().depth(), depth);
        QCOMPARE(pixels(area.floorPlan().toImage()), pixels(shown.toImage()));
        // Painted over the area's background at zooms below, at and above the natural size, the plan
        // shows the same pixels as that pixmap.
        for (const double zoom : {0.33, 1.0, 3.0}) {
            const auto painted = [zoom](const QPixmap& plan) {
                QImage canvas(QSize(640, 480), QImage::Format_RGB32);
                canvas.fill(Qt::white);
                QPainter painter(&canvas);
                painter.setTransform(QTransform::fromScale(zoom, zoom).translate(-37, -21));
                const QRectF part = QRectF(37, 21, 640 / zoom, 480 / zoom).intersected(QRectF(plan.rect()));
                painter.drawPixmap(part, plan, part);
                painter.end();
                return canvas;
            };
            QCOMPARE(painted(area.floorPlan()), painted(shown));
        }
        // Another plan of the same size in its place reads alike.
        QVERIFY(area.loadFloorPlan(path));
        QCOMPARE(pixels(area.floorPlan().toImage()), pixels(shown.toImage()));
        QVERIFY(QFile::remove(path));
    }

    // The image reader's limit on a picture's memory holds for a floor plan too, whichever way it is
    // read (a file may claim a size its data never fills): a plan beyond it is not a picture.
    void planBeyondTheReadersLimitIsNotRead_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("JPEG, read in parts") << QStringLiteral("JPG");
        QTest::newRow("PNG, read whole") << QStringLiteral("PNG");
    }
    void planBeyondTheReadersLimitIsNotRead()
    {
        QFETCH(QString, format);
        QImage picture(QSize(2184, 1600), QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const QString path = TestEnvironment::instance().root() + QStringLiteral("/big.") + format;
        QVERIFY(picture.save(path, format.toLatin1().constData()));
        const int limit = QImageReader::allocationLimit();
        // 8 MiB: the picture's 32-bit pixels take 13.3.
        QImageReader::setAllocationLimit(8);
        SeatPictureArea area;
        const bool read = area.loadFloorPlan(path);
        QImageReader::setAllocationLimit(limit);
        QVERIFY(!read);
        QVERIFY(area.floorPlan().isNull());
        // Within the limit it is read.
        QVERIFY(area.loadFloorPlan(path));
        QCOMPARE(area.floorPlan().size(), picture.size());
        QVERIFY(QFile::remove(path));
    }

    void seatRowsReadAlikeBothWays_data()
    {
        QTest::addColumn<QString>("insert");
        // Each row as the sales program or an older console may have left it.
        QTest::newRow("plain") << QStringLiteral("(3,1,150,150,450,450,'A1','1')");
        QTest::newRow("no position") << QStringLiteral("(3,2,NULL,NULL,NULL,NULL,'B1','1')");
        QTest::newRow("template row") << QStringLiteral("(3,0,15,15,165,165,'T','1')");
        QTest::newRow("number of other letters") << QStringLiteral("(3,4,600,150,900,450,'Kursi Ä-ß 1','1')");
        QTest::newRow("number as a number") << QStringLiteral("(3,5,900,150,1200,450,17,'1')");
        QTest::newRow("no number") << QStringLiteral("(3,6,1200,150,1500,450,NULL,'1')");
        QTest::newRow("position stored as text") << QStringLiteral("(3,7,'x150',150,450,450,'C1','1')");
    }
    void seatRowsReadAlikeBothWays()
    {
        QFETCH(QString, insert);
        fillDatabase();
        addSeat(3, 10, QRect(3000, 3000, 300, 300), QStringLiteral("Z9"));
        try {
            Db::statement(QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status) values ") +
                          insert);
        } catch (const AppError&) {
            // PostgreSQL keeps no text in a number column.
            QVERIFY(Db::engine() != Engine::Sqlite);
            QSKIP("the engine refuses the value");
        }
        std::vector<SeatRow> ours;
        std::vector<SeatRow> driver;
        // An engine that refuses a value (PostgreSQL refuses text in a number column) reads
        // nothing either way.
        bool oursFailed = false;
        bool driverFailed = false;
        try {
            ours = readSeatRows(3);
        } catch (const AppError&) {
            oursFailed = true;
        }
        qputenv("KR_BULK_PATH", "odbc");
        try {
            driver = readSeatRows(3);
        } catch (const AppError&) {
            driverFailed = true;
        }
        qunsetenv("KR_BULK_PATH");
        QCOMPARE(oursFailed, driverFailed);
        const auto shown = [](const std::vector<SeatRow>& rows) {
            QStringList lines;
            const auto value = [](const std::optional<int>& v) {
                return v ? QString::number(*v) : QStringLiteral("-");
            };
            for (const SeatRow& r : rows)
                lines << QStringLiteral("%1:%2,%3,%4,%5:%6")
                             .arg(r.idx)
                             .arg(value(r.x1), value(r.y1), value(r.x2), value(r.y2), r.nomor);
            return lines;
        };
        QCOMPARE(shown(ours), shown(driver));
        if (!oursFailed)
            QCOMPARE(ours.back().nomor, QStringLiteral("Z9"));
    }

    void statusLineTellsTheZoom()
    {
        fillDatabase();
        m_frame = krtest::loginAsAdministrator();
        QVERIFY(m_frame);
        m = m_frame->seatMap;
        QApplication::setActiveWindow(m_frame);
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QCOMPARE(m_frame->lb_zoom->text(), QStringLiteral("Perbesaran: 100%"));
        QTest::keyClick(m_frame, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(pc()->zoom(), 125);
        QCOMPARE(m_frame->lb_zoom->text(), QStringLiteral("Perbesaran: 125%"));
        QVERIFY(m_frame->m_map->actions().contains(ctl().m_zoom100));
        ctl().m_zoom100->trigger();
        QCOMPARE(m_frame->lb_zoom->text(), QStringLiteral("Perbesaran: 100%"));
        // The line sits in the strip under the picture area, which keeps its size, and its text fits.
        for (const QSize size : {QSize(900, 680), QSize(1200, 760), QSize(640, 480)}) {
            m_frame->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(pc()->height(), size.height() - 88);
            const QRect line = m_frame->lb_zoom->geometry();
            const QRect picture(pc()->mapTo(m_frame->centralWidget(), QPoint()), pc()->size());
            QVERIFY(line.top() > picture.bottom());
            QVERIFY(m_frame->lb_zoom->isVisible());
            QVERIFY2(line.bottom() < m_frame->centralWidget()->height(),
                     qPrintable(QString::number(line.bottom())));
            QVERIFY2(line.height() >= m_frame->lb_zoom->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1 < %2")
                                    .arg(line.height())
                                    .arg(m_frame->lb_zoom->fontMetrics().height())));
            QVERIFY(m_frame->lb_zoom->fontMetrics().horizontalAdvance(m_frame->lb_zoom->text()) <=
                    line.width());
        }
    }
};

KR_TEST_MAIN(TestSeatZoom)
#include "tst_seatzoom.moc"
