/*
 * Sets the organisation and application names and the version that Qt's settings and about texts
 * use, and installs the window roles; the login window is shown and the event loop runs only when
 * that window loads.
 */
#include "core/startup.h"

#include "core/f_admlogin.h"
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
    // A login window that fails to load ends the program with 0 before anything is shown.
    if (!login.load())
        return 0;
    login.show();
    return app.exec();
}

} // namespace kr
