/*
 * Simulates one ticket sales station against the shared database, on a named connection of its
 * own. run() drives the whole sequence: open() connects, login() makes sure the operator row in
 * t_user exists and marks it logged in, and prepareSale() picks the theater, showtime, show and
 * price once. A timed loop then interleaves heartbeat() and sell() until the planned seconds pass
 * or stop() is set, followed by logout() (skipped when the plan says die) and close(). A step that
 * throws AppError is counted into m_result by run() and does not escape.
 */
#include "salesim/salestation.h"

#include "core/password.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/odbcsetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <algorithm>

namespace kr
{
namespace salesim
{

SalesStation::SalesStation(const StationPlan& plan) : m_plan(plan)
{
    // The name carries the station number and a fresh UUID, so two stations with the same number,
    // even in one process, never share a Qt connection.
    m_connection = QStringLiteral("station-%1-%2")
                       .arg(plan.number)
                       .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The data source is looked up here, on the thread that made the station: the installer library
    // is not meant for several threads at once.
    const QString driver = dataSourceValue(plan.dsn, QStringLiteral("Driver"));
    // With no Driver value found, the plan's dsn is passed as it is; otherwise it becomes a
    // DRIVER=...;DSN=... connection string.
    m_connectionText =
        driver.isEmpty() ? plan.dsn : QStringLiteral("DRIVER=") + driver + QStringLiteral(";DSN=") + plan.dsn;
    if (m_plan.uid.isEmpty())
        m_plan.uid = QStringLiteral("SIM%1").arg(plan.number);
    if (m_plan.ip.isEmpty())
        m_plan.ip = QStringLiteral("10.0.0.%1").arg(plan.number);
    // Ticket numbers stay unique over stations, processes and runs.
    m_ticketPrefix =
        QStringLiteral("%1-%2-").arg(plan.number).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
}

SalesStation::~SalesStation()
{
    close();
}

void SalesStation::open()
{
    m_sqlite = Db::engineOf(Db::openSeparate(m_connection, m_connectionText)) == Engine::Sqlite;
}

void SalesStation::close()
{
    // Returns at once when no connection of this name exists, so calling it again, as the
    // destructor does after run(), does nothing.
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle lives only in this block because removeDatabase() expects every QSqlDatabase
        // copy of the connection to be gone first.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void SalesStation::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    runBound(q, sql, binds);
}

void SalesStation::login()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select count(*) from t_user where uid = ?"));
    q.addBindValue(m_plan.uid);
    if (!q.exec() || !q.next())
        throw dbError(q.lastError());
    const bool known = q.value(0).toInt() > 0;
    q.finish();
    const QDateTime now = changeStamp();
    // std 15 sets the low four bits, which prepareSale() reads as theaters 1 to 4.
    if (!known) {
        // An operator of the simulation: no password anybody knows, every theater.
        exec(QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon,chg_dt,std) "
                            "values (?,?,?,?,?,?,?,?)"),
             {m_plan.uid, QStringLiteral("Stasiun %1").arg(m_plan.number),
              hashPassword(QUuid::createUuid().toString()), QStringLiteral("0"), QStringLiteral("1"),
              QStringLiteral("0"), now, 15});
    }
    exec(QStringLiteral("Update t_user set logon = '1', ip = ?, chg_dt = ?, curtime = ? where uid = ?"),
         {m_plan.ip, now, now, m_plan.uid});
    m_result.loggedIn = true;
}

void SalesStation::logout()
{
    const QDateTime now = changeStamp();
    exec(QStringLiteral("Update t_user set logon = '0', ip = ?, chg_dt = ?, curtime = ? where uid = ?"),
         {Db::nullText(), now, now, m_plan.uid});
    m_result.loggedOut = true;
}

void SalesStation::heartbeat()
{
    exec(QStringLiteral("Update t_user set curtime = ? where uid = ?"), {changeStamp(), m_plan.uid});
    ++m_result.heartbeats;
}

void SalesStation::prepareSale()
{
    // The theater: the station's own number among the operator's theaters (all when none is set).
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("Select std from t_user where uid = ?"));
    q.addBindValue(m_plan.uid);
    int allowed = 0;
    // Only the low four bits of std count; a missing row, a failed query and a zero mask all fall
    // back to 15.
    if (q.exec() && q.next())
        allowed = q.value(0).toInt() & 15;
    q.finish();
    if (allowed == 0)
        allowed = 15;
    QList<int> theaters;
    // Example: std 5 gives theaters 1 and 3, so stations 1, 2 and 3 sell in theaters 1, 3 and 1.
    for (int n = 1; n <= schema::TheaterCount; ++n) {
        if (allowed & (1 << (n - 1)))
            theaters << n;
    }
    m_theater = theaters.at((m_plan.number - 1) % theaters.size());

    m_showtime = QStringLiteral("13:00");
    q.prepare(QStringLiteral("Select jam1 from t_studio where std = ?"));
    q.addBindValue(m_theater);
    if (q.exec() && q.next() && !q.value(0).toString().trimmed().isEmpty())
        m_showtime = q.value(0).toString().trimmed();
    q.finish();

    // Without any show the tickets carry show number 0, which no show has.
    m_nofilm = 0;
    m_price = 0;
    q.prepare(QStringLiteral("Select nofilm, tiket from t_film where std = ? order by dari_tgl"));
    q.addBindValue(m_theater);
    if (q.exec() && q.next()) {
        m_nofilm = q.value(0).toInt();
        m_price = q.value(1).toDouble();
    }
    q.finish();
}

void SalesStation::sell()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // One ticket is one transaction: its ticket row and its journal row are stored together or not at
    // all. On SQLite the write lock is taken at the start, so the busy timeout applies throughout.
    bool open = false;
    if (m_sqlite) {
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw dbError(begin.lastError());
    } else if (!db.transaction()) {
        throw dbError(db.lastError());
    }
    open = true;
    try {
        // Attempts are numbered, not sales: a rolled-back ticket still uses up its number, so no
        // number repeats within the run.
        const int seq = ++m_sequence;
        const QDateTime now = changeStamp();
        // The seat label follows the sequence with 20 seats per row letter, wrapping after Z: seq
        // 1 gives A2, seq 19 gives A20 and seq 20 gives B1. urutan wraps at 32000.
        exec(QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,noprt,"
                            "status,chg_dt,nofilm) values (?,?,?,?,?,?,?,?,?,?,?)"),
             {m_ticketPrefix + QString::number(seq), m_theater,
              QStringLiteral("%1%2").arg(QChar(u'A' + (seq / 20) % 26)).arg(seq % 20 + 1), seq % 32000,
              m_showtime, m_plan.uid, m_plan.ip, m_plan.number, QStringLiteral("1"), now, m_nofilm});
        exec(QStringLiteral(
                 "Insert into t_jurtrn (std,showtime,tgl,nofilm,tiket,jumlah,chg_dt,uid,totseat,opr) "
                 "values (?,?,?,?,?,?,?,?,?,?)"),
             {m_theater, m_showtime, now.date(), m_nofilm, 1, m_price, now, m_plan.uid, 1, m_plan.uid});
        if (m_sqlite) {
            QSqlQuery commit(db);
            if (!commit.exec(QStringLiteral("COMMIT")))
                throw dbError(commit.lastError());
        } else if (!db.commit()) {
            throw dbError(db.lastError());
        }
        // Cleared only after the commit succeeds, so a failed COMMIT still leads to the rollback
        // below.
        open = false;
        ++m_result.tickets;
    } catch (const AppError&) {
        if (open) {
            if (m_sqlite) {
                QSqlQuery rollback(db);
                rollback.exec(QStringLiteral("ROLLBACK"));
            } else {
                db.rollback();
            }
        }
        throw;
    }
}

StationResult SalesStation::run()
{
    // An AppError is counted, its text kept as lastError, and the step reported as failed; other
    // exceptions pass through.
    auto attempt = [this](auto&& step) {
        try {
            step();
            return true;
        } catch (const AppError& e) {
            ++m_result.errors;
            m_result.lastError = e.text();
            return false;
        }
    };
    if (!attempt([this] { open(); }))
        return m_result;
    if (!attempt([this] { login(); })) {
        close();
        return m_result;
    }
    // A failure here is counted, but selling goes on with whatever theater and show values were
    // set so far.
    attempt([this] { prepareSale(); });

    QElapsedTimer clock;
    clock.start();
    const qint64 end = static_cast<qint64>(m_plan.seconds * 1000);
    // The interval is at least one second, even when the plan asks for zero or less.
    const qint64 beatEvery = std::max(1, m_plan.heartbeatSeconds) * 1000LL;
    // Example: rate 4 gives a sale every 250 ms. Rate 0 gives 0, so nextSale never moves ahead and
    // a sale runs on every pass once no heartbeat is due.
    const double saleEvery = m_plan.rate > 0 ? 1000.0 / m_plan.rate : 0.0;
    // The first heartbeat comes one interval after the start, because login() has just set
    // curtime; the first sale is due at once.
    qint64 nextBeat = beatEvery;
    double nextSale = 0;
    while (!m_stop && clock.elapsed() < end) {
        const qint64 now = clock.elapsed();
        if (now >= nextBeat) {
            attempt([this] { heartbeat(); });
            nextBeat += beatEvery;
            continue;
        }
        if (now >= nextSale) {
            attempt([this] { sell(); });
            // Due times advance in fixed steps from the start, so after a slow sale the next ones
            // run back to back until the schedule is caught up.
            nextSale += saleEvery;
            continue;
        }
        // Sleeps until the nearest due time, but never longer than 200 ms, so stop() is noticed
        // quickly.
        const qint64 wait = std::min({nextBeat, static_cast<qint64>(nextSale) + 1, end}) - now;
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(wait, 200)));
    }
    if (!m_plan.die)
        attempt([this] { logout(); });
    close();
    return m_result;
}

} // namespace salesim
} // namespace kr
