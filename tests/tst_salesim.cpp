// The simulated sales station: what its operator's row and the sales tables look like after it has
// logged in, sold, kept its heartbeat and logged out (or died), with the clock held still.
#include "testenv.h"

#include "core/password.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/clock.h"
#include "salesim/salestation.h"

#include <QSqlQuery>

using namespace kr;
using namespace kr::salesim;
using krtest::TestEnvironment;

namespace
{

// The moment the clock is held at for every test; the tests compare chg_dt, curtime and the
// journal's tgl against it, so the station's writes must read the time from Clock.
const QDateTime Now(QDate(2026, 12, 12), QTime(19, 30, 15));

// Reads the nine columns of the t_user row for uid into a map keyed by column name. If there is no
// such row the map stays empty, so later value() calls give invalid variants and the comparisons
// fail.
QVariantMap userRow(const QString& uid)
{
    QVariantMap row;
    QSqlQuery q = Db::query(
        QStringLiteral(
            "Select logon,ip,chg_dt,curtime,name,passwd,prive,status,std From t_user where uid = ?"),
        {uid});
    if (q.next()) {
        const QStringList names = {"logon",  "ip",    "chg_dt", "curtime", "name",
                                   "passwd", "prive", "status", "std"};
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), q.value(i));
    }
    return row;
}

// Runs a single-value query through the test environment and reads it as an int; binds fill the
// query's ? markers in order.
int count(const QString& sql, const QVariantList& binds = {})
{
    return TestEnvironment::scalar(sql, binds).toInt();
}

// A station plan against the SimTest source that init opens. The test's expectation of exactly one
// heartbeat and a ticket count from 5 to 33 is set against these rate, duration and heartbeat
// values.
StationPlan plan(int number, bool die)
{
    StationPlan p;
    p.dsn = QStringLiteral("SimTest");
    p.number = number;
    p.rate = 20;
    p.seconds = 1.6;
    p.heartbeatSeconds = 1;
    p.die = die;
    return p;
}

} // namespace

class TestSalesim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestEnvironment::instance().openFreshDatabase(QStringLiteral("SimTest"));
        // Holds the clock still before any station runs, so every timestamp the station writes
        // equals Now.
        Clock::setFixed(Now);
    }
    // Hands the clock an empty QDateTime, the counterpart of init's setFixed.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void stationSellsAndLogsOut_data()
    {
        QTest::addColumn<bool>("die");
        QTest::newRow("logs out") << false;
        QTest::newRow("dies") << true;
    }
    void stationSellsAndLogsOut()
    {
        QFETCH(bool, die);
        // A show of theater 3 and an operator who sells only there.
        Db::insert(QStringLiteral("t_film"), {{QStringLiteral("std"), 3},
                                              {QStringLiteral("judul"), QStringLiteral("Petualangan")},
                                              {QStringLiteral("tiket"), 35000},
                                              {QStringLiteral("dari_tgl"), QDate(2026, 12, 1)},
                                              {QStringLiteral("sampai_tgl"), QDate(2026, 12, 31)},
                                              {QStringLiteral("nofilm"), 9}});
        // jam1 is the only show time stored, and the transaction query below expects showtime
        // '14:30', the theater's first show time.
        Db::insert(QStringLiteral("t_studio"),
                   {{QStringLiteral("std"), 3}, {QStringLiteral("jam1"), QStringLiteral("14:30")}});
        // The operator's stored std is 4, but the journal and transaction queries below expect std
        // 3, the theater of the only film.
        Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), QStringLiteral("OP3")},
                                              {QStringLiteral("name"), QStringLiteral("Rina")},
                                              {QStringLiteral("logon"), QStringLiteral("0")},
                                              {QStringLiteral("std"), 4}});
        // Station number 2; each transaction row is then expected with noprt = 2.
        StationPlan p = plan(2, die);
        p.uid = QStringLiteral("OP3");
        p.ip = QStringLiteral("192.168.1.12");
        SalesStation station(p);
        const StationResult result = station.run();
        QCOMPARE(result.errors, 0);
        QVERIFY(result.loggedIn);
        // A station told to die is expected to stop before logging out.
        QCOMPARE(result.loggedOut, !die);
        QVERIFY2(result.tickets >= 5 && result.tickets <= 33, qPrintable(QString::number(result.tickets)));
        QCOMPARE(result.heartbeats, 1);

        const QVariantMap row = userRow(QStringLiteral("OP3"));
        // A dead station leaves logon at "1" and its ip in the row; a clean logout sets logon to
        // "0" and ip to null.
        QCOMPARE(row.value("logon").toString(), die ? QStringLiteral("1") : QStringLiteral("0"));
        if (die)
            QCOMPARE(row.value("ip").toString(), QStringLiteral("192.168.1.12"));
        else
            QVERIFY(row.value("ip").isNull());
        QCOMPARE(toDateTime(row.value("chg_dt")), Now);
        QCOMPARE(toDateTime(row.value("curtime")), Now);
        QCOMPARE(row.value("name").toString(), QStringLiteral("Rina"));

        // Every ticket has its journal row, for the theater's show at its first show time.
        QCOMPARE(
            count(QStringLiteral("Select count(*) from t_transaksi where operator = 'OP3' and std = 3 and "
                                 "nofilm = 9 and showtime = '14:30' and pc = '192.168.1.12' and noprt = 2")),
            result.tickets);
        // One journal row per ticket: tiket 1 and jumlah 35000, the film's ticket price, dated on
        // the fixed day.
        QCOMPARE(
            count(QStringLiteral("Select count(*) from t_jurtrn where uid = 'OP3' and std = 3 and nofilm = 9 "
                                 "and tiket = 1 and jumlah = 35000 and tgl = ?"),
                  {Now.date()}),
            result.tickets);
        // As many distinct ticket numbers as tickets, so no ticket number is given twice.
        QCOMPARE(count(QStringLiteral("Select count(distinct notiket) from t_transaksi")), result.tickets);
        QCOMPARE(count(QStringLiteral("Select count(*) from t_transaksi where chg_dt = ?"), {Now}),
                 result.tickets);
    }

    void missingOperatorIsAdded()
    {
        // No uid is set, and the fresh database has no operator row; the run is expected to insert
        // SIM4 with the values checked below.
        SalesStation station(plan(4, false));
        const StationResult result = station.run();
        QCOMPARE(result.errors, 0);
        const QVariantMap row = userRow(QStringLiteral("SIM4"));
        QCOMPARE(row.value("name").toString(), QStringLiteral("Stasiun 4"));
        QCOMPARE(row.value("prive").toString(), QStringLiteral("0"));
        QCOMPARE(row.value("status").toString(), QStringLiteral("1"));
        QCOMPARE(row.value("std").toInt(), 15);
        // Nobody knows its password, and it is not kept in clear.
        QVERIFY(isPasswordHash(row.value("passwd").toString()));
        // Without any show the station sells for theater 4 (its own number) under show number 0.
        QCOMPARE(count(QStringLiteral("Select count(*) from t_transaksi where std = 4 and nofilm = 0")),
                 result.tickets);
    }

    void unreachableDataSourceIsAnError()
    {
        StationPlan p = plan(1, false);
        // A data source that does not exist: the run is expected to count exactly one error, never
        // log in, sell nothing and leave a message in lastError.
        p.dsn = QStringLiteral("NoSuchSource");
        SalesStation station(p);
        const StationResult result = station.run();
        QCOMPARE(result.errors, 1);
        QVERIFY(!result.loggedIn);
        QCOMPARE(result.tickets, 0);
        QVERIFY(!result.lastError.isEmpty());
    }
};

KR_TEST_MAIN(TestSalesim)
#include "tst_salesim.moc"
