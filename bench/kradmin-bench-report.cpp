// kradmin-bench-report: speed and memory of the sales reports on a large database: a year of sales
// (1,000,000 t_transaksi and 200,000 t_jurtrn rows) on the delivered schema, on SQLite and, when the
// PostgreSQL test server is named (KR_PG_HOST, KR_PG_PORT, KR_PG_USER), on PostgreSQL too. Each
// figure is printed beside the time the engine's own shell (sqlite3, psql) takes for the equivalent
// aggregate query, as a ratio. Run by hand; prints its figures. KR_BENCH_SCALE (such as 0.1) shrinks
// the two large tables for a quick look.
#include "testenv.h"

#include "db/bulksession.h"
#include "db/db.h"
#include "db/odbcbulk.h"
#include "platform/apperror.h"
#include "reports/reportstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

using namespace kr;
using krtest::TestEnvironment;

namespace
{

// Fills a fresh database with a year of synthetic cinema sales, times the application's report
// readers against the engine's own shell running equivalent aggregate queries, and reports peak
// memory. measure() is the whole path for one engine: it opens the database, calls fill(),
// analyzes, times readReport and readSeatReport through bestSeconds, then times the shell through
// shellSeconds. main runs measure() in-process, and when a PostgreSQL host is named it reruns this
// program as a child with the engine switched and reads its figures back from a RESULT line. The
// constants below fix the data sizes and the report window every query shares.
const double Scale = qEnvironmentVariableIsSet("KR_BENCH_SCALE") ? qgetenv("KR_BENCH_SCALE").toDouble() : 1.0;
const int TransaksiRows = static_cast<int>(1000000 * Scale);
const int JurtrnRows = static_cast<int>(200000 * Scale);
// Also written to t_jurtrn.totseat and used as the t_seat row count per theater, laid out as 20
// rows of 20 seats.
constexpr int SeatsPerTheater = 400;
// Every timed step, in-process or shell, keeps its fastest of this many runs.
constexpr int Rounds = 5;
const QDate YearStart(2026, 1, 1);
const QDate From(2026, 6, 1);
// The shell queries take t_jurtrn by tgl up to To inclusive and t_transaksi by chg_dt before the
// day after To, so both cover the whole of To.
const QDate To(2026, 7, 1); // 31 days

QTextStream& out()
{
    // One function-static stream shared by all output; Qt::endl flushes it so lines appear as they
    // are written.
    static QTextStream stream(stdout);
    return stream;
}

void setText(bulk::Inserter& ins, int column, const QString& text)
{
    // Hands the inserter the UTF-16 buffer and its length in code units; a temporary QString
    // argument lives until this call returns.
    ins.setText(column, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

bulk::DateTime stampOf(const QDate& day, int hour, int minute, int second)
{
    // Narrows each field to the bulk layer's widths; callers pass only hours 0 to 21 and minutes
    // and seconds below 60.
    return bulk::DateTime{static_cast<int16_t>(day.year()), static_cast<uint16_t>(day.month()),
                          static_cast<uint16_t>(day.day()), static_cast<uint16_t>(hour),
                          static_cast<uint16_t>(minute),    static_cast<uint16_t>(second)};
}

// A year of sales spread evenly over its days: four theaters, four show times, 40 shows.
void fill()
{
    using T = bulk::Type;
    const QStringList times = {QStringLiteral("13:00"), QStringLiteral("16:00"), QStringLiteral("19:00"),
                               QStringLiteral("21:30")};
    // All four tables and the t_film rows go in under this one transaction, committed once at the
    // end.
    Transaction transaction;
    {
        bulk::Inserter ins(QStringLiteral("t_transaksi"),
                           {QStringLiteral("notiket"), QStringLiteral("std"), QStringLiteral("kursi"),
                            QStringLiteral("urutan"), QStringLiteral("showtime"), QStringLiteral("operator"),
                            QStringLiteral("pc"), QStringLiteral("noprt"), QStringLiteral("status"),
                            QStringLiteral("chg_dt"), QStringLiteral("nofilm")},
                           {T::Text, T::Int, T::Text, T::Int, T::Text, T::Text, T::Text, T::Int, T::Text,
                            T::Timestamp, T::Int});
        for (int i = 0; i < TransaksiRows; ++i) {
            // Spreads rows evenly over days 0 to 364 of the year, the product taken in 64 bits:
            // with 1,000,000 rows, row 2,740 lands on day 1 and the last row on day 364.
            const QDate day = YearStart.addDays(static_cast<qint64>(i) * 365 / TransaksiRows);
            // Seat index 0 to 399 turned into a row letter and number: row 1 gives 7919 % 400 =
            // 319, so letter A+15 (P) and number 20.
            const int seat = (i * 7919) % SeatsPerTheater;
            // Zero-padded to nine digits so ticket numbers are unique and sort in insertion order,
            // such as T000000042.
            setText(ins, 0, QStringLiteral("T%1").arg(i, 9, 10, QLatin1Char('0')));
            ins.setInt(1, 1 + i % 4);
            setText(ins, 2, QString(QChar(u'A' + seat / 20)) + QString::number(1 + seat % 20));
            ins.setInt(3, i % 30000);
            // Four consecutive rows share a show time, and the time cycles every sixteen rows.
            setText(ins, 4, times.at((i / 4) % 4));
            setText(ins, 5, QStringLiteral("op%1").arg(i % 10));
            setText(ins, 6, QStringLiteral("192.168.1.%1").arg(10 + i % 4));
            ins.setInt(7, 1 + i % 3);
            setText(ins, 8, QStringLiteral("1"));
            // Sale times fall between 10:00 and 21:59, with the second advancing once every 60
            // rows.
            ins.setDateTime(9, stampOf(day, 10 + i % 12, i % 60, (i / 60) % 60));
            // The film block moves by four every nine days of the year and wraps at 40, with i % 4
            // choosing within the block: day-of-year 1 gives films 1 to 4, day 9 gives films 5 to
            // 8.
            ins.setInt(10, 1 + (day.dayOfYear() / 9 * 4 + i % 4) % 40);
            ins.addRow();
        }
        ins.finish();
    }
    {
        bulk::Inserter ins(
            QStringLiteral("t_jurtrn"),
            {QStringLiteral("std"), QStringLiteral("showtime"), QStringLiteral("tgl"),
             QStringLiteral("nofilm"), QStringLiteral("tiket"), QStringLiteral("jumlah"),
             QStringLiteral("chg_dt"), QStringLiteral("uid"), QStringLiteral("totseat"),
             QStringLiteral("opr")},
            {T::Int, T::Text, T::Date, T::Int, T::Int, T::Double, T::Timestamp, T::Text, T::Int, T::Text});
        for (int i = 0; i < JurtrnRows; ++i) {
            // Same even spread over the year as the sales rows, so journal and sales cover the
            // same days.
            const QDate day = YearStart.addDays(static_cast<qint64>(i) * 365 / JurtrnRows);
            ins.setInt(0, 1 + i % 4);
            setText(ins, 1, times.at((i / 4) % 4));
            // Journal dates carry midnight so tgl compares as a plain day.
            ins.setDateTime(2, stampOf(day, 0, 0, 0));
            ins.setInt(3, 1 + (day.dayOfYear() / 9 * 4 + i % 4) % 40);
            ins.setInt(4, 1 + i % 8);
            // Amount is tiket times 35,000, the ticket price given to every film below.
            ins.setDouble(5, 35000.0 * (1 + i % 8));
            ins.setDateTime(6, stampOf(day, 10 + i % 12, i % 60, 0));
            setText(ins, 7, QStringLiteral("op%1").arg(i % 10));
            ins.setInt(8, SeatsPerTheater);
            setText(ins, 9, QStringLiteral("op%1").arg(i % 10));
            ins.addRow();
        }
        ins.finish();
    }
    {
        bulk::Inserter ins(QStringLiteral("t_seat"),
                           {QStringLiteral("std"), QStringLiteral("idx"), QStringLiteral("x1"),
                            QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                            QStringLiteral("nomor"), QStringLiteral("status"), QStringLiteral("chg_dt")},
                           {T::Int, T::Int, T::Int, T::Int, T::Int, T::Int, T::Text, T::Text, T::Timestamp});
        for (int theater = 1; theater <= 4; ++theater) {
            for (int i = 0; i < SeatsPerTheater; ++i) {
                ins.setInt(0, theater);
                ins.setInt(1, i + 1);
                // Seats sit on a 300-unit grid, 20 per row, each box 240 units wide and tall (x2 =
                // x1 + 240).
                ins.setInt(2, 300 + (i % 20) * 300);
                ins.setInt(3, 300 + (i / 20) * 300);
                ins.setInt(4, 540 + (i % 20) * 300);
                ins.setInt(5, 540 + (i / 20) * 300);
                setText(ins, 6, QString(QChar(u'A' + i / 20)) + QString::number(1 + i % 20));
                setText(ins, 7, QStringLiteral("1"));
                ins.setDateTime(8, stampOf(YearStart, 9, 0, 0));
                ins.addRow();
            }
        }
        ins.finish();
    }
    for (int n = 1; n <= 40; ++n)
        Db::insert(QStringLiteral("t_film"), {{QStringLiteral("std"), 1 + n % 4},
                                              {QStringLiteral("judul"), QStringLiteral("Film %1").arg(n)},
                                              {QStringLiteral("tiket"), 35000},
                                              {QStringLiteral("dari_tgl"), YearStart},
                                              {QStringLiteral("sampai_tgl"), YearStart.addDays(364)},
                                              {QStringLiteral("nofilm"), n}});
    transaction.commit();
}

// The equivalent aggregate queries, as the engine's shell runs them.
QString reportQuery(bool sqlite)
{
    // The same day-of-timestamp grouping is spelled per engine: date() on SQLite, a cast on
    // PostgreSQL.
    const QString day = sqlite ? QStringLiteral("date(chg_dt)") : QStringLiteral("cast(chg_dt as date)");
    return QStringLiteral(
               "select tgl,std,nofilm,showtime,opr,count(*),sum(tiket),sum(jumlah) from t_jurtrn "
               "where tgl >= '%1' and tgl <= '%2' group by tgl,std,nofilm,showtime,opr;\n"
               "select %3,std,nofilm,showtime,count(*) from t_transaksi where chg_dt >= '%1 00:00:00' "
               "and chg_dt < '%4 00:00:00' group by %3,std,nofilm,showtime;\n")
        .arg(From.toString(Qt::ISODate), To.toString(Qt::ISODate), day, To.addDays(1).toString(Qt::ISODate));
}

QString seatQuery()
{
    // Theater 1 matches the theater passed to readSeatReport in measure().
    return QStringLiteral("select kursi,count(*) from t_transaksi where std = 1 and chg_dt >= '%1 00:00:00' "
                          "and chg_dt < '%2 00:00:00' group by kursi;\n")
        .arg(From.toString(Qt::ISODate), To.addDays(1).toString(Qt::ISODate));
}

// The best of a few runs of the shell on the script, in seconds (the shell's start included).
double shellSeconds(const QString& database, const QString& script)
{
    // Starts above any real time so the first round always replaces it.
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QProcess shell;
        QStringList arguments;
        QString program;
        if (TestEnvironment::onServer()) {
            program = QStringLiteral("psql");
            // -X skips the user's startup file, -o /dev/null discards result rows, and -f - reads
            // the script from standard input.
            arguments = {QStringLiteral("-X"), QStringLiteral("-q"),
                         QStringLiteral("-h"), qEnvironmentVariable("KR_PG_HOST"),
                         QStringLiteral("-p"), qEnvironmentVariable("KR_PG_PORT", QStringLiteral("5432")),
                         QStringLiteral("-U"), qEnvironmentVariable("KR_PG_USER"),
                         QStringLiteral("-d"), database,
                         QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-f"), QStringLiteral("-")};
        } else {
            program = QStringLiteral("sqlite3");
            arguments = {QStringLiteral("-batch"), database};
        }
        QElapsedTimer timer;
        timer.start();
        shell.start(program, arguments);
        // Returns -1 when the program can't be started, without timing further rounds.
        if (!shell.waitForStarted())
            return -1;
        shell.write(script.toUtf8());
        shell.closeWriteChannel();
        // Waits with no timeout, since a full-scale query may run long.
        shell.waitForFinished(-1);
        // A failed run's time still counts toward the best; only its error output is printed.
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        if (shell.exitCode() != 0)
            out() << "  shell failed: " << shell.readAllStandardError() << Qt::endl;
    }
    return best;
}

// Times step() Rounds times and returns the fastest run in seconds.
template <class F> double bestSeconds(F step)
{
    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        step();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// Fastest in-process seconds for the full report and for one theater's seat counts.
struct Timing {
    double report = 0;
    double seats = 0;
};

Timing measure()
{
    const QString engine = TestEnvironment::engine();
    out() << "== " << engine << ": filling " << TransaksiRows << " t_transaksi and " << JurtrnRows
          << " t_jurtrn rows over a year" << Qt::endl;
    const QString database = TestEnvironment::instance().openFreshDatabase(QStringLiteral("BenchReport"));
    QElapsedTimer filling;
    filling.start();
    fill();
    // SQLite analyzes the whole database; PostgreSQL only t_transaksi.
    if (!TestEnvironment::onServer())
        TestEnvironment::exec(QStringLiteral("analyze"));
    else
        TestEnvironment::exec(QStringLiteral("analyze t_transaksi"));
    out() << "   filled in " << QString::number(filling.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;

    const reports::Period period{From, To, 0};
    reports::Report report;
    // The peak is read after the report rounds and before the seat rounds, so it covers report
    // reading alone.
    krtest::resetPeakMemory();
    const double before = krtest::peakMemoryMiB();
    Timing t;
    // Keeps the last run's result so the line counts printed below describe what was timed.
    t.report = bestSeconds([&] { report = reportstore::readReport(period, 1); });
    const double peak = krtest::peakMemoryMiB();
    t.seats = bestSeconds([&] { reportstore::readSeatReport(period, 1); });

    const bool sqlite = !TestEnvironment::onServer();
    const double shellReport = shellSeconds(database, reportQuery(sqlite));
    const double shellSeat = shellSeconds(database, seatQuery());
    out() << "   31-day report, every tab and theater 1's seats: " << QString::number(t.report, 'f', 3)
          << " s; shell's aggregate queries " << QString::number(shellReport, 'f', 3) << " s; ratio "
          << QString::number(t.report / shellReport, 'f', 2) << Qt::endl;
    out() << "     (" << report.shows.size() << " show lines, " << report.films.size() << " film lines, "
          << report.operators.size() << " operator lines, " << report.summary.printed << " tickets printed, "
          << report.summary.tickets << " in the journal)" << Qt::endl;
    out() << "   seat counts of one theater: " << QString::number(t.seats, 'f', 3) << " s; shell's query "
          << QString::number(shellSeat, 'f', 3) << " s; ratio "
          << QString::number(t.seats / shellSeat, 'f', 2) << Qt::endl;
    out() << "   peak memory while reading the report: " << QString::number(peak, 'f', 1) << " MiB ("
          << QString::number(peak - before, 'f', 1) << " MiB above the process before it)" << Qt::endl;
    Db::close();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    // Created before the application object so the engine's environment is in place before any
    // database work.
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Karcisa"));
    QCoreApplication::setApplicationName(QStringLiteral("KRAdmin"));
    // The test environment sets its ODBC world up for one engine: the PostgreSQL figures come from
    // this program run again for that engine alone, which prints them with a last line to read.
    const bool engineOnly = app.arguments().contains(QStringLiteral("--engine-only"));
    try {
        if (engineOnly) {
            const Timing t = measure();
            // The parent finds this line by its RESULT prefix and reads the report and seat
            // seconds from its second and third fields.
            out() << "RESULT " << t.report << " " << t.seats << Qt::endl;
            return 0;
        }
        // This in-process run is labelled SQLite below: the parent expects the default engine to
        // be SQLite.
        const Timing lite = measure();
        out() << "targets on SQLite: report <= 0.5 s (" << (lite.report <= 0.5 ? "met" : "MISSED")
              << "), seat counts <= 0.3 s (" << (lite.seats <= 0.3 ? "met" : "MISSED") << ")" << Qt::endl;
        if (!qEnvironmentVariableIsSet("KR_PG_HOST")) {
            out() << "PostgreSQL: no server named (KR_PG_HOST); not measured" << Qt::endl;
            return 0;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child measures PostgreSQL alone; its errors go straight to this terminal while its
        // standard output is collected.
        environment.insert(QStringLiteral("KR_TEST_ENGINE"), QStringLiteral("postgresql"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--engine-only")});
        child.waitForFinished(-1);
        // Standard output is read only after the child ends, then echoed line by line except the
        // RESULT line, which is parsed.
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        Timing pg;
        bool measured = false;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("RESULT "))) {
                const QStringList figures = line.split(QLatin1Char(' '));
                pg.report = figures.value(1).toDouble();
                pg.seats = figures.value(2).toDouble();
                measured = true;
            } else if (!line.isEmpty()) {
                out() << line << Qt::endl;
            }
        }
        if (!measured) {
            out() << "PostgreSQL: not measured" << Qt::endl;
            // A child that ends without a RESULT line makes the whole run fail.
            return 1;
        }
        // Ratios above 1 mean PostgreSQL was slower than SQLite.
        out() << "PostgreSQL / SQLite: report " << QString::number(pg.report / lite.report, 'f', 2)
              << ", seat counts " << QString::number(pg.seats / lite.seats, 'f', 2) << " (target <= 2)"
              << Qt::endl;
    } catch (const AppError& e) {
        out() << "failed: " << e.text() << Qt::endl;
        return 1;
    }
    return 0;
}
