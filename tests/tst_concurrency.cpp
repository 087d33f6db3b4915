// The console beside four sales stations on one data source: the stations (separate processes of
// kradmin-salesim) sell as fast as they can while the console keeps its heartbeat, saves theaters,
// shows, preferences, operators and a seat map through its windows and its seat store, and writes a
// backup. Nothing may fail, no box may reach the Administrator, no ticket may be lost, the backup
// must be one consistent picture, and a restore is refused while the stations are logged in.
// Also: a station that dies stays logged in, turns "H" after 30 seconds and, once cleared, lets a
// restore run. Runs on SQLite and (as tst_concurrency_pg) on the PostgreSQL test server.
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "backup/runmessages.h"
#include "backup/setwriter.h"
#include "core/schema.h"
#include "db/db.h"
#include "masterdata/f_listusr.h"
#include "masterdata/f_refer.h"
#include "masterdata/f_studio.h"
#include "masterdata/f_ticket.h"
#include "masterdata/f_user.h"
#include "platform/clock.h"
#include "seatmap/seatstore.h"
#include "seatmap/slotmodel.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace kr;
using krtest::ScriptedFileDialog;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Runs two load scenarios with one test object. Free helpers start the kradmin-salesim and
// kradmin-backup programs and parse what they print. Private members open the console's windows
// and click through one save each. fourStationsBesideTheConsole starts Stations processes and
// waits until they are logged in. It then repeats rounds of saves, writing a backup and trying a
// refused restore once a third of the selling time has passed, until every process has exited, and
// finally compares the station reports with the tables and the backup counts. init and cleanup
// reset the store and the clock, and the second test moves the fixed clock forward to age a login.
constexpr int Stations = 4;
// Also sets when the backup is written (after 20 * 1000 / 3 = 6666 ms), the loop deadline (80 s)
// and the least console heartbeat count (20 / 5 - 1 = 3).
constexpr int SellSeconds = 20;

QString program(const QString& name)
{
    // The tools are looked up one directory above the test binary's directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../") + name);
}

int count(const QString& sql, const QVariantList& binds = {})
{
    // Reads the first value through toInt, so a null result counts as 0.
    return TestEnvironment::scalar(sql, binds).toInt();
}

template <class W> std::unique_ptr<W> opened()
{
    // Shows and activates the window, then waits for it. An inactive window only gives a warning.
    // The returned owner deletes the window when the calling helper returns.
    auto w = std::make_unique<W>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

// What a run of kradmin-salesim printed.
struct SimReport {
    // -1 marks a report with no total line, so the checks on errors and tickets fail visibly
    // instead of passing on 0.
    int tickets = -1;
    int heartbeats = -1;
    int errors = -1;
    QString text;
};

SimReport readReport(QProcess& process)
{
    SimReport r;
    // Reads whatever both streams have buffered, so this must be called after the process has
    // ended to get the whole report.
    r.text = QString::fromLocal8Bit(process.readAllStandardOutput()) +
             QString::fromLocal8Bit(process.readAllStandardError());
    // For example, "total: tickets 812, heartbeats 10, errors 0" gives 812, 10 and 0.
    const QRegularExpression total(QStringLiteral("total: tickets (\\d+), heartbeats (\\d+), errors (\\d+)"));
    const QRegularExpressionMatch m = total.match(r.text);
    if (m.hasMatch()) {
        r.tickets = m.captured(1).toInt();
        r.heartbeats = m.captured(2).toInt();
        r.errors = m.captured(3).toInt();
    }
    return r;
}

// Runs kradmin-backup to the end; answers its exit code and output.
int runBackupTool(const QStringList& args, QString* output)
{
    QProcess tool;
    tool.start(program(QStringLiteral("kradmin-backup")), args);
    // Waits up to 120 s. On a timeout the result is -1 and output is left untouched.
    if (!tool.waitForFinished(120000))
        return -1;
    *output = QString::fromLocal8Bit(tool.readAllStandardOutput()) +
              QString::fromLocal8Bit(tool.readAllStandardError());
    // A crash also gives -1, so it is never mistaken for success (0) or refusal (1).
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// Section row counts that "kradmin-backup check" reports for a backup set.
QMap<QString, int> sectionRows(const QString& output)
{
    QMap<QString, int> rows;
    // The multiline option makes ^ and $ match at each line. For example, "^t_film: 12 rows" gives
    // t_film and 12; the leading caret is optional.
    const QRegularExpression line(QStringLiteral("^\\^?(t_\\w+): (\\d+) rows$"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // If a table appears twice, the later count replaces the earlier one.
        rows.insert(m.captured(1), m.captured(2).toInt());
    }
    return rows;
}

QString writePicture(const QString& name)
{
    const QString path = QDir(TestEnvironment::instance().root()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // Starts with the GIF89a header, followed by 20000 bytes computed from the index, so the file
    // is the same on every run.
    QByteArray bytes("GIF89a");
    for (int i = 0; i < 20000; ++i)
        bytes.append(static_cast<char>((i * 131 + i / 7) & 0xff));
    file.write(bytes);
    return path;
}

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT

    // The console's saves, each through the window (or the seat store) the Administrator uses.
    void saveTheater(const QString& picture, int round)
    {
        // The scripted dialog is created first, so it is in place when the select button asks for
        // a file, and it outlives the window.
        ScriptedFileDialog files;
        files.answer(picture);
        auto w = opened<FStudio>();
        QTest::mouseClick(w->cb_save, Qt::LeftButton); // &Edit
        QTest::mouseClick(w->cb_select, Qt::LeftButton);
        // Retypes the first time field as "1N:00" with N = round % 10; for example, round 13 gives
        // "13:00".
        krtest::retype(w->tx_jam[0], QStringLiteral("1%1:00").arg(round % 10));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
    }
    void addShow(int round)
    {
        auto w = opened<FTicket>();
        // Each round adds exactly one show, which the final t_film count of rounds + TheaterCount
        // relies on. The title and the year 2030 + round differ on every round, so round 2 runs
        // from 01-01-2032 to 31-12-2032.
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        krtest::retype(w->tx_judul, QStringLiteral("Film %1").arg(round));
        krtest::retype(w->tx_harga, QStringLiteral("25000"));
        // Tab moves focus out of the price field before the dates are typed.
        QTest::keyClick(w->tx_harga, Qt::Key_Tab);
        krtest::retype(w->tx_dari, QStringLiteral("01-01-%1").arg(2030 + round));
        krtest::retype(w->tx_sampai, QStringLiteral("31-12-%1").arg(2030 + round));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
    }
    void savePreferences(int round)
    {
        auto w = opened<FRefer>();
        w->tx_mch->clear();
        // Types 4 + round % 3. The final check reads the last round's value back from
        // t_ref.max_chose; for example, 25 rounds give 5.
        QTest::keyClicks(w->tx_mch, QString::number(4 + round % 3));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
    }
    void addOperator(int round)
    {
        auto w = opened<FUser>();
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        // Uids are padded to two digits (L01, L02, ...), and round 100 gives L100. The final count
        // of uids starting with L must equal rounds, so each round has to add a new operator.
        QTest::keyClicks(w->cbx_uid->lineEdit(), QStringLiteral("L%1").arg(round, 2, 10, QLatin1Char('0')));
        QTest::keyClicks(w->tx_name, QStringLiteral("Loket %1").arg(round));
        QTest::keyClicks(w->tx_pass, QStringLiteral("kunci%1").arg(round));
        QTest::keyClicks(w->tx_confirm, QStringLiteral("kunci%1").arg(round));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
    }
    static void saveSeatMap(int round)
    {
        // Builds 200 seats in 10 rows of 20, each seat 250 units square on a 300-unit grid, named
        // A1 to J20. Top shifts by the round number, so each round writes a different map.
        SlotModel model;
        for (int i = 0; i < 200; ++i) {
            Seat& seat = model.create(model.FindNextHotspotIndex());
            seat.Left = static_cast<float>(100 + (i % 20) * 300);
            seat.Top = static_cast<float>(100 + (i / 20) * 300 + round);
            seat.Width = 250;
            seat.Height = 250;
            seat.nomor = QStringLiteral("%1%2").arg(QChar(u'A' + i / 20)).arg(i % 20 + 1);
            seat.visible = true;
        }
        // Writes the map to theater 2. The final count of 200 seats there after many rounds
        // requires each write to replace the theater's rows rather than add to them.
        writeSeatRows(2, model, changeStamp());
    }

private Q_SLOTS:
    void init()
    {
        // Starts from an empty store and the same clock call that cleanup makes, so neither test
        // inherits a clock setting or data from the other.
        TestEnvironment::instance().clearStore();
        Clock::setFixed(QDateTime());
        // Both tools must have been built one directory above the test binary.
        QVERIFY2(QFileInfo::exists(program(QStringLiteral("kradmin-salesim"))), "kradmin-salesim is built");
        QVERIFY2(QFileInfo::exists(program(QStringLiteral("kradmin-backup"))), "kradmin-backup is built");
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        // Closes and deletes the main window that the login opened. Flushing deferred deletes then
        // runs any deleteLater calls before the store is cleared.
        if (auto* main = FStdAdmin::instance()) {
            main->close();
            delete main;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestEnvironment::instance().clearStore();
    }

    void fourStationsBesideTheConsole()
    {
        const QString dsn = QStringLiteral("LoadTest");
        TestEnvironment::instance().openFreshDatabase(dsn);
        // Inserts the preferences row directly, with max_chose starting at 4.
        Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 1},
                                             {QStringLiteral("chosed_c"), 0},
                                             {QStringLiteral("else_c"), 7},
                                             {QStringLiteral("max_chose"), 4},
                                             {QStringLiteral("lama"), 60},
                                             {QStringLiteral("buka"), 30},
                                             {QStringLiteral("tutup"), 60},
                                             {QStringLiteral("pc1"), QStringLiteral("192.168.1.10")},
                                             {QStringLiteral("printer"), 0},
                                             {QStringLiteral("chg_dt"), changeStamp()}});
        // A show on each theater for the stations to sell.
        for (int std = 1; std <= schema::TheaterCount; ++std)
            Db::insert(QStringLiteral("t_film"),
                       {{QStringLiteral("std"), std},
                        {QStringLiteral("judul"), QStringLiteral("Tayang %1").arg(std)},
                        {QStringLiteral("tiket"), 30000},
                        {QStringLiteral("dari_tgl"), QDate(2026, 1, 1)},
                        {QStringLiteral("sampai_tgl"), QDate(2026, 12, 31)},
                        {QStringLiteral("chg_dt"), changeStamp()},
                        {QStringLiteral("nofilm"), std}});
        const QString picture = writePicture(QStringLiteral("denah.gif"));
        // Every box is a failure here: a busy database must never reach the Administrator.
        ScriptedMessageBox boxes;
        // The scripted box is created before the login, so a box shown during the login also
        // counts as a failure at the end of the test.
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        int consoleBeats = 0;
        // Counts ticks of the console's heartbeat timer; the counter outlives main because main is
        // deleted only in cleanup.
        connect(main->Timer2, &QTimer::timeout, this, [&consoleBeats] { ++consoleBeats; });

        std::vector<std::unique_ptr<QProcess>> stations;
        for (int n = 1; n <= Stations; ++n) {
            auto p = std::make_unique<QProcess>();
            // Each process runs a single station starting at number n, so the four log in as SIM1
            // to SIM4. Each sells for SellSeconds with no pause and a heartbeat every 2 s.
            p->start(program(QStringLiteral("kradmin-salesim")),
                     {QStringLiteral("--dsn"), dsn, QStringLiteral("--first"), QString::number(n),
                      QStringLiteral("--stations"), QStringLiteral("1"), QStringLiteral("--rate"),
                      QStringLiteral("0"), QStringLiteral("--seconds"), QString::number(SellSeconds),
                      QStringLiteral("--heartbeat"), QStringLiteral("2")});
            QVERIFY(p->waitForStarted());
            stations.push_back(std::move(p));
        }
        QElapsedTimer running;
        running.start();
        // Waits up to 15 s until all four stations are logged in, so that a restore attempted
        // later in the test meets logged-in users.
        QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("Select count(*) from t_user where logon = '1' and "
                                                      "uid like 'SIM%'")) == Stations,
                                 15000);

        int rounds = 0;
        bool backupDone = false;
        bool restoreRefused = false;
        QString backupPath = QDir(TestEnvironment::instance().root()).filePath(QStringLiteral("load.dat"));
        QMap<QString, int> backupRows;
        auto allFinished = [&stations] {
            for (const auto& p : stations) {
                if (p->state() != QProcess::NotRunning)
                    return false;
            }
            return true;
        };
        // One round is five saves. The loop ends only when every station process has exited.
        while (!allFinished()) {
            ++rounds;
            saveTheater(picture, rounds);
            addShow(rounds);
            savePreferences(rounds);
            addOperator(rounds);
            saveSeatMap(rounds);
            // The backup runs once, in the first round after 6666 ms, while the stations are still
            // selling.
            if (!backupDone && running.elapsed() > SellSeconds * 1000 / 3) {
                backup::writeBackup(backupPath, true, true);
                backupDone = true;
                QString output;
                QVERIFY2(runBackupTool({QStringLiteral("check"), backupPath}, &output) == 0,
                         qPrintable(output));
                // Keeps the per-table row counts that check reported, for comparison after the
                // stations end.
                backupRows = sectionRows(output);
                // The stations are still selling and logged in: the restore must be refused.
                if (count(QStringLiteral(
                        "Select count(*) from t_user where logon = '1' and uid like 'SIM%'")) == Stations) {
                    QCOMPARE(
                        runBackupTool({QStringLiteral("restore"), QStringLiteral("--dsn"), dsn, backupPath},
                                      &output),
                        1);
                    QVERIFY2(output.contains(QStringLiteral("Masih Ada User yang Login.")),
                             qPrintable(output));
                    restoreRefused = true;
                }
            }
            // The wait lets timers, including the console heartbeat, and other events run between
            // rounds.
            QTest::qWait(100);
            QVERIFY2(running.elapsed() < (SellSeconds + 60) * 1000, "the stations did not end");
        }
        const double seconds = running.elapsed() / 1000.0;
        QVERIFY(backupDone);
        QVERIFY(restoreRefused);
        // If any box appeared, the failure text shows the first one.
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.shown().value(0).text));

        // What each station says it wrote is exactly what the tables hold.
        int tickets = 0;
        int stationBeats = 0;
        for (int n = 1; n <= Stations; ++n) {
            QProcess& p = *stations[static_cast<size_t>(n - 1)];
            const SimReport report = readReport(p);
            // Each station must exit normally with code 0 and report zero errors and at least one
            // ticket.
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(report.text));
            QCOMPARE(report.errors, 0);
            QVERIFY2(report.tickets > 0, qPrintable(report.text));
            const QString uid = QStringLiteral("SIM%1").arg(n);
            // Each reported ticket must match one t_transaksi row, one t_jurtrn row and one
            // distinct notiket value, so lost, doubled or reused ticket numbers all show up here.
            QCOMPARE(count(QStringLiteral("Select count(*) from t_transaksi where operator = ?"), {uid}),
                     report.tickets);
            QCOMPARE(count(QStringLiteral("Select count(*) from t_jurtrn where uid = ?"), {uid}),
                     report.tickets);
            QCOMPARE(
                count(QStringLiteral("Select count(distinct notiket) from t_transaksi where operator = ?"),
                      {uid}),
                report.tickets);
            tickets += report.tickets;
            stationBeats += report.heartbeats;
        }
        // Every station logs out when it ends normally.
        QCOMPARE(count(QStringLiteral("Select count(*) from t_user where logon = '1' and uid like 'SIM%'")),
                 0);

        // The backup is one picture: every ticket with its journal row, nothing half-written.
        QVERIFY(backupRows.contains(QStringLiteral("t_transaksi")));
        QVERIFY(backupRows.value(QStringLiteral("t_transaksi")) > 0);
        // Equal journal and ticket counts in the backup mean no ticket was caught without its
        // journal row. Because the backup was taken mid-run, it can hold at most the final ticket
        // total.
        QCOMPARE(backupRows.value(QStringLiteral("t_jurtrn")),
                 backupRows.value(QStringLiteral("t_transaksi")));
        QVERIFY(backupRows.value(QStringLiteral("t_transaksi")) <= tickets);

        // The console's own writes all arrived.
        QCOMPARE(count(QStringLiteral("Select count(*) from t_film")), rounds + schema::TheaterCount);
        QCOMPARE(count(QStringLiteral("Select count(*) from t_user where uid like 'L%'")), rounds);
        QCOMPARE(count(QStringLiteral("Select count(*) from t_seat where std = 2")), 200);
        // saveTheater only edits theater 1, so that theater keeps a single row.
        QCOMPARE(count(QStringLiteral("Select count(*) from t_studio where std = 1")), 1);
        QCOMPARE(count(QStringLiteral("Select max_chose from t_ref")), 4 + rounds % 3);
        // Over 20 s of selling the console's timer must have fired at least 3 times.
        QVERIFY(consoleBeats >= SellSeconds / 5 - 1);
        // The Administrator's curtime must lie within 10 s of now, which shows the console kept
        // writing its heartbeat under load.
        const QDateTime beat = toDateTime(TestEnvironment::scalar(
            QStringLiteral("Select curtime from t_user where uid = ?"), {schema::SuperUid}));
        QVERIFY(qAbs(beat.secsTo(Clock::now())) <= 10);

        std::printf("load test (%s): %d stations for %.1f s: tickets %d, %.1f tickets per second; station "
                    "heartbeats %d; console heartbeats %d; console rounds %d (theater, show, preferences, "
                    "operator, seat map of 200 seats each); backup of %d tickets; errors: 0\n",
                    qPrintable(TestEnvironment::engine()), Stations, seconds, tickets, tickets / seconds,
                    stationBeats, consoleBeats, rounds, backupRows.value(QStringLiteral("t_transaksi")));
        // Flushing makes the summary appear before the output of the next test.
        std::fflush(stdout);
    }

    void deadStationTurnsStaleAndClearingLetsRestoreRun()
    {
        const QString dsn = QStringLiteral("StaleTest");
        TestEnvironment::instance().openFreshDatabase(dsn);
        // The preferences row a configuration backup carries.
        TestEnvironment::exec(
            QStringLiteral("Insert into t_ref (sold_c,chosed_c,else_c,max_chose,buka,tutup,pc1) "
                           "values (1,2,3,8,30,15,'10.0.0.1')"));
        QProcess station;
        // One station sells for one second; --die makes it exit without logging out, and its
        // report then says it is still logged in.
        station.start(program(QStringLiteral("kradmin-salesim")),
                      {QStringLiteral("--dsn"), dsn, QStringLiteral("--rate"), QStringLiteral("20"),
                       QStringLiteral("--seconds"), QStringLiteral("1"), QStringLiteral("--die")});
        QVERIFY(station.waitForFinished(60000));
        const SimReport report = readReport(station);
        QVERIFY2(station.exitCode() == 0 && report.errors == 0 && report.tickets > 0,
                 qPrintable(report.text));
        QVERIFY(report.text.contains(QStringLiteral("still logged in")));
        // The Administrator is logged in at the console (only then may logins be cleared).
        {
            ScriptedMessageBox boxes;
            QVERIFY(krtest::loginAsAdministrator());
        }

        const QString backupPath =
            QDir(TestEnvironment::instance().root()).filePath(QStringLiteral("stale.dat"));
        // Writing a backup succeeds with SIM1 still logged in; only the restore is refused.
        backup::writeBackup(backupPath, true, true);

        // Fresh: "A", and Delete stays off.
        Clock::setFixed(QDateTime::currentDateTime());
        {
            FListUsr w;
            // The list holds the Administrator and SIM1, with SIM1 in the first row.
            QCOMPARE(w.userRows(), 2);
            QCOMPARE(w.flx_user->item(0, FListUsr::ColId)->text(), QStringLiteral("SIM1"));
            QCOMPARE(w.flx_user->item(0, FListUsr::ColStatus)->text(), QStringLiteral("A"));
        }
        QString output;
        QCOMPARE(
            runBackupTool({QStringLiteral("restore"), QStringLiteral("--dsn"), dsn, backupPath}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("Masih Ada User yang Login.")), qPrintable(output));

        // Thirty-one seconds later nothing has refreshed it: "H", and the Administrator clears it.
        Clock::advance(31);
        {
            ScriptedMessageBox boxes;
            FListUsr w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.flx_user->item(0, FListUsr::ColStatus)->text(), QStringLiteral("H"));
            // Clicking a cell in column 2 of the first row selects SIM1, which enables Delete.
            const QRect cell = w.flx_user->visualRect(w.flx_user->model()->index(0, 2));
            QTest::mouseClick(w.flx_user->viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY(w.cb_del->isEnabled());
            // The confirmation text names SIM1 as "Stasiun 1"; the scripted box answers Yes.
            boxes.expect(QStringLiteral("Hapus Operator : Stasiun 1 ?"), QStringLiteral("Perhatian"),
                         MsgIcon::Question, MsgYes);
            QTest::mouseClick(w.cb_del, Qt::LeftButton);
            // allShown confirms that the expected confirmation actually appeared.
            QVERIFY(boxes.allShown());
        }
        // After the clearing, no one but the Administrator is logged in.
        QCOMPARE(count(QStringLiteral("Select count(*) from t_user where logon = '1' and uid <> ?"),
                       {schema::SuperUid}),
                 0);
        // The backup was written after the sale, so a restore must bring back the same ticket
        // count with one journal row for each ticket.
        const int sold = count(QStringLiteral("Select count(*) from t_transaksi"));
        QCOMPARE(
            runBackupTool({QStringLiteral("restore"), QStringLiteral("--dsn"), dsn, backupPath}, &output), 0);
        QVERIFY2(output.contains(backup::text::RestoreDone), qPrintable(output));
        QCOMPARE(count(QStringLiteral("Select count(*) from t_transaksi")), sold);
        QCOMPARE(count(QStringLiteral("Select count(*) from t_jurtrn")), sold);
    }
};

KR_TEST_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
