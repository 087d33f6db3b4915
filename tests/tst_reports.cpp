// The sales reports: the deciding functions (show times, occupancy, average price, seat-number
// order, CSV fields), the aggregation of grouped rows into report lines and seat counts, the store
// against a real database (odd stored values, period and theater bounds, one snapshot while sales
// stations write), and every CSV figure of random sales against a computation of its own.
// Runs on SQLite and (as tst_reports_pg) on the PostgreSQL test server.
#include "testenv.h"

#include "db/db.h"
#include "reports/reportaggregate.h"
#include "reports/reportcsv.h"
#include "reports/reportstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

using namespace kr;
using namespace kr::reports;
using krtest::TestEnvironment;

// Tests the sales reports against a fresh database for each test function. The free helpers seed
// journal lines, sold tickets, films and seat maps on fixed March 2026 days. The slots then check
// the pure deciding functions, buildReport on hand-made rows, reportstore reads of real rows, the
// four CSV tables, and the kradmin-report tool run as a child process. Data goes from the seeding
// helpers through reportstore::readReport or buildReport into a Report. lineTexts and csvLines
// then turn the Report into text for comparison. Seeding must come after init, which opens the new
// database, while ticket numbers come from one counter shared by every test of the run.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace
{

// Every seeded date falls in March 2026, so a test names a day by its day of month alone.
QDate day(int d)
{
    return QDate(2026, 3, d);
}

// Minutes and seconds default to zero; tests pass them to put tickets exactly on a period's first
// or last second.
QDateTime at(int d, int hour, int minute = 0, int second = 0)
{
    return QDateTime(day(d), QTime(hour, minute, second));
}

// The bound list reorders the arguments to follow the column list. chg_dt is tgl at 10:00, so tgl
// must hold a QDate. The operator fills both uid and opr, and the ticket count also fills totseat.
// jumlah is an amount in whole units with fractions, such as 70000.0 or 35000.5, and the report
// shows it in cents.
void journal(const QVariant& tgl, const QVariant& std, const QVariant& nofilm, const QVariant& showtime,
             const QVariant& tiket, const QVariant& jumlah, const QVariant& opr)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_jurtrn (std,showtime,tgl,nofilm,tiket,jumlah,chg_dt,"
                       "uid,totseat,opr) values (?,?,?,?,?,?,?,?,?,?)"),
        {std, showtime, tgl, nofilm, tiket, jumlah, QDateTime(tgl.toDate(), QTime(10, 0)), opr, tiket, opr});
}

// The function-static counter gives notiket values T1, T2 and so on. It is never reset by init, so
// the numbers stay unique across all tests of one run.
void ticket(const QVariant& std, const QVariant& kursi, const QVariant& showtime, const QDateTime& sold,
            const QVariant& nofilm)
{
    static int number = 0;
    TestEnvironment::exec(
        QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,"
                       "pc,noprt,status,chg_dt,nofilm) values (?,?,?,1,?,'OP1','PC1',1,'1',?,?)"),
        {QStringLiteral("T%1").arg(++number), std, kursi, showtime, sold, nofilm});
}

// Each film is priced 35000 and runs from 1 to 31 March, so every seeded day lies within its run.
void film(int std, int nofilm, const QString& title)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_film (std,judul,tiket,dari_tgl,sampai_tgl,chg_dt,nofilm) "
                       "values (?,?,35000,?,?,?,?)"),
        {std, title, day(1), day(31), at(1, 9), nofilm});
}

// Each seat gets a place 30 wide starting at x, from y 10 to y 40, and status '1'.
void seat(int std, int idx, const QString& nomor, int x = 0)
{
    TestEnvironment::exec(QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status,chg_dt) "
                                         "values (?,?,?,10,?,40,?,'1',?)"),
                          {std, idx, x, x + 30, nomor, at(1, 9)});
}

// Seats are numbered from idx 1 in list order and placed 40 apart so their places never overlap:
// A1 at x 0, A2 at x 40.
void seats(int std, const QStringList& numbers)
{
    for (int i = 0; i < numbers.size(); ++i)
        seat(std, i + 1, numbers.at(i), 40 * i);
}

// Theater 0 leaves the theater unfiltered, as storeReadsOddValues shows by comparing period(2, 4)
// with period(2, 4, 2).
Period period(int from, int to, int theater = 0)
{
    return {day(from), day(to), theater};
}

// Writes one show line as text so whole lines can be compared. A line without a show number leaves
// two blanks in a row, as in "2026-03-03 2  (Judul Tidak Ada)".
QString lineText(const ShowLine& l)
{
    return QStringLiteral("%1 %2 %3 %4 %5 t%6 p%7 c%8 %9")
        .arg(l.day.toString(Qt::ISODate), numberText(l.theater), numberText(l.show), l.title, l.showtime)
        .arg(l.tickets)
        .arg(l.printed)
        .arg(l.capacity)
        .arg(l.takings);
}

QStringList lineTexts(const Report& r)
{
    QStringList texts;
    for (const ShowLine& l : r.shows)
        texts << lineText(l);
    return texts;
}

// Splits on CRLF; the line end after the last row leaves one empty piece, which is dropped so
// lists compare row for row.
QStringList csvLines(const QByteArray& csv)
{
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Helper programs are looked up one folder above the test program's own folder.
QString program(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../") + name);
}

// code stays -1 when the tool times out or does not exit normally, and no expected code in
// commandLine matches that.
struct ToolRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 60 seconds; standard output and standard error are read only once the tool has
// finished.
ToolRun runReport(const QStringList& args)
{
    QProcess tool;
    tool.start(program(QStringLiteral("kradmin-report")), args);
    ToolRun run;
    if (!tool.waitForFinished(60000))
        return run;
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    run.code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return run;
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before every test function, so each test starts on a new, empty database
    // and seeds only its own rows.
    void init() { m_database = TestEnvironment::instance().openFreshDatabase(QStringLiteral("ReportTest")); }

    // ---- kradmin-report

    void commandLine_data()
    {
        // The rows expect these exit codes: 0 for a written report, 2 for bad arguments, 3 for an
        // unknown theater and 4 when the data source cannot be opened. message is text that
        // standard error must contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Dates are written day-month-year; the ISO form in "other date form" is rejected.
        const QStringList period = {"--from", "02-03-2026", "--to", "04-03-2026"};
        const QStringList out = {"--csv", "-"};
        QTest::newRow("sales") << QStringList({"sales", "--dsn", "ReportTest"}) + period + out << 0 << "";
        // With no --dsn, the tool uses the source that commandLine configures with useDatabase
        // before each run.
        QTest::newRow("configured data source") << QStringList({"operators"}) + period + out << 0 << "";
        QTest::newRow("unknown report") << QStringList({"tickets"}) + period + out << 2 << "unknown report";
        QTest::newRow("unknown option")
            << QStringList({"sales", "--all"}) + period + out << 2 << "unknown option";
        // The form is right, but 31 February is no real day, so the row still fails as "not a
        // date".
        QTest::newRow("bad day") << QStringList({"sales", "--from", "31-02-2026", "--to", "04-03-2026"}) + out
                                 << 2 << "not a date";
        QTest::newRow("other date form")
            << QStringList({"sales", "--from", "2026-03-02", "--to", "04-03-2026"}) + out << 2
            << "not a date";
        QTest::newRow("period ends before it starts")
            << QStringList({"sales", "--from", "04-03-2026", "--to", "02-03-2026"}) + out << 2
            << "before it starts";
        QTest::newRow("no period") << QStringList({"sales"}) + out << 2 << "--from and --to";
        QTest::newRow("no output") << QStringList({"sales"}) + period << 2 << "no output";
        QTest::newRow("two outputs") << QStringList({"sales", "--csv", "a.csv"}) + period + out << 2
                                     << "one output";
        QTest::newRow("seats without theater")
            << QStringList({"seats"}) + period + out << 2 << "needs --theater";
        QTest::newRow("png of sales")
            << QStringList({"sales", "--png", "x.png"}) + period << 2 << "--png belongs";
        // Only theater 1 gets seats in commandLine, so theater 5, "dua" and the bare theater 3 all
        // end with code 3.
        QTest::newRow("theater 5") << QStringList({"sales", "--theater", "5"}) + period + out << 3
                                   << "unknown theater";
        QTest::newRow("theater not a number")
            << QStringList({"sales", "--theater", "dua"}) + period + out << 3 << "unknown theater";
        QTest::newRow("theater without seats or row")
            << QStringList({"seats", "--theater", "3", "--dsn", "ReportTest"}) + period + out << 3
            << "unknown theater";
        QTest::newRow("data source missing") << QStringList({"sales", "--dsn", "NoSuchSource"}) + period + out
                                             << 4 << "cannot open the data source";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Makes ReportTest the configured data source that the row without --dsn depends on. The
        // seeds give theater 1 a map and one journal line on 2 March, inside every row's period.
        TestEnvironment::instance().useDatabase(QStringLiteral("ReportTest"), m_database);
        seats(1, {"A1", "A2"});
        journal(day(2), 1, 1, "19:00", 2, 70000.0, "OP1");
        const ToolRun run = runReport(args);
        QVERIFY2(run.code == code, run.err.constData());
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
        // A successful run writes the sales CSV, with its header first, to standard output; a
        // failing run must write nothing there.
        if (code == 0)
            QVERIFY(run.out.startsWith("tanggal,"));
        else
            QVERIFY(run.out.isEmpty());
    }

    // A CSV file appears whole under its name, the owner's alone; one that cannot be written leaves
    // nothing, and an older file of the name as it was.
    void commandLineFiles()
    {
        // One sale of A2 in theater 2 on 3 March, so the expected file lists A1 unsold, A2 sold
        // once, and both on the map.
        seats(2, {"A1", "A2"});
        ticket(2, "A2", "19:00", at(3, 18), 1);
        const QString folder = TestEnvironment::instance().root();
        const QString target = QDir(folder).filePath(QStringLiteral("kursi.csv"));
        // Removes any file left by an earlier run, so the check sees only this run's output.
        QFile::remove(target);
        const QStringList args = {"seats",  "--dsn",      "ReportTest", "--theater",  "2",
                                  "--from", "01-03-2026", "--to",       "31-03-2026", "--csv"};
        ToolRun run = runReport(args + QStringList{target});
        QCOMPARE(run.code, 0);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("theater,kursi,terjual,di_peta\r\n2,A1,0,1\r\n2,A2,1,1\r\n"));
        // Neither group nor others may read or write the written file.
        QCOMPARE(file.permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        file.close();

        // A folder that does not exist; a folder in the way of the name.
        run = runReport(args + QStringList{QDir(folder).filePath(QStringLiteral("nowhere/kursi.csv"))});
        // Code 5 marks a target that cannot be written.
        QCOMPARE(run.code, 5);
        QVERIFY2(run.err.contains("cannot write"), run.err.constData());
        const QString taken = QDir(folder).filePath(QStringLiteral("taken.csv"));
        // A folder named taken.csv blocks the target name; after the failed run it must still be a
        // folder.
        QVERIFY(QDir(folder).mkpath(QStringLiteral("taken.csv")));
        run = runReport(args + QStringList{taken});
        QCOMPARE(run.code, 5);
        QVERIFY(QFileInfo(taken).isDir());
        // No temporary sibling of either target, hidden or not, may be left behind.
        QStringList left = QDir(folder).entryList({"taken.csv.*", "kursi.csv.*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(' ')));

        // The seat picture as PNG.
        run = runReport({"seats", "--theater", "2", "--from", "01-03-2026", "--to", "31-03-2026", "--png",
                         QDir(folder).filePath(QStringLiteral("kursi.png"))});
        {
            QCOMPARE(run.code, 0);
            QFile png(QDir(folder).filePath(QStringLiteral("kursi.png")));
            QVERIFY(png.open(QIODevice::ReadOnly));
            // Only the eight-byte signature every PNG file starts with is checked, not the picture
            // itself.
            QVERIFY(png.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
        }
    }

    // ---- deciding functions

    void showtimes_data()
    {
        // A valid show time is a two-digit hour from 00 to 23, a colon and a two-digit minute from
        // 00 to 59, with nothing before or after. "9:30" is refused here but is still stored in
        // the rows elsewhere.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("evening") << "19:00" << true;
        QTest::newRow("midnight") << "00:00" << true;
        QTest::newRow("last minute") << "23:59" << true;
        QTest::newRow("one digit hour") << "9:30" << false;
        QTest::newRow("hour 24") << "24:00" << false;
        QTest::newRow("minute 60") << "19:60" << false;
        QTest::newRow("dot") << "19.00" << false;
        QTest::newRow("trailing blank") << "9:30 " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "ab:cd" << false;
    }
    void showtimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isShowtime(text), valid);
    }

    void occupancy_data()
    {
        // occupancyTenths gives printed over capacity in tenths of a percent, rounded half up, and
        // plainTenths writes it with one decimal. For example, 1 of 16 is 6.25 percent and shows
        // as 6.3; 130 of 120 is 108.33 and shows as 108.3.
        QTest::addColumn<qint64>("printed");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<QString>("text");
        QTest::newRow("none sold") << qint64(0) << qint64(120) << "0.0";
        QTest::newRow("full") << qint64(120) << qint64(120) << "100.0";
        QTest::newRow("a third") << qint64(1) << qint64(3) << "33.3";
        QTest::newRow("two thirds rounds up") << qint64(2) << qint64(3) << "66.7";
        QTest::newRow("half a tenth rounds up") << qint64(1) << qint64(16) << "6.3";
        QTest::newRow("over full") << qint64(130) << qint64(120) << "108.3";
        // A capacity of zero gives an empty text rather than a figure.
        QTest::newRow("no capacity") << qint64(5) << qint64(0) << "";
    }
    void occupancy()
    {
        QFETCH(qint64, printed);
        QFETCH(qint64, capacity);
        QFETCH(QString, text);
        QCOMPARE(plainTenths(occupancyTenths(printed, capacity)), text);
    }

    void averages_data()
    {
        // averagePrice rounds halves away from zero: 5/2 = 2.5 gives 3 and -5/2 gives -3. With no
        // tickets it returns 0.
        QTest::addColumn<qint64>("takings");
        QTest::addColumn<qint64>("tickets");
        QTest::addColumn<qint64>("average");
        QTest::newRow("even") << qint64(7000000) << qint64(2) << qint64(3500000);
        QTest::newRow("half a cent up") << qint64(5) << qint64(2) << qint64(3);
        QTest::newRow("a third") << qint64(100) << qint64(3) << qint64(33);
        QTest::newRow("negative takings") << qint64(-5) << qint64(2) << qint64(-3);
        QTest::newRow("no tickets") << qint64(5000) << qint64(0) << qint64(0);
    }
    void averages()
    {
        QFETCH(qint64, takings);
        QFETCH(qint64, tickets);
        QFETCH(qint64, average);
        QCOMPARE(averagePrice(takings, tickets), average);
    }

    void plainFields_data()
    {
        // csvField wraps a field in quotes when it holds a comma, a quote, a line feed or a
        // carriage return, and doubles any inner quotes. Blanks and letters beyond ASCII pass
        // through unchanged.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Avatar"
                               << "Avatar";
        QTest::newRow("comma") << "Satu, Dua"
                               << "\"Satu, Dua\"";
        QTest::newRow("quote") << "Si \"Kancil\""
                               << "\"Si \"\"Kancil\"\"\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        QTest::newRow("blanks kept") << " A1 "
                                     << " A1 ";
        QTest::newRow("beyond ASCII") << "Pengabdi Setan é"
                                      << "Pengabdi Setan é";
    }
    void plainFields()
    {
        QFETCH(QString, given);
        QFETCH(QString, field);
        QCOMPARE(csvField(given), field);
    }

    void plainAmounts_data()
    {
        // plainMoney writes cents as whole units plus two decimals, and drops the decimals when
        // both are zero: 3500050 gives 35000.50 and 3500000 gives 35000.
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(3500000) << "35000";
        QTest::newRow("hundredths") << qint64(3500050) << "35000.50";
        QTest::newRow("one hundredth") << qint64(1) << "0.01";
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("negative") << qint64(-150) << "-1.50";
        QTest::newRow("large") << qint64(123456789012345) << "1234567890123.45";
        // The lowest qint64 has no positive counterpart, and its text must still come out exact to
        // the last cent.
        QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }
    void plainAmounts()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(plainMoney(cents), text);
    }

    void seatNumberOrder_data()
    {
        // seatNumberLess compares runs of digits as numbers and everything else as text. So A2
        // comes before A10 and 9 before 10, while B1 comes after A10 because the row letter
        // decides first.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        QTest::newRow("digits as numbers") << "A2"
                                           << "A10" << true;
        QTest::newRow("row first") << "B1"
                                   << "A10" << false;
        QTest::newRow("shorter first") << "A"
                                       << "A1" << true;
        // A01 and A1 carry the same number, yet A01 sorts first, so the order still tells them
        // apart.
        QTest::newRow("leading zero same number") << "A01"
                                                  << "A1" << true;
        QTest::newRow("same") << "C7"
                              << "C7" << false;
        QTest::newRow("numbers only") << "9"
                                      << "10" << true;
        QTest::newRow("empty first") << ""
                                     << "A1" << true;
    }
    void seatNumberOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(seatNumberLess(a, b), less);
        // The order must be strict: when a is less than b, b must not be less than a.
        if (less)
            QVERIFY(!seatNumberLess(b, a));
    }

    // ---- aggregation of grouped rows

    void aggregation()
    {
        // The grouped rows that buildReport takes are built by hand here. titles is keyed by film
        // number and capacities by theater number; trailing blanks of a title are dropped in the
        // lines.
        StoreRows rows;
        rows.titles.insert(1, QStringLiteral("Avatar  "));
        rows.capacities.insert(1, 100);
        rows.capacities.insert(2, 50);
        // Two operators of one show, one show whose film has no title, a journal line of an unknown
        // theater with an odd show time, and a negative and a NULL amount.
        rows.journal = {
            {day(2), 1, 1, "19:00", "OP1", 2, 5, 17500000, 0, 0, 0, 0},
            {day(2), 1, 1, "19:00", " OP2", 1, 2, 7000000, 0, 0, 0, 0},
            {day(2), 2, 7, "13:00", "OP1", 3, 3, -5000, 1, 1, 1, 2},
            {day(3), 9, 1, "7pm", "OP1", 1, 1, 3500000, 0, 0, 0, 0},
        };
        // Each ticket row gives a printed count per day, theater, show and show time. The third
        // row has no show number, so its line gets an empty show and the placeholder title.
        rows.tickets = {
            {day(2), 1, 1, "19:00", 7, 0},
            {day(2), 2, 7, "13:00", 2, 1},
            {day(3), 2, std::nullopt, "19:00", 1, 1},
        };
        // These totals are given apart from the grouped rows, and the summary's tickets and
        // takings must equal them.
        rows.journalTickets = 11;
        rows.journalTakings = 17500000 + 7000000 - 5000 + 3500000;
        rows.journalRows = 7;
        rows.ticketRows = 10;
        const Report r = buildReport(period(1, 5), rows);

        // Lines sort by day, theater and show. The two operator lines of the first show add up to
        // t7 and 24500000. Capacity comes from the theater, which gives 0 for unknown theater 9,
        // and the show time "7pm" is kept as it stands.
        QCOMPARE(lineTexts(r), QStringList({
                                   "2026-03-02 1 1 Avatar 19:00 t7 p7 c100 24500000",
                                   "2026-03-02 2 7 (Judul Tidak Ada) 13:00 t3 p2 c50 -5000",
                                   "2026-03-03 2  (Judul Tidak Ada) 19:00 t0 p1 c50 0",
                                   "2026-03-03 9 1 Avatar 7pm t1 p0 c0 3500000",
                               }));
        // A mismatch is a line whose t and p differ. Here 3 against 2, 0 against 1 and 1 against 0
        // make three, while the first line has 7 and 7.
        QCOMPARE(r.mismatches, qint64(3));
        QCOMPARE(r.summary.tickets, qint64(11));
        QCOMPARE(r.summary.printed, qint64(10));
        // Capacity adds up each line's value: 100 + 50 + 50 + 0 = 200.
        QCOMPARE(r.summary.capacity, qint64(200));
        QCOMPARE(r.summary.takings, rows.journalTakings);

        // Film lines group by show and day and sort by show first, so show 1 on 2 and 3 March
        // comes before show 7. The line without a show number adds no film line.
        QCOMPARE(r.films.size(), size_t(3));
        QCOMPARE(r.films[0].show, Number(1));
        QCOMPARE(r.films[0].day, day(2));
        QCOMPARE(r.films[0].takings, Money(24500000));
        QCOMPARE(r.films[1].day, day(3));
        QCOMPARE(r.films[2].show, Number(7));

        // Operators trimmed: " OP2" and "OP2" are one cashier.
        QStringList operators;
        for (const OperatorLine& l : r.operators)
            operators << QStringLiteral("%1 %2 %3 %4")
                             .arg(l.day.toString(Qt::ISODate), l.operatorId)
                             .arg(l.tickets)
                             .arg(l.takings);
        // OP1 on 2 March adds 5 and 3 tickets, and 17500000 - 5000 in takings.
        QCOMPARE(operators, QStringList({"2026-03-02 OP1 8 17495000", "2026-03-02 OP2 2 7000000",
                                         "2026-03-03 OP1 1 3500000"}));

        QCOMPARE(r.chart.size(), size_t(3));
        QCOMPARE(r.chart[1].theater, Number(2));
        // The negative takings reach the chart unchanged.
        QCOMPARE(r.chart[1].takings, Money(-5000));

        // Odd values are counted and still kept: the lines above carry the unknown theater, the
        // odd show time and the negative amount.
        QCOMPARE(r.odd.nullTickets, qint64(1));
        QCOMPARE(r.odd.nullAmount, qint64(1));
        QCOMPARE(r.odd.negative, qint64(1));
        QCOMPARE(r.odd.unknownTheater, qint64(1));
        QCOMPARE(r.odd.badShowtime, qint64(1));
        QCOMPARE(r.odd.seatBlanks, qint64(2));
        QCOMPARE(r.odd.journalRows, qint64(3));
        QCOMPARE(r.odd.ticketRows, qint64(2));
    }

    void seatCounts()
    {
        // Twelve map seats at idx 1 to 12, 40 apart; the "A3 " entry carries a trailing blank.
        std::vector<MapSeat> map;
        const QStringList numbers = {"A1", "A2", "A3 ", "B1", "B2", "B3", "C1", "C2", "C3", "D1", "D2", "D3"};
        for (int i = 0; i < numbers.size(); ++i)
            map.push_back({i + 1, QRect(i * 40, 0, 30, 30), numbers.at(i)});
        // Sold numbers are trimmed before matching, so "A3" with 4 and " A3" with 1 join the map's
        // "A3 " as 5. The numbers "", Z9 and Z10 are not on the map.
        const std::vector<SoldSeat> sold = {{"A3", 4}, {" A3", 1}, {"B2", 9}, {"Z10", 2},
                                            {"Z9", 1}, {"", 3},    {"D3", 9}, {"A1", 1}};
        const SeatReport s = seatReport(2, map, sold);
        QCOMPARE(s.theater, 2);
        QStringList texts;
        for (const SeatCount& c : s.seats)
            texts << QStringLiteral("%1:%2:%3:%4").arg(c.seat).arg(c.sold).arg(c.onMap).arg(c.idx);
        // Map seats come first, in idx order. Off-map seats follow in seat-number order with onMap
        // 0 and idx 0: the empty number first, then Z9 before Z10.
        QCOMPARE(texts, QStringList({"A1:1:1:1", "A2:0:1:2", "A3:5:1:3", "B1:0:1:4", "B2:9:1:5", "B3:0:1:6",
                                     "C1:0:1:7", "C2:0:1:8", "C3:0:1:9", "D1:0:1:10", "D2:0:1:11",
                                     "D3:9:1:12", ":3:0:0", "Z9:1:0:0", "Z10:2:0:0"}));
        QCOMPARE(s.seats[0].place, QRect(0, 0, 30, 30));
        // Both rankings hold ten seats. The most sold start with B2 and D3, 9 each, then A3 with
        // 5.
        QCOMPARE(s.mostSold.size(), size_t(10));
        QCOMPARE(s.mostSold[0].seat, QStringLiteral("B2"));
        QCOMPARE(s.mostSold[1].seat, QStringLiteral("D3"));
        QCOMPARE(s.mostSold[2].seat, QStringLiteral("A3"));
        // The least sold rank only seats on the map. The eight unsold map seats fill places 0 to
        // 7, starting with A2, and A1 with one sale comes ninth.
        QCOMPARE(s.leastSold.size(), size_t(10));
        QCOMPARE(s.leastSold[0].seat, QStringLiteral("A2"));
        QCOMPARE(s.leastSold[8].seat, QStringLiteral("A1"));
        for (const SeatCount& c : s.leastSold)
            QVERIFY(c.onMap);

        // With an empty map the off-map sale is still listed, but no seat is ranked.
        const SeatReport empty = seatReport(3, {}, {{"A1", 2}});
        QCOMPARE(empty.seats.size(), size_t(1));
        QVERIFY(empty.mostSold.empty());
    }

    // ---- the store on a real database

    void storeReadsOddValues()
    {
        // Only film 1 has a title, so show 5 below has none. Theater 1's four seats and theater
        // 2's two give capacities 4 and 2; theater 7 has no map.
        film(1, 1, QStringLiteral("Avatar"));
        seats(1, {"A1", "A2", "A3", "A4"});
        seats(2, {"A1", "A2"});
        // In the period: a show with one journal line per operator, one with a NULL count and a
        // NULL amount, one with a negative amount, one of an unknown theater with an odd show time,
        // one of a show without a title.
        journal(day(2), 1, 1, "19:00", 2, 70000.0, "OP1");
        // 70000.0 plus 35000.5 make 10500050 cents on one line, with t3.
        journal(day(2), 1, 1, "19:00", 1, 35000.5, "OP2");
        journal(day(2), 1, 1, "21:00", Db::nullInt(), Db::nullInt(), "OP1");
        journal(day(3), 2, 1, "13:00", 1, -35000.0, "OP1");
        journal(day(3), 7, 1, "9:30", 1, 35000.0, "OP1");
        // The NULL operator appears as an empty field in the Operators CSV.
        journal(day(3), 2, 5, "13:00", 1, 40000.0, Db::nullText());
        // Outside the period (day before, day after).
        journal(day(1), 1, 1, "19:00", 9, 1.0, "OP1");
        journal(day(5), 1, 1, "19:00", 9, 1.0, "OP1");
        // The tickets test the period bounds to the second. 2 March 00:00:00 and 4 March 23:59:59
        // count; 1 March 23:59:59 and 5 March 00:00:00 do not.
        ticket(1, "A1", "19:00", at(2, 18, 30), 1);
        ticket(1, "A2 ", "19:00", at(2, 0, 0, 0), 1);
        ticket(1, "A3", "19:00", at(4, 23, 59, 59), 1);
        // A ticket with a NULL seat number.
        ticket(2, Db::nullText(), "13:00", at(3, 12), 1);
        // Z9 is sold for show 5 in theater 2 but is not on theater 2's map.
        ticket(2, "Z9", "13:00", at(3, 12), 5);
        ticket(1, "A1", "19:00", at(1, 23, 59, 59), 1);
        ticket(1, "A1", "19:00", at(5, 0, 0, 0), 1);

        // The second argument chooses the theater whose seat counts the report carries.
        const Report r = reportstore::readReport(period(2, 4), 1);
        // NULL count and amount give t0 and 0 on the 21:00 line. The 4 March line comes from a
        // ticket alone, so it shows t0 p1, and theater 7 has capacity 0.
        QCOMPARE(lineTexts(r), QStringList({
                                   "2026-03-02 1 1 Avatar 19:00 t3 p2 c4 10500050",
                                   "2026-03-02 1 1 Avatar 21:00 t0 p0 c4 0",
                                   "2026-03-03 2 1 Avatar 13:00 t1 p1 c2 -3500000",
                                   "2026-03-03 2 5 (Judul Tidak Ada) 13:00 t1 p1 c2 4000000",
                                   "2026-03-03 7 1 Avatar 9:30 t1 p0 c0 3500000",
                                   "2026-03-04 1 1 Avatar 19:00 t0 p1 c4 0",
                               }));
        // Tickets add up to 3 + 0 + 1 + 1 + 1 + 0 = 6. Takings are 10500050 - 3500000 + 4000000 +
        // 3500000 cents.
        QCOMPARE(r.summary.tickets, qint64(6));
        QCOMPARE(r.summary.takings, Money(10500050 - 3500000 + 3500000 + 4000000));
        // Printed adds up to 2 + 0 + 1 + 1 + 0 + 1 = 5. journalLines counts the six journal lines
        // inside the period.
        QCOMPARE(r.summary.printed, qint64(5));
        QCOMPARE(r.summary.journalLines, qint64(6));
        QCOMPARE(r.odd.nullTickets, qint64(1));
        QCOMPARE(r.odd.nullAmount, qint64(1));
        QCOMPARE(r.odd.negative, qint64(1));
        QCOMPARE(r.odd.unknownTheater, qint64(1));
        QCOMPARE(r.odd.badShowtime, qint64(1));
        QCOMPARE(r.odd.seatBlanks, qint64(2));
        QCOMPARE(r.odd.rows(), qint64(5));

        // Operator lines sort by day then operator, with the NULL operator first as an empty
        // field. OP1 on 3 March adds the -35000 and 35000 lines into 2 tickets and 0.
        QCOMPARE(csvLines(reportCsv(r, CsvTable::Operators)),
                 QStringList({"tanggal,operator,tiket,jumlah", "2026-03-02,OP1,2,70000",
                              "2026-03-02,OP2,1,35000.50", "2026-03-03,,1,40000", "2026-03-03,OP1,2,0"}));
        // Only sales inside the period count: A1's sales on 1 and 5 March are left out, and "A2 "
        // matches A2.
        QCOMPARE(
            csvLines(reportCsv(r, CsvTable::Seats)),
            QStringList({"theater,kursi,terjual,di_peta", "1,A1,1,1", "1,A2,1,1", "1,A3,1,1", "1,A4,0,1"}));

        // The seat counts alone are those of the whole report.
        const SeatReport alone = reportstore::readSeatReport(period(2, 4), 1);
        // readSeatReport, placed into an otherwise empty Report, must give the same Seats CSV as
        // the seat part of readReport.
        QCOMPARE(csvLines(reportCsv(Report{{}, {}, {}, {}, {}, {}, {}, alone, {}, 0}, CsvTable::Seats)),
                 csvLines(reportCsv(r, CsvTable::Seats)));

        // One theater: the others' lines and odd values stay out.
        const Report two = reportstore::readReport(period(2, 4, 2), 2);
        // Choosing theater 2 keeps only its two lines, and the unknown theater 7 is no longer
        // counted.
        QCOMPARE(lineTexts(two), QStringList({"2026-03-03 2 1 Avatar 13:00 t1 p1 c2 -3500000",
                                              "2026-03-03 2 5 (Judul Tidak Ada) 13:00 t1 p1 c2 4000000"}));
        QCOMPARE(two.odd.unknownTheater, qint64(0));
        // The NULL seat number of theater 2 shows as an empty off-map seat, sorted before Z9.
        QCOMPARE(
            csvLines(reportCsv(two, CsvTable::Seats)),
            QStringList({"theater,kursi,terjual,di_peta", "2,A1,0,1", "2,A2,0,1", "2,,1,0", "2,Z9,1,0"}));

        // A period without sales.
        const Report none = reportstore::readReport(period(20, 21), 0);
        // Days 20 and 21 hold no sales: there are no lines, takings are zero, and the seat theater
        // is the 0 passed in.
        QVERIFY(none.shows.empty());
        QCOMPARE(none.summary.takings, Money(0));
        QCOMPARE(none.seats.theater, 0);

        // Theater 7 appears only in the journal and is not listed.
        QCOMPARE(reportstore::knownTheaters(), std::vector<int>({1, 2}));
    }

    // Every figure of the four CSV tables of random sales, against a computation of its own from
    // the rows as generated.
    void randomSalesCsv()
    {
        // A fixed seed, so every run builds the same rows and a failure can be repeated.
        QRandomGenerator random(24);
        const QStringList times = {"13:00", "16:00", "19:00", "21:30", "9:30"};
        const QStringList operators = {"OP1", "OP2", "KASIR3"};
        // Theater n uses the first 2 + 2n of these numbers as its map: 4, 6 and 8 seats. C10 and
        // C2 are only on theater 3's map.
        const QStringList map = {"A1", "A2", "A3", "B1", "B2", "B3", "C10", "C2"};
        for (int std = 1; std <= 3; ++std)
            seats(std, map.mid(0, 2 + 2 * std));
        for (int n = 1; n <= 4; ++n)
            film(n, n, QStringLiteral("Film, \"%1\"").arg(n));

        // J and T keep each generated journal line and ticket as it was written, for the expected
        // figures below.
        struct J {
            QDate tgl;
            QVariant std, nofilm, tiket, cents;
            QString showtime, opr;
        };
        struct T {
            QDateTime at;
            QVariant std, nofilm;
            QString kursi, showtime;
        };
        std::vector<J> js;
        std::vector<T> ts;
        // All 1000 inserts are committed in one transaction.
        Db::connection().transaction();
        for (int i = 0; i < 400; ++i) {
            J j;
            j.tgl = day(1 + random.bounded(12));
            // About one line in 20 gets a NULL theater; theaters 4 and 5 have no map.
            j.std = random.bounded(20) == 0 ? QVariant(Db::nullInt()) : QVariant(1 + random.bounded(5));
            j.nofilm = 1 + random.bounded(5);
            j.showtime = times.at(random.bounded(times.size()));
            // bounded leaves out its upper end, so counts run from -1 to 5; about one in 15 is
            // NULL.
            j.tiket = random.bounded(15) == 0 ? QVariant(Db::nullInt()) : QVariant(random.bounded(-1, 6));
            // Amounts are multiples of 2525 cents, from -126250 up to 7571975; about one in 15 is
            // NULL.
            j.cents = random.bounded(15) == 0 ? QVariant(Db::nullInt())
                                              : QVariant(random.bounded(-50, 3000) * 2525);
            j.opr = operators.at(random.bounded(operators.size()));
            // Each amount is stored in whole units. A multiple of 2525 cents divided by 100 is a
            // multiple of 25.25, and a double holds such quarters exactly, so the cents come back
            // with no rounding.
            journal(j.tgl, j.std, j.nofilm, j.showtime, j.tiket,
                    j.cents.isNull() ? QVariant(Db::nullInt()) : QVariant(j.cents.toLongLong() / 100.0),
                    j.opr);
            js.push_back(j);
        }
        for (int i = 0; i < 600; ++i) {
            T t;
            // The sale time is a random second of a day from 1 to 12 March.
            t.at = QDateTime(day(1 + random.bounded(12)), QTime(0, 0).addSecs(random.bounded(86400)));
            // Theater 4 has no map, so its lines carry capacity 0.
            t.std = 1 + random.bounded(4);
            t.nofilm = 1 + random.bounded(5);
            t.showtime = times.at(random.bounded(times.size()));
            // About one ticket in ten gets an off-map number from X0 to X11, and one in ten gets a
            // trailing blank.
            t.kursi = random.bounded(10) == 0 ? QStringLiteral("X%1").arg(random.bounded(12))
                                              : map.at(random.bounded(map.size()));
            if (random.bounded(10) == 0)
                t.kursi += QLatin1Char(' ');
            ticket(t.std, t.kursi, t.showtime, t.at, t.nofilm);
            ts.push_back(t);
        }
        Db::connection().commit();

        const QDate from = day(3);
        const QDate to = day(9);
        const int seatTheater = 2;
        // The report covers 3 to 9 March over all theaters, with the seat counts of theater 2.
        const Report r = reportstore::readReport({from, to, 0}, seatTheater);

        // Expected, keyed by the CSV text of the key fields (numbers padded so that text order is
        // number order; a NULL first).
        auto key = [](const QVariant& v) {
            // NULL becomes a blank, which sorts before every digit. Other values gain 1000 and are
            // padded to six digits, so theater 5 gives "001005", and text order in std::map
            // matches number order.
            return v.isNull() ? QStringLiteral(" ")
                              : QStringLiteral("%1").arg(v.toInt() + 1000, 6, 10, QChar('0'));
        };
        // Writes the same text as plainMoney: 7575 cents gives "75.75" and 10100 gives "101".
        auto money = [](qint64 cents) {
            QString s = QString::number(cents / 100.0, 'f', 2);
            return s.endsWith(QLatin1String(".00")) ? s.chopped(3) : s;
        };
        // Films 1 to 4 get quoted titles with the inner quotes doubled; film 5 has no t_film row
        // and gets the placeholder.
        auto title = [](const QVariant& nofilm) {
            return nofilm.toInt() <= 4 ? QStringLiteral("\"Film, \"\"%1\"\"\"").arg(nofilm.toInt())
                                       : QStringLiteral("(Judul Tidak Ada)");
        };
        struct Sum {
            QStringList fields;
            qint64 tickets = 0, cents = 0, printed = 0;
        };
        // Each map keys its lines on the fields the report sorts by, so iterating a map gives the
        // expected CSV order. Show times sort as text, which puts "9:30" after "21:30".
        std::map<QString, Sum> sales, films, ops;
        for (const J& j : js) {
            if (j.tgl < from || j.tgl > to)
                continue;
            const QString d = j.tgl.toString(QStringLiteral("yyyy-MM-dd"));
            // A NULL theater leaves the theater field empty, and its capacity works out to 0
            // below.
            const QString stdText = j.std.isNull() ? QString() : QString::number(j.std.toInt());
            Sum& s = sales[d + key(j.std) + key(j.nofilm) + j.showtime];
            s.fields = {d, stdText, QString::number(j.nofilm.toInt()), title(j.nofilm), j.showtime};
            // A NULL count or amount adds 0 through toLongLong.
            s.tickets += j.tiket.toLongLong();
            s.cents += j.cents.toLongLong();
            Sum& f = films[key(j.nofilm) + d];
            f.fields = {QString::number(j.nofilm.toInt()), title(j.nofilm), d};
            f.tickets += j.tiket.toLongLong();
            f.cents += j.cents.toLongLong();
            Sum& o = ops[d + j.opr];
            o.fields = {d, j.opr};
            o.tickets += j.tiket.toLongLong();
            o.cents += j.cents.toLongLong();
        }
        // Sales of theater 2, keyed by trimmed seat number.
        std::map<QString, qint64> seatSold;
        for (const T& t : ts) {
            if (t.at.date() < from || t.at.date() > to)
                continue;
            const QString d = t.at.date().toString(QStringLiteral("yyyy-MM-dd"));
            // A ticket joins the journal lines of the same day, theater, film and show time, or
            // opens a line of its own with no journal part.
            Sum& s = sales[d + key(t.std) + key(t.nofilm) + t.showtime];
            s.fields = {d, QString::number(t.std.toInt()), QString::number(t.nofilm.toInt()), title(t.nofilm),
                        t.showtime};
            ++s.printed;
            if (t.std.toInt() == seatTheater)
                ++seatSold[t.kursi.trimmed()];
        }
        QStringList expectSales = {
            "tanggal,theater,nofilm,judul,jam,tiket,tercetak,kapasitas,terisi_persen,jumlah"};
        for (const auto& [k, s] : sales) {
            const int std = s.fields.at(1).toInt();
            // Capacity is the map size for theaters 1 to 3 and 0 for the rest.
            const int capacity = std >= 1 && std <= 3 ? 2 + 2 * std : 0;
            // The percent is in tenths, rounded half up. For 3 printed of 8: 6000/8 = 750, (750 +
            // 1)/2 = 375, shown as 37.5. For 1 of 6: 333, then 167, shown as 16.7.
            const QString percent =
                capacity == 0 ? QString()
                              : QString::number((s.printed * 2000 / capacity + 1) / 2 / 10.0, 'f', 1);
            expectSales << (s.fields + QStringList{QString::number(s.tickets), QString::number(s.printed),
                                                   QString::number(capacity), percent, money(s.cents)})
                               .join(',');
        }
        QStringList expectFilms = {"nofilm,judul,tanggal,tiket,jumlah"};
        for (const auto& [k, f] : films)
            expectFilms << (f.fields + QStringList{QString::number(f.tickets), money(f.cents)}).join(',');
        // Operators sort as text: KASIR3, then OP1, then OP2.
        QStringList expectOps = {"tanggal,operator,tiket,jumlah"};
        for (const auto& [k, o] : ops)
            expectOps << (o.fields + QStringList{QString::number(o.tickets), money(o.cents)}).join(',');
        QStringList expectSeats = {"theater,kursi,terjual,di_peta"};
        // Theater 2's six map seats, A1 to B3, are listed in map order. Looking up
        // seatSold[number] adds a zero entry for an unsold seat, which the next loop skips because
        // that seat is on the map.
        const QStringList onMap = map.mid(0, 2 + 2 * seatTheater);
        for (const QString& number : onMap)
            expectSeats << QStringLiteral("2,%1,%2,1").arg(number).arg(seatSold[number]);
        // Every generated number is a row letter and a seat number.
        std::vector<std::tuple<QChar, int, QString>> offMap;
        for (const auto& [number, count] : seatSold) {
            // Off-map numbers include C10 and C2, which lie beyond theater 2's six seats, and the
            // generated X numbers.
            if (!onMap.contains(number))
                offMap.push_back({number.at(0), number.mid(1).toInt(),
                                  QStringLiteral("2,%1,%2,0").arg(number).arg(count)});
        }
        // Sorting by row letter and then number puts X2 before X10 and C2 before C10, the same
        // order seatNumberLess gives.
        std::sort(offMap.begin(), offMap.end());
        for (const auto& [row, n, line] : offMap)
            expectSeats << line;

        QCOMPARE(csvLines(reportCsv(r, CsvTable::Sales)), expectSales);
        QCOMPARE(csvLines(reportCsv(r, CsvTable::Films)), expectFilms);
        QCOMPARE(csvLines(reportCsv(r, CsvTable::Operators)), expectOps);
        QCOMPARE(csvLines(reportCsv(r, CsvTable::Seats)), expectSeats);
        // These floors make sure the seed yields enough lines and off-map seats for the comparison
        // to mean something.
        QVERIFY(expectSales.size() > 50);
        QVERIFY(offMap.size() > 3);
    }

    // Sales stations write while reports are read: every report is one snapshot, so its summary
    // equals the sum of its lines, and (each sale writing one ticket and one journal line at once)
    // the journal's count equals the printed count.
    void snapshotWhileStationsSell()
    {
        // Fails at once with a message when the sales simulator program is missing.
        QVERIFY2(QFileInfo::exists(program(QStringLiteral("kradmin-salesim"))), "kradmin-salesim is built");
        film(1, 1, QStringLiteral("Avatar"));
        film(2, 2, QStringLiteral("Laskar"));
        seats(1, {"A1", "A2"});
        seats(2, {"A1", "A2"});
        std::vector<std::unique_ptr<QProcess>> stations;
        for (int n = 1; n <= 2; ++n) {
            auto p = std::make_unique<QProcess>();
            // Starts two simulators with --first 1 and --first 2, one station each, --rate 0, each
            // running six seconds.
            p->start(program(QStringLiteral("kradmin-salesim")),
                     {QStringLiteral("--dsn"), QStringLiteral("ReportTest"), QStringLiteral("--first"),
                      QString::number(n), QStringLiteral("--stations"), QStringLiteral("1"),
                      QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--seconds"),
                      QStringLiteral("6")});
            QVERIFY(p->waitForStarted());
            stations.push_back(std::move(p));
        }
        // Sales are dated now, so a period from yesterday to tomorrow holds them all.
        const QDate today = QDate::currentDate();
        int reads = 0;
        qint64 lastPrinted = 0;
        qint64 grew = 0;
        QElapsedTimer running;
        running.start();
        // Reads go on for five seconds, inside the simulators' six.
        while (running.elapsed() < 5000) {
            // Seat counts are read for theater 1.
            const Report r = reportstore::readReport({today.addDays(-1), today.addDays(1), 0}, 1);
            qint64 tickets = 0, printed = 0;
            Money takings = 0;
            for (const ShowLine& l : r.shows) {
                tickets += l.tickets;
                printed += l.printed;
                takings += l.takings;
            }
            qint64 seatSold = 0;
            for (const SeatCount& s : r.seats.seats)
                seatSold += s.sold;
            qint64 theaterOne = 0;
            for (const ShowLine& l : r.shows)
                theaterOne += l.theater == Number(1) ? l.printed : 0;
            // A read that mixed two moments could show a summary that differs from its lines, or
            // tickets that differ from printed.
            QCOMPARE(r.summary.tickets, tickets);
            QCOMPARE(r.summary.printed, printed);
            QCOMPARE(r.summary.takings, takings);
            QCOMPARE(r.summary.tickets, r.summary.printed);
            // Seat sales of theater 1 must equal the printed count of theater 1's lines.
            QCOMPARE(seatSold, theaterOne);
            // grew counts the reads that saw more printed tickets than the read before.
            if (r.summary.printed > lastPrinted)
                ++grew;
            lastPrinted = r.summary.printed;
            ++reads;
        }
        for (auto& p : stations) {
            // Each simulator gets 30 seconds to finish and must exit with code 0.
            QVERIFY(p->waitForFinished(30000));
            QCOMPARE(p->exitCode(), 0);
        }
        // The reads ran while the sales went on.
        QVERIFY2(grew >= 3, qPrintable(QStringLiteral("%1 of %2 reads saw new sales").arg(grew).arg(reads)));
    }

private:
    // Name of the database opened by init; commandLine passes it to useDatabase.
    QString m_database;
};

KR_TEST_MAIN(TestReports)
#include "tst_reports.moc"
