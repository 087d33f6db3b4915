#pragma once

#include "backup/backupreader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace kr::bulk
{
class Session;
}

// The backup run: the files of a backup set written from the database, without widgets. The window,
// the command-line tool and the dated sets call it; the restore writes its safety set with it.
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

// ---- For the restore's safety set

// The name a set written meanwhile by another run took first: nothing of this run stays on disk.
struct NameTaken {
};

// A safety backup given up through its stop flag because the restore it guards failed meanwhile:
// nothing of it stays on disk.
struct Abandoned {
};

// Writes the set of the chosen groups, read through session (in its open transaction when
// inTransaction). A backup (strict) stops at the first value its set cannot carry; a safety backup
// writes such a field empty and lists the value in unheld. exclusive: the name must be free when the
// set is put in place, else NameTaken. stop, when given, is read between rows: set, the run ends
// with Abandoned. Throws bulk::NotNative for a value the engine's library cannot hand over as the
// driver does; nothing was put in place then. beforePublish, when given, is called once every file
// of the set is on disk, before the set is put in place: it may wait, or throw to give the set up.
void writeSet(bulk::Session& session, const QString& path, bool konfigurasi, bool transaksi,
              const Progress& progress, bool inTransaction, bool strict, bool exclusive,
              const std::atomic<bool>* stop = nullptr, QStringList* unheld = nullptr,
              const std::function<void()>& beforePublish = {});

// A file or folder the run cannot use: the path and the reason, as a path access error.
[[noreturn]] void fileFailure(const QString& path, const QString& reason);

} // namespace kr::backup
