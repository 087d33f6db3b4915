#pragma once

#include <QString>
#include <QStringList>

// Folders of dated backup sets: the safety backups of what a restore replaces and the scheduled
// backups.
// A set is "<prefix>YYYYMMDD-HHMMSS.dat" (with "-2", "-3" ... when that second is taken already) and
// its picture files beside it; safety sets carry milliseconds too ("<prefix>YYYYMMDD-HHMMSS-zzz.dat",
// then "_2" ...).
namespace kr::backup
{

// The path of a new set in folder, named by the clock's date and time (with its milliseconds when
// asked), the first such name no file has; the folder is created, its owner's alone. Throws AppError
// when it cannot be.
QString newDatedSetPath(const QString& folder, const QString& prefix, bool milliseconds = false);

// The dated sets of folder with that prefix, oldest first by when they were written: the date and
// time in the name, unless that lies after the present (a clock that once ran ahead): such a set is
// placed by the time its file was written, or as the oldest when that too lies ahead. Files of any
// other name are not counted.
QStringList datedSets(const QString& folder, const QString& prefix);

// Removes a set: its picture files (those its list names and the plain ones of its name), then its
// main file.
void removeSet(const QString& path);

// Keeps `keep` sets of that prefix and removes the others with their picture files, and the files
// of that prefix a stopped run left (pictures no set names, main files never put in place). The sets of
// `spared` (the one this run wrote, the one a restore read) are never removed and count first; the
// newest of the others make up the rest. Answers the removed sets' paths.
QStringList keepNewestSets(const QString& folder, const QString& prefix, int keep,
                           const QStringList& spared = {});

// The prefix of the sets that `kradmin-backup backup --keep N FOLDER` writes.
inline const QString ScheduledPrefix = QStringLiteral("kradmin-");

// Writes a backup set of the chosen groups into folder under a name no other set has, then keeps the
// newest `keep` scheduled sets there, the new one always among them. A failed backup throws before
// anything is removed, so the older sets stay as they were. Answers the new set's path.
QString writeScheduledBackup(const QString& folder, int keep, bool konfigurasi, bool transaksi);

// ---- Picture files of a set
// The name of a theater's picture: "<base>.gb<theater>" for generation 1, "<base>.<n>.gb<theater>"
// for a later one (taken while the plain names belong to the set being replaced).
QString pictureEntryOf(const QString& base, int generation, int theater);
// Whether a picture file name has one of the forms of the set of that base.
bool isOwnPictureName(const QString& base, const QString& name);
// The bare picture names the main file of a set lists (none when it has no readable list).
QStringList namedPictures(const QString& path);

} // namespace kr::backup
