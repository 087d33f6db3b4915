/*
 * Gives each running copy its own folder, named layout- followed by its process id, under the
 * application data folder, held by a lock file inside it. create first sweeps away every such
 * folder whose lock can be taken, then makes, restricts and locks its own. remove, which the
 * destructor also runs, releases the lock and then deletes the folder; an empty path makes a
 * second call do nothing.
 */
#include "core/layoutfolder.h"

#include "platform/apperror.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace kr
{

namespace
{
const QString Prefix = QStringLiteral("layout-");
const QString LockName = QStringLiteral(".lock");
} // namespace

LayoutFolder::LayoutFolder() = default;

LayoutFolder::~LayoutFolder()
{
    remove();
}

QString LayoutFolder::baseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

int LayoutFolder::removeStale()
{
    QDir base(baseFolder());
    int removed = 0;
    const QStringList folders =
        base.entryList({Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
        QDir folder(base.filePath(name));
        QLockFile lock(folder.filePath(LockName));
        // With a zero wait, tryLock answers at once instead of blocking on a folder that a running
        // copy holds.
        lock.setStaleLockTime(0);
        // A folder whose lock can be taken belongs to no running copy.
        if (lock.tryLock(0)) {
            lock.unlock();
            // Only a folder removed completely is counted; one that cannot be removed stays and is
            // tried again at the next start.
            if (folder.removeRecursively())
                ++removed;
        }
    }
    return removed;
}

void LayoutFolder::create()
{
    removeStale();
    QDir base(baseFolder());
    // The process id keeps apart the folders of copies that run at the same time.
    const QString name = Prefix + QString::number(QCoreApplication::applicationPid());
    if (!base.mkpath(name))
        throw AppError(AppError::BadFileName,
                       QStringLiteral("Tidak dapat membuat folder ") + base.filePath(name));
    m_path = base.filePath(name);
    // Only the owner may read, write or enter the folder.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_lock = std::make_unique<QLockFile>(QDir(m_path).filePath(LockName));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        throw AppError(AppError::GeneralFailure, QStringLiteral("Folder sedang dipakai: ") + m_path);
}

void LayoutFolder::remove()
{
    if (m_path.isEmpty())
        return;
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    QDir(m_path).removeRecursively();
    m_path.clear();
}

} // namespace kr
