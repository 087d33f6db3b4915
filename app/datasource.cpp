/*
 * Registers an ODBC data source for a database. It first checks that a file-based database exists,
 * and tells a failure in the words of the window that asked.
 */
#include "app/datasource.h"

#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/messagebox.h"
#include "platform/odbcsetup.h"

#include <QFileInfo>

namespace kr
{

bool CreateDSN(const QString& dsn, const QString& path, DsnCaller caller, QWidget* parent)
{
    // A path holding a NUL character is refused outright only when the login window asks.
    if (caller == DsnCaller::LoginWindow && path.contains(QChar(0))) {
        messageBox(QStringLiteral("Gagal Akses File Database"), MsgIcon::Exclamation,
                   QStringLiteral("Create DSN"), MsgOk, MsgOk, parent);
        return false;
    }
    // A data source of a server driver names a database on the server, not a file.
    if (isServerDriver(config::odbcDriver()))
        return registerDataSource(dsn, path.trimmed());
    if (!QFileInfo(path).isFile()) {
        if (caller == DsnCaller::LoginWindow)
            messageBox(QStringLiteral("File Database Tidak Ada, Cek Register"), MsgIcon::Exclamation,
                       QStringLiteral("Create DSN"), MsgOk, MsgOk, parent);
        else
            messageBox(QStringLiteral("File Database Tidak Ada !"), MsgIcon::None, QString(), MsgOk, MsgOk,
                       parent);
        return false;
    }
    // Registered with the absolute path, so a relative one such as data/k.mdb resolves against the
    // current folder now, not against the folder of a later start.
    return registerDataSource(dsn, QFileInfo(path).absoluteFilePath());
}

} // namespace kr
