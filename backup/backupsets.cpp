#include "backup/backupsets.h"

#include "backup/backupformat.h"
#include "backup/backuprun.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace kr::backup
{

namespace
{

const QString StampFormat = QStringLiteral("yyyyMMdd-hhmmss");

struct DatedSet {
    QString name;
    QString stamp;
    int number = 1;
};

} // namespace

QString newDatedSetPath(const QString& folder, const QString& prefix)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw AppError(75, QStringLiteral("Path/File access error: ") + folder +
                               QStringLiteral(": folder tidak dapat dibuat"));
    const QString stem = prefix + Clock::now().toString(StampFormat);
    QString path = dir.filePath(stem + QStringLiteral(".dat"));
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.dat").arg(n));
    return path;
}

QStringList datedSets(const QString& folder, const QString& prefix)
{
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                     QStringLiteral("(\\d{8}-\\d{6})(?:-(\\d+))?\\.dat$"));
    std::vector<DatedSet> sets;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.dat")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString number = match.captured(2);
        sets.push_back({name, match.captured(1), number.isEmpty() ? 1 : number.toInt()});
    }
    // By the date and time in the name, then by the number a second set of the same second got.
    std::sort(sets.begin(), sets.end(), [](const DatedSet& a, const DatedSet& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    QStringList paths;
    for (const DatedSet& set : sets)
        paths << dir.filePath(set.name);
    return paths;
}

QStringList keepNewestSets(const QString& folder, const QString& prefix, int keep)
{
    QStringList sets = datedSets(folder, prefix);
    QStringList removed;
    while (sets.size() > std::max(keep, 0)) {
        const QString old = sets.takeFirst();
        for (int theater = 1; theater <= 4; ++theater)
            QFile::remove(picturePath(old, theater));
        QFile::remove(old);
        removed << old;
    }
    return removed;
}

QString writeScheduledBackup(const QString& folder, int keep, bool konfigurasi, bool transaksi)
{
    const QString path = newDatedSetPath(folder, ScheduledPrefix);
    writeBackup(path, konfigurasi, transaksi);
    keepNewestSets(folder, ScheduledPrefix, keep);
    return path;
}

} // namespace kr::backup
