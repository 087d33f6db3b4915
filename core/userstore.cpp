/*
 * Keeps the operator and Administrator rows of t_user. The operator functions exclude the
 * Administrator's uid from every read and write, while separate functions handle the
 * Administrator's password, login mark and heartbeat. A login is marked by logon "1" together with
 * ip and curtime. The clear functions read a row's login and ask the caller whether its curtime is
 * still alive; in the same transaction they clear the login when it is not. Where several
 * Administrator rows exist, oldestAdministrator reads the first in a fixed order, while
 * administratorPassword takes the last one read.
 */
#include "core/userstore.h"

#include "core/schema.h"
#include "db/db.h"

namespace kr
{

namespace userstore
{

namespace
{

// The columns an operator's add or change writes, in the order they are written. A saved operator
// always starts without a login.
Fields operatorFields(const OperatorValues& v)
{
    // prive and status are stored as texts, and a negative value becomes "0"; for example, -1
    // writes "0".
    return {{QStringLiteral("name"), v.name},
            {QStringLiteral("passwd"), v.passwd},
            {QStringLiteral("prive"), QString::number(qMax(0, v.prive))},
            {QStringLiteral("chg_dt"), v.stamp},
            {QStringLiteral("status"), QString::number(qMax(0, v.status))},
            {QStringLiteral("logon"), QStringLiteral("0")},
            {QStringLiteral("std"), v.theaters}};
}

// The order that puts the oldest of several Administrator rows first: SQLite keeps the order rows
// were added in; other engines have none, so the earliest change stamp and then the password
// decide, which at least reads the same row every time.
QString oldestFirst()
{
    // rowid is SQLite's implicit row number, which grows as rows are added.
    return Db::engine() == Engine::Sqlite ? QStringLiteral(" order by rowid")
                                          : QStringLiteral(" order by chg_dt, passwd");
}

} // namespace

QStringList operatorIds()
{
    QStringList ids;
    // The SQL leaves out the exact Administrator uid; the text check below also catches one stored
    // with blanks, which trimming makes equal.
    QSqlQuery q = Db::query(QStringLiteral("Select uid From t_user where uid <> ?"), {schema::SuperUid});
    while (q.next()) {
        const QString id = q.value(0).toString().trimmed();
        // An id written with blanks around the Administrator's is still the Administrator's.
        if (id != schema::SuperUid)
            ids.append(id);
    }
    return ids;
}

std::optional<Operator> readOperator(const QString& id)
{
    std::optional<Operator> found;
    // "uid <> ?" keeps the Administrator's row out of reach even when id names it; chg_dt (column
    // 3) is selected but has no field in Operator.
    QSqlQuery q = Db::query(
        QStringLiteral("Select name,passwd,prive,chg_dt,status,std From t_user Where uid = ? and uid <> ?"),
        {id, schema::SuperUid});
    while (q.next()) {
        Operator o;
        o.name = q.value(0).toString();
        o.passwd = q.value(1).toString();
        o.prive = q.value(2).toString();
        o.status = q.value(4).toString();
        o.std = q.value(5);
        found = o;
    }
    return found;
}

void addOperator(const QString& id, const OperatorValues& values)
{
    Fields row = {{QStringLiteral("uid"), id}};
    row.append(operatorFields(values));
    Db::insert(QStringLiteral("t_user"), row);
}

bool changeOperator(const QString& id, const OperatorValues& values)
{
    // The update answers how many rows changed; 0 means no operator has that id, or that the id is
    // the Administrator's.
    return Db::update(QStringLiteral("t_user"), operatorFields(values),
                      QStringLiteral("uid = ? and uid <> ?"), {id, schema::SuperUid}) > 0;
}

bool isLoggedIn(const QString& id)
{
    QString logon;
    QSqlQuery q =
        Db::query(QStringLiteral("Select logon From t_user ") + QStringLiteral("where uid = ?"), {id});
    // The last row read counts; no row leaves the text empty, which reads as not logged in.
    while (q.next())
        logon = q.value(0).toString().trimmed();
    return logon == QLatin1String("1");
}

bool anyOperatorLoggedIn()
{
    QSqlQuery q = Db::query(QStringLiteral("Select count(*) as ada From t_user where uid <> ? and logon = ?"),
                            {schema::SuperUid, QStringLiteral("1")});
    // The SQL compares logon with "1" exactly as stored, without the trimming that isLoggedIn
    // applies.
    return q.next() && q.value(0).toInt() > 0;
}

void deleteOperator(const QString& id)
{
    Db::statement(QStringLiteral("Delete from t_user where uid = ? and uid <> ?"), {id, schema::SuperUid});
}

std::vector<Login> logins()
{
    std::vector<Login> rows;
    QSqlQuery q = Db::query(QStringLiteral("Select uid,name,ip,chg_dt,curtime From t_user ") +
                            QStringLiteral("where logon = '1' order by chg_dt"));
    while (q.next()) {
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        toDateTime(q.value(3)), toDateTime(q.value(4))});
    }
    return rows;
}

namespace
{
// Reads and clears a login in one transaction; where names the rows (with "?" for binds).
bool clearLoginOfRowsUnlessAlive(const QString& where, const QVariantList& binds,
                                 const std::function<bool(const QDateTime&)>& alive)
{
    Transaction transaction;
    bool loggedIn = false;
    QDateTime curtime;
    // When several rows match, the last row read decides both the login state and curtime.
    QSqlQuery q = Db::query(QStringLiteral("Select logon,curtime From t_user where ") + where, binds);
    while (q.next()) {
        loggedIn = q.value(0).toString().trimmed() == QLatin1String("1");
        curtime = toDateTime(q.value(1));
    }
    // finish() releases the select's result before the update runs on the same connection.
    q.finish();
    // alive is asked only for a logged-in row; a row that is not logged in answers false and
    // writes nothing.
    const bool stillAlive = loggedIn && alive(curtime);
    if (loggedIn && !stillAlive) {
        // Only the login goes; the user's row stays.
        Db::update(QStringLiteral("t_user"),
                   {{QStringLiteral("logon"), QStringLiteral("0")},
                    {QStringLiteral("ip"), Db::nullText()},
                    {QStringLiteral("chg_dt"), changeStamp()},
                    {QStringLiteral("curtime"), Db::nullDateTime()}},
                   where + QStringLiteral(" and logon = '1'"), binds);
    }
    transaction.commit();
    return stillAlive;
}
} // namespace

bool clearLoginUnlessAlive(const QString& id, const std::function<bool(const QDateTime&)>& alive)
{
    // The excluded uid keeps this from clearing the Administrator's login, which has its own
    // function.
    return clearLoginOfRowsUnlessAlive(QStringLiteral("uid = ? and uid <> ?"), {id, schema::SuperUid}, alive);
}

bool clearAdministratorLoginUnlessAlive(const std::function<bool(const QDateTime&)>& alive)
{
    return clearLoginOfRowsUnlessAlive(QStringLiteral("uid = ?"), {schema::SuperUid}, alive);
}

QString administratorPassword()
{
    QString stored;
    QSqlQuery q = Db::query(QStringLiteral("Select passwd From t_user where uid = ?"), {schema::SuperUid});
    // The last of several rows counts; no row gives an empty text.
    while (q.next())
        stored = q.value(0).toString().trimmed();
    return stored;
}

Administrator oldestAdministrator()
{
    Administrator row;
    QSqlQuery q =
        Db::query(QStringLiteral("Select passwd,logon,ip,curtime From t_user where uid = ?") + oldestFirst(),
                  {schema::SuperUid});
    // Only the first row in oldestFirst's order is read; found stays false when there is no
    // Administrator row.
    if (q.next()) {
        row.found = true;
        row.passwd = q.value(0).toString().trimmed();
        row.logon = q.value(1).toString().trimmed();
        row.ip = q.value(2).toString().trimmed();
        row.curtime = toDateTime(q.value(3));
    }
    return row;
}

void addAdministrator(const QString& passwordHash, const QDateTime& stamp)
{
    // prive "2", status "1" and logon "0" are fixed; ip, curtime and std are not written.
    Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), schema::SuperUid},
                                          {QStringLiteral("name"), schema::SuperName},
                                          {QStringLiteral("passwd"), passwordHash},
                                          {QStringLiteral("prive"), QStringLiteral("2")},
                                          {QStringLiteral("chg_dt"), stamp},
                                          {QStringLiteral("status"), QStringLiteral("1")},
                                          {QStringLiteral("logon"), QStringLiteral("0")}});
}

void upgradeAdministratorPassword(const QString& passwordHash)
{
    // Unlike changeAdministratorPassword, this leaves chg_dt as it was, and every Administrator
    // row gets the hash.
    Db::update(QStringLiteral("t_user"), {{QStringLiteral("passwd"), passwordHash}},
               QStringLiteral("uid = ?"), {schema::SuperUid});
}

bool changeAdministratorPassword(const QString& passwordHash, const QDateTime& stamp)
{
    // The answer is true when at least one Administrator row was changed.
    return Db::update(QStringLiteral("t_user"),
                      {{QStringLiteral("passwd"), passwordHash}, {QStringLiteral("chg_dt"), stamp}},
                      QStringLiteral("uid = ?"), {schema::SuperUid}) > 0;
}

void markAdministrator(bool loggedIn, const QString& ip, const QDateTime& now)
{
    // Logging out writes Null for ip; both chg_dt and curtime get now, and administratorHeartbeat
    // later moves only curtime.
    Db::update(QStringLiteral("t_user"),
               {{QStringLiteral("logon"), loggedIn ? QStringLiteral("1") : QStringLiteral("0")},
                {QStringLiteral("ip"), loggedIn ? QVariant(ip) : Db::nullText()},
                {QStringLiteral("chg_dt"), now},
                {QStringLiteral("curtime"), now}},
               QStringLiteral("uid = ?"), {schema::SuperUid});
}

void administratorHeartbeat(const QDateTime& now)
{
    // Only curtime moves, and curtime is the value the clear functions hand to their alive test.
    Db::update(QStringLiteral("t_user"), {{QStringLiteral("curtime"), now}}, QStringLiteral("uid = ?"),
               {schema::SuperUid});
}

} // namespace userstore

} // namespace kr
