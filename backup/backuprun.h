#pragma once

#include "backup/backupreader.h"

#include <QString>
#include <QStringList>

#include <functional>

// The backup run and the restore run on the shared connection, without widgets: the window and the
// command-line tool both call these.
namespace kr::backup
{

// Writes the backup set of the chosen groups to path (a resolved ".dat" path), replacing a set of
// that name as a whole: after any failure, or a stop at any point, the set of that name is the older
// one or the new one, each whole. All tables are read in one read transaction, unless inTransaction
// says that the caller already has one open. A name the set cannot carry is refused before anything
// is written. Throws AppError.
void writeBackup(const QString& path, bool konfigurasi, bool transaksi, const Progress& progress = {},
                 bool inTransaction = false);

// The same for a name no set has yet: answers false, with nothing written, when a set of that name
// exists or another run puts one there first.
bool writeNewBackup(const QString& path, bool konfigurasi, bool transaksi);

// The logged-in test: operators (not the Administrator) marked logged in.
int loggedInOperators();

// Asked, with the descriptions of the values of the database that the safety set cannot hold,
// whether the restore goes on without them; true goes on.
using UnheldQuestion = std::function<bool(const QStringList& unheld)>;

// Restores the chosen groups of an inspected set in one transaction: a safety backup of the groups
// it replaces first, then every section; any failure rolls everything back. Where the safety set
// cannot hold every value of the database, goOnWithout decides before anything is committed (no
// question: the restore is refused); the answer No changes nothing and answers an empty path.
// Answers the safety backup's path. Throws AppError (FileError for the file's own faults).
QString runRestore(const RestoreSet& set, bool konfigurasi, bool transaksi, const QString& localIp,
                   const Progress& progress = {}, const UnheldQuestion& goOnWithout = {});

// The folder where a restore of the demonstration set puts its floor plans; its theaters name them.
QString demonstrationFloorPlanFolder();

// The folder of the safety backups written before each restore, and how many are kept.
QString safetyBackupFolder();
constexpr int SafetyBackupsKept = 5;

// Messages of the two runs, as the window shows them and the tool prints them.
namespace text
{
inline const QString BackupDone = QStringLiteral("Backup Selesai");
inline const QString RestoreDone = QStringLiteral("Restore Selesai");
inline const QString LogoutAfterRestore =
    QStringLiteral("Selesai Me-restore Data Anda Harus Logout dari KRAdmin");
inline const QString StillLoggedIn =
    QStringLiteral("Masih Ada User yang Login.\r\nRestore Tidak Bisa Dilakukan.");
inline const QString BadDate = QStringLiteral("Data Tanggal Tidak Benar\r\nRestore Data Gagal.");
QString restoreQuestion(const QString& backupDate);
// The question before a restore whose safety set cannot hold the values listed, and the refusal
// where nobody can be asked.
QString unheldQuestion(const QStringList& unheld);
QString unheldRefusal(const QStringList& unheld);
} // namespace text

} // namespace kr::backup
