#include "backup/backupsets.h"

#include "backup/backupformat.h"
#include "backup/backuprun.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        throw AppError(AppError::PathAccessError, QStringLiteral("Path/File access error: ") + folder +
                                                      QStringLiteral(": folder tidak dapat dibuat"));
    const QString stem = prefix + Clock::now().toString(StampFormat);
    QString path = dir.filePath(stem + QStringLiteral(".dat"));
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("-%1.dat").arg(n));
    return path;
}

QStringList datedSets(const QString& folder, const QString& prefix)
{
    // The date and time, optionally with milliseconds (safety sets), then the number a further set
    // of the same moment got: "_N" (safety sets) or "-N".
    const QRegularExpression pattern(
        QStringLiteral("^") + QRegularExpression::escape(prefix) +
        QStringLiteral("(\\d{8}-\\d{6})(?:-(\\d{3}))?(?:_(\\d+)|-(\\d{1,2}))?\\.dat$"));
    std::vector<DatedSet> sets;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({prefix + QStringLiteral("*.dat")}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        DatedSet set;
        set.name = name;
        set.stamp =
            match.captured(1) + (match.capturedLength(2) > 0 ? match.captured(2) : QStringLiteral("000"));
        set.number = match.capturedLength(3) > 0   ? match.captured(3).toInt()
                     : match.capturedLength(4) > 0 ? match.captured(4).toInt()
                                                   : 1;
        sets.push_back(set);
    }
    // By the moment in the name, then by the number a further set of the same moment got.
    std::sort(sets.begin(), sets.end(), [](const DatedSet& a, const DatedSet& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    QStringList paths;
    for (const DatedSet& set : sets)
        paths << dir.filePath(set.name);
    return paths;
}

void removeSet(const QString& path)
{
    for (int theater = 1; theater <= schema::TheaterCount; ++theater)
        QFile::remove(picturePath(path, theater));
    QFile::remove(path);
}

QStringList keepNewestSets(const QString& folder, const QString& prefix, int keep, const QString& spare)
{
    const QString spared = spare.isEmpty() ? QString() : QFileInfo(spare).canonicalFilePath();
    const QStringList sets = datedSets(folder, prefix);
    qsizetype left = sets.size();
    QStringList removed;
    for (const QString& set : sets) {
        if (left <= std::max(keep, 0))
            break;
        if (!spared.isEmpty() && QFileInfo(set).canonicalFilePath() == spared)
            continue;
        removeSet(set);
        removed << set;
        --left;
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
