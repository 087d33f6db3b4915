// The rules of new seats without a database: the number and place checks every tool shares, the plan
// of a row of seats, and the "Baris Kursi" window that asks for one.
#include "testenv.h"

#include "core/columns.h"
#include "core/seatedges.h"
#include "seatmap/rowdialog.h"
#include "seatmap/rowplan.h"
#include "seatmap/slotmodel.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace kr;

// Tests the rules for a new seat without a database: number and place refusals, the rule that
// decides whether a stored seat is shown, numbering from a first number, parsing of each typed
// field, the row planner with its refusals and their order, the SlotModel helpers, and the "Baris
// Kursi" window. Each data-driven test pairs a _data table with a slot of the same name that
// QFETCHes every column, which is why RowRequest is declared as a metatype. Window tests register
// a krtest::whenModal callback and a ScriptedMessageBox before calling ask or askPlan, and the
// callback then drives the open dialog.
Q_DECLARE_METATYPE(kr::RowRequest)

namespace
{

// A planned seat as a rectangle of its edges, to compare whole rows at once.
QRectF edges(const PlannedSeat& seat)
{
    // The corners are the top-left (x1, y1) and bottom-right (x2, y2) edges, so whole rows can be
    // compared as lists of QRectF.
    return QRectF(QPointF(seat.x1, seat.y1), QPointF(seat.x2, seat.y2));
}

// Builds a rectangle from its four edges, not from a width and height. For example, rect(1000,
// 2000, 1310, 2310) is a 310 by 310 seat.
QRectF rect(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2));
}

// Sets all five fields so that each table row states the whole request.
RowRequest request(const QString& first, int count, int gap, RowDirection direction, int step)
{
    RowRequest r;
    r.firstNumber = first;
    r.count = count;
    r.gap = gap;
    r.direction = direction;
    r.step = step;
    return r;
}

// planRow and seatNumbers work on sets, so the tables' lists become sets and any duplicates
// collapse.
QSet<QString> setOf(const QStringList& numbers)
{
    return QSet<QString>(numbers.begin(), numbers.end());
}

// Each row gets a 90 by 90 box at x = 100 * idx, so rows in different slots never overlap. All its
// edges are positive, so the load keeps every such seat.
SeatRow row(int idx, const QString& nomor)
{
    SeatRow r;
    r.idx = idx;
    r.x1 = 100 * idx;
    r.y1 = 100;
    r.x2 = 100 * idx + 90;
    r.y2 = 190;
    r.nomor = nomor;
    return r;
}

// With "9" appended this is a 255-character first number, and its successor Long254 + "10" has 256
// characters. The refusal expected at that point is whatever the nomor column check says about the
// longer number.
const QString Long254 = QString(254, QLatin1Char('R'));

} // namespace

// Each private slot is one test. A slot ending in _data only supplies the rows for the slot of the
// same name without the suffix.
class TestSeatRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // ---- Shared checks of a new seat

    void numberRefusal_data()
    {
        // An empty refusal means the number is accepted. The taken flag says whether the number
        // already belongs to another seat.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("free") << "A1" << false << QString();
        QTest::newRow("comma") << "A,1" << false << "Nomor Kursi Tidak Boleh Ada Koma [,]";
        // The comma is told before the number's owner.
        QTest::newRow("comma and taken") << "A,1" << true << "Nomor Kursi Tidak Boleh Ada Koma [,]";
        // The message quotes the number exactly as typed, outer blanks included.
        QTest::newRow("taken, named as typed") << " A1 " << true << "Nomor Kursi ' A1 ' Sudah Ada";
        // The expected text is taken from columns::check itself, so numberRefusal only has to pass
        // the column's refusal through. The dereference relies on the column refusing 256
        // characters.
        QTest::newRow("too long for t_seat.nomor")
            << QString(256, QLatin1Char('A')) << false
            << *columns::check(QStringLiteral("t_seat"), QStringLiteral("nomor"),
                               QString(256, QLatin1Char('A')));
    }
    void numberRefusal()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, refusal);
        // value_or turns "no refusal" into an empty string, so accepted and refused rows compare
        // the same way.
        QCOMPARE(kr::numberRefusal(typed, taken).value_or(QString()), refusal);
    }

    void placeRefusal_data()
    {
        // The place is given as edges. Refused means placeRefusal must return its single position
        // message.
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<bool>("refused");
        // This constructor takes x, y, width and height, so the edges here run from 100 to 400.
        QTest::newRow("inside") << QRectF(100, 100, 300, 300) << false;
        QTest::newRow("touching 1 and 32767") << rect(1, 1, 32767, 32767) << false;
        // A seat with an edge of 0 is stored but never shown again.
        QTest::newRow("left 0") << rect(0, 1, 300, 300) << true;
        QTest::newRow("top 0") << rect(1, 0, 300, 300) << true;
        QTest::newRow("left -1") << rect(-1, 1, 300, 300) << true;
        QTest::newRow("top -1") << rect(1, -1, 300, 300) << true;
        // A width of 300 keeps the left edge inside, so only the right edge is out of range.
        QTest::newRow("right 32768") << rect(32468, 1, 32768, 300) << true;
        QTest::newRow("bottom 32768") << rect(1, 32468, 300, 32768) << true;
        // Kept as the nearest whole twip.
        QTest::newRow("right rounds to 32767") << rect(32467.4, 1, 32767.4, 300) << false;
        // 32467.6 + 300 gives a right edge of 32767.6, which rounds to 32768 and is refused. The
        // row above rounds to 32767 and is kept.
        QTest::newRow("right rounds to 32768") << rect(32467.6, 1, 32767.6, 300) << true;
        // 0.4 rounds to 0 and is refused, while 0.6 in the next row rounds to 1 and is kept.
        QTest::newRow("left rounds to 0") << rect(0.4, 1, 299.6, 300) << true;
        QTest::newRow("left rounds to 1") << rect(0.6, 1, 299.6, 300) << false;
    }
    void placeRefusal()
    {
        QFETCH(QRectF, place);
        QFETCH(bool, refused);
        Seat seat;
        // Seat holds Left, Top, Width and Height as floats, so the right edge is recovered as Left
        // + Width. For example, 32467.4 + 300 gives 32767.4.
        seat.Left = static_cast<float>(place.left());
        seat.Top = static_cast<float>(place.top());
        seat.Width = static_cast<float>(place.width());
        seat.Height = static_cast<float>(place.height());
        // "B7" appears only in the message, which names the seat being checked.
        const auto why = kr::placeRefusal(seat, QStringLiteral("B7"));
        QCOMPARE(why.has_value(), refused);
        // The message is checked only when a refusal is expected, since an accepted place has
        // none.
        if (refused)
            QCOMPARE(*why, QStringLiteral("Posisi Kursi 'B7' Harus Di Antara 1 Dan 32767 Twips"));
    }

    // ---- Where a seat's edges keep it on the map: one rule for the load, the columns and the tools

    // A stored row makes a seat exactly when the column description takes its edges.
    void storedEdges_data()
    {
        // The four values are x1, y1, x2 and y2. A null QVariant stands for a column with no
        // value.
        QTest::addColumn<QVariantList>("edges");
        QTest::addColumn<bool>("shown");
        const QVariant none;
        QTest::newRow("inside") << QVariantList{150, 150, 450, 450} << true;
        QTest::newRow("left 0") << QVariantList{0, 150, 450, 450} << false;
        QTest::newRow("top 0") << QVariantList{150, 0, 450, 450} << false;
        // A right edge of 0 hides the seat even though the left edge is negative. Any edge equal
        // to 0 hides it.
        QTest::newRow("right 0") << QVariantList{-450, 150, 0, 450} << false;
        QTest::newRow("bottom 0") << QVariantList{150, -450, 450, 0} << false;
        QTest::newRow("left missing") << QVariantList{none, 150, 450, 450} << false;
        // Left of the picture (a seat the map shows, stored by an older console): kept.
        QTest::newRow("negative") << QVariantList{-300, 150, -10, 450} << true;
        // Unlike placeRefusal for new seats, stored seats keep any 16-bit edge other than 0,
        // negatives included.
        QTest::newRow("16-bit limits") << QVariantList{-32768, 1, 32767, 32767} << true;
    }
    void storedEdges()
    {
        QFETCH(QVariantList, edges);
        QFETCH(bool, shown);
        // Edges are held as 64-bit optionals for storedSeatShown, and stay empty where the value
        // is null.
        std::optional<qint64> e[4];
        SeatRow row;
        row.idx = 1;
        // These pointers let one loop fill the SeatRow's optional edges in the same x1, y1, x2, y2
        // order.
        std::optional<int>* fields[4] = {&row.x1, &row.y1, &row.x2, &row.y2};
        // This starts true and is cleared as soon as any edge is refused by its column.
        bool columnsTakeThem = true;
        static const char* const names[] = {"x1", "y1", "x2", "y2"};
        for (int i = 0; i < 4; ++i) {
            // A null value leaves both the 64-bit edge and the row's edge empty.
            if (!edges[i].isNull()) {
                e[i] = edges[i].toLongLong();
                *fields[i] = edges[i].toInt();
            }
            // The column check also gets null values, so the "left missing" row passes only if the
            // x1 column refuses a missing value.
            if (columns::check(QStringLiteral("t_seat"), QString::fromLatin1(names[i]), edges[i]))
                columnsTakeThem = false;
        }
        // Three routes must agree on every row: the stored-edge rule, the column checks, and the
        // load through snapshotOfRows.
        QCOMPARE(seatedges::storedSeatShown(e[0], e[1], e[2], e[3]), shown);
        QCOMPARE(columnsTakeThem, shown);
        // The load makes the seat exactly then.
        const SlotSnapshot made = SlotModel::snapshotOfRows({row});
        // bySlot is indexed by idx, and the row sits in slot 1. The size test guards the read of
        // [1].
        QCOMPARE(made.bySlot.size() > 1 && made.bySlot[1].has_value(), shown);
    }

    void zeroEdgeRefusedByItsColumn()
    {
        // Dereferencing assumes the x1 column refuses 0. The message names both the column and the
        // reason.
        QCOMPARE(
            *columns::check(QStringLiteral("t_seat"), QStringLiteral("x1"), 0),
            QStringLiteral("Kolom t_seat.x1: nilai 0 tidak dapat disimpan (kursi bertepi 0 tidak tampil di "
                           "peta kursi)"));
        // The verdict for y2 = 0 carries this error number. The value is pinned here without
        // interpretation.
        QCOMPARE(columns::verdict(QStringLiteral("t_seat"), QStringLiteral("y2"), 0).errorNumber(), 6);
        // Other columns of 16 bits still take 0.
        QVERIFY(!columns::check(QStringLiteral("t_seat"), QStringLiteral("idx"), 0));
        // Only the edge columns of t_seat refuse 0. Here idx and a t_ref column accept it.
        QVERIFY(!columns::check(QStringLiteral("t_ref"), QStringLiteral("sold_c"), 0));
    }

    // A gesture's place moved the least onto edges from 1 to 32767 (whole twips).
    void nearestKeptStart_data()
    {
        // kept is the start that nearestKeptStart should return, given the start and extent along
        // one axis.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("kept"); // NaN: no place
        QTest::newRow("inside") << 150.0 << 300.0 << 150.0;
        // A start of 0 is moved the least distance needed, to 1.
        QTest::newRow("at 0") << 0.0 << 300.0 << 1.0;
        // 0.25 would be stored as 0, so the start moves to 1 as well.
        QTest::newRow("rounds to 0 at 400%") << 0.25 << 300.0 << 1.0;
        // 0.5 is already stored as 1, so the start comes back unchanged and unrounded.
        QTest::newRow("rounds to 1") << 0.5 << 300.0 << 0.5;
        QTest::newRow("left of the picture") << -210.0 << 300.0 << 1.0;
        // 32475 + 300 = 32775 passes 32767, so the start moves back by 8 to 32467 and the far edge
        // lands on 32767.
        QTest::newRow("far edge past 32767") << 32475.0 << 300.0 << 32467.0;
        QTest::newRow("far edge at 32767") << 32467.0 << 300.0 << 32467.0;
        // An extent of 32767 cannot keep both edges between 1 and 32767, so there is no place. The
        // table writes this as NaN.
        QTest::newRow("wider than the range") << 1.0 << 32767.0 << qQNaN();
    }
    void nearestKeptStart()
    {
        QFETCH(double, start);
        QFETCH(double, extent);
        QFETCH(double, kept);
        const std::optional<double> got = seatedges::nearestKeptStart(start, extent);
        // NaN in the table means no place is expected, so presence is compared first.
        QCOMPARE(got.has_value(), !qIsNaN(kept));
        if (got) {
            QCOMPARE(*got, kept);
            // Any start it returns must pass placeKept. The second axis is fixed at 1 to 2, so
            // only this axis is tested.
            QVERIFY(seatedges::placeKept(*got, 1, *got + extent, 2));
        }
    }

    // ---- Numbering

    void numbering_data()
    {
        // offset counts the step from the first number, so 0 gives the first number itself.
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("number");
        QTest::newRow("first itself") << "A1" << 0 << "A1";
        QTest::newRow("next") << "A1" << 1 << "A2";
        QTest::newRow("into two digits") << "A9" << 1 << "A10";
        // 08 has two digits and 08 + 2 = 10 also has two, so the typed width holds without
        // padding.
        QTest::newRow("keeps typed width") << "A08" << 2 << "A10";
        // 099 + 1 = 100 already fills the three typed digits, so no zero is added.
        QTest::newRow("width grows past it") << "A099" << 1 << "A100";
        QTest::newRow("digits only") << "99" << 1 << "100";
        // Only the trailing digits 5 are the number, and "R2-" is the prefix: 5 + 3 = 8.
        QTest::newRow("digits inside the prefix stay") << "R2-5" << 3 << "R2-8";
        // 5 + 65534 = 65539, so offsets and results may pass 16 bits.
        QTest::newRow("large offset") << "K5" << 65534 << "K65539";
        // 20 nines plus 1 is 10^20, which no 64-bit integer holds, so nthNumber must add on the
        // digit string.
        QTest::newRow("beyond 64 bits") << "A99999999999999999999" << 1 << "A100000000000000000000";
    }
    void numbering()
    {
        QFETCH(QString, first);
        QFETCH(int, offset);
        QFETCH(QString, number);
        // splitFirstNumber returns an empty optional when there is no trailing number.
        const auto split = splitFirstNumber(first);
        QVERIFY(split);
        // Joining prefix and digits gives back the typed text exactly, so this split does not trim
        // blanks.
        QCOMPARE(split->prefix + split->digits, first);
        QCOMPARE(nthNumber(*split, offset), number);
    }

    void firstNumberWithoutDigits_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("letters") << "A";
        // The digit must be the last character, so a leading digit does not count.
        QTest::newRow("digit not last") << "1A";
        QTest::newRow("empty") << "";
        // Only 0 to 9 count as the trailing number.
        QTest::newRow("arabic-indic digit") << QStringLiteral(u"A\u0661");
    }
    void firstNumberWithoutDigits()
    {
        QFETCH(QString, first);
        // Each of these has no trailing 0-9 digit, so no split is returned.
        QVERIFY(!splitFirstNumber(first));
    }

    // ---- Fields as typed

    void fieldRefusals_data()
    {
        // field chooses the parser. value is the number expected when the text is accepted, and 0
        // only fills the column otherwise.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("value");
        QTest::newRow("first fine") << "first"
                                    << "A1" << QString() << 0;
        // A field of blanks only counts as empty.
        QTest::newRow("first blank") << "first"
                                     << "   "
                                     << "Nomor Kursi Harus Diisi" << 0;
        QTest::newRow("first comma") << "first"
                                     << "A,1"
                                     << "Nomor Kursi Tidak Boleh Ada Koma [,]" << 0;
        QTest::newRow("first no number") << "first"
                                         << "AB"
                                         << "Nomor Kursi Awal Harus Diakhiri Angka, Misalnya A1" << 0;
        QTest::newRow("count 1") << "count"
                                 << "1" << QString() << 1;
        // Outer blanks are ignored before the count is read.
        QTest::newRow("count with blanks") << "count"
                                           << " 12 " << QString() << 12;
        QTest::newRow("count 32767") << "count"
                                     << "32767" << QString() << 32767;
        QTest::newRow("count empty") << "count"
                                     << ""
                                     << "Jumlah Kursi Harus Diisi" << 0;
        QTest::newRow("count 0") << "count"
                                 << "0"
                                 << "Jumlah Kursi Harus Angka 1 Sampai 32767" << 0;
        QTest::newRow("count 32768") << "count"
                                     << "32768"
                                     << "Jumlah Kursi Harus Angka 1 Sampai 32767" << 0;
        QTest::newRow("count negative") << "count"
                                        << "-3"
                                        << "Jumlah Kursi Harus Angka 1 Sampai 32767" << 0;
        // The letter O in place of a zero makes the whole text refused, not read as 1.
        QTest::newRow("count letters") << "count"
                                       << "1O"
                                       << "Jumlah Kursi Harus Angka 1 Sampai 32767" << 0;
        // A value beyond int range gets the range message like any other number out of range.
        QTest::newRow("count huge") << "count"
                                    << "99999999999"
                                    << "Jumlah Kursi Harus Angka 1 Sampai 32767" << 0;
        // Unlike the count, a gap of 0 is allowed.
        QTest::newRow("gap 0") << "gap"
                               << "0" << QString() << 0;
        QTest::newRow("gap 32767") << "gap"
                                   << "32767" << QString() << 32767;
        QTest::newRow("gap empty") << "gap"
                                   << " "
                                   << "Jarak Antar Kursi Harus Diisi" << 0;
        QTest::newRow("gap negative") << "gap"
                                      << "-1"
                                      << "Jarak Antar Kursi Harus Angka 0 Sampai 32767 Twips" << 0;
        QTest::newRow("gap 32768") << "gap"
                                   << "32768"
                                   << "Jarak Antar Kursi Harus Angka 0 Sampai 32767 Twips" << 0;
        // Only whole numbers are accepted, so a fraction is refused.
        QTest::newRow("gap fraction") << "gap"
                                      << "1.5"
                                      << "Jarak Antar Kursi Harus Angka 0 Sampai 32767 Twips" << 0;
    }
    void fieldRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(int, value);
        // -7 is in no row, so if a parser accepts without writing its value the comparison fails.
        int got = -7;
        std::optional<QString> why;
        // firstNumberRefusal has no value to give back. Count and gap also write the number they
        // read.
        if (field == QLatin1String("first"))
            why = firstNumberRefusal(typed);
        else if (field == QLatin1String("count"))
            why = countRefusal(typed, &got);
        else
            why = gapRefusal(typed, &got);
        QCOMPARE(why.value_or(QString()), refusal);
        // The value is checked only for accepted count and gap texts.
        if (refusal.isEmpty() && field != QLatin1String("first"))
            QCOMPARE(got, value);
    }

    // ---- Planning a row

    void plannedRows_data()
    {
        // free is the number of free slots. numbers and places are the seats the plan must
        // produce, in order.
        QTest::addColumn<RowRequest>("request");
        QTest::addColumn<QRectF>("firstSeat");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("free");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QList<QRectF>>("places");
        const QRectF seat = rect(1000, 2000, 1310, 2310); // 310 by 310, as Add makes it from a band
        // Each seat starts 310 + 50 = 360 past the one before, giving 1000, 1360 and 1720.
        QTest::newRow("right, step 1, gap 50")
            << request("A1", 3, 50, RowDirection::Right, 1) << seat << QStringList() << 100
            << QStringList{"A1", "A2", "A3"}
            << QList<QRectF>{rect(1000, 2000, 1310, 2310), rect(1360, 2000, 1670, 2310),
                             rect(1720, 2000, 2030, 2310)};
        // Moving left with gap 0, each seat's right edge is the previous left edge: 1000, 690,
        // 380.
        QTest::newRow("left, step 1, gap 0")
            << request("A1", 3, 0, RowDirection::Left, 1) << seat << QStringList() << 100
            << QStringList{"A1", "A2", "A3"}
            << QList<QRectF>{rect(1000, 2000, 1310, 2310), rect(690, 2000, 1000, 2310),
                             rect(380, 2000, 690, 2310)};
        // Step 2 gives B1, B3, B5. Going down, each seat is 310 + 90 = 400 lower: 2000, 2400,
        // 2800.
        QTest::newRow("down, odd numbers")
            << request("B1", 3, 90, RowDirection::Down, 2) << seat << QStringList() << 100
            << QStringList{"B1", "B3", "B5"}
            << QList<QRectF>{rect(1000, 2000, 1310, 2310), rect(1000, 2400, 1310, 2710),
                             rect(1000, 2800, 1310, 3110)};
        // Going up, each seat is 310 + 40 = 350 higher: 2000, 1650, 1300.
        QTest::newRow("up, even numbers")
            << request("C2", 3, 40, RowDirection::Up, 2) << seat << QStringList() << 100
            << QStringList{"C2", "C4", "C6"}
            << QList<QRectF>{rect(1000, 2000, 1310, 2310), rect(1000, 1650, 1310, 1960),
                             rect(1000, 1300, 1310, 1610)};
        QTest::newRow("one seat") << request("Z9", 1, 0, RowDirection::Right, 1) << seat << QStringList() << 1
                                  << QStringList{"Z9"} << QList<QRectF>{seat};
        // Seats are 100 wide with gap 10, so each begins 110 after the last: 1, 111, 221.
        QTest::newRow("zero-padded numbers keep their width")
            << request("A08", 3, 10, RowDirection::Right, 1) << rect(1, 1, 101, 51) << QStringList() << 10
            << QStringList{"A08", "A09", "A10"}
            << QList<QRectF>{rect(1, 1, 101, 51), rect(111, 1, 211, 51), rect(221, 1, 321, 51)};
        // Unlike splitFirstNumber, planRow drops the outer blanks before numbering.
        QTest::newRow("outer blanks of the first number go")
            << request(" A1 ", 2, 0, RowDirection::Right, 1) << rect(1, 1, 101, 51) << QStringList() << 10
            << QStringList{"A1", "A2"} << QList<QRectF>{rect(1, 1, 101, 51), rect(101, 1, 201, 51)};
        // Only the numbers the row makes must be free: A2 is stepped over, a2 differs in case.
        QTest::newRow("taken numbers between and in other case")
            << request("A1", 3, 0, RowDirection::Right, 2) << rect(1, 1, 101, 51)
            << QStringList{"A2", "A4", "a3", "A7 "} << 10 << QStringList{"A1", "A3", "A5"}
            << QList<QRectF>{rect(1, 1, 101, 51), rect(101, 1, 201, 51), rect(201, 1, 301, 51)};
        // 31767 + 500 = 32267, and the second seat ends exactly at 32767, which is still kept.
        QTest::newRow("right edge exactly 32767")
            << request("E1", 2, 0, RowDirection::Right, 1) << rect(31767, 100, 32267, 400) << QStringList()
            << 2 << QStringList{"E1", "E2"}
            << QList<QRectF>{rect(31767, 100, 32267, 400), rect(32267, 100, 32767, 400)};
        // Going left 300 each time: 601, then 301, then 1 at the exact lower limit.
        QTest::newRow("left edge exactly 1")
            << request("F1", 3, 0, RowDirection::Left, 1) << rect(601, 100, 901, 400) << QStringList() << 3
            << QStringList{"F1", "F2", "F3"}
            << QList<QRectF>{rect(601, 100, 901, 400), rect(301, 100, 601, 400), rect(1, 100, 301, 400)};
        // 32350 + 67 = 32417, and adding the height of 350 gives 32767.
        QTest::newRow("bottom edge exactly 32767")
            << request("G1", 2, 67, RowDirection::Down, 1) << rect(100, 32000, 400, 32350) << QStringList()
            << 2 << QStringList{"G1", "G2"}
            << QList<QRectF>{rect(100, 32000, 400, 32350), rect(100, 32417, 400, 32767)};
        // 401 - 100 - 300 = 1, so the second seat's top is exactly at the limit.
        QTest::newRow("top edge exactly 1")
            << request("H1", 2, 100, RowDirection::Up, 1) << rect(100, 401, 400, 701) << QStringList() << 2
            << QStringList{"H1", "H2"} << QList<QRectF>{rect(100, 401, 400, 701), rect(100, 1, 400, 301)};
        // A count equal to the free slots is enough.
        QTest::newRow("exactly the free slots")
            << request("J1", 4, 0, RowDirection::Right, 1) << rect(1, 1, 101, 51) << QStringList() << 4
            << QStringList{"J1", "J2", "J3", "J4"}
            << QList<QRectF>{rect(1, 1, 101, 51), rect(101, 1, 201, 51), rect(201, 1, 301, 51),
                             rect(301, 1, 401, 51)};
    }
    void plannedRows()
    {
        QFETCH(RowRequest, request);
        QFETCH(QRectF, firstSeat);
        QFETCH(QStringList, taken);
        QFETCH(int, free);
        QFETCH(QStringList, numbers);
        QFETCH(QList<QRectF>, places);
        // The planner gets the request, the first seat's edges, the numbers already taken and the
        // count of free slots.
        const RowPlan plan = planRow(request, firstSeat, setOf(taken), free);
        // Comparing the refusal first makes a failure show its message.
        QCOMPARE(plan.refusal, QString());
        QVERIFY(plan.accepted());
        QStringList gotNumbers;
        QList<QRectF> gotPlaces;
        // Each planned seat carries its number and its four edges.
        for (const PlannedSeat& seat : plan.seats) {
            gotNumbers << seat.nomor;
            gotPlaces << edges(seat);
        }
        QCOMPARE(gotNumbers, numbers);
        QCOMPARE(gotPlaces, places);
    }

    void refusedRows_data()
    {
        QTest::addColumn<RowRequest>("request");
        QTest::addColumn<QRectF>("firstSeat");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("free");
        QTest::addColumn<QString>("refusal");
        // The same first seat is used, so in most rows only the request or the taken numbers
        // differ.
        const QRectF seat = rect(1000, 2000, 1310, 2310);
        const RowDirection right = RowDirection::Right;
        QTest::newRow("empty first number")
            << request("", 3, 0, right, 1) << seat << QStringList() << 10 << "Nomor Kursi Harus Diisi";
        QTest::newRow("blank first number")
            << request("   ", 3, 0, right, 1) << seat << QStringList() << 10 << "Nomor Kursi Harus Diisi";
        QTest::newRow("comma in the first number") << request("A,1", 3, 0, right, 1) << seat << QStringList()
                                                   << 10 << "Nomor Kursi Tidak Boleh Ada Koma [,]";
        QTest::newRow("first number without a number")
            << request("A", 3, 0, right, 1) << seat << QStringList() << 10
            << "Nomor Kursi Awal Harus Diakhiri Angka, Misalnya A1";
        QTest::newRow("count 0") << request("A1", 0, 0, right, 1) << seat << QStringList() << 10
                                 << "Jumlah Kursi Harus Angka 1 Sampai 32767";
        // There are 40000 free slots, so only the count is at fault.
        QTest::newRow("count 32768") << request("A1", 32768, 0, right, 1) << seat << QStringList() << 40000
                                     << "Jumlah Kursi Harus Angka 1 Sampai 32767";
        QTest::newRow("negative gap") << request("A1", 2, -5, right, 1) << seat << QStringList() << 10
                                      << "Jarak Antar Kursi Harus Angka 0 Sampai 32767 Twips";
        // Only steps 1 and 2 are accepted.
        QTest::newRow("step 3") << request("A1", 2, 0, right, 3) << seat << QStringList() << 10
                                << "Langkah Penomoran Harus 1 Atau 2";
        QTest::newRow("first number taken") << request("A1", 3, 0, right, 1) << seat << QStringList{"A1"}
                                            << 10 << "Nomor Kursi 'A1' Sudah Ada";
        // B2 is never made by this row. A4 is the fourth seat and is reported.
        QTest::newRow("a later number taken")
            << request("A1", 5, 0, right, 1) << seat << QStringList{"B2", "A4"} << 10
            << "Nomor Kursi 'A4' Sudah Ada";
        // From A2 with step 2 the row makes A2, A4 and A6, so A6 is reported.
        QTest::newRow("an even number taken") << request("A2", 3, 0, right, 2) << seat << QStringList{"A6"}
                                              << 10 << "Nomor Kursi 'A6' Sudah Ada";
        // 9 + 1 adds a character, so the second number is the one too long. The expected text
        // comes from the column check.
        QTest::newRow("a number too long for t_seat.nomor")
            << request(Long254 + "9", 2, 0, right, 1) << seat << QStringList() << 10
            << *columns::check(QStringLiteral("t_seat"), QStringLiteral("nomor"), Long254 + "10");
        // Gap 1 puts E2 from 32268 to 32768, one twip past the limit.
        QTest::newRow("right edge 32768")
            << request("E1", 2, 1, right, 1) << rect(31767, 100, 32267, 400) << QStringList() << 10
            << "Posisi Kursi 'E2' Harus Di Antara 1 Dan 32767 Twips";
        // With gap 1 going left, F2 spans 299 to 599 and F3 would span -2 to 298.
        QTest::newRow("left edge -1")
            << request("F1", 3, 1, RowDirection::Left, 1) << rect(600, 100, 900, 400) << QStringList() << 10
            << "Posisi Kursi 'F3' Harus Di Antara 1 Dan 32767 Twips";
        // 32350 + 68 = 32418, and with a height of 350 G2 ends at 32768.
        QTest::newRow("bottom edge 32768")
            << request("G1", 2, 68, RowDirection::Down, 1) << rect(100, 32000, 400, 32350) << QStringList()
            << 10 << "Posisi Kursi 'G2' Harus Di Antara 1 Dan 32767 Twips";
        // 400 - 101 = 299 is H2's bottom, so its top would be -1.
        QTest::newRow("top edge -1") << request("H1", 2, 101, RowDirection::Up, 1) << rect(100, 400, 400, 700)
                                     << QStringList() << 10
                                     << "Posisi Kursi 'H2' Harus Di Antara 1 Dan 32767 Twips";
        // An edge of 0 is stored, but the map never shows the seat again.
        QTest::newRow("left edge 0") << request("L1", 3, 50, RowDirection::Left, 1)
                                     << rect(700, 100, 1000, 400) << QStringList() << 10
                                     << "Posisi Kursi 'L3' Harus Di Antara 1 Dan 32767 Twips";
        // M2 sits directly above, from 0 to 300.
        QTest::newRow("top edge 0") << request("M1", 2, 0, RowDirection::Up, 1) << rect(100, 300, 400, 600)
                                    << QStringList() << 10
                                    << "Posisi Kursi 'M2' Harus Di Antara 1 Dan 32767 Twips";
        // The first seat itself is checked, even in a row of one.
        QTest::newRow("first seat already outside")
            << request("K1", 1, 0, right, 1) << rect(-10, 100, 290, 400) << QStringList() << 10
            << "Posisi Kursi 'K1' Harus Di Antara 1 Dan 32767 Twips";
        // The message states both the slots needed and the slots left.
        QTest::newRow("one more than the free slots")
            << request("J1", 5, 0, right, 1) << rect(1, 1, 100, 50) << QStringList() << 4
            << "Slot Kursi Tidak Cukup: Baris Ini Butuh 5 Slot, Yang Tersisa 4";
        // With no free slot even a single seat is refused.
        QTest::newRow("no free slot")
            << request("J1", 1, 0, right, 1) << rect(1, 1, 100, 50) << QStringList() << 0
            << "Slot Kursi Tidak Cukup: Baris Ini Butuh 1 Slot, Yang Tersisa 0";
        // Every number is checked before any place, and places before the slots.
        QTest::newRow("numbers before places")
            << request("E1", 3, 0, right, 1) << rect(32000, 100, 32500, 400) << QStringList{"E3"} << 1
            << "Nomor Kursi 'E3' Sudah Ada";
        // Without taken numbers, E2's place is reported before the shortage of slots.
        QTest::newRow("places before slots")
            << request("E1", 3, 0, right, 1) << rect(32000, 100, 32500, 400) << QStringList() << 1
            << "Posisi Kursi 'E2' Harus Di Antara 1 Dan 32767 Twips";
    }
    void refusedRows()
    {
        QFETCH(RowRequest, request);
        QFETCH(QRectF, firstSeat);
        QFETCH(QStringList, taken);
        QFETCH(int, free);
        QFETCH(QString, refusal);
        const RowPlan plan = planRow(request, firstSeat, setOf(taken), free);
        // A refused plan is not accepted and holds no seats at all.
        QVERIFY(!plan.accepted());
        QCOMPARE(plan.refusal, refusal);
        QVERIFY(plan.seats.empty());
        // Numbers send the administrator to the first number; places and slots to the count.
        const RowField field = refusal.startsWith(QLatin1String("Jarak"))     ? RowField::Gap
                               : refusal.startsWith(QLatin1String("Langkah")) ? RowField::Step
                               : refusal.startsWith(QLatin1String("Jumlah"))  ? RowField::Count
                               : refusal.startsWith(QLatin1String("Posisi"))  ? RowField::Count
                               : refusal.startsWith(QLatin1String("Slot"))    ? RowField::Count
                                                                              : RowField::FirstNumber;
        // Compared as int, because QCOMPARE does not need to print the enum.
        QCOMPARE(int(plan.field), int(field));
    }

    void fullRowOf32767Seats()
    {
        // The largest row: every number differs and the last seat lands where the step puts it (seats
        // without width, since 32767 seats of one twip would not fit between 1 and 32767).
        const RowPlan plan =
            planRow(request("S1", MaxRowSeats, 0, RowDirection::Right, 1), rect(1, 1, 1, 11), {}, MaxSlot);
        QVERIFY2(plan.accepted(), qPrintable(plan.refusal));
        QCOMPARE(static_cast<int>(plan.seats.size()), MaxRowSeats);
        QSet<QString> numbers;
        for (const PlannedSeat& seat : plan.seats)
            numbers.insert(seat.nomor);
        // The set is as large as the row, so no number repeats.
        QCOMPARE(numbers.size(), MaxRowSeats);
        // Starting at S1 with step 1, the last number S32767 shows the row holds 32767 seats.
        QCOMPARE(plan.seats.back().nomor, QStringLiteral("S32767"));
        QCOMPARE(edges(plan.seats.back()), rect(1, 1, 1, 11));
    }

    void theModelGivesTakenNumbersAndFreeSlots()
    {
        SlotModel model;
        // The seats take slots 1, 2 and 5, so slots 3 and 4 are holes.
        model.load(
            {row(1, QStringLiteral("A1")), row(2, QStringLiteral("A2")), row(5, QStringLiteral("B1"))});
        QCOMPARE(seatNumbers(model), setOf({"A1", "A2", "B1"}));
        // Three seats hold three of the 32767 slots; the holes 3 and 4 count as free.
        QCOMPARE(freeSlots(model), MaxSlot - 3);
        // The argument is the slot: removing slot 2 drops A2 and frees its slot.
        model.remove(2);
        QCOMPARE(seatNumbers(model), setOf({"A1", "B1"}));
        QCOMPARE(freeSlots(model), MaxSlot - 2);
        // A planned seat becomes a copy of the template with the place and the number.
        PlannedSeat planned{QStringLiteral("Q4"), 10, 20, 110, 70};
        const Seat made = placedSeat(planned, model.templateSeat());
        QCOMPARE(made.nomor, QStringLiteral("Q4"));
        // placedSeat turns edges into Left, Top, Width and Height: 110 - 10 = 100, 70 - 20 = 50.
        QCOMPARE(QRectF(made.Left, made.Top, made.Width, made.Height), QRectF(10, 20, 100, 50));
        QVERIFY(made.visible);
    }

    // ---- The window

    void windowNamesItsControls()
    {
        RowDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Baris Kursi"));
        // The dialog must be exposed to assistive technology with the dialog role.
        QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);
        QCOMPARE(krtest::accessibleName(dialog.tx_awal), QStringLiteral("Nomor Kursi Awal"));
        QCOMPARE(krtest::accessibleName(dialog.tx_jumlah), QStringLiteral("Jumlah Kursi"));
        QCOMPARE(krtest::accessibleName(dialog.tx_jarak), QStringLiteral("Jarak Antar Kursi (twips)"));
        QCOMPARE(krtest::accessibleName(dialog.op_kanan), QStringLiteral("Ke Kanan"));
        QCOMPARE(krtest::accessibleName(dialog.op_atas), QStringLiteral("Ke Atas"));
        // On Linux assistive technology reads a combo box's current text as its name and finds the
        // label through the buddy relation; the name given is what other platforms read.
        QCOMPARE(dialog.cbx_langkah->accessibleName(), QStringLiteral("Penomoran"));
        QCOMPARE(krtest::accessibleName(dialog.cb_ok), QStringLiteral("OK"));
        QCOMPARE(krtest::accessibleName(dialog.cb_cancel), QStringLiteral("Batal"));
        // Every control, including op_kiri and op_bawah, must be found by object name, since tests
        // look them up by these names.
        for (const char* name : {"tx_awal", "tx_jumlah", "tx_jarak", "op_kanan", "op_kiri", "op_bawah",
                                 "op_atas", "cbx_langkah", "cb_ok", "cb_cancel"})
            QVERIFY2(dialog.findChild<QWidget*>(QString::fromLatin1(name)), name);
        // A new window offers one seat A1, 50 twips on, to the right, numbered 1, 2, 3.
        const RowRequest offered = dialog.request();
        QCOMPARE(offered.firstNumber, QStringLiteral("A1"));
        QCOMPARE(offered.count, 1);
        QCOMPARE(offered.gap, 50);
        QCOMPARE(int(offered.direction), int(RowDirection::Right));
        QCOMPARE(offered.step, 1);
    }

    void windowRefusesFieldByField_data()
    {
        // An "x" fills a field that is never reached, since fields are checked in the order first
        // number, count, gap and only the first fault is shown.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("gap");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("no first number") << ""
                                         << ""
                                         << ""
                                         << "tx_awal"
                                         << "Nomor Kursi Harus Diisi";
        QTest::newRow("comma") << "A,1"
                               << "x"
                               << "x"
                               << "tx_awal"
                               << "Nomor Kursi Tidak Boleh Ada Koma [,]";
        QTest::newRow("no trailing number") << "AB"
                                            << "x"
                                            << "x"
                                            << "tx_awal"
                                            << "Nomor Kursi Awal Harus Diakhiri Angka, Misalnya A1";
        QTest::newRow("no count") << "A1"
                                  << ""
                                  << "x"
                                  << "tx_jumlah"
                                  << "Jumlah Kursi Harus Diisi";
        QTest::newRow("count 0") << "A1"
                                 << "0"
                                 << "x"
                                 << "tx_jumlah"
                                 << "Jumlah Kursi Harus Angka 1 Sampai 32767";
        QTest::newRow("no gap") << "A1"
                                << "3"
                                << ""
                                << "tx_jarak"
                                << "Jarak Antar Kursi Harus Diisi";
        // 40000 is above 32767, so the gap is refused by range rather than as empty.
        QTest::newRow("gap too wide") << "A1"
                                      << "3"
                                      << "40000"
                                      << "tx_jarak"
                                      << "Jarak Antar Kursi Harus Angka 0 Sampai 32767 Twips";
    }
    void windowRefusesFieldByField()
    {
        QFETCH(QString, first);
        QFETCH(QString, count);
        QFETCH(QString, gap);
        QFETCH(QString, box);
        QFETCH(QString, message);
        RowDialog dialog;
        // The window must be shown and active for the focus checks to mean anything.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        krtest::retype(dialog.tx_awal, first);
        krtest::retype(dialog.tx_jumlah, count);
        krtest::retype(dialog.tx_jarak, gap);
        // The expected box is declared before the click, and allShown then checks it appeared.
        krtest::ScriptedMessageBox boxes;
        // box is the object name of the field that must receive focus.
        auto* wrong = dialog.findChild<QLineEdit*>(box);
        QVERIFY(wrong);
        boxes.expect(message, QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(dialog.cb_ok, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // Exactly one message is shown, even when later fields are also wrong.
        QCOMPARE(boxes.shown().size(), 1);
        // Still asking, with the box to correct focused and its text selected.
        QVERIFY(dialog.isVisible());
        // The dialog stays open with no accepted result.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(wrong));
        // The whole text is selected, so typing replaces it.
        QCOMPARE(wrong->selectedText(), wrong->text());
    }

    void windowAnswersTheRequest()
    {
        std::optional<RowRequest> asked;
        krtest::ScriptedMessageBox boxes;
        // The callback runs on the dialog that ask opens, and drives it as a user would.
        krtest::whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<RowDialog*>(modal);
            QVERIFY(dialog);
            krtest::retype(dialog->tx_awal, QStringLiteral("B2"));
            krtest::retype(dialog->tx_jumlah, QStringLiteral("12"));
            krtest::retype(dialog->tx_jarak, QStringLiteral("30"));
            // op_atas selects the Up direction.
            QTest::mouseClick(dialog->op_atas, Qt::LeftButton);
            // The second numbering by keyboard.
            dialog->cbx_langkah->setFocus();
            // Down moves the numbering box to its second entry, which gives step 2.
            QTest::keyClick(dialog->cbx_langkah, Qt::Key_Down);
            // Enter presses OK.
            dialog->tx_jarak->setFocus();
            // Return in a line edit presses the default OK button.
            QTest::keyClick(dialog->tx_jarak, Qt::Key_Return);
        });
        // With no parent, ask returns the filled request when OK is accepted.
        asked = RowDialog::ask(nullptr);
        QVERIFY(asked);
        QCOMPARE(asked->firstNumber, QStringLiteral("B2"));
        QCOMPARE(asked->count, 12);
        QCOMPARE(asked->gap, 30);
        QCOMPARE(int(asked->direction), int(RowDirection::Up));
        QCOMPARE(asked->step, 2);
        // Valid fields raise no message at all.
        QVERIFY(boxes.shown().isEmpty());
    }

    void windowPlansTheRowBeforeClosing_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("corrected");
        // Seats A1 to A3 exist; the band's seat is 300 twips wide at 31000; 10 slots are free.
        QTest::newRow("a number taken") << "A0"
                                        << "2"
                                        << "Nomor Kursi 'A1' Sudah Ada"
                                        << "tx_awal"
                                        << "B1";
        // Each seat starts 300 + 200 = 500 after the last, so B4 would span 32500 to 32800. Three
        // seats end at 32300.
        QTest::newRow("off the map") << "B1"
                                     << "4"
                                     << "Posisi Kursi 'B4' Harus Di Antara 1 Dan 32767 Twips"
                                     << "tx_jumlah"
                                     << "3";
    }
    void windowPlansTheRowBeforeClosing()
    {
        QFETCH(QString, first);
        QFETCH(QString, count);
        QFETCH(QString, message);
        QFETCH(QString, box);
        QFETCH(QString, corrected);
        const QSet<QString> taken = setOf({"A1", "A2", "A3"});
        int planned = 0;
        // The planner counts its calls. Two OK clicks must give exactly two plans, so the dialog
        // plans once per OK whose fields pass.
        const auto planner = [&](const RowRequest& r) {
            ++planned;
            // The same first seat, taken numbers and 10 free slots are used for both tries.
            return planRow(r, rect(31000, 100, 31300, 400), taken, 10);
        };
        krtest::ScriptedMessageBox boxes;
        krtest::whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<RowDialog*>(modal);
            QVERIFY(dialog);
            krtest::retype(dialog->tx_awal, first);
            krtest::retype(dialog->tx_jumlah, count);
            krtest::retype(dialog->tx_jarak, QStringLiteral("200"));
            auto* wrong = dialog->findChild<QLineEdit*>(box);
            boxes.expect(message, QStringLiteral("Perhatian"), MsgIcon::Exclamation);
            QTest::mouseClick(dialog->cb_ok, Qt::LeftButton);
            QVERIFY(boxes.allShown());
            // Still open, the box to correct focused with its text selected.
            QVERIFY(dialog->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(wrong));
            QCOMPARE(wrong->selectedText(), wrong->text());
            // The text is selected, so typing replaces it with the correction.
            krtest::typeText(wrong, corrected);
            QTest::mouseClick(dialog->cb_ok, Qt::LeftButton);
        });
        RowRequest asked;
        // askPlan starts from the default request, returns the accepted plan and writes the final
        // request into asked.
        const std::optional<RowPlan> plan =
            RowDialog::askPlan(nullptr, RowDialog::defaultRequest(), planner, &asked);
        QVERIFY(plan);
        QCOMPARE(planned, 2);
        QVERIFY(plan->accepted());
        // These checks hold for both rows, whatever correction was typed.
        QCOMPARE(int(plan->seats.size()), asked.count);
        QCOMPARE(plan->seats.front().nomor, asked.firstNumber);
        QCOMPARE(asked.gap, 200);
        // Only the first, refused OK showed a message.
        QCOMPARE(boxes.shown().size(), 1);
    }

    void windowShowsTheGivenRequestAndCancels()
    {
        // Every field differs from the defaults, so the test proves the window shows the given
        // request.
        RowRequest initial = request("K7", 9, 120, RowDirection::Left, 2);
        // asked starts with a value, so the check below proves cancelling clears it.
        std::optional<RowRequest> asked = RowRequest();
        krtest::ScriptedMessageBox boxes;
        krtest::whenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<RowDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->tx_awal->text(), QStringLiteral("K7"));
            QCOMPARE(dialog->tx_jumlah->text(), QStringLiteral("9"));
            QCOMPARE(dialog->tx_jarak->text(), QStringLiteral("120"));
            QVERIFY(dialog->op_kiri->isChecked());
            // The numbering box keeps each step as its item data.
            QCOMPARE(dialog->cbx_langkah->currentData().toInt(), 2);
            QTest::mouseClick(dialog->cb_cancel, Qt::LeftButton);
        });
        asked = RowDialog::ask(nullptr, initial);
        // Cancel gives no request and shows no message.
        QVERIFY(!asked);
        QVERIFY(boxes.shown().isEmpty());
    }
};

KR_TEST_MAIN(TestSeatRules)
#include "tst_seatrules.moc"
