#pragma once

#include "backup/backupreader.h"

#include <QString>

#include <functional>
#include <memory>

namespace kr::bulk
{
class Session;
}

namespace kr::backup
{

// The restore's sink: each section's rows deleted, then the set's rows stored, through session and
// in its transaction. The theaters are stored one by one with their pictures; the other sections go
// through the session's bulk inserter. A demonstration set names this computer (localIp) as sales
// computer 1 and puts its floor plans into demonstrationFloorPlanFolder(). A section replaced whole
// empties its table as new where the session can (once ownReadersDone has returned: see
// bulk::Session::emptyWhole), else deletes its rows.
std::unique_ptr<RowSink> databaseSink(bulk::Session& session, bool demonstration, const QString& localIp,
                                      const std::function<void()>& ownReadersDone = {});

} // namespace kr::backup
