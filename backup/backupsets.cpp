#include "backup/backupsets.h"

#include "backup/backupformat.h"
#include "backup/backupreader.h"
#include "backup/setwriter.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/ownfiles.h"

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
    bool placed = true; // false: when it was written is unknown, so it counts as the oldest
    QDateTime moment;   // when it was written, as far as is known
    QString stamp;      // the date and time of the name, milliseconds included
    int number = 1;
};

} // namespace

QString newDatedSetPath(const QString& folder, const QString& prefix, bool milliseconds)
{
    if (!ownfiles::makeFolder(folder))
        throw AppError(AppError::PathAccessError, QStringLiteral("Path/File access error: ") + folder +
                                                      QStringLiteral(": folder tidak dapat dibuat"));
    const QDir dir(folder);
    const QDateTime now = Clock::nowWithMilliseconds();
    const QString stem =
        prefix + now.toString(milliseconds ? StampFormat + QStringLiteral("-zzz") : StampFormat);
    const QString further = milliseconds ? QStringLiteral("_%1.dat") : QStringLiteral("-%1.dat");
    QString path = dir.filePath(stem + QStringLiteral(".dat"));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(stem + further.arg(n));
    return path;
}

namespace
{
// The names in dir that begin with prefix, as written. Filtered here rather than by a name filter of
// the listing, which makes a pattern of its own at every call.
QStringList filesNamedFrom(const QDir& dir, const QString& prefix, QDir::Filters filters)
{
    QStringList names = dir.entryList(filters, QDir::Unsorted);
    names.removeIf([&prefix](const QString& name) { return !name.startsWith(prefix); });
    return names;
}
} // namespace

QStringList datedSets(const QString& folder, const QString& prefix)
{
    // After the prefix, the date and time, optionally with milliseconds (safety sets), then the
    // number a further set of the same moment got: "_N" (safety sets) or "-N".
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{8}-\\d{6})(?:-(\\d{3}))?(?:_(\\d+)|-(\\d{1,2}))?\\.dat$"));
    const QDateTime present = Clock::nowWithMilliseconds();
    std::vector<DatedSet> sets;
    const QDir dir(folder);
    for (const QString& name : filesNamedFrom(dir, prefix, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name.mid(prefix.size()));
        if (!match.hasMatch())
            continue;
        DatedSet set;
        set.name = name;
        const QString millis = match.capturedLength(2) > 0 ? match.captured(2) : QStringLiteral("000");
        set.stamp = match.captured(1) + millis;
        set.number = match.capturedLength(3) > 0   ? match.captured(3).toInt()
                     : match.capturedLength(4) > 0 ? match.captured(4).toInt()
                                                   : 1;
        set.moment = QDateTime::fromString(match.captured(1) + millis, StampFormat + QStringLiteral("zzz"));
        if (!set.moment.isValid() || set.moment > present) {
            // Not written after the present, whatever its name says.
            const QDateTime written =
                QFileInfo(dir.filePath(name)).fileTime(QFileDevice::FileModificationTime).toLocalTime();
            set.placed = written.isValid() && written <= present;
            set.moment = written;
        }
        sets.push_back(set);
    }
    std::sort(sets.begin(), sets.end(), [](const DatedSet& a, const DatedSet& b) {
        if (a.placed != b.placed)
            return !a.placed;
        if (a.placed && a.moment != b.moment)
            return a.moment < b.moment;
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    QStringList paths;
    for (const DatedSet& set : sets)
        paths << dir.filePath(set.name);
    return paths;
}

QString pictureEntryOf(const QString& base, int generation, int theater)
{
    return base + (generation > 1 ? QStringLiteral(".%1").arg(generation) : QString()) +
           QStringLiteral(".gb") + QString::number(theater);
}

bool isOwnPictureName(const QString& base, const QString& name)
{
    const QString plain = base + QStringLiteral(".gb");
    if (name.size() == plain.size() + 1 && name.startsWith(plain))
        return name.back() >= QLatin1Char('1') && name.back() <= QLatin1Char('4');
    static const QRegularExpression later(QStringLiteral("^\\.\\d+\\.gb[1-4]$"));
    return name.startsWith(base) && later.match(name.mid(base.size())).hasMatch();
}

QStringList namedPictures(const QString& path)
{
    QFile file(path);
    if (ownfiles::openRegular(path, file) != ownfiles::Opened::Ok)
        return {};
    QStringList names;
    try {
        LineReader in(&file);
        QByteArrayView line;
        if (!in.next(&line) || !in.next(&line) || !line.contains(KonfigurasiFlag) || !in.next(&line))
            return {};
        for (const PictureListEntry& entry : parsePictureList(line)) {
            if (entry.bare)
                names << entry.name;
        }
    } catch (const AppError&) {
        return {};
    }
    return names;
}

void removeSet(const QString& path)
{
    const QDir folder = QFileInfo(path).dir();
    const QString base = baseName(path);
    QStringList pictures = namedPictures(path);
    for (int theater = 1; theater <= schema::TheaterCount; ++theater)
        pictures << pictureEntryOf(base, 1, theater);
    pictures.removeDuplicates();
    // Only pictures of this set's own names: a copied main file may list another set's pictures.
    for (const QString& name : pictures) {
        if (isOwnPictureName(base, name))
            ownfiles::remove(folder.filePath(name));
    }
    ownfiles::remove(path);
}

namespace
{
// Whether a set of that prefix in folder names the picture.
bool namedByASet(const QString& folder, const QString& prefix, const QString& picture)
{
    for (const QString& set : datedSets(folder, prefix)) {
        if (namedPictures(set).contains(picture))
            return true;
    }
    return false;
}

// Files of that prefix a stopped run left: pictures no set names and main files never put in
// place, unless a run is still writing them.
void removeStrays(const QString& folder, const QString& prefix)
{
    static const QRegularExpression picture(QStringLiteral("\\.gb[1-4]$"));
    static const QRegularExpression beside(QStringLiteral("\\.dat\\.\\d{6}$"));
    const ownfiles::FolderLock lock(folder);
    QStringList named;
    for (const QString& set : datedSets(folder, prefix))
        named << namedPictures(set);
    const QDir dir(folder);
    for (const QString& name : filesNamedFrom(dir, prefix, QDir::Files | QDir::Hidden)) {
        if (picture.match(name).hasMatch() && !named.contains(name))
            ownfiles::removeUnused(dir.filePath(name), [&] { return !namedByASet(folder, prefix, name); });
        else if (beside.match(name).hasMatch())
            ownfiles::removeUnused(dir.filePath(name), [] { return true; });
    }
}
} // namespace

QStringList keepNewestSets(const QString& folder, const QString& prefix, int keep, const QStringList& spared)
{
    removeStrays(folder, prefix);
    const QStringList sets = datedSets(folder, prefix);
    QStringList kept;
    for (const QString& path : spared) {
        const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
        for (const QString& set : sets) {
            if (!canonical.isEmpty() && QFileInfo(set).canonicalFilePath() == canonical)
                kept << canonical;
        }
    }
    qsizetype left = sets.size();
    QStringList removed;
    for (const QString& set : sets) {
        if (left <= std::max<qsizetype>(keep, kept.size()))
            break;
        if (kept.contains(QFileInfo(set).canonicalFilePath()))
            continue;
        removeSet(set);
        removed << set;
        --left;
    }
    return removed;
}

QString writeScheduledBackup(const QString& folder, int keep, bool konfigurasi, bool transaksi)
{
    // Two runs of one moment: the name is taken in one step, the later run takes the next.
    for (int attempt = 0;; ++attempt) {
        const QString path = newDatedSetPath(folder, ScheduledPrefix);
        if (writeNewBackup(path, konfigurasi, transaksi)) {
            keepNewestSets(folder, ScheduledPrefix, keep, {path});
            return path;
        }
        if (attempt >= 100)
            throw AppError(AppError::PathAccessError, QStringLiteral("Path/File access error: ") + path +
                                                          QStringLiteral(": nama file sudah dipakai"));
    }
}

} // namespace kr::backup
