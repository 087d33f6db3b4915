#include "platform/odbcsetup.h"

#include "platform/configstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>

#include <odbcinst.h>
#include <sql.h>

namespace kr
{

namespace
{

const char* const OdbcIni = "odbc.ini";

QString systemIniFolder()
{
    const QByteArray env = qgetenv("ODBCSYSINI");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    char path[1024] = {};
    // unixODBC answers its compiled-in system folder here.
    if (SQLGetPrivateProfileString("ODBC", "SYSINI", "", path, sizeof(path), "odbcinst.ini") > 0 && path[0])
        return QString::fromLocal8Bit(path);
    return QStringLiteral("/etc");
}

// True when the system odbc.ini can take the data source. unixODBC refuses to write a system file
// that does not exist yet ("General error request failed"), so a missing one is created empty here
// where its folder allows; otherwise the data source becomes the user's own.
bool systemIniWritable()
{
#ifdef Q_OS_WIN
    return true;
#else
    const QFileInfo ini(QDir(systemIniFolder()).filePath(QString::fromLatin1(OdbcIni)));
    if (ini.exists())
        return ini.isWritable();
    if (!QFileInfo(ini.absolutePath()).isWritable())
        return false;
    // Every account reads the system's data sources, whatever this process gives its own files.
    QFile created(ini.filePath());
    return created.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther) &&
           created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
#endif
}

QString installerError()
{
    QString text;
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        if (SQLInstallerError(i, &code, message, sizeof(message), &length) != SQL_SUCCESS)
            break;
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString::fromLocal8Bit(message);
    }
    return text;
}

// The driver's key for the database file and the options that make it stream results and wait for
// locks instead of failing at once.
QList<QPair<QString, QString>> driverAttributes(const QString& driver, const QString& databasePath)
{
    if (isSqliteDriver(driver))
        return {{QStringLiteral("Database"), databasePath},
                {QStringLiteral("StepAPI"), QStringLiteral("1")},
                {QStringLiteral("NoTXN"), QStringLiteral("0")},
                {QStringLiteral("Timeout"), QStringLiteral("10000")},
                {QStringLiteral("SyncPragma"), QStringLiteral("NORMAL")},
                // Write-ahead log: the console's reads (a backup above all) and the sales stations'
                // writes do not wait for each other; writers wait for one another up to Timeout.
                {QStringLiteral("JournalMode"), QStringLiteral("WAL")}};
    if (driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive)) {
        // No password is written here: the driver hands the login to libpq, which finds a password,
        // when the server asks for one, in the user's ~/.pgpass (or PGPASSFILE), a file only its owner
        // may read. An empty server name is the local socket, where peer authentication needs none.
        // "Database" names the database on the server. Pictures are long binary values, not short ones.
        QList<QPair<QString, QString>> attributes = {{QStringLiteral("Servername"), config::pgServer()},
                                                     {QStringLiteral("Port"), config::pgPort()},
                                                     {QStringLiteral("Database"), databasePath}};
        if (!config::pgUser().isEmpty())
            attributes.append({QStringLiteral("Username"), config::pgUser()});
        attributes.append({{QStringLiteral("UseDeclareFetch"), QStringLiteral("1")},
                           {QStringLiteral("CommLog"), QStringLiteral("0")},
                           {QStringLiteral("ByteaAsLongVarBinary"), QStringLiteral("1")}});
        return attributes;
    }
    // Drivers with a file key of their own (Access) also take the login of the database file.
    return {{QStringLiteral("DBQ"), databasePath},
            {QStringLiteral("UID"), QStringLiteral("admin")},
            {QStringLiteral("PWD"), config::dsnPassword()}};
}

class ConfigModeScope
{
public:
    explicit ConfigModeScope(UWORD mode) { SQLSetConfigMode(mode); }
    ~ConfigModeScope() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    ConfigModeScope(const ConfigModeScope&) = delete;
    ConfigModeScope& operator=(const ConfigModeScope&) = delete;
};

} // namespace

bool registerDataSource(const QString& name, const QString& databasePath, QString* error)
{
    const QString driver = config::odbcDriver();
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']'))) {
        if (error)
            *error = QStringLiteral("Nama DSN tidak sah");
        return false;
    }
    ConfigModeScope mode(systemIniWritable() ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    const QByteArray dsn = name.toLocal8Bit();
    if (!SQLWriteDSNToIni(dsn.constData(), driver.toLocal8Bit().constData())) {
        if (error)
            *error = installerError();
        return false;
    }
    for (const auto& attribute : driverAttributes(driver, databasePath)) {
        if (!SQLWritePrivateProfileString(dsn.constData(), attribute.first.toLocal8Bit().constData(),
                                          attribute.second.toLocal8Bit().constData(), OdbcIni)) {
            if (error)
                *error = installerError();
            return false;
        }
    }
    return true;
}

bool dataSourceExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    ConfigModeScope mode(ODBC_BOTH_DSN);
    QByteArray sections(64 * 1024, '\0');
    const int length =
        SQLGetPrivateProfileString(nullptr, nullptr, "", sections.data(), sections.size(), OdbcIni);
    if (length <= 0)
        return false;
    for (const QByteArray& section : sections.left(length).split('\0')) {
        if (!section.isEmpty() && QString::fromLocal8Bit(section).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void removeDataSource(const QString& name)
{
    const QByteArray dsn = name.toLocal8Bit();
    {
        ConfigModeScope mode(ODBC_SYSTEM_DSN);
        SQLRemoveDSNFromIni(dsn.constData());
    }
    ConfigModeScope mode(ODBC_USER_DSN);
    SQLRemoveDSNFromIni(dsn.constData());
}

bool isSqliteDriver(const QString& driver)
{
    return driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

bool isServerDriver(const QString& driver)
{
    const QString lower = driver.toLower();
    for (const char* server : {"postgres", "mysql", "mariadb", "sql server", "freetds"}) {
        if (lower.contains(QLatin1String(server)))
            return true;
    }
    return false;
}

bool isServerDataSource(const QString& name)
{
    const QString driver = dataSourceValue(name, QStringLiteral("Driver"));
    return isServerDriver(driver.isEmpty() ? config::odbcDriver() : driver);
}

QString dataSourceValue(const QString& name, const QString& key)
{
    ConfigModeScope mode(ODBC_BOTH_DSN);
    char value[4096] = {};
    SQLGetPrivateProfileString(name.toLocal8Bit().constData(), key.toLocal8Bit().constData(), "", value,
                               sizeof(value), OdbcIni);
    return QString::fromLocal8Bit(value);
}

QString dataSourceFile(const QString& name)
{
    const QString driver = dataSourceValue(name, QStringLiteral("Driver"));
    if (driver.isEmpty() || isServerDriver(driver))
        return QString();
    return dataSourceValue(name, isSqliteDriver(driver) ? QStringLiteral("Database") : QStringLiteral("DBQ"));
}

} // namespace kr
