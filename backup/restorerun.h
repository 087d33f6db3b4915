#pragma once

#include "backup/backupreader.h"

#include <QString>
#include <QStringList>

#include <functional>

// The restore run on the shared connection's database, without widgets: the window and the
// command-line tool both call it, after the preconditions of restoreconditions.h.
namespace kr::backup
{

// Asked, with the descriptions of the values of the database that the safety set cannot hold,
// whether the restore goes on without them; true goes on.
using UnheldQuestion = std::function<bool(const QStringList& unheld)>;

// Restores the chosen groups of an inspected set. Its steps, in order: in one transaction, each
// section's rows are replaced by the set's while the safety backup of the groups it replaces is
// written beside the load, through a second connection of the same snapshot (PostgreSQL, SQLite
// with a write-ahead log), and every value of the set is checked as it is loaded; once the load
// has read the whole set the safety set is put in place, and once it is complete on disk, the
// commit. Where the engine shares no snapshot (and for the demonstration set, and a SQLite database
// of less than a megabyte, whose safety set takes less time than a second connection costs) every
// value is read and checked first, with nothing changed, and the safety set is written before the
// load. Last, the older safety sets beyond SafetyBackupsKept are removed. Where the safety set
// cannot hold every value of the database, goOnWithout decides before anything is committed (no
// question: the restore is refused); the answer No changes nothing and answers an empty path. Any
// failure rolls everything back and removes this restore's safety set. Answers the safety backup's
// path. Throws AppError (FileError for the file's own faults).
QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress = {}, const UnheldQuestion& goOnWithout = {});

// The folder where a restore of the demonstration set puts its floor plans; its theaters name them.
QString demonstrationFloorPlanFolder();

// The folder of the safety backups written before each restore, and how many are kept.
QString safetyBackupFolder();
constexpr int SafetyBackupsKept = 5;

} // namespace kr::backup
