// The stores of users, shows, theaters and preferences against a real database through the ODBC
// driver: what they read, what they write, what they never touch, and that a failed write leaves
// the stored rows as they were.
#include "testenv.h"

#include "core/preferencestore.h"
#include "core/schema.h"
#include "core/showstore.h"
#include "core/theaterstore.h"
#include "core/userstore.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/clock.h"

using namespace kr;
using krtest::TestEnvironment;

namespace
{

// The moment the clock is pinned to in init. Stores that stamp a write from Clock, rather than
// from an argument, show it in readbacks: clearLoginUnlessAlive writes it into chg_dt, and
// showValues uses it as the change stamp.
const QDateTime Fixed(QDate(2026, 12, 12), QTime(12, 0, 0));

// Builds a time on the same day as Fixed, so at(12) equals Fixed and stamps written by the stores
// can be compared with plain values.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, 12), QTime(hour, minute));
}

// Writes a t_user row with raw SQL, past userstore, so a test can build states the store would not
// create itself, such as two administrator rows or ids padded with spaces. prive is always '0' and
// status '1'; the defaults put typed nulls from Db into curtime, std and ip.
void insertUser(const QString& uid, const QString& name, const QVariant& passwd, const QString& logon,
                const QVariant& chg_dt, const QVariant& curtime = Db::nullDateTime(),
                const QVariant& std = Db::nullInt(), const QVariant& ip = Db::nullText())
{
    // The bound list must follow the placeholder order uid, name, passwd, logon, ip, chg_dt,
    // curtime, std. ip therefore goes fifth even though it is the last parameter of the function.
    TestEnvironment::exec(QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon,ip,chg_dt,"
                                         "curtime,std) values (?,?,?,'0','1',?,?,?,?,?)"),
                          {uid, name, passwd, logon, ip, chg_dt, curtime, std});
}

// The column name is pasted into the SQL, so only fixed column names from these tests belong here.
// The raw QVariant comes back so callers can check isNull as well as the value.
QVariant userValue(const QString& column, const QString& uid)
{
    return TestEnvironment::scalar(
        QStringLiteral("Select ") + column + QStringLiteral(" From t_user where uid = ?"), {uid});
}

// The table name is pasted into the SQL; only the fixed table names of these tests are passed.
int count(const QString& table)
{
    return TestEnvironment::scalar(QStringLiteral("Select count(*) From ") + table).toInt();
}

// Rows written this way always carry the price 2500.0 and chg_dt at(9). nofilm may be
// Db::nullInt() to make an unnumbered show.
void insertShow(int theater, const QString& title, const QDate& first, const QDate& last,
                const QVariant& nofilm)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_film (std,judul,tiket,dari_tgl,sampai_tgl,chg_dt,nofilm) "
                       "values (?,?,?,?,?,?,?)"),
        {theater, title, 2500.0, first, last, at(9), nofilm});
}

// The month defaults to 3, so day(5) is the fifth of that month.
QDate day(int d, int m = 3)
{
    return QDate(2026, m, d);
}

// The price 3000.0 and the stamp Fixed differ from insertShow's 2500.0 and at(9), so a readback
// shows whether the row came through showstore or through raw SQL.
showstore::ShowValues showValues(int theater, const QString& title, const QDate& first, const QDate& last)
{
    return {theater, title, 3000.0, first, last, Fixed};
}

} // namespace

class TestStores : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh database for every slot makes counts start at zero, and the clock is pinned before
    // any store call can read it.
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        Clock::setFixed(Fixed);
    }
    // An invalid QDateTime unpins the clock. The connection is closed before the test store is
    // cleared, so no open handle is left on it.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        Db::close();
        TestEnvironment::instance().clearStore();
    }

    // ---- users ----

    void operatorsNeverIncludeTheAdministrator()
    {
        // Three operators are inserted, one with padding around its id, along with the
        // administrator id plain and padded with two spaces.
        insertUser(QStringLiteral("OP2"), QStringLiteral("Budi"), QStringLiteral("b"), QStringLiteral("0"),
                   at(8));
        insertUser(schema::SuperUid, schema::SuperName, QStringLiteral("x"), QStringLiteral("0"), at(8));
        insertUser(schema::SuperUid + QStringLiteral("  "), QStringLiteral("Padded"), QStringLiteral("x"),
                   QStringLiteral("0"), at(8));
        insertUser(QStringLiteral(" OP1 "), QStringLiteral("Ani"), QStringLiteral("a"), QStringLiteral("0"),
                   at(8));
        // The list is sorted before comparing because no order is asserted. The padded " OP1 "
        // comes back trimmed, and neither form of the administrator id appears.
        QStringList ids = userstore::operatorIds();
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("OP1"), QStringLiteral("OP2")}));
        // readOperator answers the same empty result for the administrator id as for an id that
        // does not exist.
        QVERIFY(!userstore::readOperator(schema::SuperUid));
        QVERIFY(!userstore::readOperator(QStringLiteral("NONE")));
    }

    void operatorReadAddChangeDelete()
    {
        // theaters is stored in the std column, as the readback of stored->std shows.
        userstore::OperatorValues v;
        v.name = QStringLiteral("Sari");
        v.passwd = QStringLiteral("rahasia");
        v.prive = 1;
        v.status = 0;
        v.theaters = 5;
        v.stamp = at(10);
        userstore::addOperator(QStringLiteral("OP7"), v);
        auto stored = userstore::readOperator(QStringLiteral("OP7"));
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("Sari"));
        QCOMPARE(stored->passwd, QStringLiteral("rahasia"));
        // prive and status are trimmed before comparing, so padding in the stored value does not
        // fail the test.
        QCOMPARE(stored->prive.trimmed(), QStringLiteral("1"));
        QCOMPARE(stored->status.trimmed(), QStringLiteral("0"));
        QCOMPARE(stored->std.toInt(), 5);
        // A new operator starts with logon '0', and chg_dt takes v.stamp rather than the pinned
        // clock.
        QCOMPARE(userValue(QStringLiteral("logon"), QStringLiteral("OP7")).toString().trimmed(),
                 QStringLiteral("0"));
        QCOMPARE(toDateTime(userValue(QStringLiteral("chg_dt"), QStringLiteral("OP7"))), at(10));

        // A change ends the login the database knows of.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '1' where uid = 'OP7'"));
        // The login is set with raw SQL, so that the reset below can only come from
        // changeOperator.
        QVERIFY(userstore::isLoggedIn(QStringLiteral("OP7")));
        v.name = QStringLiteral("Sari Dewi");
        v.status = 1;
        v.theaters = 8;
        // true means a row was updated. The name, status and theaters are all replaced, and logon
        // goes back to not logged in.
        QVERIFY(userstore::changeOperator(QStringLiteral("OP7"), v));
        stored = userstore::readOperator(QStringLiteral("OP7"));
        QCOMPARE(stored->name, QStringLiteral("Sari Dewi"));
        QCOMPARE(stored->status.trimmed(), QStringLiteral("1"));
        QCOMPARE(stored->std.toInt(), 8);
        QVERIFY(!userstore::isLoggedIn(QStringLiteral("OP7")));

        // No row to change: said so, and nothing is added.
        QVERIFY(!userstore::changeOperator(QStringLiteral("NONE"), v));
        // The failed change of "NONE" added no row; the table still holds only OP7.
        QCOMPARE(count(QStringLiteral("t_user")), 1);

        userstore::deleteOperator(QStringLiteral("OP7"));
        QVERIFY(!userstore::readOperator(QStringLiteral("OP7")));
        // After the delete, the count drops to zero along with the row itself.
        QCOMPARE(count(QStringLiteral("t_user")), 0);
    }

    // Neither changeOperator nor deleteOperator touches the administrator's row. The change
    // reports false, the delete leaves the row in place, and both name and passwd keep their
    // inserted values.
    void theAdministratorsRowIsNeverAnOperator()
    {
        insertUser(schema::SuperUid, schema::SuperName, QStringLiteral("x"), QStringLiteral("0"), at(8));
        userstore::OperatorValues v;
        v.name = QStringLiteral("Mallory");
        v.passwd = QStringLiteral("p");
        v.theaters = 1;
        v.stamp = at(10);
        QVERIFY(!userstore::changeOperator(schema::SuperUid, v));
        userstore::deleteOperator(schema::SuperUid);
        QCOMPARE(userValue(QStringLiteral("name"), schema::SuperUid).toString(), schema::SuperName);
        QCOMPARE(userValue(QStringLiteral("passwd"), schema::SuperUid).toString(), QStringLiteral("x"));
    }

    // Only rows with logon '1' are listed, in ascending chg_dt. OP1 (8:00) comes before OP2 (9:00)
    // although OP2 was inserted first. OP3 has logon '0' and is left out.
    void loginsEarliestFirst()
    {
        insertUser(QStringLiteral("OP2"), QStringLiteral("Budi"), QStringLiteral("b"), QStringLiteral("1"),
                   at(9), at(11, 59), 1, QStringLiteral("10.0.0.2"));
        insertUser(QStringLiteral("OP1"), QStringLiteral("Ani"), QStringLiteral("a"), QStringLiteral("1"),
                   at(8), Db::nullDateTime(), 1, QStringLiteral("10.0.0.1"));
        insertUser(QStringLiteral("OP3"), QStringLiteral("Citra"), QStringLiteral("c"), QStringLiteral("0"),
                   at(7));
        const std::vector<userstore::Login> rows = userstore::logins();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].uid.trimmed(), QStringLiteral("OP1"));
        QCOMPARE(rows[0].ip.trimmed(), QStringLiteral("10.0.0.1"));
        // loggedIn is read from chg_dt. A NULL curtime comes back as an invalid QDateTime, not as
        // an error.
        QCOMPARE(rows[0].loggedIn, at(8));
        QVERIFY(!rows[0].curtime.isValid());
        QCOMPARE(rows[1].uid.trimmed(), QStringLiteral("OP2"));
        QCOMPARE(rows[1].name, QStringLiteral("Budi"));
        QCOMPARE(rows[1].curtime, at(11, 59));
    }

    // OP1 last showed life at 9:00 and OP2 at 11:59. The administrator is logged in with an old
    // curtime, so only the id itself can keep it from being cleared.
    void staleLoginIsClearedAliveOneStays()
    {
        insertUser(QStringLiteral("OP1"), QStringLiteral("Ani"), QStringLiteral("a"), QStringLiteral("1"),
                   at(8), at(9), 1, QStringLiteral("10.0.0.1"));
        insertUser(QStringLiteral("OP2"), QStringLiteral("Budi"), QStringLiteral("b"), QStringLiteral("1"),
                   at(8), at(11, 59), 1, QStringLiteral("10.0.0.2"));
        insertUser(schema::SuperUid, schema::SuperName, QStringLiteral("x"), QStringLiteral("1"), at(8),
                   at(9), 0, QStringLiteral("10.0.0.9"));
        // Alive: a sign of life after 11:00.
        QList<QDateTime> seen;
        // The rule records every curtime it is given. This lets the test check that the store
        // passes the stored curtime and asks once per call.
        const auto alive = [&seen](const QDateTime& curtime) {
            seen << curtime;
            return curtime.isValid() && curtime >= at(11);
        };

        // 9:00 fails the 11:00 rule, so the login is cleared and the call returns false. logon
        // becomes '0', ip and curtime become NULL, chg_dt takes the pinned clock, and other
        // columns such as name stay as they were.
        QVERIFY(!userstore::clearLoginUnlessAlive(QStringLiteral("OP1"), alive));
        QCOMPARE(seen, QList<QDateTime>{at(9)});
        QCOMPARE(userValue(QStringLiteral("logon"), QStringLiteral("OP1")).toString().trimmed(),
                 QStringLiteral("0"));
        QVERIFY(userValue(QStringLiteral("ip"), QStringLiteral("OP1")).isNull());
        QVERIFY(userValue(QStringLiteral("curtime"), QStringLiteral("OP1")).isNull());
        QCOMPARE(toDateTime(userValue(QStringLiteral("chg_dt"), QStringLiteral("OP1"))), Fixed);
        QCOMPARE(userValue(QStringLiteral("name"), QStringLiteral("OP1")).toString(), QStringLiteral("Ani"));

        // 11:59 passes the rule, so the call returns true and the login is left as it stands:
        // logon '1' and the same ip.
        QVERIFY(userstore::clearLoginUnlessAlive(QStringLiteral("OP2"), alive));
        QCOMPARE(userValue(QStringLiteral("logon"), QStringLiteral("OP2")).toString().trimmed(),
                 QStringLiteral("1"));
        QCOMPARE(userValue(QStringLiteral("ip"), QStringLiteral("OP2")).toString().trimmed(),
                 QStringLiteral("10.0.0.2"));

        // The Administrator's login is never cleared here, and no rule is asked about it.
        seen.clear();
        QVERIFY(!userstore::clearLoginUnlessAlive(schema::SuperUid, alive));
        // The rule was never asked about the administrator, so the store decides from the id
        // before reading curtime.
        QVERIFY(seen.isEmpty());
        QCOMPARE(userValue(QStringLiteral("logon"), schema::SuperUid).toString().trimmed(),
                 QStringLiteral("1"));
        // Nobody of that id: nothing happens.
        QVERIFY(!userstore::clearLoginUnlessAlive(QStringLiteral("NONE"), alive));
    }

    // A trigger aborts every update of t_user, so the clearing write fails partway and must leave
    // nothing changed.
    void failedClearKeepsTheLogin()
    {
        insertUser(QStringLiteral("OP1"), QStringLiteral("Ani"), QStringLiteral("a"), QStringLiteral("1"),
                   at(8), at(9), 1, QStringLiteral("10.0.0.1"));
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_user BEFORE UPDATE ON t_user BEGIN SELECT RAISE(ABORT, 'busy'); END"));
        // The rule always answers false, so the store does try to clear the login. The trigger's
        // abort comes out as an AppError.
        QVERIFY_THROWS_EXCEPTION(
            AppError,
            userstore::clearLoginUnlessAlive(QStringLiteral("OP1"), [](const QDateTime&) { return false; }));
        // The trigger is dropped before the readback, and the row still has logon '1' and its ip.
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_user"));
        QCOMPARE(userValue(QStringLiteral("logon"), QStringLiteral("OP1")).toString().trimmed(),
                 QStringLiteral("1"));
        QCOMPARE(userValue(QStringLiteral("ip"), QStringLiteral("OP1")).toString().trimmed(),
                 QStringLiteral("10.0.0.1"));
    }

    void administratorRow()
    {
        // None yet: nothing found, no password, no row to change.
        QVERIFY(!userstore::oldestAdministrator().found);
        // With no administrator row, the password reads as an empty string.
        QVERIFY(userstore::administratorPassword().isEmpty());
        // Changing the password of a missing administrator reports false and does not create the
        // row, as the zero count shows.
        QVERIFY(!userstore::changeAdministratorPassword(QStringLiteral("h"), at(10)));
        QCOMPARE(count(QStringLiteral("t_user")), 0);

        // addAdministrator writes SuperName, prive '2', status '1', logon '0' and chg_dt from the
        // given stamp (9:00).
        userstore::addAdministrator(QStringLiteral("hash-one"), at(9));
        QCOMPARE(userValue(QStringLiteral("name"), schema::SuperUid).toString(), schema::SuperName);
        QCOMPARE(userValue(QStringLiteral("prive"), schema::SuperUid).toString().trimmed(),
                 QStringLiteral("2"));
        QCOMPARE(userValue(QStringLiteral("status"), schema::SuperUid).toString().trimmed(),
                 QStringLiteral("1"));
        QCOMPARE(userValue(QStringLiteral("logon"), schema::SuperUid).toString().trimmed(),
                 QStringLiteral("0"));
        // found tells a real row apart from the empty result returned when none exists.
        userstore::Administrator row = userstore::oldestAdministrator();
        QVERIFY(row.found);
        QCOMPARE(row.passwd, QStringLiteral("hash-one"));
        QCOMPARE(row.logon, QStringLiteral("0"));

        // The upgrade keeps the change stamp; a new password gets a new one.
        userstore::upgradeAdministratorPassword(QStringLiteral("hash-two"));
        QCOMPARE(userstore::administratorPassword(), QStringLiteral("hash-two"));
        QCOMPARE(toDateTime(userValue(QStringLiteral("chg_dt"), schema::SuperUid)), at(9));
        QVERIFY(userstore::changeAdministratorPassword(QStringLiteral("hash-three"), at(10)));
        QCOMPARE(userstore::administratorPassword(), QStringLiteral("hash-three"));
        QCOMPARE(toDateTime(userValue(QStringLiteral("chg_dt"), schema::SuperUid)), at(10));

        // Logged in from an address, with a sign of life; logged out without one.
        userstore::markAdministrator(true, QStringLiteral("192.168.1.7"), at(11));
        row = userstore::oldestAdministrator();
        QCOMPARE(row.logon, QStringLiteral("1"));
        QCOMPARE(row.ip, QStringLiteral("192.168.1.7"));
        QCOMPARE(toDateTime(userValue(QStringLiteral("curtime"), schema::SuperUid)), at(11));
        // The heartbeat moves only curtime, to 11:05, and leaves chg_dt at 11:00.
        userstore::administratorHeartbeat(at(11, 5));
        QCOMPARE(toDateTime(userValue(QStringLiteral("curtime"), schema::SuperUid)), at(11, 5));
        QCOMPARE(toDateTime(userValue(QStringLiteral("chg_dt"), schema::SuperUid)), at(11));
        // Marking a logout sets logon '0' and stores ip as NULL even though an address is passed.
        // The struct shows the NULL as an empty string.
        userstore::markAdministrator(false, QStringLiteral("192.168.1.7"), at(12));
        row = userstore::oldestAdministrator();
        QCOMPARE(row.logon, QStringLiteral("0"));
        QVERIFY(row.ip.isEmpty());
        QVERIFY(userValue(QStringLiteral("ip"), schema::SuperUid).isNull());
    }

    void oldestOfSeveralAdministratorRows()
    {
        // Both rows share the administrator id. The one with chg_dt 7:00 wins, but it was also
        // inserted first, so this test does not tell age order from insertion order.
        insertUser(schema::SuperUid, schema::SuperName, QStringLiteral("first"), QStringLiteral("0"), at(7));
        insertUser(schema::SuperUid, schema::SuperName, QStringLiteral("second"), QStringLiteral("1"), at(8));
        QCOMPARE(userstore::oldestAdministrator().passwd, QStringLiteral("first"));
        QCOMPARE(userstore::oldestAdministrator().logon, QStringLiteral("0"));
    }

    // ---- shows ----

    void showsByTheaterAndFirstDay()
    {
        // Rows go in out of order. The read must sort them by theater and then by first day,
        // giving Satu A, Satu B, Dua.
        insertShow(2, QStringLiteral("Dua"), day(5), day(9), 3);
        insertShow(1, QStringLiteral("Satu B"), day(10), day(12), 2);
        insertShow(1, QStringLiteral("Satu A"), day(1), day(9), Db::nullInt());
        const std::vector<showstore::Show> shows = showstore::readShows();
        QCOMPARE(shows.size(), size_t(3));
        QCOMPARE(shows[0].title, QStringLiteral("Satu A"));
        // A NULL nofilm stays a null number in the read instead of turning into 0.
        QVERIFY(shows[0].number.isNull());
        QCOMPARE(shows[1].title, QStringLiteral("Satu B"));
        QCOMPARE(shows[1].number.toInt(), 2);
        QCOMPARE(shows[2].theater, 2);
        QCOMPARE(shows[2].first, day(5));
        QCOMPARE(shows[2].last, day(9));
        QCOMPARE(shows[2].price, 2500.0);
        QCOMPARE(shows[2].changed, at(9));
    }

    void showFoundByItsKey()
    {
        // Two one-day runs of theater 1 on the same day, told apart by their numbers.
        insertShow(1, QStringLiteral("Pagi"), day(4), day(4), 4);
        insertShow(1, QStringLiteral("Malam"), day(4), day(4), 5);
        insertShow(2, QStringLiteral("Tanpa"), day(4), day(6), Db::nullInt());
        auto show = showstore::readShow({1, day(4), 5});
        QVERIFY(show);
        QCOMPARE(show->title, QStringLiteral("Malam"));
        QCOMPARE(show->number.toInt(), 5);
        // An empty QVariant as the number matches a row whose nofilm is NULL.
        show = showstore::readShow({2, day(4), QVariant()});
        QVERIFY(show);
        QCOMPARE(show->title, QStringLiteral("Tanpa"));
        QVERIFY(show->number.isNull());
        // Theater 3 has no row on that day, so the result is empty.
        QVERIFY(!showstore::readShow({3, day(4), QVariant()}));

        // Deleting by the full key removes only the run numbered 4; the run numbered 5 on the same
        // day stays.
        showstore::deleteShow({1, day(4), 4});
        QVERIFY(!showstore::readShow({1, day(4), 4}));
        QVERIFY(showstore::readShow({1, day(4), 5}));
    }

    void neighbouringRuns()
    {
        // latestEnd gives an invalid date when the theater has no runs.
        QVERIFY(!showstore::latestEnd(1).isValid());
        // Theater 1 has runs 1–9, 10–15 and 20–25. Theater 2's run 1–30 must not affect any of
        // theater 1's answers.
        insertShow(1, QStringLiteral("A"), day(1), day(9), 1);
        insertShow(1, QStringLiteral("B"), day(10), day(15), 2);
        insertShow(1, QStringLiteral("C"), day(20), day(25), 3);
        insertShow(2, QStringLiteral("X"), day(1), day(30), 4);
        QCOMPARE(showstore::latestEnd(1), day(25));
        // previousEnd(1, 10) gives 9, the end of run A; run B ends at 15, which is not before 10.
        // nextStart(1, 10) gives 20 rather than 10, so a run starting on the given day does not
        // count.
        QCOMPARE(showstore::previousEnd(1, day(10)), day(9));
        QCOMPARE(showstore::nextStart(1, day(10)), day(20));
        // No run of theater 1 ends before day 1, and none starts after day 20, so both answers are
        // invalid dates.
        QVERIFY(!showstore::previousEnd(1, day(1)).isValid());
        QVERIFY(!showstore::nextStart(1, day(20)).isValid());
        QVERIFY(!showstore::latestEnd(3).isValid());
    }

    void addedShowsAreNumbered()
    {
        // On an empty table the first number handed out is 1.
        QCOMPARE(showstore::addShow(showValues(1, QStringLiteral("Pertama"), day(1), day(2))), 1);
        insertShow(2, QStringLiteral("Lama"), day(1), day(2), 41);
        // The next number is one more than the highest nofilm in t_film, whatever the theater. Row
        // 41 belongs to theater 2, yet theater 3's new show gets 42.
        QCOMPARE(showstore::addShow(showValues(3, QStringLiteral("Baru"), day(1), day(2))), 42);
        const auto show = showstore::readShow({3, day(1), 42});
        QVERIFY(show);
        QCOMPARE(show->title, QStringLiteral("Baru"));
        // The stored row carries showValues' price and the Fixed stamp, so addShow writes the
        // values it is given.
        QCOMPARE(show->price, 3000.0);
        QCOMPARE(show->changed, Fixed);
    }

    void replacedShowKeepsItsNumber()
    {
        insertShow(1, QStringLiteral("Lama"), day(1), day(5), 7);
        // The replacement moves the first day from 1 to 2. The row keeps number 7, and the table
        // still holds one row.
        showstore::replaceShow({1, day(1), 7}, showValues(1, QStringLiteral("Baru"), day(2), day(6)));
        QCOMPARE(count(QStringLiteral("t_film")), 1);
        const auto show = showstore::readShow({1, day(2), 7});
        QVERIFY(show);
        QCOMPARE(show->title, QStringLiteral("Baru"));
        QCOMPARE(show->last, day(6));
        // A show without a number stays without one.
        insertShow(2, QStringLiteral("Tanpa"), day(1), day(5), Db::nullInt());
        // An empty QVariant as the old number finds the unnumbered row, and the replacement is
        // also stored without a number.
        showstore::replaceShow({2, day(1), QVariant()},
                               showValues(2, QStringLiteral("Tanpa 2"), day(1), day(3)));
        const auto unnumbered = showstore::readShow({2, day(1), QVariant()});
        QVERIFY(unnumbered);
        QCOMPARE(unnumbered->title, QStringLiteral("Tanpa 2"));
        QVERIFY(unnumbered->number.isNull());
    }

    void failedReplaceKeepsTheShow()
    {
        insertShow(1, QStringLiteral("Lama"), day(1), day(5), 7);
        // The trigger refuses every insert into t_film. Both replaceShow and addShow fail on it,
        // so replacing includes an insert.
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_film BEFORE INSERT ON t_film BEGIN SELECT RAISE(ABORT, 'penuh'); END"));
        QVERIFY_THROWS_EXCEPTION(
            AppError,
            showstore::replaceShow({1, day(1), 7}, showValues(1, QStringLiteral("Baru"), day(2), day(6))));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 showstore::addShow(showValues(2, QStringLiteral("X"), day(2), day(6))));
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_film"));
        // After both failures the table still holds one row, and it is the original one, with
        // title Lama under its old key.
        QCOMPARE(count(QStringLiteral("t_film")), 1);
        const auto show = showstore::readShow({1, day(1), 7});
        QVERIFY(show);
        QCOMPARE(show->title, QStringLiteral("Lama"));
    }

    // Each row names a table that can point at show 8 through nofilm.
    void showInUse_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales journal") << "t_jurtrn";
        QTest::newRow("sales") << "t_transaksi";
        QTest::newRow("a theater's current show") << "t_studio";
    }
    void showInUse()
    {
        QFETCH(QString, table);
        // Before the row is inserted, number 8 is not in use, so the later true comes from that
        // row.
        QVERIFY(!showstore::showInUse(8));
        if (table == QLatin1String("t_studio"))
            TestEnvironment::exec(QStringLiteral("Insert into t_studio (std,nofilm) values (1,8)"));
        else
            TestEnvironment::exec(QStringLiteral("Insert into ") + table +
                                  QStringLiteral(" (std,nofilm) values (1,8)"));
        QVERIFY(showstore::showInUse(8));
        QVERIFY(!showstore::showInUse(9));
        // A null number is never reported as in use.
        QVERIFY(!showstore::showInUse(QVariant()));
    }

    // ---- theaters ----

    void theaterWrittenAndRead()
    {
        // firstTheater gives an empty string on an empty t_studio, and reading a missing theater
        // gives an empty result.
        QVERIFY(theaterstore::firstTheater().isEmpty());
        QVERIFY(!theaterstore::readTheater(2));
        theaterstore::TheaterValues v;
        v.layout = QStringLiteral("/plans/two.bmp");
        // Eight time slots; the unused ones are empty strings.
        v.times = {QStringLiteral("10:00"),
                   QStringLiteral("13:00"),
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   QString()};
        v.stamp = at(10);
        v.showdate = QVariant(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        v.showtime = QStringLiteral("13:00");
        v.nofilm = 4;
        // The explicit length 11 keeps the bytes after the embedded zero. QByteArray built from a
        // bare const char* would stop at that zero.
        v.picture = QByteArray("BM\x00\x01picture", 11);
        theaterstore::writeTheater(2, v);
        QCOMPARE(theaterstore::firstTheater(), QStringLiteral("2"));
        auto stored = theaterstore::readTheater(2);
        QVERIFY(stored);
        QCOMPARE(stored->layout, v.layout);
        QCOMPARE(stored->times[0], QStringLiteral("10:00"));
        QCOMPARE(stored->times[1], QStringLiteral("13:00"));
        QVERIFY(stored->times[2].isEmpty());
        // An empty time slot is stored as NULL in its jam column, and reads back as an empty
        // string.
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select jam3 From t_studio where std = 2")).isNull());
        QCOMPARE(stored->changed, at(10));
        QCOMPARE(toDateTime(stored->showdate), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(stored->showtime.toString().trimmed(), QStringLiteral("13:00"));
        QCOMPARE(stored->nofilm.toInt(), 4);

        // Replaced, the row stays one row.
        v.times[0] = QStringLiteral("09:00");
        v.showdate = QVariant();
        v.showtime = QVariant();
        v.nofilm = QVariant();
        theaterstore::writeTheater(2, v);
        QCOMPARE(count(QStringLiteral("t_studio")), 1);
        stored = theaterstore::readTheater(2);
        QCOMPARE(stored->times[0], QStringLiteral("09:00"));
        QVERIFY(stored->showdate.isNull());
        QVERIFY(stored->showtime.isNull());
        QVERIFY(stored->nofilm.isNull());

        // eachPicture hands every qualifying row to the callback, which collects them here.
        std::vector<theaterstore::TheaterPicture> pictures;
        theaterstore::eachPicture(
            [&pictures](const theaterstore::TheaterPicture& p) { pictures.push_back(p); });
        QCOMPARE(pictures.size(), size_t(1));
        QCOMPARE(pictures[0].theater, 2);
        QCOMPARE(pictures[0].layout, v.layout);
        QCOMPARE(pictures[0].picture, v.picture);

        // After deleteTheater, reading theater 2 gives an empty result.
        theaterstore::deleteTheater(2);
        QVERIFY(!theaterstore::readTheater(2));
    }

    void picturesOfTheFourTheatersOnly()
    {
        // Theaters 3, 4 and 5 get a layout and no picture. Two of the layouts have spaces around
        // them.
        TestEnvironment::exec(
            QStringLiteral("Insert into t_studio (std,layout) values (4,'/plans/four.bmp')"));
        TestEnvironment::exec(
            QStringLiteral("Insert into t_studio (std,layout) values (5,' /plans/five.bmp ')"));
        TestEnvironment::exec(
            QStringLiteral("Insert into t_studio (std,layout) values (3,' /plans/three.bmp ')"));
        std::vector<theaterstore::TheaterPicture> pictures;
        theaterstore::eachPicture(
            [&pictures](const theaterstore::TheaterPicture& p) { pictures.push_back(p); });
        // Theater 5 is skipped while 3 and 4 are passed. The ids are sorted before comparing
        // because no order is asserted.
        QCOMPARE(pictures.size(), size_t(2));
        QList<int> theaters{pictures[0].theater, pictures[1].theater};
        std::sort(theaters.begin(), theaters.end());
        QCOMPARE(theaters, (QList<int>{3, 4}));
        const auto& three = pictures[0].theater == 3 ? pictures[0] : pictures[1];
        // The layout is given trimmed, and a missing picture comes through as an empty byte array.
        QCOMPARE(three.layout, QStringLiteral("/plans/three.bmp"));
        QVERIFY(three.picture.isEmpty());
        // A failure of the taker ends the reading and reaches the caller.
        int taken = 0;
        // The callback throws on its first row. The AppError reaches the caller, and the second
        // qualifying row is never handed over, so taken stays 1.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 theaterstore::eachPicture([&taken](const theaterstore::TheaterPicture&) {
                                     ++taken;
                                     throw AppError(AppError::BadFileName, QStringLiteral("disk full"));
                                 }));
        QCOMPARE(taken, 1);
    }

    void failedReplaceKeepsTheTheater()
    {
        // Theater 1 already exists. The trigger refuses inserts into t_studio, so writeTheater's
        // write fails on its insert.
        TestEnvironment::exec(
            QStringLiteral("Insert into t_studio (std,layout,jam1) values (1,'/plans/one.bmp','10:00')"));
        TestEnvironment::exec(QStringLiteral("CREATE TRIGGER refuse_studio BEFORE INSERT ON t_studio BEGIN "
                                             "SELECT RAISE(ABORT, 'tidak boleh'); END"));
        theaterstore::TheaterValues v;
        v.layout = QStringLiteral("/plans/new.bmp");
        v.times[0] = QStringLiteral("09:00");
        v.stamp = at(10);
        QVERIFY_THROWS_EXCEPTION(AppError, theaterstore::writeTheater(1, v));
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_studio"));
        // The old row survives the failed write with its layout and first time unchanged.
        const auto stored = theaterstore::readTheater(1);
        QVERIFY(stored);
        QCOMPARE(stored->layout, QStringLiteral("/plans/one.bmp"));
        QCOMPARE(stored->times[0], QStringLiteral("10:00"));
    }

    void theaterSales()
    {
        // hasSales looks for rows in t_transaksi with the given theater. A row for theater 3 says
        // nothing about theater 2.
        QVERIFY(!theaterstore::hasSales(3));
        TestEnvironment::exec(QStringLiteral("Insert into t_transaksi (std,nofilm) values (3,1)"));
        QVERIFY(theaterstore::hasSales(3));
        QVERIFY(!theaterstore::hasSales(2));
    }

    // ---- preferences ----

    void preferencesWrittenAndRead()
    {
        // With no t_ref row, read gives an empty result rather than default values.
        QVERIFY(!preferencestore::read());
        PreferenceValues v;
        v.sold = 1;
        v.chosen = 2;
        v.other = 3;
        v.maxChose = 6;
        v.lama = 60;
        v.buka = 30;
        v.tutup = 45;
        v.pc = {QStringLiteral("192.168.1.10"), QString(), QStringLiteral("192.168.1.12"), QString()};
        v.print = true;
        v.prt = {QStringLiteral("EPSON1"), QString(), QStringLiteral("EPSON3"), QString()};
        // The stamp argument, 10:00, is what ends up in changed.
        preferencestore::write(v, at(10));
        auto stored = preferencestore::read();
        QVERIFY(stored);
        QCOMPARE(stored->sold, std::optional<qint16>(1));
        QCOMPARE(stored->chosen, std::optional<qint16>(2));
        QCOMPARE(stored->other, std::optional<qint16>(3));
        QCOMPARE(stored->maxChose, std::optional<qint16>(6));
        QCOMPARE(stored->lama, std::optional<qint16>(60));
        QCOMPARE(stored->buka, std::optional<qint16>(30));
        QCOMPARE(stored->tutup, std::optional<qint16>(45));
        // print true reads back as printer 1. The empty pc2 and prt4 slots are stored as NULL, as
        // the raw selects show.
        QCOMPARE(stored->printer, std::optional<qint16>(1));
        QCOMPARE(stored->pc[0].trimmed(), QStringLiteral("192.168.1.10"));
        QVERIFY(stored->pc[1].isEmpty());
        QCOMPARE(stored->pc[2].trimmed(), QStringLiteral("192.168.1.12"));
        QCOMPARE(stored->prt[2].trimmed(), QStringLiteral("EPSON3"));
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select pc2 From t_ref")).isNull());
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select prt4 From t_ref")).isNull());
        QVERIFY(stored->changedKnown);
        QCOMPARE(stored->changed, at(10));

        // Written again, the table still holds one row.
        v.print = false;
        // Clearing print and every printer name reads back as printer 0 and empty names. t_ref
        // still holds a single row after the second write.
        v.prt = {};
        preferencestore::write(v, at(11));
        QCOMPARE(count(QStringLiteral("t_ref")), 1);
        stored = preferencestore::read();
        QCOMPARE(stored->printer, std::optional<qint16>(0));
        QVERIFY(stored->prt[0].isEmpty());
        QCOMPARE(stored->changed, at(11));
    }

    void nullAndBadColumnsReadAsUnknown()
    {
        // sold_c is NULL and chg_dt is left unset, so sold, printer and changedKnown all read as
        // unknown, while max_chose reads as 5.
        TestEnvironment::exec(QStringLiteral("Insert into t_ref (sold_c,max_chose,pc1) values (?,?,?)"),
                              {Db::nullInt(), 5, QStringLiteral("10.0.0.1")});
        const auto stored = preferencestore::read();
        QVERIFY(stored);
        QVERIFY(!stored->sold);
        QCOMPARE(stored->maxChose, std::optional<qint16>(5));
        QVERIFY(!stored->printer);
        QVERIFY(!stored->changedKnown);
        // An unset pc slot reads as an empty string.
        QVERIFY(stored->pc[1].isEmpty());
    }

    void copiesTakeTheLastValueGiven()
    {
        TestEnvironment::exec(
            QStringLiteral("Insert into t_ref (sold_c,chosed_c,else_c,max_chose,buka,tutup) "
                           "values (1,2,3,4,5,6)"));
        // readCopies returns the six counters inserted with raw SQL.
        preferencestore::PreferenceCopies copies = preferencestore::readCopies();
        QCOMPARE(copies.sold, std::optional<qint16>(1));
        QCOMPARE(copies.chosen, std::optional<qint16>(2));
        QCOMPARE(copies.other, std::optional<qint16>(3));
        QCOMPARE(copies.maxChose, std::optional<qint16>(4));
        QCOMPARE(copies.buka, std::optional<qint16>(5));
        QCOMPARE(copies.tutup, std::optional<qint16>(6));
        // With t_ref emptied, every counter in the copies is nullopt.
        TestEnvironment::exec(QStringLiteral("Delete from t_ref"));
        copies = preferencestore::readCopies();
        QVERIFY(!copies.sold && !copies.chosen && !copies.other && !copies.maxChose && !copies.buka &&
                !copies.tutup);
    }

    void failedWriteKeepsThePreferences()
    {
        // The trigger refuses inserts into t_ref, so write fails while one row with max_chose 4 is
        // present.
        TestEnvironment::exec(QStringLiteral("Insert into t_ref (sold_c,max_chose) values (1,4)"));
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_ref BEFORE INSERT ON t_ref BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        PreferenceValues v;
        v.maxChose = 9;
        v.pc[0] = QStringLiteral("10.0.0.1");
        QVERIFY_THROWS_EXCEPTION(AppError, preferencestore::write(v, at(10)));
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_ref"));
        // After the failure the old row is still the only one, and it still holds max_chose 4, not
        // the 9 that was being written.
        QCOMPARE(count(QStringLiteral("t_ref")), 1);
        QCOMPARE(preferencestore::read()->maxChose, std::optional<qint16>(4));
    }
};

KR_TEST_MAIN(TestStores)
#include "tst_stores.moc"
