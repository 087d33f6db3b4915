#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace kr
{

// The rows of t_user: the operators the sales program logs in with and the Administrator's own row
// (uid schema::SuperUid). Every function runs on the shared connection and throws AppError when
// the database fails.
namespace userstore
{

// An operator as stored. std is the sum of the operator's theaters (see theatersOf); Null when the
// row has none.
struct Operator {
    QString name;
    QString passwd;
    QString prive;
    QString status;
    QVariant std;
};

// What the operators window writes for an operator. prive and status are list positions, theaters
// the sum of the ticked theaters.
struct OperatorValues {
    QString name;
    QString passwd;
    int prive = 0;
    int status = 0;
    int theaters = 0;
    QDateTime stamp;
};

// A row with a login the database knows of (logon '1').
struct Login {
    QString uid;
    QString name;
    QString ip;
    QDateTime loggedIn; // chg_dt: when the login was written
    QDateTime curtime;  // the last sign of life of the program that logged in
};

// The Administrator's row as the login reads it. found is false when there is none.
struct Administrator {
    bool found = false;
    QString passwd;    // trimmed; empty when the row has none
    QString logon;     // trimmed
    QString ip;        // trimmed
    QDateTime curtime; // the last sign of life of the console logged in; invalid when Null
};

// The ids of the operators, trimmed, in the order the database hands them; the Administrator's
// row never among them, however its id was written.
QStringList operatorIds();
// An operator's row; when several carry the id the last one read counts. nullopt when none does.
// The Administrator's row is never read here.
std::optional<Operator> readOperator(const QString& id);
// Adds an operator; the row starts without a login.
void addOperator(const QString& id, const OperatorValues& values);
// Changes the operator's row and ends its login. Answers false when no operator has the id.
bool changeOperator(const QString& id, const OperatorValues& values);
// Whether the database knows of a login of the row with the id (logon '1'; the last row read counts).
bool isLoggedIn(const QString& id);
// Removes the operator's row; the Administrator's row is never removed.
void deleteOperator(const QString& id);
// Whether any operator, the Administrator not counted, is marked logged in (logon '1').
bool anyOperatorLoggedIn();

// Every row with a login, earliest login first.
std::vector<Login> logins();
// Ends an operator's login unless the program that logged in still shows signs of life: alive
// decides from the row's last sign of life. Reading and clearing run as one transaction, so a
// program that reports itself in between keeps its login. Answers true when the login stays
// because it is alive; a row without a login or no row at all answers false and changes nothing.
bool clearLoginUnlessAlive(const QString& id, const std::function<bool(const QDateTime&)>& alive);

// The same for the Administrator's login (a console that ended without logging out): every row of
// the Administrator's id is cleared, and the answer is as above.
bool clearAdministratorLoginUnlessAlive(const std::function<bool(const QDateTime&)>& alive);

// The Administrator's password as stored, trimmed (the last row read counts; empty when none).
QString administratorPassword();
// The Administrator's row as the login sees it: exactly one row, the oldest should the database
// hold several.
Administrator oldestAdministrator();
// Adds the Administrator's row with the given password hash, without a login.
void addAdministrator(const QString& passwordHash, const QDateTime& stamp);
// Replaces the Administrator's stored password by a hash; the change stamp stays.
void upgradeAdministratorPassword(const QString& passwordHash);
// A new password for the Administrator, with a new change stamp. Answers false when there is no
// Administrator's row.
bool changeAdministratorPassword(const QString& passwordHash, const QDateTime& stamp);
// Marks the Administrator logged in from ip at now, or logged out.
void markAdministrator(bool loggedIn, const QString& ip, const QDateTime& now);
// The console's sign of life: the Administrator's last sign of life becomes now.
void administratorHeartbeat(const QDateTime& now);

} // namespace userstore

} // namespace kr
