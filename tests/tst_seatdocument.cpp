// The seat map document without any window: the save (with its question on stranded tickets), the
// history of changes, a map copied from another theater and a row of seats, on a real database
// through the real driver.
#include "seatfixture.h"
#include "testenv.h"

#include "db/db.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "seatmap/seatmapdocument.h"
#include "seatmap/seatstore.h"

#include <functional>
#include <utility>

using namespace kr;
using krtest::addSeat;
using krtest::TestEnvironment;

namespace
{

const QDateTime Now(QDate(2026, 3, 10), QTime(12, 0, 0));

// Answers the save's question as told and keeps what it was asked.
class Answers : public SaveQuestions
{
public:
    explicit Answers(bool yes) : m_yes(yes) {}
    bool strandingAccepted(const QString& question) override
    {
        asked << question;
        if (whileAsked)
            std::exchange(whileAsked, nullptr)();
        return m_yes;
    }
    // Runs while the first question is open (another console sells a ticket meanwhile).
    std::function<void()> whileAsked;
    void working(bool busy) override { busySteps << busy; }
    QStringList asked;
    QList<bool> busySteps;

private:
    bool m_yes;
};

// The stored seats of a theater as "idx:nomor@x1,y1", in idx order.
QStringList stored(int theater)
{
    QStringList rows;
    for (const SeatRow& r : readSeatRows(theater))
        rows << QStringLiteral("%1:%2@%3,%4")
                    .arg(r.idx)
                    .arg(r.nomor)
                    .arg(r.x1.value_or(-1))
                    .arg(r.y1.value_or(-1));
    return rows;
}

// The seats held, in slot order, as "slot:nomor@left,top".
QStringList held(const SlotModel& model)
{
    QStringList seats;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (model.hasSeat(i))
            seats << QStringLiteral("%1:%2@%3,%4")
                         .arg(i)
                         .arg(model.seat(i).nomor)
                         .arg(model.seat(i).Left)
                         .arg(model.seat(i).Top);
    }
    return seats;
}

} // namespace

class TestSeatDocument : public QObject
{
    Q_OBJECT

    // Theater 1 holds A1, A2 and A3 (slot 2 empty after a removal elsewhere: idx 1, 3, 4), theater 2
    // holds Z1 and Z2; the document shows theater 1.
    void openTheaterOne(SeatMapDocument& document)
    {
        TestEnvironment::instance().openFreshDatabase();
        addSeat(1, 1, 150, 150, 450, 450, QStringLiteral("A1"));
        addSeat(1, 3, 600, 150, 900, 450, QStringLiteral("A2"));
        addSeat(1, 4, 1050, 150, 1350, 450, QStringLiteral("A3"));
        addSeat(2, 1, 3000, 3000, 3300, 3300, QStringLiteral("Z1"));
        addSeat(2, 2, 3600, 3000, 3900, 3300, QStringLiteral("Z2"));
        document.setCurrentTheater(1);
        document.Get_xy(1);
    }

private Q_SLOTS:
    void init()
    {
        Clock::setFixed(Now);
        krtest::resetTicketNumbers();
    }
    void cleanup() { Clock::setFixed(QDateTime()); }

    void saveWritesTheSeatsInSlotOrderAndEndsTheHistory()
    {
        SeatMapDocument document;
        openTheaterOne(document);
        QCOMPARE(held(document.model()), (QStringList{"1:A1@150,150", "3:A2@600,150", "4:A3@1050,150"}));
        Seat seat = document.model().templateSeat();
        seat.Left = 1500;
        seat.Top = 600;
        seat.Width = 300;
        seat.Height = 300;
        document.addSeat(seat, QStringLiteral("B1"), QStringLiteral("Tambah Kursi"));
        // The new seat takes the hole.
        QCOMPARE(held(document.model()).value(1), QStringLiteral("2:B1@1500,600"));
        QVERIFY(document.isDirty());
        QCOMPARE(document.history().count(), 1);
        Answers answers(false);
        QVERIFY(document.save(answers));
        // Nothing was stranded: no question, and the busy pointer came and went once.
        QVERIFY(answers.asked.isEmpty());
        QCOMPARE(answers.busySteps, (QList<bool>{true, false}));
        QCOMPARE(stored(1), (QStringList{"1:A1@150,150", "2:B1@1500,600", "3:A2@600,150", "4:A3@1050,150"}));
        QVERIFY(!document.isDirty());
        QCOMPARE(document.history().count(), 0);
        QCOMPARE(document.storedNumbers().at(2), QStringLiteral("B1"));
        // Theater 2 is not touched.
        QCOMPARE(stored(2), (QStringList{"1:Z1@3000,3000", "2:Z2@3600,3000"}));
    }

    void saveAsksBeforeStrandingTickets_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the stored seats") << false;
        QTest::newRow("Yes writes them") << true;
    }
    void saveAsksBeforeStrandingTickets()
    {
        QFETCH(bool, yes);
        SeatMapDocument document;
        openTheaterOne(document);
        krtest::sellTicket(1, QStringLiteral("A2"), Now.addSecs(-3600));
        document.setSelectedHotspot(3);
        document.removeSelected();
        QCOMPARE(document.selectedHotspot(), 0);
        Answers answers(yes);
        // A ticket sold while the question is open is not covered by its answer: a Yes is asked again.
        answers.whileAsked = []() { krtest::sellTicket(1, QStringLiteral("A2"), Now); };
        QCOMPARE(document.save(answers), yes);
        QCOMPARE(answers.asked.size(), yes ? 2 : 1);
        QVERIFY2(answers.asked.first().contains(QStringLiteral("Kursi A2, 10-03-2026 19:00: 1 Tiket (T1)")),
                 qPrintable(answers.asked.first()));
        if (yes)
            QVERIFY2(answers.asked.last().contains(QStringLiteral("2 Tiket")),
                     qPrintable(answers.asked.last()));
        if (yes) {
            QCOMPARE(stored(1), (QStringList{"1:A1@150,150", "2:A3@1050,150"}));
            QVERIFY(!document.isDirty());
        } else {
            QCOMPARE(stored(1), (QStringList{"1:A1@150,150", "3:A2@600,150", "4:A3@1050,150"}));
            QVERIFY(document.isDirty());
            QCOMPARE(document.history().count(), 1);
        }
    }

    // The save's question follows the stored rows as they are at the save, whoever wrote them since
    // the map was read: rows as read (also a number stored with blanks around it) are the map's
    // slots; rows another console renumbered, removed or added are taken as they are.
    void saveSeesTheStoredRowsAsTheyAreNow_data()
    {
        QTest::addColumn<QStringList>("elsewhere");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("asked");
        QTest::newRow("as read") << QStringList() << QStringLiteral("A2") << QString();
        QTest::newRow("a number stored with blanks")
            << QStringList{QStringLiteral("Update t_seat set nomor = '  A3 ' where std = 1 and idx = 4")}
            << QStringLiteral("A3") << QString();
        QTest::newRow("renumbered elsewhere")
            << QStringList{QStringLiteral("Update t_seat set nomor = 'B7' where std = 1 and idx = 3")}
            << QStringLiteral("B7") << QStringLiteral("Kursi B7");
        QTest::newRow("removed elsewhere")
            << QStringList{QStringLiteral("Delete from t_seat where std = 1 and idx = 3")}
            << QStringLiteral("A3") << QString();
        QTest::newRow("added after the last elsewhere")
            << QStringList{QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status) values "
                                          "(1,9,1500,150,1800,450,'C1','1')")}
            << QStringLiteral("C1") << QStringLiteral("Kursi C1");
        QTest::newRow("added in the gap elsewhere")
            << QStringList{QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status) values "
                                          "(1,2,1500,150,1800,450,'C2','1')")}
            << QStringLiteral("C2") << QStringLiteral("Kursi C2");
    }
    void saveSeesTheStoredRowsAsTheyAreNow()
    {
        QFETCH(QStringList, elsewhere);
        QFETCH(QString, sold);
        QFETCH(QString, asked);
        SeatMapDocument document;
        openTheaterOne(document);
        for (const QString& sql : elsewhere)
            Db::statement(sql);
        krtest::sellTicket(1, sold, Now.addSecs(-3600));
        document.moveSeat(1, 160, 150);
        const QStringList before = stored(1);
        // The save keeps SQLite's page cache small while it works; the connection's own size comes back.
        const auto cacheSize = []() {
            return Db::engine() == Engine::Sqlite
                       ? TestEnvironment::scalar(QStringLiteral("PRAGMA cache_size"))
                       : QVariant();
        };
        const QVariant cacheBefore = cacheSize();
        Answers answers(false);
        QCOMPARE(document.save(answers), asked.isEmpty());
        QCOMPARE(cacheSize(), cacheBefore);
        if (asked.isEmpty()) {
            QVERIFY2(answers.asked.isEmpty(), qPrintable(answers.asked.value(0)));
            QCOMPARE(stored(1), (QStringList{"1:A1@160,150", "2:A2@600,150", "3:A3@1050,150"}));
        } else {
            QCOMPARE(answers.asked.size(), 1);
            QVERIFY2(answers.asked.first().contains(asked), qPrintable(answers.asked.first()));
            QCOMPARE(stored(1), before);
        }
    }

    void saveWithoutTheShownTheatersSeatsWritesNothing()
    {
        SeatMapDocument document;
        openTheaterOne(document);
        document.setDirty(true);
        // Theater 2 is named as shown, but the seats held are theater 1's.
        document.setCurrentTheater(2);
        QVERIFY(!document.holdsShownTheater());
        Answers answers(true);
        QVERIFY(document.save(answers));
        QVERIFY(!document.isDirty());
        QCOMPARE(stored(2), (QStringList{"1:Z1@3000,3000", "2:Z2@3600,3000"}));
        QCOMPARE(stored(1), (QStringList{"1:A1@150,150", "3:A2@600,150", "4:A3@1050,150"}));
    }

    void undoAndRedoTakeBackEachKindOfChange()
    {
        SeatMapDocument document;
        openTheaterOne(document);
        const QStringList start = held(document.model());
        document.moveSeat(1, 3000, 1500);
        document.setSelectedHotspot(4);
        document.removeSelected();
        const QStringList changed = held(document.model());
        QCOMPARE(changed, (QStringList{"1:A1@3000,1500", "3:A2@600,150"}));
        // A move to where the seat is already is no step.
        document.moveSeat(3, 600, 150);
        QCOMPARE(document.history().count(), 2);
        QCOMPARE(document.history().undoText(), QStringLiteral("Hapus Kursi A3"));
        document.setSelectedHotspot(3);
        QVERIFY(document.undo());
        QCOMPARE(document.selectedHotspot(), 0);
        QVERIFY(document.undo());
        QCOMPARE(held(document.model()), start);
        QVERIFY(!document.undo());
        // Back at the seats read, the map still counts as changed.
        QVERIFY(document.isDirty());
        QVERIFY(document.redo());
        QVERIFY(document.redo());
        QVERIFY(!document.redo());
        QCOMPARE(held(document.model()), changed);
    }

    void copiedMapReplacesEverySeatInOneStep()
    {
        SeatMapDocument document;
        openTheaterOne(document);
        const QStringList before = held(document.model());
        document.setSelectedHotspot(1);
        document.copyMapFrom(2);
        QCOMPARE(held(document.model()), (QStringList{"1:Z1@3000,3000", "2:Z2@3600,3000"}));
        QCOMPARE(document.model().LastHotspotIndex, 2);
        QCOMPARE(document.selectedHotspot(), 0);
        QCOMPARE(document.history().count(), 1);
        QCOMPARE(document.history().undoText(), QStringLiteral("Salin Peta dari Theater 2"));
        QVERIFY(document.isDirty());
        // The stored seats of theater 1 change only with a save.
        QCOMPARE(stored(1), (QStringList{"1:A1@150,150", "3:A2@600,150", "4:A3@1050,150"}));
        QVERIFY(document.undo());
        QCOMPARE(held(document.model()), before);
        QCOMPARE(document.model().LastHotspotIndex, 4);
    }

    void copiedMapThatCannotBeReadChangesNothing()
    {
        SeatMapDocument document;
        openTheaterOne(document);
        const QStringList before = held(document.model());
        Db::close();
        QVERIFY_THROWS_EXCEPTION(AppError, document.copyMapFrom(2));
        QCOMPARE(held(document.model()), before);
        QCOMPARE(document.history().count(), 0);
    }

    void rowFillsTheFreeSlotsInOneStep()
    {
        SeatMapDocument document;
        openTheaterOne(document);
        // The band Add would make the first seat from: 300 x 300 twips at 1500, 600.
        document.setBand({1500, 600, 1790, 890});
        const Seat first = document.seatFromBand();
        QCOMPARE(QRectF(first.Left, first.Top, first.Width, first.Height), QRectF(1500, 600, 300, 300));
        RowRequest request;
        request.firstNumber = QStringLiteral("B1");
        request.count = 3;
        request.gap = 60;
        const RowPlan plan =
            document.planRow(request, QRectF(first.Left, first.Top, first.Width, first.Height));
        QVERIFY2(plan.accepted(), qPrintable(plan.refusal));
        document.addRow(plan);
        QCOMPARE(held(document.model()), (QStringList{"1:A1@150,150", "2:B1@1500,600", "3:A2@600,150",
                                                      "4:A3@1050,150", "5:B2@1860,600", "6:B3@2220,600"}));
        QCOMPARE(document.history().count(), 1);
        QCOMPARE(document.history().undoText(), QStringLiteral("Baris Kursi B1 - B3"));
        QVERIFY(document.undo());
        QCOMPARE(document.model().seatCount(), 3);
        QCOMPARE(document.model().LastHotspotIndex, 4);
        // A number held already refuses the row: nothing is added.
        request.firstNumber = QStringLiteral("A2");
        const RowPlan refused =
            document.planRow(request, QRectF(first.Left, first.Top, first.Width, first.Height));
        QVERIFY(!refused.accepted());
        document.addRow(refused);
        QCOMPARE(document.model().seatCount(), 3);
        QCOMPARE(document.history().count(), 1);
    }
};

KR_TEST_MAIN(TestSeatDocument)
#include "tst_seatdocument.moc"
