/*
 * Makes files created from now on owner-only by setting the umask, and reports whether a folder
 * grants any group or other permission bit; both do nothing off Unix.
 */
#include "platform/filemodes.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kr
{

void createFilesOwnerOnly()
{
#ifdef Q_OS_UNIX
    ::umask(S_IRWXG | S_IRWXO);
#endif
}

bool folderOpenToOthers(const QString& folder)
{
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return (info.st_mode & (S_IRWXG | S_IRWXO)) != 0;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

} // namespace kr
