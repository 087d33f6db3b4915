// kradmin-bench-backup-step: one measured step of kradmin-bench-backup in a process of its own.
//
//   kradmin-bench-backup-step backup|check|restore <data source> <set>
//
// Opens the data source through the ODBC driver as the console does, then makes a backup of both
// groups into <set>, checks <set>, or restores both groups from <set> (its safety backup included),
// with the console's own code. It links that code and what it needs, no window. Prints one line:
// "seconds peak own-before libraries-before own-after libraries-after loading-seconds" (memory in
// MiB: the peak is the process's VmHWM, "own" its resident anonymous memory, "libraries" its
// resident pages of the program and its libraries; loading is the restore's time from its first
// caption on: after the check, and after the safety backup where that runs before the load; on
// PostgreSQL the safety backup runs beside the load and its time counts in loading).
#include "backup/backupreader.h"
#include "backup/restorerun.h"
#include "backup/setwriter.h"
#include "core/globals.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/freedmemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace kr;

namespace
{

struct MemoryNow {
    double peak = 0; // VmHWM: the most ever resident
    double own = 0;  // RssAnon: heap, stacks
    double file = 0; // RssFile: the program's and the libraries' pages
};

MemoryNow memoryNow()
{
    MemoryNow m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const double mib = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
        if (line.startsWith("VmHWM:"))
            m.peak = mib;
        else if (line.startsWith("RssAnon:"))
            m.own = mib;
        else if (line.startsWith("RssFile:"))
            m.file = mib;
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    // The console's heap: one for every thread.
    kr::useOneHeap();
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: kradmin-bench-backup-step backup|check|restore <data source> <set>\n");
        return 2;
    }
    // The names the console gives itself: its data folder (the safety sets) follows from them.
    QCoreApplication::setOrganizationName(QStringLiteral("Karcisa"));
    QCoreApplication::setApplicationName(QStringLiteral("KRAdmin"));
    const QString step = QString::fromLocal8Bit(argv[1]);
    const QString set = QString::fromLocal8Bit(argv[3]);
    try {
        g_dsn = QString::fromLocal8Bit(argv[2]);
        Db::open(g_dsn);
        const MemoryNow before = memoryNow();
        QElapsedTimer timer, loading;
        timer.start();
        if (step == QLatin1String("backup")) {
            backup::writeBackup(set, true, true);
        } else if (step == QLatin1String("check")) {
            const backup::SetSummary summary = backup::checkBackupSet(set);
            if (summary.set.refusal != backup::RestoreSet::None)
                throw AppError(AppError::GeneralFailure, summary.set.message);
        } else if (step == QLatin1String("restore")) {
            backup::Progress progress;
            progress.caption = [&loading](const QString&) {
                if (!loading.isValid())
                    loading.start();
            };
            backup::runRestore(backup::inspectRestoreSet(set, true, true), true, true,
                               QStringLiteral("127.0.0.1"), progress);
        } else {
            throw AppError(AppError::InvalidCall, QStringLiteral("unknown step ") + step);
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        const MemoryNow after = memoryNow();
        Db::close();
        std::printf("%.4f %.2f %.2f %.2f %.2f %.2f %.4f\n", seconds, after.peak, before.own, before.file,
                    after.own, after.file, loading.isValid() ? loading.nsecsElapsed() / 1e9 : 0.0);
    } catch (const AppError& e) {
        std::fprintf(stderr, "kradmin-bench-backup-step %s: %s\n", argv[1], qPrintable(e.text()));
        return 1;
    }
    return 0;
}
