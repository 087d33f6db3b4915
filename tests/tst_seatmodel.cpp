// The seat slot model without windows: loading rows, slot allocation, the band and, on the seat map
// document that holds them, the selection.
#include "testenv.h"

#include "platform/apperror.h"
#include "seatmap/seatmapdocument.h"
#include "seatmap/slotmodel.h"

using namespace kr;

namespace
{

// Builds a row with edges x1,y1 and x2,y2. A null nomor becomes "S" plus the index, so row(4, ...)
// is numbered "S4". An empty but non-null string is kept as it is.
SeatRow row(int idx, int x1, int y1, int x2, int y2, const QString& nomor = QString())
{
    SeatRow r;
    r.idx = idx;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.nomor = nomor.isNull() ? QStringLiteral("S%1").arg(idx) : nomor;
    return r;
}

// Slots that hold a seat, in order.
QList<int> occupied(const SlotModel& model)
{
    // Slot 0 holds the template, not a seat, so the scan starts at 1. It runs up to
    // LastHotspotIndex inclusive, so a seat in the last slot is counted.
    QList<int> filled;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i))
            filled << i;
    }
    return filled;
}

void setBand(SeatBand& band, float x1, float y1, float x2, float y2)
{
    // Fills the band's fields in declaration order, x1, y1, x2, y2, without going through any
    // document.
    band = {x1, y1, x2, y2};
}

void setBand(SeatMapDocument& document, float x1, float y1, float x2, float y2)
{
    // Goes through the document, so band-dependent results such as HotspotInside() see the new
    // band.
    document.setBand({x1, y1, x2, y2});
}

} // namespace

class TestSeatModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadRows_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("seats");
        QTest::addColumn<QList<int>>("nextSlots");
        // nextSlots lists the slots handed out one after another: holes below the last slot in
        // ascending order, then slots above it. For "1 2 5" that is 3, 4, then 6, and with no rows
        // it starts at 1.
        QTest::newRow("no rows") << QList<int>{} << 0 << QList<int>{} << QList<int>{1, 2};
        QTest::newRow("1 2 5") << QList<int>{1, 2, 5} << 5 << QList<int>{1, 2, 5} << QList<int>{3, 4, 6};
        QTest::newRow("dense") << QList<int>{1, 2, 3} << 3 << QList<int>{1, 2, 3} << QList<int>{4, 5};
        QTest::newRow("starts late") << QList<int>{4} << 4 << QList<int>{4} << QList<int>{1, 2, 3, 5};
    }
    void loadRows()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(int, last);
        QFETCH(QList<int>, seats);
        QFETCH(QList<int>, nextSlots);
        std::vector<SeatRow> rows;
        // Each row gets nonzero, distinct edges, 100*idx to 100*idx+90 across and 200 to 290 down,
        // so every listed index yields a seat.
        for (int idx : indexes)
            rows.push_back(row(idx, 100 * idx, 200, 100 * idx + 90, 290));
        SlotModel model;
        model.load(rows);
        QCOMPARE(model.LastHotspotIndex, last);
        QCOMPARE(occupied(model), seats);
        QCOMPARE(model.seatCount(), seats.size());
        QList<int> taken;
        for (int i = 0; i < nextSlots.size(); ++i) {
            // Creating the slot right away marks it taken, so the next call moves on to the
            // following free slot instead of returning the same one.
            const int slot = model.FindNextHotspotIndex();
            model.create(slot);
            taken << slot;
        }
        QCOMPARE(taken, nextSlots);
    }

    void loadPlacesSeatsFromTheirEdges()
    {
        SlotModel model;
        // Width and height come from the edge differences: 400-100 = 300 and 500-200 = 300. The
        // number is trimmed, so "  A1 " is stored as "A1".
        model.load({row(1, 100, 200, 400, 500, QStringLiteral("  A1 "))});
        const Seat& s = model.seat(1);
        QCOMPARE(s.Left, 100.0f);
        QCOMPARE(s.Top, 200.0f);
        QCOMPARE(s.Width, 300.0f);
        QCOMPARE(s.Height, 300.0f);
        QCOMPARE(s.nomor, QStringLiteral("A1"));
        QVERIFY(s.visible);
    }

    void rowsWithoutPlaceMakeNoSeat_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("null");
        for (int c = 0; c < 4; ++c) {
            QTest::addRow("zero coordinate %d", c) << c << false;
            QTest::addRow("null coordinate %d", c) << c << true;
        }
    }
    void rowsWithoutPlaceMakeNoSeat()
    {
        QFETCH(int, which);
        QFETCH(bool, null);
        SeatRow r = row(3, 150, 150, 300, 300);
        // Pointers to the four optional coordinates let one data column pick which edge is zeroed
        // or emptied.
        std::optional<int>* coordinates[] = {&r.x1, &r.y1, &r.x2, &r.y2};
        if (null)
            coordinates[which]->reset();
        else
            *coordinates[which] = 0;
        SlotModel model;
        model.load({row(1, 15, 15, 90, 90), r});
        // A zero or missing edge in any of the four coordinates leaves slot 3 empty, so only slot
        // 1 holds a seat.
        QCOMPARE(occupied(model), QList<int>{1});
        // The row still counts for the last slot.
        QCOMPARE(model.LastHotspotIndex, 3);
        // Slot 2 lies below the last slot and is empty, so it is handed out first.
        QCOMPARE(model.FindNextHotspotIndex(), 2);
    }

    void laterRowOfOneSlotWins()
    {
        SlotModel model;
        // All three rows share slot 2. The second row replaces the first. The third has x1 = 0, so
        // it places nothing and leaves the second seat as it was.
        model.load({row(2, 100, 100, 200, 200, QStringLiteral("first")),
                    row(2, 300, 400, 360, 480, QStringLiteral(" second ")),
                    row(2, 0, 500, 600, 700, QStringLiteral("no place"))});
        QCOMPARE(occupied(model), QList<int>{2});
        const Seat& s = model.seat(2);
        QCOMPARE(s.Left, 300.0f);
        QCOMPARE(s.Top, 400.0f);
        // The width is 360-300 = 60 and the height is 480-400 = 80, taken from the second row
        // only.
        QCOMPARE(s.Width, 60.0f);
        QCOMPARE(s.Height, 80.0f);
        QCOMPARE(s.nomor, QStringLiteral("second"));
        QCOMPARE(model.seatCount(), 1);
    }

    void rowZeroMovesTheTemplate()
    {
        SlotModel model;
        // Before any load the template sits at 1,1 and is invisible.
        QCOMPARE(model.templateSeat().Left, 1.0f);
        QCOMPARE(model.templateSeat().Top, 1.0f);
        QVERIFY(!model.templateSeat().visible);
        // Row 0 targets the template: its x1,y1 of 45,60 move the template, but the far edge of
        // 900,900 is ignored.
        model.load({row(0, 45, 60, 900, 900, QStringLiteral(" T ")), row(1, 15, 15, 60, 60)});
        const Seat& t = model.templateSeat();
        QCOMPARE(t.Left, 45.0f);
        QCOMPARE(t.Top, 60.0f);
        // The size stays at 10 by 10 rather than 855 by 855, since row 0 only sets the position.
        QCOMPARE(t.Width, 10.0f);
        QCOMPARE(t.Height, 10.0f);
        QVERIFY(t.visible);
        QCOMPARE(t.nomor, QStringLiteral("T"));
        // The template is not a seat, so only row 1 counts as occupied.
        QCOMPARE(occupied(model), QList<int>{1});
    }

    void reloadForgetsThePreviousSeats()
    {
        SlotModel model;
        model.load({row(1, 15, 15, 60, 60), row(7, 150, 15, 200, 60)});
        // The second load replaces the first. Slot 7 disappears and the last slot falls back to 2.
        model.load({row(2, 15, 15, 60, 60)});
        QCOMPARE(occupied(model), QList<int>{2});
        QCOMPARE(model.LastHotspotIndex, 2);
        QCOMPARE(model.seatCount(), 1);
    }

    void loadingClearsTheSelection()
    {
        // A slot selected in one theater names another seat, or none, in the next one.
        SeatMapDocument document;
        document.showRows(1, {row(1, 100, 100, 400, 400), row(2, 600, 100, 700, 200)});
        // showRows takes a theater number and its rows. Even when the second theater has the same
        // rows, the selection goes back to 0.
        document.setSelectedHotspot(2);
        document.showRows(2, {row(1, 100, 100, 400, 400), row(2, 600, 100, 700, 200)});
        QCOMPARE(document.selectedHotspot(), 0);
        document.setSelectedHotspot(1);
        // An empty row list also clears a selection.
        document.showRows(3, {});
        QCOMPARE(document.selectedHotspot(), 0);
    }

    void removingSeats_data()
    {
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("next");
        // Removing the last slot lowers LastHotspotIndex by exactly one. It does not search down
        // for the next occupied slot.
        QTest::newRow("last slot") << QList<int>{5} << 4 << 5;
        QTest::newRow("inner slot leaves a hole") << QList<int>{2} << 5 << 2;
        // After 4 and then 5 are removed, the last slot is 4 even though slot 4 is empty. Slot 4
        // is then the next one handed out.
        QTest::newRow("last over a hole drops one only") << QList<int>{4, 5} << 4 << 4;
        // With 3 and 5 removed, the last slot becomes 4 and the hole at 3 is reused first.
        QTest::newRow("hole below the last") << QList<int>{3, 5} << 4 << 3;
    }
    void removingSeats()
    {
        QFETCH(QList<int>, removed);
        QFETCH(int, last);
        QFETCH(int, next);
        SlotModel model;
        model.load({row(1, 15, 15, 60, 60), row(2, 75, 15, 120, 60), row(3, 135, 15, 180, 60),
                    row(4, 195, 15, 240, 60), row(5, 255, 15, 300, 60)});
        for (int slot : removed)
            model.remove(slot);
        QCOMPARE(model.LastHotspotIndex, last);
        QCOMPARE(model.FindNextHotspotIndex(), next);
    }

    void newSeatIsACopyOfTheTemplate()
    {
        SlotModel model;
        // Editing the template through the returned reference shows up in every seat created
        // afterwards.
        model.templateSeat().nomor = QStringLiteral("tmpl");
        const int slot = model.FindNextHotspotIndex();
        QCOMPARE(slot, 1);
        // The new seat copies the template's size, number and invisibility. create also raises
        // LastHotspotIndex to the new slot.
        Seat& s = model.create(slot);
        QCOMPARE(s.Width, model.templateSeat().Width);
        QCOMPARE(s.nomor, QStringLiteral("tmpl"));
        QVERIFY(!s.visible);
        QCOMPARE(model.LastHotspotIndex, 1);
    }

    void slotsRunOutAt32767()
    {
        SlotModel model;
        // Each call takes the next free slot, so the loop fills slots 1 through MaxSlot densely.
        for (int i = 1; i <= MaxSlot; ++i)
            model.create(model.FindNextHotspotIndex());
        QCOMPARE(model.LastHotspotIndex, MaxSlot);
        QCOMPARE(model.seatCount(), MaxSlot);
        try {
            // With every slot taken, the search throws AppError instead of returning a slot.
            model.FindNextHotspotIndex();
            QFAIL("a 32768th slot was handed out");
        } catch (const AppError& e) {
            QCOMPARE(e.text(), QStringLiteral("6 : Overflow"));
        }
        // The failed search leaves the last slot unchanged.
        QCOMPARE(model.LastHotspotIndex, MaxSlot);
        // Freeing one inner slot makes it the next one handed out, even though the model was full.
        model.remove(100);
        QCOMPARE(model.FindNextHotspotIndex(), 100);
    }

    void hotspotInside_data()
    {
        // The QRectF is built from two points and can have a negative width or height. left() and
        // right() then return the first and second x exactly as given, so a band drawn leftwards
        // reaches setBand as x1 > x2.
        QTest::addColumn<QRectF>("band"); // x1, y1 and x2, y2 given as left/top and right/bottom
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("selected");
        // Seat 1: 100,100 to 400,400 (edges). Seat 2: 600,100 to 700,200. Seat 3: 800,100 to 900,200.
        QTest::newRow("exact edges enclose") << QRectF(QPointF(100, 100), QPointF(400, 400)) << 1 << 1;
        // A seat counts only when the band reaches all of its edges. Being 1 twip short on any
        // side misses it.
        QTest::newRow("one twip short on the right")
            << QRectF(QPointF(100, 100), QPointF(399, 400)) << -1 << 9;
        QTest::newRow("one twip inside on the left")
            << QRectF(QPointF(101, 100), QPointF(400, 400)) << -1 << 9;
        // When the band encloses seats 1 and 2, the lower slot number wins.
        QTest::newRow("two seats: the lower slot") << QRectF(QPointF(90, 90), QPointF(710, 410)) << 1 << 1;
        QTest::newRow("two seats: slots 2 and 3") << QRectF(QPointF(590, 90), QPointF(910, 210)) << 2 << 2;
        QTest::newRow("only the last") << QRectF(QPointF(790, 90), QPointF(910, 210)) << 3 << 3;
        // A reversed band encloses nothing, even when its corners would surround seats.
        QTest::newRow("drawn leftwards and upwards") << QRectF(QPointF(710, 410), QPointF(90, 90)) << -1 << 9;
        QTest::newRow("drawn leftwards only") << QRectF(QPointF(710, 90), QPointF(90, 410)) << -1 << 9;
        QTest::newRow("partly over a seat") << QRectF(QPointF(50, 50), QPointF(300, 300)) << -1 << 9;
    }
    void hotspotInside()
    {
        QFETCH(QRectF, band);
        QFETCH(int, found);
        QFETCH(int, selected);
        SeatMapDocument document;
        document.showRows(
            1, {row(1, 100, 100, 400, 400), row(2, 600, 100, 700, 200), row(3, 800, 100, 900, 200)});
        // 9 marks the selection as unchanged. When nothing is found it stays 9, otherwise it
        // becomes the slot found.
        document.setSelectedHotspot(9);
        setBand(document, static_cast<float>(band.left()), static_cast<float>(band.top()),
                static_cast<float>(band.right()), static_cast<float>(band.bottom()));
        QCOMPARE(document.HotspotInside(), found);
        QCOMPARE(document.selectedHotspot(), selected);
    }

    void holesAreSkippedBySelection()
    {
        SeatMapDocument document;
        document.showRows(1, {row(1, 100, 100, 200, 200), row(2, 300, 100, 400, 200)});
        // Slot 1 becomes a hole, and the search passes it to find slot 2.
        document.model().remove(1);
        setBand(document, 0, 0, 1000, 1000);
        QCOMPARE(document.HotspotInside(), 2);
    }

    void bandSize_data()
    {
        QTest::addColumn<QRectF>("band");
        QTest::addColumn<bool>("makesSeat");
        // A band makes a seat only when both sides exceed 50. A band of 51 by 50 or 50 by 51 does
        // not.
        QTest::newRow("50 by 50") << QRectF(QPointF(100, 100), QPointF(150, 150)) << false;
        QTest::newRow("51 by 51") << QRectF(QPointF(100, 100), QPointF(151, 151)) << true;
        QTest::newRow("51 by 50") << QRectF(QPointF(100, 100), QPointF(151, 150)) << false;
        QTest::newRow("50 by 51") << QRectF(QPointF(100, 100), QPointF(150, 151)) << false;
        // A band drawn leftwards or upwards never makes a seat, whatever its size.
        QTest::newRow("large, leftwards") << QRectF(QPointF(900, 100), QPointF(100, 900)) << false;
        QTest::newRow("large, upwards") << QRectF(QPointF(100, 900), QPointF(900, 100)) << false;
        QTest::newRow("large") << QRectF(QPointF(100, 100), QPointF(900, 900)) << true;
    }
    void bandSize()
    {
        QFETCH(QRectF, band);
        QFETCH(bool, makesSeat);
        SeatBand drawn;
        setBand(drawn, static_cast<float>(band.left()), static_cast<float>(band.top()),
                static_cast<float>(band.right()), static_cast<float>(band.bottom()));
        QCOMPARE(drawn.makesSeat(), makesSeat);
    }

    void seatFromBand_data()
    {
        QTest::addColumn<QRectF>("band");
        QTest::addColumn<QRectF>("seat");
        // The corners are ordered and 10 is added to each side. From 100,200 to 400,500 the seat
        // is 300+10 = 310 by 310.
        QTest::newRow("down right") << QRectF(QPointF(100, 200), QPointF(400, 500))
                                    << QRectF(100, 200, 310, 310);
        QTest::newRow("up left") << QRectF(QPointF(400, 500), QPointF(100, 200))
                                 << QRectF(100, 200, 310, 310);
        // A band of zero size still yields a 10 by 10 seat at the point.
        QTest::newRow("a point") << QRectF(QPointF(30, 45), QPointF(30, 45)) << QRectF(30, 45, 10, 10);
    }
    void seatFromBand()
    {
        QFETCH(QRectF, band);
        QFETCH(QRectF, seat);
        SeatBand drawn;
        setBand(drawn, static_cast<float>(band.left()), static_cast<float>(band.top()),
                static_cast<float>(band.right()), static_cast<float>(band.bottom()));
        QCOMPARE(drawn.seatRect(), seat);
        // The erased area reaches 10 twips beyond the larger corner.
        QCOMPARE(drawn.eraseRect(), seat);
    }

    void bandAroundANewSeatIsTheBandItWasMadeFrom()
    {
        SeatMapDocument document;
        SlotModel& model = document.model();
        setBand(document, 100, 200, 400, 500);
        // For this band, seatRect() is 100,200 with size 310 by 310.
        const QRectF r = document.band().seatRect();
        Seat& s = model.create(model.FindNextHotspotIndex());
        s.Left = static_cast<float>(r.left());
        s.Top = static_cast<float>(r.top());
        s.Width = static_cast<float>(r.width());
        s.Height = static_cast<float>(r.height());
        setBand(document, 0, 0, 0, 0);
        // selectAround derives the band from seat 1 by taking 10 off its size. The seat at 100,200
        // of size 310 gives a band ending at 400,500.
        document.selectAround(1);
        QCOMPARE(document.band().x1, 100.0f);
        QCOMPARE(document.band().y1, 200.0f);
        QCOMPARE(document.band().x2, 400.0f);
        QCOMPARE(document.band().y2, 500.0f);
        // That band does not reach the seat's edges: it selects nothing.
        QCOMPARE(document.HotspotInside(), -1);
        // Only a band that reaches the seat's true far edges, 410 and 510, encloses it.
        setBand(document, 100, 200, 410, 510);
        QCOMPARE(document.HotspotInside(), 1);
    }

    void numbersCompareTrimmedAndExact_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("slot");
        QTest::newRow("same") << QStringLiteral("A1") << 2;
        QTest::newRow("blanks around") << QStringLiteral(" A1 ") << 2;
        // Matching is case-sensitive and whole-string, so "a1" and "A" find nothing and the lookup
        // returns 0.
        QTest::newRow("other case") << QStringLiteral("a1") << 0;
        // "A1x" in slot 3 shares the prefix "A1" but never matches "A1" exactly.
        QTest::newRow("prefix only") << QStringLiteral("A") << 0;
        QTest::newRow("unknown") << QStringLiteral("Z9") << 0;
    }
    void numbersCompareTrimmedAndExact()
    {
        QFETCH(QString, typed);
        QFETCH(int, slot);
        SlotModel model;
        model.load({row(1, 15, 15, 60, 60, QStringLiteral("B2")),
                    row(2, 75, 15, 120, 60, QStringLiteral("A1")),
                    row(3, 135, 15, 180, 60, QStringLiteral("A1x"))});
        QCOMPARE(model.slotWithNumber(typed), slot);
    }

    void duplicatePlace_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("area");
        QTest::addColumn<float>("copyLeft");
        // The copy goes 50 twips right of the seat, at 100+300+50 = 450, when the space right of
        // it, area - 400, is at least the width.
        QTest::newRow("room on the right") << 100.0f << 300.0f << 3000.0f << 450.0f;
        QTest::newRow("room exactly the width") << 100.0f << 300.0f << 700.0f << 450.0f;
        // With area 699 the space is 299, less than the width 300. The copy then goes 50 twips to
        // the left, at 100-300-50 = -250, even though that is negative.
        QTest::newRow("one twip short") << 100.0f << 300.0f << 699.0f << -250.0f;
        // Right of 2900 only 100 is left, so the copy goes to 2600-300-50 = 2250.
        QTest::newRow("near the right edge") << 2600.0f << 300.0f << 3000.0f << 2250.0f;
    }
    void duplicatePlace()
    {
        QFETCH(float, left);
        QFETCH(float, width);
        QFETCH(float, area);
        QFETCH(float, copyLeft);
        Seat s;
        s.Left = left;
        s.Width = width;
        QCOMPARE(SlotModel::duplicateLeft(s, area), copyLeft);
    }

    void seatsStayWithinTheStoredRange_data()
    {
        QTest::addColumn<QRectF>("seat");
        QTest::addColumn<bool>("fits");
        QTest::newRow("inside") << QRectF(100, 100, 300, 300) << true;
        // An edge of 0 is stored, but the map no longer shows the seat.
        QTest::newRow("at the top-left corner") << QRectF(0, 0, 300, 300) << false;
        QTest::newRow("one twip inside it") << QRectF(1, 1, 300, 300) << true;
        QTest::newRow("one twip left of it") << QRectF(-1, 100, 300, 300) << false;
        QTest::newRow("one pixel above it") << QRectF(100, -15, 300, 300) << false;
        // The right edge, Left+Width, may round to at most 32767: 32467+300 = 32767 fits,
        // 32468+300 does not.
        QTest::newRow("right edge at 32767") << QRectF(32467, 100, 300, 300) << true;
        QTest::newRow("right edge at 32768") << QRectF(32468, 100, 300, 300) << false;
        QTest::newRow("bottom edge at 32767") << QRectF(100, 32467, 300, 300) << true;
        QTest::newRow("bottom edge at 32768") << QRectF(100, 32468, 300, 300) << false;
        QTest::newRow("far beyond") << QRectF(70000, 100, 300, 300) << false;
        // Rounded to whole twips as the database keeps them.
        QTest::newRow("rounds to 0") << QRectF(-0.4, 100, 300, 300) << false;
        QTest::newRow("rounds to 1") << QRectF(0.5, 100, 300, 300) << true;
        QTest::newRow("rounds to -1") << QRectF(-0.6, 100, 300, 300) << false;
        // 32467.4+300 = 32767.4 rounds down to 32767 and fits. 32467.6 gives 32767.6, which rounds
        // to 32768.
        QTest::newRow("right edge rounds to 32767") << QRectF(32467.4, 100, 300, 300) << true;
        QTest::newRow("right edge rounds to 32768") << QRectF(32467.6, 100, 300, 300) << false;
    }
    void seatsStayWithinTheStoredRange()
    {
        QFETCH(QRectF, seat);
        QFETCH(bool, fits);
        Seat s;
        s.Left = static_cast<float>(seat.left());
        s.Top = static_cast<float>(seat.top());
        s.Width = static_cast<float>(seat.width());
        s.Height = static_cast<float>(seat.height());
        QCOMPARE(SlotModel::placeKept(s), fits);
    }

    // Each edit a view follows is told once, in order, with the dirty flag after it; reading rows
    // is told as one reset, not seat by seat.
    void editsAreSignalled_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QStringList>("told");
        // Loading and removing everything each report one reset. Neither reports the dirty flag,
        // and the model stays clean.
        QTest::newRow("load") << QStringLiteral("load") << QStringList{QStringLiteral("reset")};
        QTest::newRow("remove all") << QStringLiteral("removeAll") << QStringList{QStringLiteral("reset")};
        // Slot 2 is the hole between the two loaded seats, so addSeat places the new seat there
        // and returns 2.
        QTest::newRow("add into the hole")
            << QStringLiteral("add") << QStringList{QStringLiteral("added 2"), QStringLiteral("dirty 1")};
        QTest::newRow("remove") << QStringLiteral("remove")
                                << QStringList{QStringLiteral("removed 3"), QStringLiteral("dirty 1")};
        // Removing or moving an empty slot signals nothing and leaves the model clean.
        QTest::newRow("remove an empty slot") << QStringLiteral("removeEmpty") << QStringList{};
        QTest::newRow("move") << QStringLiteral("move")
                              << QStringList{QStringLiteral("moved 1"), QStringLiteral("dirty 1")};
        QTest::newRow("move an empty slot") << QStringLiteral("moveEmpty") << QStringList{};
        // The model is already clean after the load, so setDirty(false) makes no dirtyChanged
        // signal.
        QTest::newRow("saved") << QStringLiteral("clean") << QStringList{};
    }
    void editsAreSignalled()
    {
        QFETCH(QString, edit);
        QFETCH(QStringList, told);
        SlotModel model;
        // The model is loaded before the connections, so the load's own reset is not heard.
        model.load({row(1, 100, 200, 190, 290), row(3, 300, 200, 390, 290)});
        QStringList heard;
        // The lambdas capture heard by reference. It outlives them only because the model is
        // destroyed when this function returns.
        connect(&model, &SlotModel::seatsReset, this, [&]() { heard << QStringLiteral("reset"); });
        connect(&model, &SlotModel::seatAdded, this,
                [&](int s) { heard << QStringLiteral("added %1").arg(s); });
        connect(&model, &SlotModel::seatRemoved, this,
                [&](int s) { heard << QStringLiteral("removed %1").arg(s); });
        connect(&model, &SlotModel::seatMoved, this,
                [&](int s) { heard << QStringLiteral("moved %1").arg(s); });
        connect(&model, &SlotModel::dirtyChanged, this,
                [&](bool d) { heard << QStringLiteral("dirty %1").arg(int(d)); });
        Seat added;
        added.Left = 500;
        added.Top = 200;
        added.Width = 90;
        added.Height = 90;
        added.visible = true;
        if (edit == QLatin1String("load"))
            model.load({row(2, 100, 200, 190, 290)});
        else if (edit == QLatin1String("removeAll"))
            model.removeAll();
        else if (edit == QLatin1String("add"))
            QCOMPARE(model.addSeat(added), 2);
        else if (edit == QLatin1String("remove"))
            model.remove(3);
        else if (edit == QLatin1String("removeEmpty"))
            model.remove(2);
        else if (edit == QLatin1String("move"))
            model.moveSeat(1, 700, 800);
        else if (edit == QLatin1String("moveEmpty"))
            model.moveSeat(2, 700, 800);
        else
            model.setDirty(false);
        QCOMPARE(heard, told);
        // Dirty is expected exactly when "dirty 1" was heard. Any edit that signals nothing must
        // leave the model clean.
        QCOMPARE(model.isDirty(), told.contains(QStringLiteral("dirty 1")));
        if (edit == QLatin1String("move")) {
            QCOMPARE(model.seat(1).Left, 700.0f);
            QCOMPARE(model.seat(1).Top, 800.0f);
            // moveSeat changes only the position and keeps the width of 90.
            QCOMPARE(model.seat(1).Width, 90.0f);
        }
        if (edit == QLatin1String("add"))
            QCOMPARE(model.seat(2).Left, 500.0f);
    }

    void addingIntoAFullModelChangesNothing()
    {
        SlotModel model;
        // Loading slot MaxSlot first sets the last slot. The loop then fills every slot below it,
        // leaving no hole.
        model.load({row(MaxSlot, 100, 200, 190, 290)});
        for (int i = 1; i < MaxSlot; ++i)
            model.create(i);
        int told = 0;
        connect(&model, &SlotModel::seatAdded, this, [&]() { ++told; });
        // Adding to a full model throws before anything changes: no signal, no dirty flag and no
        // new last slot.
        QVERIFY_THROWS_EXCEPTION(AppError, model.addSeat(Seat()));
        QCOMPARE(told, 0);
        QVERIFY(!model.isDirty());
        QCOMPARE(model.LastHotspotIndex, MaxSlot);
    }
};

// TestSeatModel is declared with Q_OBJECT in this source file, so the moc output for it is
// included at the end.
KR_TEST_MAIN(TestSeatModel)
#include "tst_seatmodel.moc"
