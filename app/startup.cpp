#include "app/startup.h"

#include "app/f_admlogin.h"
#include "app/f_stdadmin.h"
#include "platform/accessibility.h"

#include <QApplication>

namespace kr
{

void setUpApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Karcisa"));
    QCoreApplication::setApplicationName(QStringLiteral("KRAdmin"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));
    installWindowRoles();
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
