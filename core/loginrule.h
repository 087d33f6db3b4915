#pragma once

#include <QDateTime>
#include <QString>

namespace kr
{

// A login is alive while its heartbeat (curtime) is at most 30 whole seconds away from now; a login
// without a heartbeat counts as alive.
constexpr int StaleLoginSeconds = 30;
bool loginAlive(const QDateTime& curtime, const QDateTime& now);

// Whether an id is the Administrator's (blanks around it and its case do not count).
bool isAdministratorId(const QString& uid);

// The status a logged-in row shows: "A" (alive) or "H" (stale). The Administrator is always "A":
// the console itself is logged in as the Administrator while this is asked.
QString loginStatus(const QString& uid, const QDateTime& curtime, const QDateTime& now);

// Whether a login may be cleared: only a stale one ("H"), and never the Administrator's.
bool loginClearable(const QString& uid, const QString& status);

// The id a list of logins shows for a stored uid: a blank for the Administrator, whose id stays
// unseen. loginIdShown reads such a text back (a blank or empty one is the Administrator's).
QString loginShownId(const QString& uid);
QString loginIdShown(const QString& shown);

} // namespace kr
