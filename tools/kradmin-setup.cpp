// kradmin-setup: names the console's database in the configuration store and registers its ODBC
// data source.
//   kradmin-setup --needed                     exit 0 when the store names no data source yet, else 1
//   kradmin-setup --dsn NAME --database FILE   registers NAME for FILE and writes "DSN" and "Database"
//                                              unless the store already names a data source
//   kradmin-setup --force --dsn NAME --database FILE   the same, overwriting the store's values
#include "core/startup.h"
#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/odbcsetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kr::setUpApplication();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Names the console's database and its ODBC data source."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("needed"), QStringLiteral("Exit 0 when no data source is named yet.")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("Overwrite the values already stored.")});
    parser.addOption({QStringLiteral("dsn"), QStringLiteral("Data source name."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("Database file."), QStringLiteral("FILE")});
    parser.process(app);

    const QString stored = kr::GetString(kr::config::KeyPath, kr::config::DsnValue);
    if (parser.isSet(QStringLiteral("needed")))
        return stored.isEmpty() ? 0 : 1;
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
    if (!QFileInfo(database).isFile()) {
        err << "kradmin-setup: no database file " << database << "\n";
        return 1;
    }
    QString error;
    const QString path = QFileInfo(database).absoluteFilePath();
    if (!kr::registerDataSource(dsn, path, &error)) {
        err << "kradmin-setup: the data source " << dsn << " could not be registered: " << error << "\n";
        return 1;
    }
    try {
        kr::SaveString(kr::config::KeyPath, kr::config::DsnValue, dsn);
        kr::SaveString(kr::config::KeyPath, kr::config::DatabaseValue, path);
    } catch (const kr::AppError& e) {
        err << "kradmin-setup: " << e.description() << "\n";
        return 1;
    }
    out << "Data source " << dsn << " registered for " << path << ".\n";
    return 0;
}
