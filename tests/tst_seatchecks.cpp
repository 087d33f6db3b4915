// The checks of a seat map: duplicate numbers, overlapping seats, seats outside the floor plan, seats
// without a number, and seats removed or renumbered while tickets for them are sold for a show to
// come; the check window, whose entries show their seat on the map; and the save's question before
// it strands sold tickets. Against a real database through the ODBC driver.
#include "seatfixture.h"
#include "testenv.h"

#include "core/globals.h"
#include "db/db.h"
#include "platform/clock.h"
#include "seatmap/mapcheck.h"
#include "seatmap/mapcheckwindow.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"
#include "seatmap/ticketstore.h"
#include "tablerows.h"

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableWidget>

using namespace kr;
using namespace krtest;
using krtest::ScriptedMessageBox;
using krtest::sellTicket;
using krtest::TestEnvironment;

namespace
{

const QString Perhatian = QStringLiteral("Perhatian");
// "Today" for every test: a fixed moment, so that yesterday and tomorrow are known.
const QDateTime Now(QDate(2026, 12, 13), QTime(10, 30, 0));

// One seat of a fixture map: its edges in twips and its number (slot = position + 1).
struct Place {
    double x1, y1, x2, y2;
    QString nomor;
};

SeatRow rowOf(int idx, const Place& p)
{
    SeatRow r;
    r.idx = idx;
    r.x1 = static_cast<int>(p.x1);
    r.y1 = static_cast<int>(p.y1);
    r.x2 = static_cast<int>(p.x2);
    r.y2 = static_cast<int>(p.y2);
    r.nomor = p.nomor;
    return r;
}

// A model holding the places in slots 1, 2, 3 ... exactly as given (untrimmed numbers, any edges).
void fill(SlotModel& model, const QList<Place>& places)
{
    model.load({});
    for (const Place& p : places) {
        Seat s;
        s.Left = static_cast<float>(p.x1);
        s.Top = static_cast<float>(p.y1);
        s.Width = static_cast<float>(p.x2 - p.x1);
        s.Height = static_cast<float>(p.y2 - p.y1);
        s.nomor = p.nomor;
        s.visible = true;
        model.addSeat(s);
    }
}

// A finding as text, to compare lists at once.
QString shown(const Finding& f)
{
    QStringList seats;
    for (int slot : f.seats)
        seats << QString::number(slot);
    return MapCheckWindow::kindName(f.kind) + QStringLiteral(" [") + seats.join(QLatin1Char(',')) +
           QStringLiteral("] ") + f.text;
}

QStringList shown(const std::vector<Finding>& findings)
{
    QStringList all;
    for (const Finding& f : findings)
        all << shown(f);
    return all;
}

} // namespace

Q_DECLARE_METATYPE(Place)

class TestSeatChecks : public QObject
{
    Q_OBJECT

    SeatMapEditor* m = nullptr;
    int m_folders = 0;

    SlotModel& model() const { return m->document().model(); }
    // The editor's controls, found by their object names.
    krtest::EditorControls ctl() const { return krtest::EditorControls(m); }

    // Theater 1 with seats A1 to A4 in a row (slots 1 to 4, 300 twips wide, 150 apart) on a floor
    // plan of 10500 by 6750 twips, shown in test mode in an editor of its own.
    void openEditor()
    {
        TestEnvironment::instance().openFreshDatabase();
        addTheater(1);
        for (int i = 0; i < 4; ++i)
            addSeat(1, i + 1, 150 + 450 * i, 150, 450 + 450 * i, 450, QStringLiteral("A%1").arg(i + 1));
        const QString folder =
            TestEnvironment::instance().root() + QStringLiteral("/plans-%1").arg(++m_folders);
        QVERIFY(QDir().mkpath(folder));
        QStringList files;
        for (int std = 1; std <= 4; ++std) {
            const QString path = folder + QStringLiteral("/krstudio%1.BMP").arg(std);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(planBytes());
            files << (std == 1 ? path : QString());
        }
        // One seat may be chosen at a time in test mode.
        g_max_chose = 1;
        m = new SeatMapEditor;
        m->setLayoutFiles(files);
        m->resize(900, 642);
        m->show();
        QApplication::setActiveWindow(m);
        QVERIFY(QTest::qWaitForWindowActive(m));
        QTest::mouseClick(ctl().im_studio[0], Qt::LeftButton);
        QCOMPARE(m->currentTheater(), 1);
        QCOMPARE(model().seatCount(), 4);
    }

    // Renames a seat as an edit of the map would.
    void renumber(int slot, const QString& number)
    {
        model().seat(slot).nomor = number;
        m->document().setDirty(true);
    }

    QStringList storedRows() { return krtest::tableRows(QStringLiteral("t_seat")); }

    // Runs the check command as the key F7 gives it and answers its window.
    MapCheckWindow* runCheck()
    {
        QTest::keyClick(m, Qt::Key_F7);
        MapCheckWindow* window = m->checkWindow();
        if (!window || !window->isVisible())
            qWarning("the check window did not open");
        return window;
    }

    void clickRow(MapCheckWindow* window, int row)
    {
        QTableWidget* grid = window->flx_temuan;
        const QRect cell = grid->visualItemRect(grid->item(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

private Q_SLOTS:
    void init()
    {
        Clock::setFixed(Now);
        krtest::resetTicketNumbers();
    }

    void cleanup()
    {
        if (m) {
            m->document().setDirty(false);
            delete m;
        }
        m = nullptr;
        Clock::setFixed(QDateTime());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- Each kind of finding, as values

    void findings_data()
    {
        QTest::addColumn<QList<Place>>("places");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QStringList>("expected");
        const QSizeF plan(1000, 1000);
        QTest::newRow("a clean row") << QList<Place>{{0, 0, 100, 100, "A1"}, {100, 0, 200, 100, "A2"}} << plan
                                     << QStringList();
        QTest::newRow("one number on three seats, blanks aside")
            << QList<Place>{{0, 0, 100, 100, "A1"},
                            {200, 0, 300, 100, "B1"},
                            {400, 0, 500, 100, "A1"},
                            {600, 0, 700, 100, " A1 "}}
            << plan << QStringList{"Nomor Ganda [1,3,4] Nomor Kursi 'A1' Dipakai 3 Kursi"};
        QTest::newRow("case differs: no duplicate")
            << QList<Place>{{0, 0, 100, 100, "a1"}, {200, 0, 300, 100, "A1"}} << plan << QStringList();
        QTest::newRow("two seats without a number are no duplicate")
            << QList<Place>{{0, 0, 100, 100, ""}, {200, 0, 300, 100, "  "}} << plan
            << QStringList{"Tanpa Nomor [1] Kursi Di Slot 1 Tidak Bernomor",
                           "Tanpa Nomor [2] Kursi Di Slot 2 Tidak Bernomor"};
        QTest::newRow("partly over another")
            << QList<Place>{{0, 0, 100, 100, "A1"}, {50, 50, 150, 150, "A2"}} << plan
            << QStringList{"Kursi Menumpuk [2,1] Kursi 'A2' Menumpuk Kursi 'A1'"};
        QTest::newRow("edges that touch do not overlap")
            << QList<Place>{{0, 0, 100, 100, "A1"}, {100, 0, 200, 100, "A2"}, {0, 100, 100, 200, "B1"}}
            << plan << QStringList();
        QTest::newRow("one inside another")
            << QList<Place>{{0, 0, 300, 300, "A1"}, {100, 100, 200, 200, "A2"}} << plan
            << QStringList{"Kursi Menumpuk [2,1] Kursi 'A2' Menumpuk Kursi 'A1'"};
        QTest::newRow("three on one place name the lowest slot")
            << QList<Place>{{10, 10, 110, 110, "A1"}, {10, 10, 110, 110, "A2"}, {10, 10, 110, 110, ""}}
            << plan
            << QStringList{"Kursi Menumpuk [2,1] Kursi 'A2' Menumpuk Kursi 'A1'",
                           "Kursi Menumpuk [3,1] Kursi Di Slot 3 Menumpuk Kursi 'A1'",
                           "Tanpa Nomor [3] Kursi Di Slot 3 Tidak Bernomor"};
        QTest::newRow("a large seat over a row")
            << QList<Place>{{0, 0, 100, 100, "A1"}, {200, 0, 300, 100, "A2"}, {0, 50, 900, 80, "X"}} << plan
            << QStringList{"Kursi Menumpuk [3,1] Kursi 'X' Menumpuk Kursi 'A1'"};
        QTest::newRow("beyond the right and bottom edges")
            << QList<Place>{{900, 0, 1001, 100, "R"},
                            {0, 950, 100, 1050, "B"},
                            {900, 900, 1000, 1000, "Edge"}}
            << plan
            << QStringList{"Di Luar Denah [1] Kursi 'R' Di Luar Gambar Denah",
                           "Di Luar Denah [2] Kursi 'B' Di Luar Gambar Denah"};
        QTest::newRow("beyond the left and top edges")
            << QList<Place>{{-10, 0, 90, 100, "L"}, {200, -1, 300, 99, "T"}} << plan
            << QStringList{"Di Luar Denah [1] Kursi 'L' Di Luar Gambar Denah",
                           "Di Luar Denah [2] Kursi 'T' Di Luar Gambar Denah"};
        QTest::newRow("no floor plan: nothing is outside")
            << QList<Place>{{5000, 5000, 5100, 5100, "F"}} << QSizeF() << QStringList();
        QTest::newRow("kinds in order")
            << QList<Place>{{0, 0, 100, 100, ""}, {50, 0, 150, 100, "D"}, {2000, 0, 2100, 100, "D"}} << plan
            << QStringList{"Nomor Ganda [2,3] Nomor Kursi 'D' Dipakai 2 Kursi",
                           "Kursi Menumpuk [2,1] Kursi 'D' Menumpuk Kursi Di Slot 1",
                           "Di Luar Denah [3] Kursi 'D' Di Luar Gambar Denah",
                           "Tanpa Nomor [1] Kursi Di Slot 1 Tidak Bernomor"};
    }
    void findings()
    {
        QFETCH(QList<Place>, places);
        QFETCH(QSizeF, picture);
        QFETCH(QStringList, expected);
        SlotModel model;
        fill(model, places);
        QCOMPARE(shown(checkMap(model, picture, storedNumbersOf(model), {})), expected);
    }

    void overlapsMatchEveryPair()
    {
        // Random maps against the comparison of every pair: the grid misses no overlap and invents
        // none, with seats of mixed sizes, some huge.
        QRandomGenerator random(16);
        for (int round = 0; round < 20; ++round) {
            QList<Place> places;
            const int count = 50 + random.bounded(400);
            for (int i = 0; i < count; ++i) {
                const double x = random.bounded(20000);
                const double y = random.bounded(20000);
                const bool huge = random.bounded(50) == 0;
                const double w = huge ? 5000 : 100 + random.bounded(400);
                const double h = huge ? 300 : 100 + random.bounded(400);
                places.append({x, y, x + w, y + h, QStringLiteral("S%1").arg(i)});
            }
            SlotModel model;
            fill(model, places);
            QSet<int> expected;
            for (int b = 1; b < places.size(); ++b) {
                for (int a = 0; a < b; ++a) {
                    const Place& p = places[a];
                    const Place& q = places[b];
                    if (p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2) {
                        expected.insert(b + 1);
                        break;
                    }
                }
            }
            QSet<int> found;
            for (const Finding& f : overlappingSeats(model)) {
                found.insert(f.seats.first());
                // The seat named lies over it and has a lower slot.
                const Place& p = places[f.seats.first() - 1];
                const Place& q = places[f.seats.last() - 1];
                QVERIFY(f.seats.last() < f.seats.first());
                QVERIFY(p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2);
            }
            QCOMPARE(found, expected);
        }
    }

    // ---- Stranded tickets, as values

    void strandedRule_data()
    {
        QTest::addColumn<QStringList>("now");
        QTest::addColumn<QStringList>("expected");
        // Stored: A1 A2 A3 in slots 1 to 3; tickets for A2 and A3 on 14-12 (A2 twice) and for Z9.
        QTest::newRow("nothing changed") << QStringList{"A1", "A2", "A3"} << QStringList();
        QTest::newRow("a seat without tickets removed") << QStringList{"", "A2", "A3"} << QStringList();
        QTest::newRow("removed")
            << QStringList{"A1", "A2", ""}
            << QStringList{"Tiket Terjual [] Kursi 'A3' Dihapus, Padahal Ada 1 Tiket Terjual (Pertunjukan "
                           "14-12-2026 19:00)"};
        QTest::newRow("renumbered")
            << QStringList{"A1", "B2", "A3"}
            << QStringList{"Tiket Terjual [2] Nomor Kursi 'A2' Diganti Menjadi 'B2', Padahal Ada 2 Tiket "
                           "Terjual (Pertunjukan 13-12-2026 21:00 Dan Seterusnya)"};
        QTest::newRow("numbers swapped strand nothing") << QStringList{"A1", "A3", "A2"} << QStringList();
        QTest::newRow("number kept with blanks") << QStringList{"A1", " A2 ", "A3"} << QStringList();
        QTest::newRow("both")
            << QStringList{"A1", "X", ""}
            << QStringList{"Tiket Terjual [2] Nomor Kursi 'A2' Diganti Menjadi 'X', Padahal Ada 2 Tiket "
                           "Terjual (Pertunjukan 13-12-2026 21:00 Dan Seterusnya)",
                           "Tiket Terjual [] Kursi 'A3' Dihapus, Padahal Ada 1 Tiket Terjual (Pertunjukan "
                           "14-12-2026 19:00)"};
    }
    void strandedRule()
    {
        QFETCH(QStringList, now);
        QFETCH(QStringList, expected);
        SlotModel model;
        fill(model, {{0, 0, 100, 100, "A1"}, {200, 0, 300, 100, "A2"}, {400, 0, 500, 100, "A3"}});
        const StoredNumbers stored = storedNumbersOf(model);
        // An empty name: the seat of that slot is removed.
        for (int i = 0; i < now.size(); ++i) {
            if (now[i].isEmpty())
                model.remove(i + 1);
            else
                model.seat(i + 1).nomor = now[i];
        }
        const std::vector<SoldTicket> tickets = {{"T1", "A2", QDate(2026, 12, 14), "19:00"},
                                                 {"T2", "A3 ", QDate(2026, 12, 14), "19:00"},
                                                 {"T3", "A2", QDate(2026, 12, 13), "21:00"},
                                                 {"T4", "Z9", QDate(2026, 12, 13), "21:00"}};
        QCOMPARE(shown(strandedFindings(strandedTickets(model, stored, tickets))), expected);
    }

    void rowsReadAreTheStoredNumbers()
    {
        // Every row of a slot counts, a seat shown or not (a seat touching the left edge is not shown
        // and a save drops it); the later row of one idx wins; numbers are trimmed as loading does.
        SeatRow hidden = rowOf(2, {0, 10, 100, 110, "H"});
        const StoredNumbers stored = storedNumbersOf(
            {rowOf(1, {10, 10, 100, 100, " A1 "}), hidden, rowOf(3, {10, 10, 100, 100, "old"}),
             rowOf(3, {10, 10, 100, 100, "new"}), rowOf(0, {1, 1, 2, 2, "T"})});
        QCOMPARE(stored, (StoredNumbers{QString(), "A1", "H", "new"}));
    }

    void questionNamesTenTickets_data()
    {
        QTest::addColumn<int>("tickets");
        QTest::addColumn<QString>("tail");
        QTest::newRow("one") << 1 << QString();
        QTest::newRow("ten") << 10 << QString();
        QTest::newRow("twelve") << 12 << QStringLiteral("\r\n... Dan 2 Tiket Lainnya");
    }
    void questionNamesTenTickets()
    {
        QFETCH(int, tickets);
        QFETCH(QString, tail);
        std::vector<StrandedTicket> stranded;
        QString expected = QStringLiteral("Peta Kursi Theater 3 Menghapus Atau Mengganti Nomor Kursi Yang "
                                          "Tiketnya Sudah Terjual:");
        for (int i = 0; i < tickets; ++i) {
            StrandedTicket t;
            t.sold = {QStringLiteral("T%1").arg(i), QStringLiteral("K%1").arg(i), QDate(2026, 12, 20),
                      "09:15"};
            stranded.push_back(t);
            if (i < 10)
                expected +=
                    QStringLiteral("\r\nTheater 3, Kursi K%1, 20-12-2026 09:15: 1 Tiket (T%1)").arg(i);
        }
        expected += tail + QStringLiteral("\r\nTetap Simpan Data ?");
        QCOMPARE(strandQuestion(3, stranded), expected);
    }

    // One line per seat and show, however many tickets it has: their count and numbers (five named).
    void questionGroupsSeatAndShow()
    {
        std::vector<StrandedTicket> stranded;
        const auto add = [&stranded](const QString& ticket, const QString& seat, int day,
                                     const QString& time) {
            StrandedTicket t;
            t.sold = {ticket, seat, QDate(2026, 12, day), time};
            stranded.push_back(t);
        };
        for (int i = 1; i <= 7; ++i)
            add(QStringLiteral("T%1").arg(i), QStringLiteral("A2"), 20, QStringLiteral("19:00"));
        add(QStringLiteral("U1"), QStringLiteral("B1"), 20, QStringLiteral("19:00"));
        add(QStringLiteral("T8"), QStringLiteral(" A2 "), 20, QStringLiteral("19:00"));
        add(QStringLiteral("V1"), QStringLiteral("A2"), 21, QStringLiteral("19:00"));
        QCOMPARE(
            strandQuestion(1, stranded),
            QStringLiteral("Peta Kursi Theater 1 Menghapus Atau Mengganti Nomor Kursi Yang Tiketnya Sudah "
                           "Terjual:\r\nTheater 1, Kursi A2, 20-12-2026 19:00: 8 Tiket (T1, T2, T3, T4, T5 "
                           "Dan 3 Lainnya)\r\nTheater 1, Kursi B1, 20-12-2026 19:00: 1 Tiket (U1)\r\nTheater "
                           "1, Kursi A2, 21-12-2026 19:00: 1 Tiket (V1)\r\nTetap Simpan Data ?"));
        // Beyond ten seat and show lines, the tickets of the rest are counted.
        for (int day = 1; day <= 10; ++day)
            for (int k = 0; k < 2; ++k)
                add(QStringLiteral("W%1-%2").arg(day).arg(k), QStringLiteral("C1"), day,
                    QStringLiteral("10:00"));
        const QString question = strandQuestion(1, stranded);
        QCOMPARE(question.count(QStringLiteral("\r\nTheater 1, Kursi ")), 10);
        QVERIFY2(question.endsWith(QStringLiteral("\r\n... Dan 6 Tiket Lainnya\r\nTetap Simpan Data ?")),
                 qPrintable(question));
    }

    // The stored numbers a save and a check compare with are the rows stored now.
    void storedNumbersNow_data()
    {
        QTest::addColumn<QStringList>("last");
        QTest::addColumn<QList<int>>("savedSlots");
        QTest::addColumn<QStringList>("now");
        QTest::addColumn<QStringList>("expected");
        // Saved from slots 1, 3 and 7 as idx 1, 2 and 3: read back, they lie in those slots.
        QTest::newRow("as saved") << QStringList{"A1", "A3", "A7"} << QList<int>{1, 3, 7}
                                  << QStringList{"A1", "A3", "A7"}
                                  << QStringList{"", "A1", "", "A3", "", "", "", "A7"};
        // Another console stored other rows since: each lies in the slot of its idx.
        QTest::newRow("written elsewhere")
            << QStringList{"A1", "A3", "A7"} << QList<int>{1, 3, 7} << QStringList{"A1", "A3", "B9"}
            << QStringList{"", "A1", "A3", "B9"};
        QTest::newRow("a row added elsewhere")
            << QStringList{"A1", "A3"} << QList<int>{1, 3} << QStringList{"A1", "A3", "B9"}
            << QStringList{"", "A1", "A3", "B9"};
    }
    void storedNumbersNow()
    {
        QFETCH(QStringList, last);
        QFETCH(QList<int>, savedSlots);
        QFETCH(QStringList, now);
        QFETCH(QStringList, expected);
        StoredLayout layout;
        layout.byIdx = {QString()};
        layout.slotOfIdx = {0};
        for (int i = 0; i < last.size(); ++i) {
            layout.byIdx.push_back(last[i]);
            layout.slotOfIdx.push_back(savedSlots[i]);
        }
        std::vector<SeatRow> rows;
        for (int i = 0; i < now.size(); ++i)
            rows.push_back(rowOf(i + 1, {100, 100, 400, 400, now[i]}));
        QStringList got;
        for (const QString& number : kr::storedNumbersNow(rows, layout))
            got << number;
        QCOMPARE(got, expected);
    }

    // ---- Tickets from t_transaksi

    void ticketsOfTodayAndLater()
    {
        TestEnvironment::instance().openFreshDatabase();
        const QDate today = Now.date();
        sellTicket(1, QStringLiteral("A1"), QDateTime(today.addDays(-1), QTime(23, 59, 59)), "20:00");
        sellTicket(1, QStringLiteral("A2 "), QDateTime(today, QTime(0, 0, 0)), "13:00");
        sellTicket(1, QStringLiteral("A3"), QDateTime(today.addDays(1), QTime(9, 0, 0)), "10:00");
        sellTicket(1, QStringLiteral("A4"), QDateTime(today, QTime(18, 45, 0)), "19:00");
        // Another theater's ticket of today is not this theater's.
        sellTicket(2, QStringLiteral("A5"), QDateTime(today, QTime(12, 0, 0)));
        const std::vector<SoldTicket> tickets = readSoldTickets(1, today);
        QStringList got;
        for (const SoldTicket& t : tickets)
            got << t.ticket + QLatin1Char(' ') + t.seat + QLatin1Char(' ') + showMoment(t);
        QCOMPARE(got, (QStringList{"T2 A2  13-12-2026 13:00", "T4 A4 13-12-2026 19:00",
                                   "T3 A3 14-12-2026 10:00"}));
    }

    // ---- The check window

    void checkWindowListsAndSelects()
    {
        openEditor();
        // A2 lies over A1 and A4 has lost its number.
        model().moveSeat(2, 200, 200);
        renumber(4, QString());
        ctl().m_design->trigger();
        QVERIFY(m->designMode());
        QVERIFY(ctl().m_check->isEnabled());
        QVERIFY(ctl().m_map->actions().contains(ctl().m_check));
        MapCheckWindow* window = runCheck();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Periksa Peta Kursi - Theater 1"));
        QCOMPARE(window->lb_hasil->text(), QStringLiteral("Ditemukan 2 Masalah Pada Peta Kursi Theater 1"));
        QCOMPARE(window->flx_temuan->rowCount(), 2);
        QCOMPARE(window->flx_temuan->item(0, 0)->text(), QStringLiteral("Kursi Menumpuk"));
        QCOMPARE(window->flx_temuan->item(0, 1)->text(), QStringLiteral("Kursi 'A2' Menumpuk Kursi 'A1'"));
        QCOMPARE(window->flx_temuan->item(1, 1)->text(), QStringLiteral("Kursi Di Slot 4 Tidak Bernomor"));
        QCOMPARE(krtest::accessibleName(window->flx_temuan), QStringLiteral("Hasil Pemeriksaan"));
        QCOMPARE(krtest::accessibleName(window->cb_ulang), QStringLiteral("Periksa Ulang"));
        QCOMPARE(krtest::accessibleName(window->cb_tutup), QStringLiteral("Tutup"));
        QCOMPARE(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Dialog);
        QCOMPARE(krtest::clippedGridTexts(window->flx_temuan), QStringList());

        // A click selects the seat as a band drawn round it does: the band lies just inside it and
        // blinks, Cut is offered and the number box waits for a Duplicate's number.
        clickRow(window, 0);
        QCOMPARE(m->document().selectedHotspot(), 2);
        QCOMPARE(QRectF(QPointF(m->document().band().x1, m->document().band().y1),
                        QPointF(m->document().band().x2, m->document().band().y2)),
                 QRectF(QPointF(200, 200), QPointF(490, 490)));
        QVERIFY(ctl().pc_main->rubberBandShown());
        QVERIFY(ctl().Timer1->isActive());
        QVERIFY(ctl().im_cut->isEnabled());
        QVERIFY(!ctl().im_add->isEnabled());
        QVERIFY(!ctl().im_dup->isEnabled());
        QVERIFY(!ctl().tx_nomor->isReadOnly());
        QCOMPARE(ctl().tx_nomor->text(), QString());
        // Another entry moves the selection.
        clickRow(window, 1);
        QCOMPARE(m->document().selectedHotspot(), 4);
        QVERIFY(ctl().im_cut->isEnabled());
        // The keyboard does as the mouse: up to the first entry, Enter shows its seat.
        window->flx_temuan->setFocus();
        QTest::keyClick(window->flx_temuan, Qt::Key_Up);
        QCOMPARE(window->flx_temuan->currentRow(), 0);
        QCOMPARE(m->document().selectedHotspot(), 4);
        QTest::keyClick(window->flx_temuan, Qt::Key_Return);
        QCOMPARE(m->document().selectedHotspot(), 2);

        // Mended, checked again: the list says there is nothing to mend.
        model().moveSeat(2, 600, 150);
        renumber(4, QStringLiteral("A4"));
        QTest::mouseClick(window->cb_ulang, Qt::LeftButton);
        QCOMPARE(window->flx_temuan->rowCount(), 0);
        QCOMPARE(window->lb_hasil->text(), QStringLiteral("Tidak Ada Masalah Pada Peta Kursi Theater 1"));
        QTest::mouseClick(window->cb_tutup, Qt::LeftButton);
        QVERIFY(!window->isVisible());
    }

    void checkWindowOutlinesInTestMode()
    {
        openEditor();
        model().moveSeat(3, 700, 200);
        QVERIFY(!m->designMode());
        // A seat chosen in test mode stays chosen.
        QTest::mouseClick(ctl().pc_main->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A1"));
        MapCheckWindow* window = runCheck();
        QVERIFY(window);
        QCOMPARE(window->flx_temuan->rowCount(), 1);
        clickRow(window, 0);
        QVERIFY(m->seatOutlined());
        QCOMPARE(m->document().selectedHotspot(), 0);
        QCOMPARE(ctl().tx_nomor->text(), QStringLiteral("A1"));
        // The outline goes with the next press on the map.
        QTest::mouseClick(ctl().pc_main->viewport(), Qt::LeftButton, {}, QPoint(600, 400));
        QVERIFY(!m->seatOutlined());
        // Outlined again, until a mode switch.
        clickRow(window, 0);
        QVERIFY(m->seatOutlined());
        ctl().m_design->trigger();
        QVERIFY(!m->seatOutlined());
        // The mode switch checked again: the window still lists the overlap.
        QCOMPARE(window->flx_temuan->rowCount(), 1);
        // A seat that went since the check is not shown.
        model().remove(3);
        clickRow(window, 0);
        QCOMPARE(m->document().selectedHotspot(), 0);
        QVERIFY(!ctl().pc_main->rubberBandShown());
    }

    void checkWindowListsStrandedTickets()
    {
        openEditor();
        sellTicket(1, QStringLiteral("A3"), Now.addSecs(-3600), QStringLiteral("12:00"));
        sellTicket(1, QStringLiteral("A4"), Now.addDays(-1), QStringLiteral("12:00"));
        model().remove(3);
        model().remove(4);
        renumber(1, QStringLiteral("A9"));
        ctl().m_design->trigger();
        MapCheckWindow* window = runCheck();
        QVERIFY(window);
        // Yesterday's ticket for A4 is of a show that is over; A1 had no ticket.
        QCOMPARE(window->flx_temuan->rowCount(), 1);
        QCOMPARE(
            window->flx_temuan->item(0, 1)->text(),
            QStringLiteral("Kursi 'A3' Dihapus, Padahal Ada 1 Tiket Terjual (Pertunjukan 13-12-2026 12:00)"));
        // A removed seat has no place to show: nothing is selected.
        clickRow(window, 0);
        QCOMPARE(m->document().selectedHotspot(), 0);
    }

    void checkNeedsAShownTheater()
    {
        TestEnvironment::instance().openFreshDatabase();
        m = new SeatMapEditor;
        QVERIFY(!ctl().m_check->isEnabled());
        QCOMPARE(ctl().m_check->text(), QStringLiteral("&Periksa Peta..."));
        QCOMPARE(ctl().m_check->shortcut(), QKeySequence(Qt::Key_F7));
    }

    // ---- The save's question

    void saveAsksBeforeStrandingTickets_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No stores nothing") << false;
        QTest::newRow("Yes stores the map") << true;
    }
    void saveAsksBeforeStrandingTickets()
    {
        QFETCH(bool, yes);
        openEditor();
        // Yesterday's, today's and tomorrow's tickets for A2 and A3; A4's only ticket was yesterday.
        sellTicket(1, QStringLiteral("A2"), Now.addDays(-1), QStringLiteral("19:00"));
        sellTicket(1, QStringLiteral("A2"), Now, QStringLiteral("21:00"));
        sellTicket(1, QStringLiteral("A3"), Now.addDays(1), QStringLiteral("13:00"));
        sellTicket(1, QStringLiteral("A4"), Now.addDays(-1), QStringLiteral("13:00"));
        const QStringList before = storedRows();
        model().remove(3);
        model().remove(4);
        renumber(2, QStringLiteral("B2"));
        ScriptedMessageBox boxes;
        boxes.expect(
            QStringLiteral(
                "Peta Kursi Theater 1 Menghapus Atau Mengganti Nomor Kursi Yang Tiketnya "
                "Sudah Terjual:\r\nTheater 1, Kursi A2, 13-12-2026 21:00: 1 Tiket (T2)\r\nTheater 1, "
                "Kursi A3, 14-12-2026 13:00: 1 Tiket (T3)\r\nTetap Simpan Data ?"),
            Perhatian, MsgIcon::Question, yes ? MsgYes : MsgNo);
        ctl().m_save->trigger();
        QVERIFY(boxes.allShown());
        QCOMPARE(boxes.shown().first().defaultButton, MsgNo);
        if (!yes) {
            QCOMPARE(storedRows(), before);
            QVERIFY(m->isDirty());
            QVERIFY(ctl().m_save->isEnabled());
            return;
        }
        QCOMPARE(krtest::tableRows(QStringLiteral("t_seat")).size(), 2);
        QVERIFY(!m->isDirty());
        // The stored numbers are now those saved: saving again asks nothing.
        // Slot 3 holds no seat now, and slot 4 is beyond the last slot.
        QCOMPARE(m->storedNumbers(), (StoredNumbers{QString(), "A1", "B2", QString()}));
        m->document().setDirty(true);
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QCOMPARE(boxes.shown().size(), 1);
    }

    void saveWithoutSoldTicketsAsksNothing()
    {
        openEditor();
        sellTicket(1, QStringLiteral("A1"), Now);
        // A seat removed and its number given to another: nothing is stranded.
        model().remove(1);
        renumber(4, QStringLiteral("A1"));
        ScriptedMessageBox boxes;
        ctl().m_save->trigger();
        QVERIFY(!m->isDirty());
        QVERIFY(boxes.shown().isEmpty());
    }

    void switchAnsweredNoToTheQuestionStays()
    {
        openEditor();
        addTheater(2);
        QStringList files = m->layoutFiles();
        files[1] = files[0];
        m->setLayoutFiles(files);
        sellTicket(1, QStringLiteral("A1"), Now.addDays(2));
        model().remove(1);
        const QStringList before = storedRows();
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Data Theater 1 Telah Berubah, Simpan Data ?"), Perhatian,
                     MsgIcon::Question, MsgYes);
        boxes.expect(
            QStringLiteral(
                "Peta Kursi Theater 1 Menghapus Atau Mengganti Nomor Kursi Yang Tiketnya "
                "Sudah Terjual:\r\nTheater 1, Kursi A1, 15-12-2026 19:00: 1 Tiket (T1)\r\nTetap Simpan "
                "Data ?"),
            Perhatian, MsgIcon::Question, MsgNo);
        QTest::mouseClick(ctl().im_studio[1], Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // Nothing stored, and the unsaved map of theater 1 stays shown.
        QCOMPARE(storedRows(), before);
        QCOMPARE(m->currentTheater(), 1);
        QVERIFY(m->isDirty());
        QCOMPARE(model().seatCount(), 3);
    }

    // A ticket sold while the question is open is not covered by its answer: the save reads the
    // tickets again inside its transaction and asks once more, naming it.
    void saleWhileTheQuestionIsOpen_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes again stores the map") << true;
        QTest::newRow("No the second time stores nothing") << false;
    }
    void saleWhileTheQuestionIsOpen()
    {
        QFETCH(bool, yes);
        openEditor();
        sellTicket(1, QStringLiteral("A3"), Now.addDays(1), QStringLiteral("13:00"));
        const QStringList before = storedRows();
        model().remove(3);
        model().remove(4);
        const QString head = QStringLiteral("Peta Kursi Theater 1 Menghapus Atau Mengganti Nomor Kursi Yang "
                                            "Tiketnya Sudah Terjual:");
        ScriptedMessageBox boxes;
        boxes
            .expect(head + QStringLiteral(
                               "\r\nTheater 1, Kursi A3, 14-12-2026 13:00: 1 Tiket (T1)\r\nTetap Simpan "
                               "Data ?"),
                    Perhatian, MsgIcon::Question, MsgYes)
            // A sales station sells A4 while the administrator reads the question.
            .then([]() { sellTicket(1, QStringLiteral("A4"), Now, QStringLiteral("21:00")); });
        boxes.expect(
            head + QStringLiteral("\r\nTheater 1, Kursi A4, 13-12-2026 21:00: 1 Tiket (T2)\r\nTheater 1, "
                                  "Kursi A3, 14-12-2026 13:00: 1 Tiket (T1)\r\nTetap Simpan Data ?"),
            Perhatian, MsgIcon::Question, yes ? MsgYes : MsgNo);
        ctl().m_save->trigger();
        QVERIFY(boxes.allShown());
        if (yes) {
            QCOMPARE(storedRows().size(), 2);
            QVERIFY(!m->isDirty());
        } else {
            QCOMPARE(storedRows(), before);
            QVERIFY(m->isDirty());
        }
    }

    // The check and the save compare with the seats stored now, also those another console stored
    // since this one read them; stored seats the map does not show are listed.
    void checkAndSaveCompareWithTheStoredSeats()
    {
        openEditor();
        // Another console stores B9, a sales station sells it, and a seat at the left edge is stored.
        addSeat(1, 5, 2000, 150, 2300, 450, QStringLiteral("B9"));
        addSeat(1, 6, 0, 600, 300, 900, QStringLiteral("X0"));
        sellTicket(1, QStringLiteral("B9"), Now.addDays(1), QStringLiteral("13:00"));
        ctl().m_design->trigger();
        MapCheckWindow* window = runCheck();
        QVERIFY(window);
        QStringList texts;
        for (int r = 0; r < window->flx_temuan->rowCount(); ++r)
            texts << window->flx_temuan->item(r, 0)->text() + QStringLiteral(": ") +
                         window->flx_temuan->item(r, 1)->text();
        QCOMPARE(texts, (QStringList{
                            QStringLiteral("Tiket Terjual: Kursi 'B9' Dihapus, Padahal Ada 1 Tiket Terjual "
                                           "(Pertunjukan 14-12-2026 13:00)"),
                            QStringLiteral("Tidak Tampil: Kursi 'X0' (idx 6, 0,600,300,900) Tersimpan Tetapi "
                                           "Tidak Tampil; Simpan Akan Menghapusnya")}));
        const QStringList before = storedRows();
        m->document().setDirty(true);
        ScriptedMessageBox boxes;
        boxes.expect(
            QStringLiteral("Peta Kursi Theater 1 Menghapus Atau Mengganti Nomor Kursi Yang Tiketnya "
                           "Sudah Terjual:\r\nTheater 1, Kursi B9, 14-12-2026 13:00: 1 Tiket (T1)\r\nTetap "
                           "Simpan Data ?"),
            Perhatian, MsgIcon::Question, MsgNo);
        ctl().m_save->trigger();
        QVERIFY(boxes.allShown());
        QCOMPARE(storedRows(), before);
    }

    // The list follows the map: after a change it asks to be checked again, and an entry shows its own
    // seat, not one that took its slot since.
    void checkWindowFollowsTheMap()
    {
        openEditor();
        // A2 lies over A1.
        model().moveSeat(2, 200, 200);
        ctl().m_design->trigger();
        MapCheckWindow* window = runCheck();
        QVERIFY(window);
        QCOMPARE(window->flx_temuan->item(0, 1)->text(), QStringLiteral("Kursi 'A2' Menumpuk Kursi 'A1'"));
        const QString heading = window->lb_hasil->text();
        // A2 cut, then a new seat N1 added, which takes A2's slot.
        clickRow(window, 0);
        QCOMPARE(m->document().selectedHotspot(), 2);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("Hapus Nomor Kursi 'A2' ?"), Perhatian, MsgIcon::Question, MsgYes);
            QTest::mouseClick(ctl().im_cut, Qt::LeftButton);
            QVERIFY(boxes.allShown());
        }
        QCOMPARE(window->lb_hasil->text(),
                 QStringLiteral("Peta Kursi Theater 1 Telah Berubah Sejak Diperiksa: Klik Periksa Ulang"));
        QVERIFY(window->isStale());
        QWidget* area = ctl().pc_main->viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseMove(area, QPoint(340, 240));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(340, 240));
        QTest::keyClicks(ctl().tx_nomor, QStringLiteral("N1"));
        QTest::mouseClick(ctl().im_add, Qt::LeftButton);
        QCOMPARE(model().seat(2).nomor, QStringLiteral("N1"));
        clickRow(window, 0);
        QCOMPARE(m->document().selectedHotspot(), 0);
        // Both undone: A2 is back in its slot and its entry finds it again.
        m->undoStep();
        m->undoStep();
        QCOMPARE(model().seat(2).nomor, QStringLiteral("A2"));
        clickRow(window, 0);
        QCOMPARE(m->document().selectedHotspot(), 2);
        // Checked again: the list is current.
        QTest::mouseClick(window->cb_ulang, Qt::LeftButton);
        QVERIFY(!window->isStale());
        QCOMPARE(window->lb_hasil->text(), heading);
    }

    // A list checked again, or opened again, starts at its top.
    void recheckedListStartsAtTheTop()
    {
        openEditor();
        // 80 seats without a number: 80 entries, more than the window shows.
        for (int i = 0; i < 80; ++i) {
            Seat s;
            s.Left = static_cast<float>(150 + 400 * (i % 20));
            s.Top = static_cast<float>(1000 + 400 * (i / 20));
            s.Width = 300;
            s.Height = 300;
            s.visible = true;
            model().addSeat(s);
        }
        MapCheckWindow* window = runCheck();
        QVERIFY(window);
        QCOMPARE(window->flx_temuan->rowCount(), 80);
        QScrollBar* bar = window->flx_temuan->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTest::mouseClick(window->cb_ulang, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        bar->setValue(bar->maximum());
        window->close();
        ctl().m_check->trigger();
        QVERIFY(window->isVisible());
        QCoreApplication::processEvents();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
    }
};

KR_TEST_MAIN(TestSeatChecks)
#include "tst_seatchecks.moc"
