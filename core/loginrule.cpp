/*
 * Decides the status shown for a login row and whether it may be cleared, from its uid and the age
 * of its heartbeat. The Administrator is recognised ignoring surrounding blanks and case, and is
 * always alive.
 */
#include "core/loginrule.h"

#include "core/schema.h"

namespace kr
{

namespace
{

const QString AliveStatus = QStringLiteral("A");
const QString StaleStatus = QStringLiteral("H");

} // namespace

bool loginAlive(const QDateTime& curtime, const QDateTime& now)
{
    if (!curtime.isValid())
        return true;
    // qAbs treats a heartbeat ahead of now the same as one behind it: 30 seconds either way is
    // alive, 31 is stale.
    return qAbs(curtime.secsTo(now)) <= StaleLoginSeconds;
}

bool isAdministratorId(const QString& uid)
{
    return uid.trimmed().toUpper() == schema::SuperUid;
}

QString loginStatus(const QString& uid, const QDateTime& curtime, const QDateTime& now)
{
    if (isAdministratorId(uid))
        return AliveStatus;
    return loginAlive(curtime, now) ? AliveStatus : StaleStatus;
}

bool loginClearable(const QString& uid, const QString& status)
{
    return status == StaleStatus && !isAdministratorId(uid);
}

QString loginShownId(const QString& uid)
{
    // This compares exactly, so an id in another case or with blanks is shown as it is.
    return uid == schema::SuperUid ? QStringLiteral(" ") : uid;
}

QString loginIdShown(const QString& shown)
{
    const QString id = shown.trimmed();
    return id.isEmpty() ? schema::SuperUid : id;
}

} // namespace kr
