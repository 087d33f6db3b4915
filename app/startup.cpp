#include "app/startup.h"

#include "app/f_admlogin.h"
#include "app/f_stdadmin.h"
#include "platform/accessibility.h"
#include "platform/freedmemory.h"
#include "platform/program.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>

namespace kr
{

void setUpApplication()
{
    // Also where the application object came first (the tests and benchmarks start no thread before).
    useOneHeap();
    setUpProgram();
    installWindowRoles();
}

bool answerCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--version" || argument == "-v") {
            std::fputs(("kradmin " + programVersion() + QLatin1Char('\n')).toUtf8().constData(), stdout);
            return true;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs("Usage: kradmin\n"
                       "The KRAdmin console of the Karcisa cinema ticket-sales system. It takes no options:\n"
                       "the configuration store names its data source and database (kradmin-setup), and\n"
                       "kradmin-start prepares a first start. --help and --version print this text or\n"
                       "the version and end.\n",
                       stdout);
            return true;
        }
    }
    return false;
}

int runConsole(QApplication& app)
{
    setUpApplication();
    FAdmLogin login;
    if (!login.load())
        return 0;
    // The program ends with the main window's close sequence, even while other windows of its own
    // (the help) are still open; until then the last window closed ends it.
    QObject::connect(&login, &FAdmLogin::loggedIn, &app, [&login]() {
        if (auto* main = qobject_cast<FStdAdmin*>(login.mainWindow()))
            QObject::connect(main, &FStdAdmin::closeSequenceEnded, qApp, []() { QCoreApplication::exit(0); });
    });
    login.show();
    return app.exec();
}

} // namespace kr
