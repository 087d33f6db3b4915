#include "app/startup.h"
#include "platform/freedmemory.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    // Before any thread starts.
    kr::useOneHeap();
    // Asked from a terminal: answered before a window, the configuration or a database is touched.
    if (kr::answerCommandLine(argc, argv))
        return 0;
    QApplication app(argc, argv);
    // The desktop entry's name: the desktop shell matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("id.karcisa.kradmin"));
    // The installed icon of the icon theme, for the window manager's task list.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("id.karcisa.kradmin")));
    return kr::runConsole(app);
}
