// kradmin-createdb FILE: creates an empty Karcisa database (SQLite) with its seven tables.
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/filemodes.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The new database is its owner's alone (the operators' passwords are in it).
    kr::createFilesOwnerOnly();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const char* const usage = "Usage: kradmin-createdb FILE\n"
                              "Creates an empty Karcisa database (SQLite) with its seven tables. An existing "
                              "file is never touched.\n";
    if (args.size() == 2 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h"))) {
        QTextStream(stdout) << usage;
        return 0;
    }
    if (args.size() != 2 || args.at(1).startsWith(QLatin1Char('-'))) {
        err << usage;
        return 2;
    }
    try {
        kr::schema::createSqliteDatabase(args.at(1));
    } catch (const kr::AppError& e) {
        err << "kradmin-createdb: " << e.description() << "\n";
        return 1;
    }
    return 0;
}
