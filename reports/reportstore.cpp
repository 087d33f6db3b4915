/*
 * Reads the stored rows a report is built from and hands them to the aggregation step, every query
 * inside one read transaction so all figures come from the same snapshot. readReport opens a
 * ReadTransaction, builds the period and theater conditions once with filterOf, then fills one
 * StoreRows through readJournal, readTickets, readShowsAndSeats and, when a seat theater is asked
 * for, readSeats. It ends the transaction before buildReport turns the rows into a Report. The
 * small converters turn driver values into numbers, days and texts, accepting the loose types
 * SQLite returns. Dates are bound as ISO texts for SQLite and as date values for the other engine.
 */
#include "reports/reportstore.h"

#include "db/db.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "reports/reportaggregate.h"

#include <QSqlError>
#include <QSqlQuery>

#include <set>

namespace kr::reportstore
{

using namespace reports;

namespace
{

// A transaction that only reads: every statement in it sees the database as it was at its first
// read. SQLite holds one read snapshot from the first read to the end (the write lock is never
// asked for, so sales stations go on writing); PostgreSQL needs repeatable read for the same.
class ReadTransaction
{
public:
    // For SQLite, BEGIN DEFERRED takes no lock until the first read. For the other engine, SET
    // TRANSACTION must be the first statement after transaction(), so it runs straight after.
    explicit ReadTransaction(bool sqlite) : m_sqlite(sqlite)
    {
        QSqlDatabase db = Db::connection();
        if (m_sqlite) {
            run(QStringLiteral("BEGIN DEFERRED"));
        } else {
            if (!db.transaction())
                throw dbError(db.lastError());
            m_open = true;
            run(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        }
        m_open = true;
    }
    // Reached when a read threw before end(): rolls back the open transaction. It does nothing
    // after end() or when the connection is already closed, so it never throws from the
    // destructor.
    ~ReadTransaction()
    {
        if (!m_open || !Db::isOpen())
            return;
        if (m_sqlite) {
            QSqlQuery q(Db::connection());
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            Db::connection().rollback();
        }
    }
    // Ends the transaction; nothing was written, so ending it reports only a broken connection.
    void end()
    {
        // Cleared before the commit, so a failing COMMIT is reported once and the destructor does
        // not try a ROLLBACK on top of it.
        m_open = false;
        if (m_sqlite) {
            run(QStringLiteral("COMMIT"));
        } else {
            QSqlDatabase db = Db::connection();
            if (!db.commit())
                throw dbError(db.lastError());
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    // Executes a statement that returns no rows, throwing the error dbError builds from the
    // driver's message.
    static void run(const QString& sql)
    {
        QSqlQuery q(Db::connection());
        if (!q.exec(sql))
            throw dbError(q.lastError());
    }
    bool m_sqlite;
    bool m_open = false;
};

// Forward-only, because every caller walks its result once from first row to last. The returned
// query is positioned before its first row.
QSqlQuery select(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(Db::connection());
    q.setForwardOnly(true);
    // Sums arrive as their digits, never through a floating-point value.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    runBound(q, sql, binds);
    return q;
}

// NULL, or a value that is neither a whole number nor within int range, gives no number. For
// example "3" gives 3, "3.7" fails toInt and becomes 3 through the double, and "abc" gives
// nullopt; the range check keeps the cast defined.
Number numberOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n;
    // A number stored as text that is not a whole number (SQLite keeps what it is given).
    const double d = v.toDouble(&ok);
    if (ok && d >= -2147483648.0 && d <= 2147483647.0)
        return static_cast<int>(d);
    return std::nullopt;
}

// NULL counts as 0, so an empty sum reads as zero. The sums of wholeSum arrive as text and parse
// directly; "-5.5" keeps "-5". Text that still does not parse gives 0.
qint64 integerOf(const QVariant& v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    // "123.0" or "123" as a decimal text: the whole part.
    const QString text = v.toString().trimmed();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return (dot < 0 ? text : text.left(dot)).toLongLong();
}

// The PostgreSQL driver gives date or timestamp values; SQLite gives text, whose first ten
// characters are read as yyyy-MM-dd. Anything else yields an invalid QDate.
QDate dayOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The journal's and the tickets' conditions on the period and the theater, with their values.
struct Filter {
    QString journal;
    QVariantList journalBinds;
    QString tickets;
    QVariantList ticketBinds;
};

// The journal's tgl is compared by whole days, inclusive at both ends. The tickets' chg_dt is a
// timestamp, compared from midnight of the first day up to, but not including, midnight after the
// last day, so the whole last day counts. A theater of 0 adds no theater condition.
Filter filterOf(const Period& period, bool sqlite)
{
    Filter f;
    // Dates as the engine keeps them: SQLite compares the stored texts "yyyy-mm-dd hh:mm:ss".
    const QVariant from = sqlite ? QVariant(period.from.toString(Qt::ISODate)) : QVariant(period.from);
    const QVariant to = sqlite ? QVariant(period.to.toString(Qt::ISODate)) : QVariant(period.to);
    const QDateTime start(period.from, QTime(0, 0));
    const QDateTime end(period.to.addDays(1), QTime(0, 0));
    const QVariant startValue =
        sqlite ? QVariant(start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) : QVariant(start);
    const QVariant endValue =
        sqlite ? QVariant(end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) : QVariant(end);
    f.journal = QStringLiteral("tgl >= ? and tgl <= ?");
    f.journalBinds = {from, to};
    f.tickets = QStringLiteral("chg_dt >= ? and chg_dt < ?");
    f.ticketBinds = {startValue, endValue};
    // Each bind is appended in the same order as its placeholder, since the binds are positional.
    if (period.theater != 0) {
        f.journal += QStringLiteral(" and std = ?");
        f.journalBinds << period.theater;
        f.tickets += QStringLiteral(" and std = ?");
        f.ticketBinds << period.theater;
    }
    return f;
}

// Hundredths of the amount, summed as whole numbers.
const QString Cents = QStringLiteral("cast(round(coalesce(jumlah,0)*100) as bigint)");

// The sum of a whole-number expression as its digits: the SQLite driver describes any whole-number
// result as a 32-bit column, which would cut a sum beyond two thousand million.
QString wholeSum(const QString& expression)
{
    // For example wholeSum("x") gives "cast(cast(sum(x) as bigint) as varchar(24))", which
    // integerOf reads back as a 64-bit number.
    return QStringLiteral("cast(cast(sum(%1) as bigint) as varchar(24))").arg(expression);
}

// Groups the journal by day, theater, show, show time and operator. Takings are summed in
// hundredths (jumlah 12500.5 gives 1250050). The last column counts a row with several odd values
// once, while the columns before it count each kind. The ungrouped totals use the same filter in
// the same snapshot, so they equal the sums of the groups.
void readJournal(StoreRows& rows, const Filter& f)
{
    QSqlQuery q =
        select(QStringLiteral("select tgl,std,nofilm,showtime,opr,count(*),"
                              "%1,%2,"
                              "sum(case when tiket is null then 1 else 0 end),"
                              "sum(case when jumlah is null then 1 else 0 end),"
                              "sum(case when tiket < 0 or jumlah < 0 then 1 else 0 end),"
                              "sum(case when tiket is null or jumlah is null or tiket < 0 or jumlah < 0 "
                              "then 1 else 0 end) "
                              "from t_jurtrn where %3 group by tgl,std,nofilm,showtime,opr")
                   .arg(wholeSum(QStringLiteral("coalesce(tiket,0)")), wholeSum(Cents), f.journal),
               f.journalBinds);
    while (q.next()) {
        JournalGroup g;
        g.day = dayOf(q.value(0));
        g.theater = numberOf(q.value(1));
        g.show = numberOf(q.value(2));
        g.showtime = textOf(q.value(3));
        g.operatorId = textOf(q.value(4));
        g.rows = integerOf(q.value(5));
        g.tickets = integerOf(q.value(6));
        g.takings = integerOf(q.value(7));
        g.nullTickets = integerOf(q.value(8));
        g.nullAmount = integerOf(q.value(9));
        g.negative = integerOf(q.value(10));
        g.oddRows = integerOf(q.value(11));
        rows.journal.push_back(g);
    }
    QSqlQuery totals =
        select(QStringLiteral("select count(*),%1,%2 from t_jurtrn where %3")
                   .arg(wholeSum(QStringLiteral("coalesce(tiket,0)")), wholeSum(Cents), f.journal),
               f.journalBinds);
    if (totals.next()) {
        rows.journalRows = integerOf(totals.value(0));
        rows.journalTickets = integerOf(totals.value(1));
        rows.journalTakings = integerOf(totals.value(2));
    }
}

// The day of a ticket is the date part of chg_dt, written for each engine. seatBlanks counts rows
// whose kursi is NULL, empty or contains a space.
void readTickets(StoreRows& rows, const Filter& f, bool sqlite)
{
    const QString day = sqlite ? QStringLiteral("date(chg_dt)") : QStringLiteral("cast(chg_dt as date)");
    QSqlQuery q = select(QStringLiteral("select %1,std,nofilm,showtime,count(*),"
                                        "sum(case when kursi is null or kursi = '' or kursi like '% %' "
                                        "then 1 else 0 end) "
                                        "from t_transaksi where %2 group by %1,std,nofilm,showtime")
                             .arg(day, f.tickets),
                         f.ticketBinds);
    while (q.next()) {
        TicketGroup g;
        g.day = dayOf(q.value(0));
        g.theater = numberOf(q.value(1));
        g.show = numberOf(q.value(2));
        g.showtime = textOf(q.value(3));
        g.rows = integerOf(q.value(4));
        g.seatBlanks = integerOf(q.value(5));
        rows.tickets.push_back(g);
    }
    // The ungrouped count over the same filter, read in the same snapshot as the groups above.
    QSqlQuery total =
        select(QStringLiteral("select count(*) from t_transaksi where %1").arg(f.tickets), f.ticketBinds);
    if (total.next())
        rows.ticketRows = integerOf(total.value(0));
}

// Titles are read in chg_dt order. The capacity of a theater is its number of t_seat rows; rows
// whose theater is NULL or not a number are skipped.
void readShowsAndSeats(StoreRows& rows)
{
    QSqlQuery titles = select(
        QStringLiteral("select nofilm,judul from t_film where nofilm is not null order by chg_dt"), {});
    while (titles.next()) {
        const Number show = numberOf(titles.value(0));
        if (show)
            rows.titles.insert(*show, textOf(titles.value(1)));
    }
    QSqlQuery capacities =
        select(QStringLiteral("select std,count(*) from t_seat where std is not null group by std"), {});
    while (capacities.next()) {
        const Number theater = numberOf(capacities.value(0));
        if (theater)
            rows.capacities.insert(*theater, static_cast<int>(integerOf(capacities.value(1))));
    }
}

// The map is read whole, ordered by idx. Sales count tickets in the period's days but for this
// theater alone, grouped by the kursi text as stored.
void readSeats(StoreRows& rows, const Period& period, int theater, bool sqlite)
{
    rows.seatTheater = theater;
    QSqlQuery map = select(
        QStringLiteral("select idx,x1,y1,x2,y2,nomor from t_seat where std = ? order by idx"), {theater});
    while (map.next()) {
        MapSeat seat;
        seat.idx = static_cast<int>(integerOf(map.value(0)));
        // x2 and y2 are exclusive edges while QRect(QPoint, QPoint) is inclusive, hence the minus
        // one: x1 0 and x2 300 give a width of 300.
        seat.place = QRect(
            QPoint(static_cast<int>(integerOf(map.value(1))), static_cast<int>(integerOf(map.value(2)))),
            QPoint(static_cast<int>(integerOf(map.value(3))) - 1,
                   static_cast<int>(integerOf(map.value(4))) - 1));
        seat.seat = textOf(map.value(5));
        rows.map.push_back(seat);
    }
    Period seatPeriod = period;
    seatPeriod.theater = theater;
    const Filter f = filterOf(seatPeriod, sqlite);
    QSqlQuery sold = select(
        QStringLiteral("select kursi,count(*) from t_transaksi where %1 group by kursi").arg(f.tickets),
        f.ticketBinds);
    while (sold.next())
        rows.sold.push_back({textOf(sold.value(0)), integerOf(sold.value(1))});
}

} // namespace

// The time the report was made is taken before the snapshot starts. A seatTheater of 0 reads no
// seat rows.
Report readReport(const Period& period, int seatTheater)
{
    const bool sqlite = Db::engine() == Engine::Sqlite;
    StoreRows rows;
    const QDateTime made = Clock::now();
    {
        ReadTransaction snapshot(sqlite);
        const Filter f = filterOf(period, sqlite);
        readJournal(rows, f);
        readTickets(rows, f, sqlite);
        readShowsAndSeats(rows);
        if (seatTheater != 0)
            readSeats(rows, period, seatTheater, sqlite);
        // Ends the transaction explicitly so a failing commit throws here; buildReport then runs
        // after the transaction has been ended.
        snapshot.end();
    }
    Report report = buildReport(period, rows);
    report.made = made;
    return report;
}

// Reads only the seat map and its sales, with no journal or ticket groups.
SeatReport readSeatReport(const Period& period, int theater)
{
    const bool sqlite = Db::engine() == Engine::Sqlite;
    StoreRows rows;
    {
        ReadTransaction snapshot(sqlite);
        readSeats(rows, period, theater, sqlite);
        snapshot.end();
    }
    return seatReport(theater, rows.map, rows.sold);
}

// Runs outside any read transaction. The set merges the theaters of both tables, drops duplicates
// and yields them in ascending order; NULL or non-numeric values are skipped.
std::vector<int> knownTheaters()
{
    std::set<int> theaters;
    for (const QString& sql : {QStringLiteral("select distinct std from t_studio"),
                               QStringLiteral("select distinct std from t_seat")}) {
        QSqlQuery q = select(sql, {});
        while (q.next()) {
            const Number theater = numberOf(q.value(0));
            if (theater)
                theaters.insert(*theater);
        }
    }
    return {theaters.begin(), theaters.end()};
}

} // namespace kr::reportstore
