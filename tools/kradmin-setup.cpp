// kradmin-setup: names the console's database in the configuration store and registers its ODBC
// data source.
//   kradmin-setup --needed                     exit 0 when the store names no data source yet, else 1
//   kradmin-setup --missing-database           prints the store's "Database" and exits 0 when the store
//                                              names a file data source whose file is not there (the
//                                              console then refuses to start), else exit 1
//   kradmin-setup --dsn NAME --database FILE   registers NAME for FILE and writes "DSN" and "Database"
//                                              unless the store already names a data source
//   kradmin-setup --force --dsn NAME --database FILE   the same, overwriting the store's values; without
//                                              server options FILE is a file of the file driver, even
//                                              where an earlier run stored a server driver
//   kradmin-setup --driver "PostgreSQL Unicode" --server HOST [--port N] [--user ROLE]
//                 --dsn NAME --database DBNAME    a data source of a database on a server
#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/odbcsetup.h"
#include "platform/program.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kr::setUpProgram();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Names the console's database and its ODBC data source."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("needed"), QStringLiteral("Exit 0 when no data source is named yet.")});
    parser.addOption(
        {QStringLiteral("missing-database"),
         QStringLiteral("Print the database file the store names and exit 0 when it is missing.")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("Overwrite the values already stored.")});
    parser.addOption({QStringLiteral("dsn"), QStringLiteral("Data source name."), QStringLiteral("NAME")});
    parser.addOption(
        {QStringLiteral("database"),
         QStringLiteral("Database file (with a server driver: the database's name on the server)."),
         QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("driver"),
                      QStringLiteral("ODBC driver of new data sources (\"OdbcDriver\")."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("Database server host (\"PgServer\")."),
                      QStringLiteral("HOST")});
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Database server port (\"PgPort\")."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("Role on the database server (\"PgUser\")."),
                      QStringLiteral("ROLE")});
    parser.process(app);

    const QString stored = kr::GetString(kr::config::KeyPath, kr::config::DsnValue);
    if (parser.isSet(QStringLiteral("needed")))
        return stored.isEmpty() ? 0 : 1;
    if (parser.isSet(QStringLiteral("missing-database"))) {
        // The console's own start-up check: a file data source whose "Database" is no regular file.
        const QString path = kr::GetString(kr::config::KeyPath, kr::config::DatabaseValue);
        if (stored.isEmpty() || kr::isServerDataSource(stored) || QFileInfo(path).isFile())
            return 1;
        out << path << "\n";
        return 0;
    }
    const QString dsn = parser.value(QStringLiteral("dsn")).trimmed();
    const QString database = parser.value(QStringLiteral("database")).trimmed();
    if (dsn.isEmpty() || database.isEmpty()) {
        err << "kradmin-setup: --dsn and --database are both needed (see --help)\n";
        return 2;
    }
    if (!stored.isEmpty() && !parser.isSet(QStringLiteral("force"))) {
        out << "The configuration store already names the data source " << stored << "; nothing changed.\n";
        return 0;
    }
    // All or nothing: what this run writes into the store is put back as it was when a later step
    // fails, and a data source it registered anew is removed again.
    const QList<QPair<QString, QString>> settings = {{QStringLiteral("driver"), QStringLiteral("OdbcDriver")},
                                                     {QStringLiteral("server"), QStringLiteral("PgServer")},
                                                     {QStringLiteral("port"), QStringLiteral("PgPort")},
                                                     {QStringLiteral("user"), QStringLiteral("PgUser")}};
    QStringList touched = {kr::config::DsnValue, kr::config::DatabaseValue};
    for (const auto& setting : settings)
        touched << setting.second;
    QList<QPair<QString, QString>> before; // name, value; absent names are not listed
    for (const QString& name : std::as_const(touched)) {
        if (kr::HasValue(kr::config::KeyPath, name))
            before.append({name, kr::GetString(kr::config::KeyPath, name)});
    }
    const bool sourceExisted = kr::dataSourceExists(dsn);
    bool registered = false;
    const auto fail = [&](const QString& message) {
        err << "kradmin-setup: " << message << "\n";
        try {
            for (const QString& name : std::as_const(touched))
                kr::DeleteValue(kr::config::KeyPath, name);
            for (const auto& value : std::as_const(before))
                kr::SaveString(kr::config::KeyPath, value.first, value.second);
        } catch (const kr::AppError& e) {
            err << "kradmin-setup: the store could not be put back: " << e.description() << "\n";
        }
        if (registered && !sourceExisted)
            kr::removeDataSource(dsn);
        return 1;
    };
    QString path;
    try {
        // A database named without any server option is a file: a server driver that an earlier run
        // stored (with its server, port and role) would register a server data source whose
        // database is that file's path. The store goes back to the file driver, and the run says so.
        bool serverOptions = false;
        for (const auto& setting : settings)
            serverOptions = serverOptions || parser.isSet(setting.first);
        const QString storedDriver = kr::config::odbcDriver();
        if (!serverOptions && kr::isServerDriver(storedDriver)) {
            for (const auto& setting : settings)
                kr::DeleteValue(kr::config::KeyPath, setting.second);
            out << "No server option given: " << database << " is a database file for the driver "
                << kr::config::odbcDriver() << "; the stored server driver " << storedDriver
                << " and its server settings are removed from the configuration store.\n";
        }
        for (const auto& setting : settings) {
            if (parser.isSet(setting.first))
                kr::SaveString(kr::config::KeyPath, setting.second, parser.value(setting.first).trimmed());
        }
        const bool server = kr::isServerDriver(kr::config::odbcDriver());
        if (!server && !QFileInfo(database).isFile())
            return fail(QStringLiteral("no database file ") + database);
        QString error;
        path = server ? database : QFileInfo(database).absoluteFilePath();
        registered = true; // the installer may have written part of it even when it refuses
        if (!kr::registerDataSource(dsn, path, &error))
            return fail(QStringLiteral("the data source ") + dsn +
                        QStringLiteral(" could not be registered: ") + error);
        kr::SaveString(kr::config::KeyPath, kr::config::DsnValue, dsn);
        kr::SaveString(kr::config::KeyPath, kr::config::DatabaseValue, path);
    } catch (const kr::AppError& e) {
        return fail(e.description());
    }
    out << "Data source " << dsn << " registered for " << path << " with the driver "
        << kr::config::odbcDriver() << ".\n";
    return 0;
}
