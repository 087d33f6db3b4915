// The seat map editor: theater switching, test mode, design mode with the rubber band and dragging,
// the tools, and saving to t_seat. The editor is built alone on a database, as its own window; two
// tests open it inside the main window, for the main window's size and its close. Driven with the
// mouse and keyboard on the offscreen platform against a real database through the ODBC driver.
#include "seatfixture.h"
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "core/schema.h"
#include "core/seatcolours.h"
#include "db/db.h"
#include "db/odbcbulk.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/singleinstance.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatmapmodes.h"
#include "seatmap/seatpicturearea.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSqlQuery>
#include <QTimer>

using namespace kr;
using krtest::addSeat;
using krtest::addTheater;
using krtest::planBytes;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;
using krtest::writeLayoutFiles;

namespace
{

const QString Perhatian = QStringLiteral("Perhatian");
// The floor plan: one flat colour that no seat colour shares.
const QColor PlanColour = krtest::planColour();

// Seats of theater 1 in a row, 20 pixels wide with 10 pixels between them: slot i (1 to 6) spans
// pixels 10 + 30 (i - 1) to 30 + 30 (i - 1), from y 10 to 30.
const QStringList RowNumbers = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("1"),
                                QStringLiteral("11"), QStringLiteral("B2"), QStringLiteral("C3")};

QPoint seatCentre(int slot)
{
    return {20 + 30 * (slot - 1), 20};
}

struct Stored {
    int idx;
    int x1, y1, x2, y2;
    QString nomor;
    bool operator==(const Stored& o) const
    {
        return idx == o.idx && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && nomor == o.nomor;
    }
};

QList<Stored> storedSeats(int std)
{
    QList<Stored> rows;
    QSqlQuery q = Db::query(
        QStringLiteral("Select idx,x1,y1,x2,y2,nomor,status from t_seat where std = ? order by idx"), {std});
    while (q.next()) {
        rows.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                     q.value(4).toInt(), q.value(5).toString()});
        if (q.value(6).toString() != QStringLiteral("1"))
            qWarning("status is not \"1\"");
    }
    return rows;
}

// Gathers the regions a widget repaints.
class PaintRecorder : public QObject
{
public:
    PaintRecorder(QWidget* widget, QRegion* painted) : m_painted(painted)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            *m_painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }

private:
    QRegion* m_painted;
};

} // namespace

namespace QTest
{
template <> char* toString(const Stored& s)
{
    return qstrdup(QStringLiteral("(%1: %2,%3 %4,%5 '%6')")
                       .arg(s.idx)
                       .arg(s.x1)
                       .arg(s.y1)
                       .arg(s.x2)
                       .arg(s.y2)
                       .arg(s.nomor)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestSeatMap : public QObject
{
    Q_OBJECT

    SeatMapEditor* m = nullptr;
    // The main window holding the editor, for the tests of the main window's size and close.
    FStdAdmin* m_frame = nullptr;

    QWidget* area() const { return ctl().pc_main->viewport(); }
    SlotModel& model() const { return m->document().model(); }
    // The editor's controls, found by their object names.
    krtest::EditorControls ctl() const { return krtest::EditorControls(m); }
    QImage picture() const { return area()->grab().toImage(); }
    QColor pixel(const QPoint& p) const { return picture().pixelColor(p); }

    // Opens the seat map editor on a database with theaters 1, 2 and 4 (3 also has a picture whose
    // file the test may remove) and the seats of theater 1 in a row: alone, with the preferences
    // and floor plans the main window's load would give it, or inside the main window (inFrame).
    void openMain(int maxChose = 4, int chosenColour = 0, bool inFrame = false)
    {
        TestEnvironment::instance().openFreshDatabase();
        for (int std : {1, 2, 3, 4})
            addTheater(std);
        Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 1},
                                             {QStringLiteral("chosed_c"), chosenColour},
                                             {QStringLiteral("else_c"), 7},
                                             {QStringLiteral("max_chose"), maxChose},
                                             {QStringLiteral("buka"), 30},
                                             {QStringLiteral("tutup"), 60}});
        for (int i = 0; i < RowNumbers.size(); ++i)
            addSeat(1, i + 1, 150 + 450 * i, 150, 450 + 450 * i, 450, RowNumbers[i]);
        // A seat touching the left edge is stored but never shown; its idx still counts.
        addSeat(1, 8, 0, 600, 300, 900, QStringLiteral("X0"));
        addSeat(2, 1, 150, 150, 450, 450, QStringLiteral("Z1"));
        addSeat(2, 2, 600, 150, 900, 450, QStringLiteral("Z2"));
        if (inFrame) {
            m_frame = krtest::loginAsAdministrator();
            QVERIFY(m_frame);
            m = m_frame->seatMap;
            QApplication::setActiveWindow(m_frame);
            QVERIFY(QTest::qWaitForWindowActive(m_frame));
            return;
        }
        resetPreferenceCopies();
        g_chosed_c = static_cast<qint16>(chosenColour);
        g_max_chose = static_cast<qint16>(maxChose);
        const QStringList files = writeLayoutFiles();
        QCOMPARE(files.size(), 4);
        m = krtest::showEditorAlone(files);
        QVERIFY(m);
    }

    void clickTheater(int theater)
    {
        QTest::mouseClick(ctl().im_studio[static_cast<size_t>(theater - 1)], Qt::LeftButton);
    }

    // A move over a control; from a neighbouring point first, since a move to where the pointer
    // already is (the same place in the window of an earlier test) is no move at all.
    void hover(QWidget* widget, const QPoint& p)
    {
        QTest::mouseMove(widget, p + QPoint(1, 1));
        QTest::mouseMove(widget, p);
    }

    void clickArea(const QPoint& p) { QTest::mouseClick(area(), Qt::LeftButton, {}, p); }

    // Types text as keys; a character no key of the test's keyboard has comes as the text of a key.
    static void typeInto(QWidget* box, const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(box, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // The Delete key as a user presses it: on whatever holds the focus, else on the window.
    void pressDelete()
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(m), Qt::Key_Delete);
    }

    // The two ways a floor plan cannot be shown.
    static void brokenPlanRows()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("file gone") << true;
        QTest::newRow("not a picture") << false;
    }

    // Makes a theater's floor plan file unreadable (gone, or not a picture) and switches to it.
    void switchToBrokenPlan(int theater, bool missing)
    {
        const QString path = m->layoutFiles()[theater - 1];
        if (missing) {
            QVERIFY(QFile::remove(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("no picture here");
        }
        ScriptedMessageBox boxes;
        boxes.expect(missing ? QStringLiteral("Gagal Menampilkan Denah Theater %1").arg(theater)
                             : QStringLiteral("Invalid picture"),
                     Perhatian, MsgIcon::Critical);
        clickTheater(theater);
        QVERIFY(boxes.allShown());
    }

    // Pixels of a picture along a row from x1 to x2 that are white.
    static int whiteAlong(const QImage& shown, int y, int x1, int x2)
    {
        int white = 0;
        for (int x = x1; x <= x2; ++x) {
            if (shown.pixelColor(x, y) == QColor(Qt::white))
                ++white;
        }
        return white;
    }

    void band(const QPoint& from, const QPoint& to)
    {
        QTest::mousePress(area(), Qt::LeftButton, {}, from);
        QTest::mouseMove(area(), (from + to) / 2);
        QTest::mouseMove(area(), to);
        QTest::mouseRelease(area(), Qt::LeftButton, {}, to);
    }

    void enterDesign()
    {
        clickTheater(1);
        ctl().m_design->trigger();
        QCOMPARE(ctl().m_design->text(), QStringLiteral("&Test"));
    }

    QRectF seatTwips(int slot) const
    {
        const Seat& s = model().seat(slot);
        return {s.Left, s.Top, s.Width, s.Height};
    }

private Q_SLOTS:
    void cleanup()
    {
        if (m_frame) {
            m->document().setDirty(false);
            m_frame->close();
            QTest::qWait(1);
        } else if (m) {
            delete m;
        }
        m = nullptr;
        m_frame = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This copy's single-instance channel would answer the next login's question itself.
        delete qApp->findChild<SingleInstance*>();
        TestEnvironment::instance().clearStore();
    }

    void beforeATheaterNothingIsShown()
    {
        openMain();
        QCOMPARE(m->currentTheater(), 0);
        QVERIFY(ctl().pc_main->bannerShown());
        QVERIFY(!ctl().tx_nomor->isVisible());
        QVERIFY(!ctl().m_design->isEnabled());
        QVERIFY(!ctl().m_show->isEnabled());
        QVERIFY(!ctl().m_save->isEnabled());
    }

    void switchingShowsTheTheaterInTestMode()
    {
        openMain();
        clickTheater(1);
        QCOMPARE(m->currentTheater(), 1);
        QCOMPARE(m->windowTitle(), QStringLiteral("KRAdmin  -  Test Mode [Theater 1]"));
        QVERIFY(ctl().m_design->isEnabled());
        QVERIFY(ctl().m_show->isEnabled());
        QVERIFY(!ctl().m_save->isEnabled());
        QVERIFY(ctl().tx_nomor->isVisible());
        QVERIFY(ctl().tx_nomor->text().isEmpty());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        // 500 twips (33 pixels) from the window's right edge.
        QCOMPARE(ctl().tx_nomor->x() + ctl().tx_nomor->width(), m->width() - 33);
        QCOMPARE(ctl().im_studio[0]->look(), PaletteButton::Look::Pressed);
        QCOMPARE(ctl().im_studio[1]->look(), PaletteButton::Look::Normal);
        QCOMPARE(ctl().m_show->text(), QStringLiteral("Sho&w All"));
        // Seats 1 to 6; the seat at x 0 in idx 8 is not shown, yet 8 is the last slot.
        QCOMPARE(model().seatCount(), 6);
        QCOMPARE(model().LastHotspotIndex, 8);
        QVERIFY(!model().hasSeat(8));
        QCOMPARE(seatTwips(2), QRectF(600, 150, 300, 300));
        QCOMPARE(ctl().pc_main->seatRect(2), QRectF(600, 150, 300, 300));
        QCOMPARE(ctl().pc_main->seatAt(seatCentre(2)), 2);
        QCOMPARE(ctl().pc_main->seatAt(QPoint(20, 50)), -1);
        // The floor plan at natural size from the top-left corner; transparent seats.
        QVERIFY(!ctl().pc_main->bannerShown());
        QCOMPARE(pixel(QPoint(0, 0)), PlanColour);
        QCOMPARE(pixel(seatCentre(1)), PlanColour);
        QCOMPARE(pixel(QPoint(699, 449)), PlanColour);
        QCOMPARE(pixel(QPoint(701, 100)), QColor(Qt::white));

        // The theater shown already: nothing changes, not even the chosen seats.
        clickArea(seatCentre(1));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A1"));
        clickTheater(1);
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A1"));

        clickTheater(2);
        QCOMPARE(m->windowTitle(), QStringLiteral("KRAdmin  -  Test Mode [Theater 2]"));
        QCOMPARE(ctl().im_studio[0]->look(), PaletteButton::Look::Normal);
        QCOMPARE(ctl().im_studio[1]->look(), PaletteButton::Look::Pressed);
        QCOMPARE(model().seatCount(), 2);
        QCOMPARE(model().LastHotspotIndex, 2);
        QVERIFY(ctl().tx_nomor->text().isEmpty());
        QCOMPARE(m->chosenCount(), 0);
        QVERIFY(!ctl().pc_main->hasSeatItem(3));
    }

    void choosingSeats_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("coloured");
        QTest::newRow("one") << QList<int>{1} << QStringLiteral("A1") << QList<int>{1};
        QTest::newRow("11 then 1") << QList<int>{4, 3} << QStringLiteral("11,1") << QList<int>{3, 4};
        QTest::newRow("11, 1, 11 again") << QList<int>{4, 3, 4} << QStringLiteral("1") << QList<int>{3};
        QTest::newRow("middle out") << QList<int>{1, 5, 6, 5} << QStringLiteral("A1,C3") << QList<int>{1, 6};
        QTest::newRow("first out") << QList<int>{1, 5, 6, 1} << QStringLiteral("B2,C3") << QList<int>{5, 6};
        QTest::newRow("last out") << QList<int>{1, 5, 6, 6} << QStringLiteral("A1,B2") << QList<int>{1, 5};
        QTest::newRow("only one out") << QList<int>{2, 2} << QString() << QList<int>{};
        QTest::newRow("fifth ignored")
            << QList<int>{1, 2, 3, 4, 5} << QStringLiteral("A1,A2,1,11") << QList<int>{1, 2, 3, 4};
        QTest::newRow("room again after one out")
            << QList<int>{1, 2, 3, 4, 5, 2, 5} << QStringLiteral("A1,1,11,B2") << QList<int>{1, 3, 4, 5};
    }
    void choosingSeats()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, list);
        QFETCH(QList<int>, coloured);
        openMain(4, 13);
        clickTheater(1);
        for (int slot : clicks) {
            clickArea(seatCentre(slot));
            // Apart in time, so that two clicks on one seat are two clicks.
            QTest::qWait(QApplication::doubleClickInterval() / 10);
        }
        QCOMPARE(ctl().tx_nomor->text(), list);
        QCOMPARE(m->chosenCount(), coloured.size());
        const QImage shown = picture();
        for (int slot = 1; slot <= 6; ++slot) {
            const QColor expected = coloured.contains(slot) ? seatColour(13) : PlanColour;
            QCOMPARE(shown.pixelColor(seatCentre(slot)), expected);
        }
        QCOMPARE(seatColour(13), QColor(0xFF, 0x80, 0x40));
        // The floor beside the seats keeps the plan's colour.
        QCOMPARE(shown.pixelColor(QPoint(35, 20)), PlanColour);
    }

    void testModePointerOverSeats()
    {
        openMain();
        clickTheater(1);
        hover(area(), seatCentre(1));
        QCOMPARE(area()->cursor().shape(), Qt::BitmapCursor);
        hover(area(), QPoint(300, 300));
        QCOMPARE(area()->cursor().shape(), Qt::ArrowCursor);
        ctl().m_design->trigger();
        hover(area(), seatCentre(1));
        QCOMPARE(area()->cursor().shape(), Qt::ArrowCursor);
    }

    void showAllAndClearAll()
    {
        openMain(2, 1);
        clickTheater(1);
        clickArea(seatCentre(3));
        ctl().m_show->trigger();
        QCOMPARE(ctl().m_show->text(), QStringLiteral("&Clear All"));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("Jumlah kursi : 6"));
        QCOMPARE(m->showAllActive(), 1);
        QCOMPARE(m->chosenCount(), 6);
        QImage shown = picture();
        for (int slot = 1; slot <= 6; ++slot)
            QCOMPARE(shown.pixelColor(seatCentre(slot)), QColor(0xFF, 0, 0));
        // Clicks change nothing while every seat is shown.
        clickArea(seatCentre(2));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("Jumlah kursi : 6"));

        ctl().m_show->trigger();
        QCOMPARE(ctl().m_show->text(), QStringLiteral("Sho&w All"));
        QVERIFY(ctl().tx_nomor->text().isEmpty());
        QCOMPARE(m->showAllActive(), 0);
        QCOMPARE(m->chosenCount(), 0);
        shown = picture();
        for (int slot = 1; slot <= 6; ++slot)
            QCOMPARE(shown.pixelColor(seatCentre(slot)), PlanColour);
        clickArea(seatCentre(2));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A2"));
    }

    void showAllWithoutSeats()
    {
        openMain();
        clickTheater(4);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Data Tidak Ada !"), Perhatian, MsgIcon::Information);
        ctl().m_show->trigger();
        QVERIFY(boxes.allShown());
        QCOMPARE(ctl().m_show->text(), QStringLiteral("Sho&w All"));
        QCOMPARE(m->showAllActive(), 0);
    }

    void paletteFollowsTheMouse()
    {
        openMain();
        clickTheater(1);
        hover(ctl().im_studio[1], QPoint(10, 10));
        QCOMPARE(ctl().im_studio[1]->look(), PaletteButton::Look::Highlighted);
        hover(ctl().im_studio[0], QPoint(10, 10));
        QCOMPARE(ctl().im_studio[0]->look(), PaletteButton::Look::Pressed);
        hover(area(), QPoint(300, 300));
        QCOMPARE(ctl().im_studio[1]->look(), PaletteButton::Look::Normal);
        QCOMPARE(ctl().im_studio[0]->look(), PaletteButton::Look::Pressed);

        ctl().m_design->trigger();
        band(QPoint(35, 5), QPoint(65, 35));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N"));
        hover(ctl().im_cut, QPoint(10, 10));
        QCOMPARE(ctl().im_cut->look(), PaletteButton::Look::Highlighted);
        hover(ctl().im_dup, QPoint(10, 10));
        QCOMPARE(ctl().im_cut->look(), PaletteButton::Look::Normal);
        QCOMPARE(ctl().im_dup->look(), PaletteButton::Look::Highlighted);
        m->setActiveTool(SeatMapEditor::Tool::Duplicate);
        hover(ctl().tx_nomor, QPoint(5, 5));
        QCOMPARE(ctl().im_dup->look(), PaletteButton::Look::Highlighted);
        m->setActiveTool(SeatMapEditor::Tool::None);
        hover(ctl().tx_nomor, QPoint(8, 5));
        QCOMPARE(ctl().im_dup->look(), PaletteButton::Look::Normal);
    }

    void floorPlanThatCannotBeShown_data() { brokenPlanRows(); }
    void floorPlanThatCannotBeShown()
    {
        QFETCH(bool, missing);
        openMain();
        clickTheater(1);
        switchToBrokenPlan(3, missing);
        QCOMPARE(m->currentTheater(), 3);
        QCOMPARE(m->windowTitle(), QStringLiteral("KRAdmin  -  Test Mode [Theater 3]"));
        QCOMPARE(ctl().im_studio[2]->look(), PaletteButton::Look::Pressed);
        QCOMPARE(ctl().pc_main->bannerShown(), missing);
        QVERIFY(!ctl().m_design->isEnabled());
        QVERIFY(!ctl().m_show->isEnabled());
        // The seats shown before are theater 1's, not theater 3's: they go, so that nothing of
        // them can be taken for theater 3's map.
        QCOMPARE(model().seatCount(), 0);
        QCOMPARE(model().LastHotspotIndex, 0);
        QVERIFY(!ctl().pc_main->hasSeatItem(1));
        QCOMPARE(pixel(QPoint(0, 0)), missing ? QColor(Qt::white) : PlanColour);
        // Another theater shows again.
        clickTheater(2);
        QVERIFY(ctl().m_design->isEnabled());
        QVERIFY(!ctl().pc_main->bannerShown());
        QCOMPARE(model().seatCount(), 2);
    }

    void failedSwitchLeavesNothingToSave_data() { brokenPlanRows(); }
    void failedSwitchLeavesNothingToSave()
    {
        QFETCH(bool, missing);
        openMain();
        addSeat(3, 1, 150, 150, 450, 450, QStringLiteral("T1"));
        addSeat(3, 2, 1500, 150, 1800, 450, QStringLiteral("T2"));
        const QList<Stored> theater2 = storedSeats(2);
        const QList<Stored> theater3 = storedSeats(3);
        // Seat 2 of theater 1 selected in design mode; back to test mode; theater 2, whose slot 2
        // holds a seat too; then theater 3, whose floor plan cannot be shown.
        enterDesign();
        band(QPoint(35, 5), QPoint(65, 35));
        QCOMPARE(m->document().selectedHotspot(), 2);
        ctl().m_design->trigger();
        clickTheater(2);
        switchToBrokenPlan(3, missing);
        QCOMPARE(m->currentTheater(), 3);
        QCOMPARE(m->document().selectedHotspot(), 0);
        QCOMPARE(model().seatCount(), 0);
        QVERIFY(!ctl().pc_main->hasSeatItem(2));
        {
            // The Delete key finds nothing to remove.
            ScriptedMessageBox boxes;
            pressDelete();
            QCOMPARE(boxes.shown().size(), 0);
        }
        QVERIFY(!m->isDirty());
        QVERIFY(!ctl().m_save->isEnabled());
        // Even a save forced through writes nothing: theater 3 holds its own seats, theater 2 too.
        m->document().setDirty(true);
        QVERIFY(m->saveSeatMap());
        QVERIFY(!m->isDirty());
        QCOMPARE(storedSeats(3), theater3);
        QCOMPARE(storedSeats(2), theater2);
        // Theater 2 shows again as it is stored.
        clickTheater(2);
        QCOMPARE(model().seatCount(), 2);
        QCOMPARE(model().seat(2).nomor, QStringLiteral("Z2"));
    }

    void deleteActsOnlyOnASeatSelectedInTheShownTheater()
    {
        openMain();
        enterDesign();
        band(QPoint(35, 5), QPoint(65, 35));
        QCOMPARE(m->document().selectedHotspot(), 2);
        ctl().m_design->trigger();
        {
            // Test mode: the key asks nothing and removes nothing.
            ScriptedMessageBox boxes;
            pressDelete();
            QCOMPARE(boxes.shown().size(), 0);
        }
        QVERIFY(model().hasSeat(2));
        QVERIFY(!m->isDirty());
        // Theater 2 holds a seat in slot 2 too; the selection made in theater 1 does not carry over.
        clickTheater(2);
        QCOMPARE(m->document().selectedHotspot(), 0);
        ctl().m_design->trigger();
        {
            ScriptedMessageBox boxes;
            pressDelete();
            QCOMPARE(boxes.shown().size(), 0);
        }
        QCOMPARE(model().seatCount(), 2);
        QVERIFY(!m->isDirty());
        // A seat selected here, in design mode, is asked about.
        band(QPoint(35, 5), QPoint(65, 35));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Nomor Kursi 'Z2' ?"), Perhatian, MsgIcon::Question, MsgYes);
        pressDelete();
        QVERIFY(boxes.allShown());
        QVERIFY(!model().hasSeat(2));
    }

    void shownTheaterKeepsItsPressedPictureInDesignMode()
    {
        openMain();
        enterDesign();
        QVERIFY(!ctl().im_studio[0]->isEnabled());
        QCOMPARE(ctl().im_studio[0]->look(), PaletteButton::Look::Pressed);
        // A spot of the button's face, clear of its drawing.
        const QPoint face(5, 20);
        const QColor pressed =
            PaletteButton::picture(1, PaletteButton::Look::Pressed).toImage().pixelColor(face);
        QVERIFY(pressed != PaletteButton::picture(1, PaletteButton::Look::Normal).toImage().pixelColor(face));
        QCOMPARE(ctl().im_studio[0]->grab().toImage().pixelColor(face), pressed);
        // The other theaters' buttons do not look like the shown one.
        QVERIFY(ctl().im_studio[1]->grab().toImage().pixelColor(face) != pressed);
        ctl().m_design->trigger();
        QVERIFY(ctl().im_studio[0]->isEnabled());
        QCOMPARE(ctl().im_studio[0]->grab().toImage().pixelColor(face), pressed);
    }

    void bandStaysShownAfterATool_data()
    {
        QTest::addColumn<bool>("duplicate");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // A pending band, and one around seat 2 (pixels 40 to 59, 10 to 29).
        QTest::newRow("add") << false << QPoint(200, 100) << QPoint(240, 140);
        QTest::newRow("duplicate") << true << QPoint(35, 5) << QPoint(65, 35);
    }
    void bandStaysShownAfterATool()
    {
        QFETCH(bool, duplicate);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        openMain();
        enterDesign();
        band(from, to);
        QVERIFY(ctl().Timer1->isActive());
        // The tool is clicked while the blink has the band hidden.
        m->Timer1_timer();
        QVERIFY(!ctl().pc_main->rubberBandShown());
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N9"));
        QTest::mouseClick(duplicate ? ctl().im_dup : ctl().im_add, Qt::LeftButton);
        QVERIFY(model().hasSeat(7));
        QVERIFY(!ctl().Timer1->isActive());
        QVERIFY(ctl().pc_main->rubberBandShown());
        // On the screen: along its top edge the band inverts the black border of the seat under it.
        const QRect shown =
            QRectF(ctl().pc_main->rubberBand().topLeft() / 15.0, QSizeF(1, 1)).toAlignedRect();
        const int white = whiteAlong(picture(), shown.top(), shown.left(), shown.left() + 18);
        QVERIFY2(white >= 5, qPrintable(QString::number(white)));
        // It stays so: the blink is over.
        QTest::qWait(800);
        QVERIFY(ctl().pc_main->rubberBandShown());
    }

    void dragOutlineIsPlainToSee()
    {
        openMain();
        enterDesign();
        // Seat 1 (20 by 20 pixels from 10, 10) grabbed 5 pixels right of and 4 below its corner and
        // carried over the floor: the outline spans 295 to 314 and 196 to 215.
        QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(15, 14));
        QTest::mouseMove(area(), QPoint(150, 100));
        QTest::mouseMove(area(), QPoint(300, 200));
        const QImage shown = picture();
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(300, 200));
        // Two pixels thick on every side, in a dark and a light colour that stand out on any plan.
        int dark = 0;
        int light = 0;
        QStringList plain;
        const auto look = [&](int x, int y) {
            const QColor c = shown.pixelColor(x, y);
            if (c == PlanColour)
                plain << QStringLiteral("%1,%2").arg(x).arg(y);
            else if (c.lightness() < 64)
                ++dark;
            else if (c.lightness() > 192)
                ++light;
        };
        for (int i = 2; i <= 17; ++i) {
            for (int edge : {0, 1}) {
                look(295 + i, 196 + edge);
                look(295 + i, 215 - edge);
                look(295 + edge, 196 + i);
                look(314 - edge, 196 + i);
            }
        }
        QVERIFY2(plain.isEmpty(), qPrintable(plain.join(QLatin1Char(' '))));
        QVERIFY2(dark >= 16 && light >= 16,
                 qPrintable(QStringLiteral("%1 dark, %2 light").arg(dark).arg(light)));
        // Inside and outside the outline the floor plan shows.
        QCOMPARE(shown.pixelColor(305, 206), PlanColour);
        QCOMPARE(shown.pixelColor(290, 206), PlanColour);
        // Gone after the drop: the seat lies there with its one-pixel border.
        QCOMPARE(seatTwips(1).topLeft(), QPointF(4425, 2940));
        QCOMPARE(pixel(QPoint(305, 196)), QColor(Qt::black));
        QCOMPARE(pixel(QPoint(305, 197)), PlanColour);
    }

    // However many seats a theater has, the scene holds the one item that paints them all.
    void seatsArePaintedByOneItem()
    {
        openMain();
        const QGraphicsScene* scene = ctl().pc_main->scene();
        clickTheater(1);
        QCOMPARE(model().seatCount(), 6);
        QCOMPARE(scene->items().size(), 1);
        clickTheater(2);
        QCOMPARE(model().seatCount(), 2);
        QCOMPARE(scene->items().size(), 1);
        // What it paints: the chosen seat in its colour, the floor between seats untouched.
        clickArea(seatCentre(1));
        QCOMPARE(pixel(seatCentre(1)), seatColour(0));
        QCOMPARE(pixel(QPoint(35, 20)), PlanColour);
    }

    // A seat that changes repaints its own place, and a dragged outline the places it leaves and
    // takes, not the whole area.
    void changesRepaintOnlyTheirPlace()
    {
        openMain();
        clickTheater(1);
        QRegion painted;
        PaintRecorder recorder(area(), &painted);
        const auto settle = [&]() {
            QCoreApplication::processEvents();
            painted = QRegion();
        };
        const auto within = [&](const QRect& place) {
            const QRect reach = place.adjusted(-3, -3, 3, 3);
            QCoreApplication::processEvents();
            QVERIFY2(!painted.isEmpty(), "nothing was repainted");
            QVERIFY2(reach.contains(painted.boundingRect()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(painted.boundingRect().x())
                                    .arg(painted.boundingRect().y())
                                    .arg(painted.boundingRect().width())
                                    .arg(painted.boundingRect().height())));
        };
        // Seat 2 spans pixels 40 to 60 across, 10 to 30 down.
        settle();
        clickArea(seatCentre(2));
        within(QRect(40, 10, 20, 20));
        settle();
        clickArea(seatCentre(2));
        within(QRect(40, 10, 20, 20));
        // Seat 1 (10, 10 to 30, 30) grabbed 5 right of and 5 below its corner: the outline moves
        // from 95, 95 to 115, 95.
        enterDesign();
        QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(15, 15));
        QTest::mouseMove(area(), QPoint(100, 100));
        settle();
        QTest::mouseMove(area(), QPoint(120, 100));
        within(QRect(95, 95, 40, 20));
        QVERIFY(!painted.intersects(QRect(10, 10, 20, 20)));
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(120, 100));
    }

    // A file that looks like a picture but cannot be read: the plan shown before, let go before
    // the new one was read, is shown again.
    void damagedPictureKeepsThePlanShownBefore()
    {
        openMain();
        clickTheater(1);
        {
            QFile file(m->layoutFiles()[2]);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
        }
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Invalid picture"), Perhatian, MsgIcon::Critical);
        clickTheater(3);
        QVERIFY(boxes.allShown());
        QCOMPARE(m->currentTheater(), 3);
        QVERIFY(!ctl().pc_main->bannerShown());
        QVERIFY(!ctl().pc_main->floorPlan().isNull());
        QCOMPARE(pixel(QPoint(0, 0)), PlanColour);
        QCOMPARE(pixel(QPoint(699, 449)), PlanColour);
        QCOMPARE(model().seatCount(), 0);
        clickTheater(2);
        QCOMPARE(pixel(QPoint(0, 0)), PlanColour);
    }

    void defaultWindowShowsTheDemoTheaterWhole()
    {
        QFile file(qEnvironmentVariable("KR_SOURCE_DIR") + QStringLiteral("/demo/demo.gb1"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        QImage plan;
        QVERIFY(plan.loadFromData(bytes));
        plan = plan.convertToFormat(QImage::Format_RGB32);
        TestEnvironment::instance().openFreshDatabase();
        Db::insert(QStringLiteral("t_studio"),
                   {{QStringLiteral("std"), 1},
                    {QStringLiteral("layout"), QStringLiteral("C:\\KARCISA\\STUDIO1.BMP")},
                    {QStringLiteral("gambar"), bytes},
                    {QStringLiteral("jam1"), QStringLiteral("13:00")}});
        m_frame = krtest::loginAsAdministrator();
        QVERIFY(m_frame);
        m = m_frame->seatMap;
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        clickTheater(1);
        // The whole plan fits in the picture area, and the area's part that holds it in the window.
        QVERIFY2(area()->width() >= plan.width() && area()->height() >= plan.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(area()->width()).arg(area()->height())));
        const QPoint corner = area()->mapTo(m_frame, QPoint(plan.width() - 1, plan.height() - 1));
        QVERIFY2(m_frame->rect().contains(corner),
                 qPrintable(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y())));
        const QImage shown = picture();
        for (const QPoint& p : {QPoint(plan.width() - 1, plan.height() - 1), QPoint(0, plan.height() - 1),
                                QPoint(plan.width() / 2, plan.height() - 2)})
            QCOMPARE(shown.pixelColor(p), plan.pixelColor(p));
    }

    void designModeSwitch()
    {
        openMain();
        clickTheater(1);
        clickArea(seatCentre(1));
        QCOMPARE(pixel(seatCentre(1)), seatColour(0));
        ctl().m_design->trigger();
        QCOMPARE(ctl().m_design->text(), QStringLiteral("&Test"));
        QCOMPARE(m->windowTitle(), QStringLiteral("KRAdmin  -  Design Mode [Theater 1]"));
        QVERIFY(!ctl().m_show->isEnabled());
        for (PaletteButton* tool : {ctl().im_add, ctl().im_cut, ctl().im_dup}) {
            QVERIFY(tool->isVisible());
            QVERIFY(!tool->isEnabled());
        }
        for (PaletteButton* theater : ctl().im_studio)
            QVERIFY(!theater->isEnabled());
        QVERIFY(ctl().tx_nomor->text().isEmpty());
        // Tools packed at the right with 75 twips (5 pixels) between them and 300 (20) to the edge.
        QCOMPARE(ctl().im_dup->x() + ctl().im_dup->width(), m->width() - 20);
        QCOMPARE(ctl().im_cut->x() + ctl().im_cut->width() + 5, ctl().im_dup->x());
        QCOMPARE(ctl().im_add->x() + ctl().im_add->width() + 5, ctl().im_cut->x());
        QVERIFY(ctl().tx_nomor->x() + ctl().tx_nomor->width() < ctl().im_add->x());
        // The chosen colour is gone; every seat has a border.
        const QImage shown = picture();
        QCOMPARE(shown.pixelColor(seatCentre(1)), PlanColour);
        QCOMPARE(shown.pixelColor(QPoint(10, 20)), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(QPoint(70, 20)), QColor(Qt::black));
        QCOMPARE(m->chosenCount(), 1);
        band(QPoint(200, 100), QPoint(240, 140));
        QVERIFY(ctl().Timer1->isActive());

        ctl().m_design->trigger();
        QVERIFY(!ctl().pc_main->rubberBandShown());
        QVERIFY(!ctl().Timer1->isActive());
        QVERIFY(ctl().tx_nomor->text().isEmpty());
        QCOMPARE(ctl().m_design->text(), QStringLiteral("&Design"));
        QCOMPARE(m->windowTitle(), QStringLiteral("KRAdmin  -  Test Mode [Theater 1]"));
        QVERIFY(ctl().m_show->isEnabled());
        QCOMPARE(ctl().m_show->text(), QStringLiteral("Sho&w All"));
        for (PaletteButton* tool : {ctl().im_add, ctl().im_cut, ctl().im_dup})
            QVERIFY(!tool->isVisible());
        for (PaletteButton* theater : ctl().im_studio)
            QVERIFY(theater->isEnabled());
        QCOMPARE(m->chosenCount(), 0);
        QCOMPARE(pixel(QPoint(10, 20)), PlanColour);
    }

    void bandMakesAPendingSeatAndBlinks()
    {
        openMain();
        enterDesign();
        const QImage before = picture();
        band(QPoint(200, 100), QPoint(240, 140));
        QCOMPARE(m->document().band().x1, 3000.0f);
        QCOMPARE(m->document().band().y1, 1500.0f);
        QCOMPARE(m->document().band().x2, 3600.0f);
        QCOMPARE(m->document().band().y2, 2100.0f);
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(!ctl().tx_nomor->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), ctl().tx_nomor);
        QVERIFY(ctl().Timer1->isActive());
        QVERIFY(!ctl().im_add->isEnabled());
        QVERIFY(!ctl().im_cut->isEnabled());
        QVERIFY(!ctl().im_dup->isEnabled());
        // The band is on the screen: its outline inverts the floor plan.
        const QImage shown = picture();
        int changed = 0;
        for (int x = 200; x <= 239; ++x) {
            if (shown.pixelColor(x, 100) != before.pixelColor(x, 100))
                ++changed;
        }
        QVERIFY2(changed >= 10, qPrintable(QString::number(changed)));
        QCOMPARE(shown.pixelColor(220, 120), PlanColour);
        // It blinks: the picture changes with the timer and comes back.
        QTRY_VERIFY_WITH_TIMEOUT(picture() != shown, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(picture().pixelColor(200, 100) != PlanColour ||
                                     picture().pixelColor(201, 100) != PlanColour,
                                 2000);

        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("D1"));
        QVERIFY(ctl().im_add->isEnabled());
        QVERIFY(!ctl().im_dup->isEnabled());
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        QVERIFY(model().hasSeat(7));
        QCOMPARE(model().seat(7).nomor, QStringLiteral("D1"));
        QCOMPARE(seatTwips(7), QRectF(3000, 1500, 610, 610));
        QCOMPARE(ctl().pc_main->seatRect(7), QRectF(3000, 1500, 610, 610));
        QVERIFY(ctl().pc_main->seatVisible(7));
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        QVERIFY(!ctl().Timer1->isActive());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("D1"));
        QVERIFY(!ctl().im_add->isEnabled());
        QCOMPARE(ctl().im_add->look(), PaletteButton::Look::Normal);
        QVERIFY(m->activeTool() == SeatMapEditor::Tool::None);
        QCOMPARE(m->document().selectedHotspot(), 0);
        // The band stays on the screen, not blinking.
        QVERIFY(ctl().pc_main->rubberBandShown());
        // The new seat's border at its left edge, 200 pixels in.
        QCOMPARE(pixel(QPoint(240, 120)), QColor(Qt::black));
    }

    void bandSizeAndDirection_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("pending");
        // 3 pixels are 45 twips, 4 pixels 60.
        QTest::newRow("45 by 45") << QPoint(200, 100) << QPoint(203, 103) << false;
        QTest::newRow("60 by 60") << QPoint(200, 100) << QPoint(204, 104) << true;
        QTest::newRow("60 by 45") << QPoint(200, 100) << QPoint(204, 103) << false;
        QTest::newRow("leftwards") << QPoint(300, 100) << QPoint(200, 200) << false;
        QTest::newRow("up and left over seats") << QPoint(200, 50) << QPoint(5, 5) << false;
        QTest::newRow("partly over a seat") << QPoint(35, 5) << QPoint(50, 50) << true;
    }
    void bandSizeAndDirection()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, pending);
        openMain();
        enterDesign();
        band(from, to);
        QCOMPARE(m->document().selectedHotspot(), 0);
        QCOMPARE(ctl().tx_nomor->isReadOnly(), !pending);
        QCOMPARE(ctl().Timer1->isActive(), pending);
        QVERIFY(ctl().pc_main->rubberBandShown());
        QVERIFY(!ctl().im_cut->isEnabled());
        if (!pending) {
            // A locked box takes no number.
            QTest::keyClicks(ctl().tx_nomor, QStringLiteral("Q"));
            QVERIFY(ctl().tx_nomor->text().isEmpty());
            QVERIFY(!ctl().im_add->isEnabled());
        }
    }

    void bandSelectsTheLowerSlot()
    {
        openMain();
        enterDesign();
        // Around seats 5 and 6.
        band(QPoint(125, 5), QPoint(185, 35));
        QCOMPARE(m->document().selectedHotspot(), 5);
        QVERIFY(ctl().im_cut->isEnabled());
        QVERIFY(!ctl().im_add->isEnabled());
        QVERIFY(!ctl().im_dup->isEnabled());
        QVERIFY(!ctl().tx_nomor->isReadOnly());
        QVERIFY(ctl().tx_nomor->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), ctl().tx_nomor);
        QVERIFY(ctl().Timer1->isActive());
        // The band now lies just inside the seat: 10 twips short of its right and bottom edges.
        QCOMPARE(ctl().pc_main->rubberBand(), QRectF(QPointF(1950, 150), QPointF(2240, 440)));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N"));
        QVERIFY(ctl().im_dup->isEnabled());
        QVERIFY(!ctl().im_add->isEnabled());
        QTest::keyClick(ctl().tx_nomor, Qt::Key_Backspace);
        QVERIFY(!ctl().im_dup->isEnabled());
        QVERIFY(!ctl().im_add->isEnabled());

        // A press on the floor keeps Cut until the release; a too-small band then leaves it on with
        // nothing selected.
        QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(400, 300));
        QVERIFY(ctl().im_cut->isEnabled());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QVERIFY(!ctl().Timer1->isActive());
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(ctl().im_cut->isEnabled());
    }

    void cutAsksAndRemoves()
    {
        openMain();
        enterDesign();
        band(QPoint(155, 5), QPoint(185, 35));
        QCOMPARE(m->document().selectedHotspot(), 6);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'C3' ?"), Perhatian, MsgIcon::Question, MsgNo);
            QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
            QVERIFY(boxes.allShown());
            QCOMPARE(boxes.shown().first().defaultButton, MsgNo);
        }
        QVERIFY(model().hasSeat(6));
        QCOMPARE(m->document().selectedHotspot(), 6);
        QVERIFY(ctl().im_cut->isEnabled());
        QVERIFY(!m->isDirty());
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'C3' ?"), Perhatian, MsgIcon::Question, MsgYes);
            QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
            QVERIFY(boxes.allShown());
        }
        QVERIFY(!model().hasSeat(6));
        QVERIFY(!ctl().pc_main->hasSeatItem(6));
        // Slot 8 is the last one (its seat was never shown): slot 6 is a hole now.
        QCOMPARE(model().LastHotspotIndex, 8);
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(!ctl().pc_main->rubberBandShown());
        QVERIFY(!ctl().Timer1->isActive());
        QVERIFY(!ctl().im_cut->isEnabled());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        QCOMPARE(pixel(QPoint(160, 20)), PlanColour);

        // The hole is filled by the next new seat.
        band(QPoint(300, 100), QPoint(320, 120));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N6"));
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        QVERIFY(model().hasSeat(6));
        QCOMPARE(model().seat(6).nomor, QStringLiteral("N6"));
    }

    void cutWithNothingSelected()
    {
        openMain();
        enterDesign();
        band(QPoint(5, 5), QPoint(35, 35));
        QCOMPARE(m->document().selectedHotspot(), 1);
        band(QPoint(400, 300), QPoint(401, 301));
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(ctl().im_cut->isEnabled());
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Nomor Kursi '' ?"), Perhatian, MsgIcon::Question, MsgYes);
        boxes.expect(QStringLiteral("Anda Tidak Bisa Menghapus Nomor Kursi Ini"), Perhatian,
                     MsgIcon::Exclamation);
        QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(model().seatCount(), 6);
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        QVERIFY(!ctl().im_cut->isEnabled());
    }

    void deleteKey()
    {
        openMain();
        enterDesign();
        {
            // Nothing selected: nothing asked.
            ScriptedMessageBox boxes;
            QTest::keyClick(m, Qt::Key_Delete);
            QCOMPARE(boxes.shown().size(), 0);
        }
        band(QPoint(5, 5), QPoint(35, 35));
        QCOMPARE(m->document().selectedHotspot(), 1);
        QCOMPARE(QApplication::focusWidget(), ctl().tx_nomor);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A1' ?"), Perhatian, MsgIcon::Question, MsgNo);
            QTest::keyClick(ctl().tx_nomor, Qt::Key_Delete);
            QVERIFY(boxes.allShown());
            QCOMPARE(boxes.shown().size(), 1);
        }
        QVERIFY(model().hasSeat(1));
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A1' ?"), Perhatian, MsgIcon::Question, MsgYes);
            QTest::keyClick(ctl().tx_nomor, Qt::Key_Delete);
            QVERIFY(boxes.allShown());
        }
        QVERIFY(!model().hasSeat(1));
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(m->isDirty());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QVERIFY(!ctl().pc_main->rubberBandShown());
        {
            ScriptedMessageBox boxes;
            QTest::keyClick(ctl().tx_nomor, Qt::Key_Delete);
            QCOMPARE(boxes.shown().size(), 0);
        }
    }

    void removingTheLastSlotLowersIt()
    {
        openMain();
        clickTheater(2);
        ctl().m_design->trigger();
        band(QPoint(35, 5), QPoint(65, 35));
        QCOMPARE(m->document().selectedHotspot(), 2);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Nomor Kursi 'Z2' ?"), Perhatian, MsgIcon::Question, MsgYes);
        QTest::keyClick(ctl().tx_nomor, Qt::Key_Delete);
        QCOMPARE(model().LastHotspotIndex, 1);
    }

    void addChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("Nomor Kursi Harus Diisi");
        QTest::newRow("comma") << QStringLiteral("A,1")
                               << QStringLiteral("Nomor Kursi Tidak Boleh Ada Koma [,]");
        QTest::newRow("taken") << QStringLiteral("A1") << QStringLiteral("Nomor Kursi 'A1' Sudah Ada");
        QTest::newRow("taken with blanks")
            << QStringLiteral(" B2 ") << QStringLiteral("Nomor Kursi ' B2 ' Sudah Ada");
        QTest::newRow("other case") << QStringLiteral("a1") << QString();
        QTest::newRow("blanks kept") << QStringLiteral("Q7  ") << QString();
        // The number must fit t_seat.nomor and travel in a backup.
        QTest::newRow("bar") << QStringLiteral("A|1")
                             << QStringLiteral(
                                    "Kolom t_seat.nomor: teks \"A|1\" berisi \"|\", CR, LF atau NUL "
                                    "yang tidak dapat dibackup");
        QTest::newRow("outside Windows-1252")
            << QStringLiteral("A\u2713")
            << QStringLiteral("Kolom t_seat.nomor: teks \"A\u2713\" berisi karakter di "
                              "luar Windows-1252 yang tidak dapat dibackup");
        QTest::newRow("256 characters")
            << QString(256, QLatin1Char('N'))
            << QStringLiteral("Kolom t_seat.nomor: teks \"") + QString(40, QLatin1Char('N')) +
                   QStringLiteral("...\" lebih panjang dari 255 karakter");
        QTest::newRow("255 characters") << QString(255, QLatin1Char('N')) << QString();
    }
    void addChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        openMain();
        enterDesign();
        band(QPoint(200, 100), QPoint(220, 120));
        typeInto(ctl().tx_nomor, typed);
        QVERIFY(ctl().im_add->isEnabled());
        ScriptedMessageBox boxes;
        if (!message.isEmpty())
            boxes.expect(message, Perhatian, MsgIcon::Exclamation);
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QVERIFY(m->activeTool() == SeatMapEditor::Tool::None);
        if (message.isEmpty()) {
            QCOMPARE(model().seatCount(), 7);
            QCOMPARE(model().seat(7).nomor, typed);
            return;
        }
        // Nothing changed: the band still blinks, the box and Add stay as they were.
        QCOMPARE(model().seatCount(), 6);
        QVERIFY(!m->isDirty());
        QVERIFY(ctl().Timer1->isActive());
        QVERIFY(ctl().im_add->isEnabled());
        QVERIFY(!ctl().tx_nomor->isReadOnly());
        QCOMPARE(ctl().tx_nomor->text(), typed);
        // Add still lights up under the mouse.
        hover(ctl().im_add, QPoint(10, 10));
        QCOMPARE(ctl().im_add->look(), PaletteButton::Look::Highlighted);
    }

    void duplicate_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<float>("left");
        // Seat 2 spans 600 to 900 twips. A wide area leaves room on its right.
        QTest::newRow("right") << 900 << 950.0f;
        // An area 1185 twips wide leaves less than the seat's 300 on its right.
        QTest::newRow("left") << 79 + 12 << 250.0f;
    }
    void duplicate()
    {
        QFETCH(int, windowWidth);
        QFETCH(float, left);
        openMain();
        enterDesign();
        band(QPoint(35, 5), QPoint(65, 35));
        QCOMPARE(m->document().selectedHotspot(), 2);
        m->resize(windowWidth, m->height());
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("A3"));
        QVERIFY(ctl().im_dup->isEnabled());
        QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        QVERIFY(model().hasSeat(7));
        QCOMPARE(seatTwips(7), QRectF(left, 150, 300, 300));
        QCOMPARE(model().seat(7).nomor, QStringLiteral("A3"));
        QCOMPARE(m->document().selectedHotspot(), 2);
        QVERIFY(ctl().pc_main->rubberBandShown());
        QVERIFY(!ctl().Timer1->isActive());
        QVERIFY(!ctl().im_dup->isEnabled());
        QVERIFY(!ctl().im_cut->isEnabled());
        QVERIFY(ctl().tx_nomor->isReadOnly());
        QVERIFY(m->isDirty());
    }

    void duplicateNeedsANumber()
    {
        openMain();
        enterDesign();
        band(QPoint(35, 5), QPoint(65, 35));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral(" "));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Nomor kursi Harus Diisi"), Perhatian, MsgIcon::Exclamation);
        QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        boxes.expect(QStringLiteral("Nomor Kursi 'A2' Sudah Ada"), Perhatian, MsgIcon::Exclamation);
        QTest::keyClick(ctl().tx_nomor, Qt::Key_Backspace);
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("A2"));
        QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        boxes.expect(
            QStringLiteral("Kolom t_seat.nomor: teks \"A2|\" berisi \"|\", CR, LF atau NUL yang tidak "
                           "dapat dibackup"),
            Perhatian, MsgIcon::Exclamation);
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("|"));
        QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(model().seatCount(), 6);
        QVERIFY(!m->isDirty());
    }

    // The number box and the tools keep to the strip's right end at every width of the main window.
    void stripFollowsTheWidth()
    {
        openMain(4, 0, true);
        enterDesign();
        for (int width : {1200, 700, 640}) {
            m_frame->resize(width, 680);
            QTRY_COMPARE(m->width(), m_frame->width());
            QCoreApplication::processEvents();
            const QRect strip = ctl().pc_tool->rect();
            for (QWidget* w : {static_cast<QWidget*>(ctl().tx_nomor), static_cast<QWidget*>(ctl().im_add),
                               static_cast<QWidget*>(ctl().im_cut), static_cast<QWidget*>(ctl().im_dup)}) {
                QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
                QVERIFY2(strip.contains(w->geometry()),
                         qPrintable(QStringLiteral("%1 at %2 in a strip %3 wide")
                                        .arg(w->objectName())
                                        .arg(w->x())
                                        .arg(strip.width())));
            }
            // 300 twips right of Duplicate, 75 between the tools.
            QCOMPARE(m->width() - (ctl().im_dup->geometry().right() + 1), 20);
            QCOMPARE(ctl().im_dup->x() - (ctl().im_cut->geometry().right() + 1), 5);
            QVERIFY(ctl().tx_nomor->geometry().right() < ctl().im_add->x());
            QVERIFY(ctl().tx_nomor->x() > ctl().im_studio[3]->geometry().right());
        }
        // Back in test mode the box returns to the right end, 500 twips from it.
        ctl().m_design->trigger();
        m_frame->resize(1000, 680);
        QTRY_COMPARE(m->width(), 1000);
        QCOMPARE(m->width() - (ctl().tx_nomor->geometry().right() + 1), 33);
    }

    void draggingSeats_data()
    {
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<QSize>("window");
        const QSize normal(900, 640);
        // Pressed 5 pixels right of and 4 below seat 1's corner (150, 150 twips).
        QTest::newRow("onto the floor") << QPoint(300, 200) << QPointF(4425, 2940) << normal;
        QTest::newRow("where it was") << QPoint(15, 14) << QPointF(150, 150) << normal;
        QTest::newRow("onto another seat") << QPoint(50, 20) << QPointF(150, 150) << normal;
        QTest::newRow("off the area") << QPoint(-30, 20) << QPointF(150, 150) << normal;
        // The map shows stored seats with edges from 1 to 32767 twips: a drop beyond lands at the
        // nearest place within them.
        QTest::newRow("to the top-left corner") << QPoint(5, 4) << QPointF(1, 1) << normal;
        QTest::newRow("past the top-left edge") << QPoint(2, 1) << QPointF(1, 1) << normal;
        // Dropped at pixel 2169 the seat spans 32460 to 32760 twips; one pixel further, 32475 to 32775.
        QTest::newRow("right edge at 32760") << QPoint(2169, 200) << QPointF(32460, 2940) << QSize(2300, 640);
        QTest::newRow("right edge past 32767")
            << QPoint(2170, 200) << QPointF(32467, 2940) << QSize(2300, 640);
        QTest::newRow("bottom edge past 32767")
            << QPoint(300, 2169) << QPointF(4425, 32467) << QSize(900, 2300);
    }
    void draggingSeats()
    {
        QFETCH(QPoint, drop);
        QFETCH(QPointF, topLeft);
        QFETCH(QSize, window);
        openMain();
        m->resize(window);
        enterDesign();
        band(QPoint(200, 100), QPoint(240, 140));
        const QRectF bandBefore = ctl().pc_main->rubberBand();
        QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(15, 14));
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        QCOMPARE(m->designTool().dragX(), 75.0f);
        QCOMPARE(m->designTool().dragY(), 60.0f);
        QTest::mouseMove(area(), (QPoint(15, 14) + drop) / 2);
        QTest::mouseMove(area(), drop);
        ScriptedMessageBox boxes;
        QTest::mouseRelease(area(), Qt::LeftButton, {}, drop);
        QVERIFY(boxes.allShown());
        QCOMPARE(seatTwips(1).topLeft(), topLeft);
        QCOMPARE(seatTwips(1).size(), QSizeF(300, 300));
        QCOMPARE(ctl().pc_main->seatRect(1).topLeft(), topLeft);
        QVERIFY(m->isDirty());
        QCOMPARE(m->document().selectedHotspot(), 0);
        QCOMPARE(ctl().pc_main->rubberBand(), bandBefore);
        // Saved and read again, the seat is where it was left.
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        clickTheater(2);
        clickTheater(1);
        QVERIFY(model().hasSeat(1));
        QCOMPARE(model().seat(1).nomor, QStringLiteral("A1"));
        QCOMPARE(seatTwips(1).topLeft(), topLeft);
    }

    void seatsMayLeaveThePlan()
    {
        openMain();
        enterDesign();
        // Seat 6 (pixels 160 to 180), grabbed at its right edge and dropped right of the plan (700
        // pixels wide): nothing keeps a seat on the floor plan.
        QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(179, 20));
        QTest::mouseMove(area(), QPoint(400, 60));
        QTest::mouseMove(area(), QPoint(800, 60));
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(800, 60));
        // Grabbed 285 twips right of its left edge and 150 below its top, dropped at (12000, 900).
        QCOMPARE(seatTwips(6).topLeft(), QPointF(11715, 750));
        QVERIFY(m->isDirty());
        // Left of seat 1 it would lie left of the picture, where the map shows no stored seat: it
        // lands on the first twip inside.
        QTest::mousePress(area(), Qt::LeftButton, {}, QPoint(800, 60));
        QTest::mouseMove(area(), QPoint(100, 60));
        QTest::mouseMove(area(), QPoint(5, 60));
        ScriptedMessageBox boxes;
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(5, 60));
        QVERIFY(boxes.allShown());
        QCOMPARE(seatTwips(6).topLeft(), QPointF(1, 750));
        QCOMPARE(ctl().pc_main->seatRect(6).topLeft(), QPointF(1, 750));
    }

    // A band at the picture's edges (its first pixel column or row, or the far end of the 16-bit
    // range) makes a seat on the nearest place the map shows again, which a save and a new read
    // keep.
    void addFromABandAtTheEdges_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRectF>("seat");
        QTest::newRow("first pixel column")
            << QSize(900, 640) << QPoint(0, 100) << QPoint(40, 140) << QRectF(1, 1500, 610, 610);
        QTest::newRow("first pixel row")
            << QSize(900, 640) << QPoint(400, 0) << QPoint(440, 40) << QRectF(6000, 1, 610, 610);
        // A band to pixel 2183 makes a seat whose right edge is 32745 + 10 twips; to 2184, 32770.
        QTest::newRow("right edge at 32755")
            << QSize(2300, 640) << QPoint(2100, 100) << QPoint(2183, 140) << QRectF(31500, 1500, 1255, 610);
        QTest::newRow("right edge at 32770")
            << QSize(2300, 640) << QPoint(2100, 100) << QPoint(2184, 140) << QRectF(31497, 1500, 1270, 610);
        QTest::newRow("bottom edge at 32770")
            << QSize(900, 2300) << QPoint(200, 2100) << QPoint(240, 2184) << QRectF(3000, 31497, 610, 1270);
    }
    void addFromABandAtTheEdges()
    {
        QFETCH(QSize, window);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRectF, seat);
        openMain();
        m->resize(window);
        enterDesign();
        band(from, to);
        QVERIFY(ctl().Timer1->isActive());
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("F9"));
        ScriptedMessageBox boxes;
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QVERIFY(model().hasSeat(7));
        QCOMPARE(seatTwips(7), seat);
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        ctl().m_design->trigger();
        clickTheater(2);
        clickTheater(1);
        const int slot = model().slotWithNumber(QStringLiteral("F9"));
        QVERIFY(slot > 0);
        QCOMPARE(seatTwips(slot), seat);
    }

    void duplicateBeyondTheStoredRange_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        // Theater 4: a wide seat from 150 to 7150 twips (pixels 10 to 476) finds no room on its right
        // in a 900-pixel window, and its copy would begin at -6900.
        QTest::newRow("left of 0") << QSize(900, 640) << QPoint(5, 35) << QPoint(480, 65);
        // A seat from 32200 to 32500 twips (pixels 2147 to 2167): its copy would end at 32850.
        QTest::newRow("past 32767") << QSize(2300, 640) << QPoint(2143, 35) << QPoint(2170, 65);
        // A seat from 7000 to 13950 twips finds no room on its right in an 1100-pixel window: its copy
        // would begin at 0, where the map would never show it again.
        QTest::newRow("at 0") << QSize(1100, 640) << QPoint(465, 78) << QPoint(932, 102);
    }
    void duplicateBeyondTheStoredRange()
    {
        QFETCH(QSize, window);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        openMain();
        addSeat(4, 1, 150, 600, 7150, 900, QStringLiteral("W1"));
        addSeat(4, 2, 32200, 600, 32500, 900, QStringLiteral("W2"));
        addSeat(4, 3, 7000, 1200, 13950, 1500, QStringLiteral("W4"));
        m->resize(window);
        clickTheater(4);
        ctl().m_design->trigger();
        band(from, to);
        QVERIFY(m->document().selectedHotspot() > 0);
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("W3"));
        QVERIFY(ctl().im_dup->isEnabled());
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Posisi Kursi 'W3' Harus Di Antara 1 Dan 32767 Twips"), Perhatian,
                     MsgIcon::Exclamation);
        QTest::mouseClick(ctl().im_dup, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(model().seatCount(), 3);
        QCOMPARE(model().LastHotspotIndex, 3);
        QVERIFY(!m->isDirty());
        QVERIFY(ctl().im_dup->isEnabled());
        QVERIFY(ctl().Timer1->isActive());
    }

    void saveWritesRowsInSlotOrder()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)));
        openMain();
        enterDesign();
        // Remove seats 2 and 4 (holes), add one that takes slot 2 with trailing blanks.
        for (int slot : {2, 4}) {
            band(seatCentre(slot) - QPoint(15, 15), seatCentre(slot) + QPoint(15, 15));
            QCOMPARE(m->document().selectedHotspot(), slot);
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi '%1' ?").arg(RowNumbers[slot - 1]), Perhatian,
                         MsgIcon::Question, MsgYes);
            QTest::keyClick(ctl().tx_nomor, Qt::Key_Delete);
        }
        band(QPoint(200, 100), QPoint(220, 110));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N1  "));
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        QCOMPARE(model().seat(2).nomor, QStringLiteral("N1  "));
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QVERIFY(!ctl().m_save->isEnabled());
        const QList<Stored> expected{{1, 150, 150, 450, 450, QStringLiteral("A1")},
                                     {2, 3000, 1500, 3310, 1660, QStringLiteral("N1  ")},
                                     {3, 1050, 150, 1350, 450, QStringLiteral("1")},
                                     {4, 1950, 150, 2250, 450, QStringLiteral("B2")},
                                     {5, 2400, 150, 2700, 450, QStringLiteral("C3")}};
        QCOMPARE(storedSeats(1), expected);
        QSqlQuery stamps = Db::query(QStringLiteral("Select chg_dt from t_seat where std = 1"));
        while (stamps.next())
            QCOMPARE(toDateTime(stamps.value(0)), QDateTime(QDate(2026, 12, 12), QTime(10, 20, 30)));
        // Theater 2 is untouched.
        QCOMPARE(storedSeats(2).size(), 2);
        // The window keeps its slots until the theater is loaded again.
        QCOMPARE(model().LastHotspotIndex, 8);
        ctl().m_design->trigger();
        clickTheater(2);
        clickTheater(1);
        QCOMPARE(model().LastHotspotIndex, 5);
        QCOMPARE(model().seatCount(), 5);
        QCOMPARE(model().seat(2).nomor, QStringLiteral("N1"));
        // Saving again writes the same rows.
        m->document().setDirty(true);
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(11, 0, 0)));
        QVERIFY(m->saveSeatMap());
        QList<Stored> trimmed = expected;
        trimmed[1].nomor = QStringLiteral("N1");
        QCOMPARE(storedSeats(1), trimmed);
        Clock::setFixed(QDateTime());
    }

    void savingAnEmptyTheater()
    {
        openMain();
        clickTheater(2);
        ctl().m_design->trigger();
        for (int slot : {1, 2}) {
            band(seatCentre(slot) - QPoint(15, 15), seatCentre(slot) + QPoint(15, 15));
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'Z%1' ?").arg(slot), Perhatian, MsgIcon::Question,
                         MsgYes);
            QTest::keyClick(ctl().tx_nomor, Qt::Key_Delete);
        }
        // Slot 1 was empty already when slot 2 went: the last slot drops by one only.
        QCOMPARE(model().LastHotspotIndex, 1);
        QCOMPARE(model().seatCount(), 0);
        ctl().m_save->trigger();
        QCOMPARE(storedSeats(2).size(), 0);
        QCOMPARE(storedSeats(1).size(), 7);
    }

    void failedSaveKeepsTheStoredMap()
    {
        openMain();
        enterDesign();
        band(QPoint(200, 100), QPoint(220, 120));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("BAD"));
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        const QList<Stored> before = storedSeats(1);
        // The database refuses the new seat's row, after the old rows were deleted and some written.
        TestEnvironment::exec(
            QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON t_seat "
                           "WHEN NEW.nomor = 'BAD' BEGIN SELECT RAISE(ABORT, 'seat refused'); END"));
        // The message the database gives for that row on the path the save takes.
        QString expectedText;
        try {
            bulk::Inserter probe(QStringLiteral("t_seat"), {QStringLiteral("std"), QStringLiteral("nomor")},
                                 {bulk::Type::Int, bulk::Type::Text});
            probe.setInt(0, 9);
            probe.setText(1, u"BAD", 3);
            probe.addRow();
            probe.finish();
        } catch (const AppError& e) {
            expectedText = e.text();
        }
        QVERIFY(expectedText.contains(QStringLiteral("seat refused")));
        {
            ScriptedMessageBox boxes;
            boxes.expect(expectedText, defaultMessageTitle(), MsgIcon::None);
            ctl().m_save->trigger();
            QVERIFY(boxes.allShown());
        }
        QCOMPARE(storedSeats(1), before);
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        // Nor does a theater switch that was to save first go on and lose the seats.
        ctl().m_design->trigger();
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Data Theater 1 Telah Berubah, Simpan Data ?"), Perhatian,
                         MsgIcon::Question, MsgYes);
            boxes.expect(expectedText, defaultMessageTitle(), MsgIcon::None);
            clickTheater(2);
            QVERIFY(boxes.allShown());
        }
        QCOMPARE(m->currentTheater(), 1);
        QCOMPARE(model().seat(7).nomor, QStringLiteral("BAD"));
        QVERIFY(m->isDirty());
        QCOMPARE(storedSeats(1), before);
        // Another try once the database takes the row.
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_bad"));
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QCOMPARE(storedSeats(1).size(), 7);
        QCOMPARE(storedSeats(1).last().nomor, QStringLiteral("BAD"));
    }

    void saveRefusesValuesItsColumnsCannotHold_data()
    {
        QTest::addColumn<int>("x2");
        QTest::addColumn<QString>("nomor");
        QTest::addColumn<QString>("message");
        // Rows another program wrote into theater 2, which the window shows as seats.
        QTest::newRow("number with a bar")
            << 1500 << QStringLiteral("Z|3")
            << QStringLiteral("5 : Kolom t_seat.nomor: teks \"Z|3\" berisi \"|\", "
                              "CR, LF atau NUL yang tidak dapat dibackup");
        QTest::newRow("edge beyond 16 bits")
            << 70000 << QStringLiteral("Z3")
            << QStringLiteral("6 : Kolom t_seat.x2: nilai 70000 di luar batas -32768 sampai 32767");
    }
    void saveRefusesValuesItsColumnsCannotHold()
    {
        QFETCH(int, x2);
        QFETCH(QString, nomor);
        QFETCH(QString, message);
        if (x2 > 32767 && TestEnvironment::onServer())
            QSKIP("the server's 16-bit column cannot hold the fixture");
        openMain();
        addSeat(2, 3, 1200, 150, x2, 450, nomor);
        const QList<Stored> before = storedSeats(2);
        clickTheater(2);
        QCOMPARE(model().seatCount(), 3);
        ctl().m_design->trigger();
        // Seat Z1 moved.
        QTest::mousePress(area(), Qt::LeftButton, {}, seatCentre(1));
        QTest::mouseMove(area(), QPoint(200, 250));
        QTest::mouseMove(area(), QPoint(300, 300));
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(300, 300));
        QVERIFY(m->isDirty());
        {
            ScriptedMessageBox boxes;
            boxes.expect(message, defaultMessageTitle(), MsgIcon::None);
            ctl().m_save->trigger();
            QVERIFY(boxes.allShown());
        }
        // Nothing was written, and the map stays unsaved for the administrator to mend.
        QCOMPARE(storedSeats(2), before);
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        if (x2 > 32767)
            return; // a seat wider than the area cannot be enclosed by a band
        // Without the seat the rest is saved.
        band(QPoint(75, 5), QPoint(105, 35));
        QCOMPARE(m->document().selectedHotspot(), 3);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi '%1' ?").arg(nomor), Perhatian, MsgIcon::Question,
                         MsgYes);
            pressDelete();
            QVERIFY(boxes.allShown());
        }
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QCOMPARE(storedSeats(2).size(), 2);
        QCOMPARE(storedSeats(2).first().x1, 4350);
    }

    // The picture area shows what the model says, whoever edits it.
    void pictureAreaFollowsTheModel()
    {
        openMain();
        enterDesign();
        model().moveSeat(2, 900, 600);
        QCOMPARE(ctl().pc_main->seatRect(2), QRectF(900, 600, 300, 300));
        QCOMPARE(ctl().pc_main->seatAt(QPoint(70, 50)), 2);
        QCOMPARE(ctl().pc_main->seatAt(seatCentre(2)), -1);
        QVERIFY(m->isDirty());
        QVERIFY(ctl().m_save->isEnabled());
        model().remove(3);
        QVERIFY(!ctl().pc_main->hasSeatItem(3));
        QCOMPARE(ctl().pc_main->seatAt(seatCentre(3)), -1);
        Seat added = model().templateSeat();
        added.Left = 1500;
        added.Top = 1500;
        added.nomor = QStringLiteral("Q1");
        added.visible = true;
        QCOMPARE(model().addSeat(added), 3);
        QCOMPARE(ctl().pc_main->seatAt(QPoint(105, 105)), 3);
        model().load({});
        QVERIFY(!ctl().pc_main->hasSeatItem(1));
        QCOMPARE(ctl().pc_main->seatAt(seatCentre(1)), -1);
    }

    // A seat held in design mode is let go when the mode changes: released in test mode, it stays.
    void modeSwitchEndsADrag()
    {
        openMain();
        enterDesign();
        QTest::mousePress(area(), Qt::LeftButton, {}, seatCentre(1));
        QTest::mouseMove(area(), QPoint(300, 200));
        ctl().m_design->trigger();
        QCOMPARE(ctl().m_design->text(), QStringLiteral("&Design"));
        QTest::mouseMove(area(), QPoint(310, 210));
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(310, 210));
        QCOMPARE(seatTwips(1), QRectF(150, 150, 300, 300));
        QCOMPARE(ctl().pc_main->seatRect(1), QRectF(150, 150, 300, 300));
        QVERIFY(ctl().tx_nomor->text().isEmpty());
    }

    void switchingAsksAboutUnsavedSeats_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("yes saves") << true;
        QTest::newRow("no discards") << false;
    }
    void switchingAsksAboutUnsavedSeats()
    {
        QFETCH(bool, save);
        openMain();
        enterDesign();
        QTest::mousePress(area(), Qt::LeftButton, {}, seatCentre(1));
        QTest::mouseMove(area(), QPoint(300, 200));
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(300, 200));
        ctl().m_design->trigger();
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Data Theater 1 Telah Berubah, Simpan Data ?"), Perhatian,
                     MsgIcon::Question, save ? MsgYes : MsgNo);
        clickTheater(2);
        QVERIFY(boxes.allShown());
        QCOMPARE(boxes.shown().first().defaultButton, MsgNo);
        QCOMPARE(m->currentTheater(), 2);
        QVERIFY(!m->isDirty());
        QVERIFY(!ctl().m_save->isEnabled());
        const Stored first = storedSeats(1).first();
        QCOMPARE(first.x1, save ? 4350 : 150);
        clickTheater(1);
        QCOMPARE(seatTwips(1).left(), save ? 4350.0 : 150.0);
    }

    void closingAsksAndSaves()
    {
        openMain(4, 0, true);
        enterDesign();
        QTest::mousePress(area(), Qt::LeftButton, {}, seatCentre(2));
        QTest::mouseMove(area(), QPoint(300, 200));
        QTest::mouseRelease(area(), Qt::LeftButton, {}, QPoint(300, 200));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Data Theater 1 Telah Berubah. Simpan Kemudian Exit ?"), Perhatian,
                     MsgIcon::Exclamation, MsgYes);
        QVERIFY(m_frame->close());
        m = nullptr;
        m_frame = nullptr;
        QVERIFY(boxes.allShown());
        QVERIFY(!Db::isOpen());
        Db::open(QStringLiteral("KarcisaTest"));
        const QList<Stored> rows = storedSeats(1);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[1], (Stored{2, 4350, 2850, 4650, 3150, QStringLiteral("A2")}));
    }

    void toolShowsItsPressedPictureDuringThePause()
    {
        openMain();
        enterDesign();
        band(QPoint(200, 100), QPoint(240, 140));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("P1"));
        // While the click runs, the tool shows its pressed picture and names itself.
        int seen = 0;
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&]() {
            if (m->activeTool() == SeatMapEditor::Tool::Add &&
                ctl().im_add->look() == PaletteButton::Look::Pressed)
                ++seen;
        });
        probe.start(0);
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        probe.stop();
        QVERIFY(seen > 0);
        QCOMPARE(SeatMapEditor::PressedPause, 2001);
        QVERIFY(m->activeTool() == SeatMapEditor::Tool::None);
        QCOMPARE(ctl().im_add->look(), PaletteButton::Look::Normal);
    }
};

KR_TEST_MAIN(TestSeatMap)
#include "tst_seatmap.moc"
