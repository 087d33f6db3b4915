#pragma once

#include <QString>
#include <QStringList>

// Folders of dated backup sets: the safety backups a restore writes first and the scheduled backups.
// A set is "<prefix>YYYYMMDD-HHMMSS.dat" (with "-2", "-3" ... when that second is taken already) and
// its picture files beside it; safety sets carry milliseconds too ("<prefix>YYYYMMDD-HHMMSS-zzz.dat",
// then "_2" ...). Both forms are ordered by their moment.
namespace kr::backup
{

// The path of a new set in folder, named by the clock's date and time; the folder is created.
// Throws AppError when it cannot be.
QString newDatedSetPath(const QString& folder, const QString& prefix);

// The dated sets of folder with that prefix, oldest first by the date and time in their names.
// Files of any other name are not counted.
QStringList datedSets(const QString& folder, const QString& prefix);

// Removes a set: its main file and its picture files.
void removeSet(const QString& path);

// Keeps the newest `keep` sets of that prefix and removes the older ones with their picture files;
// the set `spare` (one just restored, say) is never removed, though it counts. Answers the removed
// sets' paths.
QStringList keepNewestSets(const QString& folder, const QString& prefix, int keep,
                           const QString& spare = QString());

// The prefix of the sets that `kradmin-backup backup --keep N FOLDER` writes.
inline const QString ScheduledPrefix = QStringLiteral("kradmin-");

// Writes a backup set of the chosen groups into folder, named by the clock, then keeps the newest
// `keep` scheduled sets there. A failed backup throws before anything is removed, so the older
// sets stay as they were. Answers the new set's path.
QString writeScheduledBackup(const QString& folder, int keep, bool konfigurasi, bool transaksi);

} // namespace kr::backup
