#include "platform/helpviewer.h"

#include "platform/apperror.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

// Resources of a static library are registered by hand before their first use.
static void initHelpResources()
{
    static const bool done = []() {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done)
}

namespace kr
{

namespace
{
QPointer<QTextBrowser> g_help;
const QString Contents = QStringLiteral("qrc:/help/index.html");
} // namespace

void HelpViewer::showContents()
{
    initHelpResources();
    if (g_help) {
        g_help->setWindowState((g_help->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        g_help->showNormal();
        g_help->raise();
        g_help->activateWindow();
        return;
    }
    if (!QFile::exists(QStringLiteral(":/help/index.html")))
        throw AppError(AppError::FileNotFound, QStringLiteral("File not found: ") + Contents);
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("help"));
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(title());
    browser->setAccessibleName(title());
    browser->setOpenExternalLinks(false);
    browser->setSource(QUrl(Contents));
    browser->resize(640, 560);
    g_help = browser;
    browser->show();
    browser->activateWindow();
}

QWidget* HelpViewer::window()
{
    return g_help;
}

} // namespace kr
