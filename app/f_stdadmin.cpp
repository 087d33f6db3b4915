#include "app/f_stdadmin.h"

#include "about/f_about2.h"
#include "backup/f_backup.h"
#include "core/globals.h"
#include "core/layoutfolder.h"
#include "core/preferencestore.h"
#include "core/schema.h"
#include "core/theaterstore.h"
#include "core/userstore.h"
#include "db/db.h"
#include "masterdata/f_admpass.h"
#include "masterdata/f_listusr.h"
#include "masterdata/f_refer.h"
#include "masterdata/f_studio.h"
#include "masterdata/f_ticket.h"
#include "masterdata/f_user.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/helpviewer.h"
#include "platform/messagebox.h"
#include "platform/network.h"
#include "platform/program.h"
#include "platform/singleinstance.h"
#include "reports/f_laporan.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

namespace kr
{

namespace
{

FStdAdmin* g_mainWindow = nullptr;

// Twips of the classic layout in pixels.
constexpr int px(int twips)
{
    return twips / 15;
}

QAction* addItem(QMenu* menu, const QString& caption, const char* name)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

FStdAdmin::FStdAdmin(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("f_stdadmin"));
    setWindowTitle(QStringLiteral("KRAdmin"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_mainWindow = this;

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frame"));
    central->setMouseTracking(true);
    central->installEventFilter(this);
    setCentralWidget(central);

    seatMap = new SeatMapEditor(central);
    seatMap->pictureArea()->setBanner(bannerLines());
    // The editor names the theater and mode it shows; the window's title says the same.
    connect(seatMap, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    buildMenu();

    // The status line, in the strip the window leaves under the picture area (the area keeps its
    // size): it tells the seat map's zoom as it changes.
    lb_zoom = new QLabel(zoomText(seatMap->pictureArea()->zoom()), central);
    lb_zoom->setObjectName(QStringLiteral("lb_zoom"));
    lb_zoom->setAccessibleName(QStringLiteral("Perbesaran"));
    lb_zoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(seatMap, &SeatMapEditor::zoomChanged, lb_zoom,
            [this](int percent) { lb_zoom->setText(zoomText(percent)); });

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    connect(Timer2, &QTimer::timeout, this, &FStdAdmin::heartbeat);

    // Room for a floor plan of 884 x 588 pixels (the demonstration cinema's largest is 714 x 556)
    // on a 1024 x 768 screen.
    resize(900, 680);
    layOut();
}

FStdAdmin::~FStdAdmin()
{
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

FStdAdmin* FStdAdmin::instance()
{
    return g_mainWindow;
}

QString FStdAdmin::zoomText(int percent)
{
    return QStringLiteral("Perbesaran: %1%").arg(percent);
}

QStringList FStdAdmin::bannerLines()
{
    return {QStringLiteral("KRAdmin v") + programVersion(), QStringLiteral("Sistem Tiket")};
}

void FStdAdmin::buildMenu()
{
    m_file = menuBar()->addMenu(QStringLiteral("&File"));
    m_file->setObjectName(QStringLiteral("m_file"));
    m_save = seatMap->saveItem();
    m_file->addAction(m_save);
    m_backup = addItem(m_file, QStringLiteral("&Backup / Restore"), "m_backup");
    addSeparator(m_file, "m_1");
    m_exit = addItem(m_file, QStringLiteral("E&xit"), "m_exit");

    m_edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_edit->setObjectName(QStringLiteral("m_edit"));
    m_ticket = addItem(m_edit, QStringLiteral("Ti&ket dan Judul"), "m_ticket");
    m_users = m_edit->addMenu(QStringLiteral("&Operator"));
    m_users->setObjectName(QStringLiteral("m_users"));
    m_users->menuAction()->setObjectName(QStringLiteral("m_users"));
    m_login = addItem(m_users, QStringLiteral("&Data Operator"), "m_login");
    m_admpass = addItem(m_users, QStringLiteral("Password Ad&ministrator"), "m_admpass");
    addSeparator(m_users, "m_2");
    m_list = addItem(m_users, QStringLiteral("Operator yang &Login"), "m_list");
    m_studio = addItem(m_edit, QStringLiteral("&Theater"), "m_studio");
    m_references = addItem(m_edit, QStringLiteral("P&referensi"), "m_references");
    addSeparator(m_edit, "m_3");
    m_design = seatMap->designItem();
    m_edit->addAction(m_design);
    m_show = seatMap->showAllItem();
    m_edit->addAction(m_show);

    // The seat map's own commands sit in their menu between Edit and Help.
    m_map = seatMap->mapMenu();
    menuBar()->addMenu(m_map);

    // The reports: windows of their own beside the seat map, which stays usable.
    m_laporan = menuBar()->addMenu(QStringLiteral("&Laporan"));
    m_laporan->setObjectName(QStringLiteral("m_laporan"));
    m_penjualan = addItem(m_laporan, QStringLiteral("&Penjualan..."), "m_penjualan");
    m_penjualan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));

    m_help = menuBar()->addMenu(QStringLiteral("&Help"));
    m_help->setObjectName(QStringLiteral("m_help"));
    m_content = addItem(m_help, QStringLiteral("&Contents..."), "m_content");
    addSeparator(m_help, "m_4");
    m_about = addItem(m_help, QStringLiteral("&About..."), "m_about");

    connect(m_backup, &QAction::triggered, this, &FStdAdmin::m_backup_click);
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(m_ticket, &QAction::triggered, this, &FStdAdmin::m_ticket_click);
    connect(m_login, &QAction::triggered, this, &FStdAdmin::m_login_click);
    connect(m_admpass, &QAction::triggered, this, &FStdAdmin::m_admpass_click);
    connect(m_list, &QAction::triggered, this, &FStdAdmin::m_list_click);
    connect(m_studio, &QAction::triggered, this, &FStdAdmin::m_studio_click);
    connect(m_references, &QAction::triggered, this, &FStdAdmin::m_references_click);
    connect(m_penjualan, &QAction::triggered, this, &FStdAdmin::m_penjualan_click);
    connect(m_content, &QAction::triggered, this, &FStdAdmin::m_content_click);
    connect(m_about, &QAction::triggered, this, &FStdAdmin::m_about_click);
}

QString FStdAdmin::layoutFolder() const
{
    return m_layoutFolder ? m_layoutFolder->path() : QString();
}

bool FStdAdmin::load()
{
    BusyPointer busy;
    // The seat map editor starts with no theater shown, no tool at work and nothing unsaved; the
    // Administrator is the user this copy works as.
    g_super_uid = schema::SuperUid;
    try {
        // The floor plans become files for the editor, whose strip shows a button for each.
        writeLayoutFiles();
        seatMap->setLayoutFiles(LayoutFiles);
        // The seat colours and the selection limit the editor works with.
        readPreferenceCopies();
        // The Administrator is marked logged in from this machine last: nothing is written before
        // every other step has succeeded.
        g_local_ip = localIPv4();
        markAdministrator(true);
    } catch (const AppError& e) {
        // A window half loaded (buttons not packed, preferences not read, nobody logged in) is not
        // opened: the error is told and the layout files written so far go again.
        busy.done();
        if (m_layoutFolder)
            m_layoutFolder->remove();
        showError(e, this);
        return false;
    }
    if (auto* instance = qApp->findChild<SingleInstance*>())
        instance->setState(SingleInstance::MainState);
    // The box's font follows the limit just read; the band's blink and the heartbeat begin.
    applyNomorFontSize();
    seatMap->startBlinking();
    Timer2->start();
    return true;
}

void FStdAdmin::writeLayoutFiles()
{
    m_layoutFolder = std::make_unique<LayoutFolder>();
    m_layoutFolder->create();
    LayoutFiles = QStringList{QString(), QString(), QString(), QString()};
    theaterstore::eachPicture([this](const theaterstore::TheaterPicture& stored) {
        const int n = stored.theater;
        const QString& layout = stored.layout;
        LayoutFiles[n - 1] = layout;
        if (layout.isEmpty())
            return;
        const QString path =
            m_layoutFolder->path() + QStringLiteral("/krstudio") + QString::number(n) + layout.right(4);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(AppError::BadFileName, file.errorString() + QStringLiteral(": ") + path);
        const QByteArray& bytes = stored.picture;
        if (file.write(bytes) != bytes.size())
            throw AppError(AppError::BadFileName, file.errorString() + QStringLiteral(": ") + path);
        file.close();
        LayoutFiles[n - 1] = path;
    });
}

void FStdAdmin::readPreferenceCopies()
{
    resetPreferenceCopies();
    const preferencestore::PreferenceCopies copies = preferencestore::readCopies();
    const auto take = [](const std::optional<qint16>& stored, qint16& target) {
        if (stored)
            target = *stored;
    };
    take(copies.sold, g_sold_c);
    take(copies.chosen, g_chosed_c);
    take(copies.other, g_else_c);
    take(copies.maxChose, g_max_chose);
    take(copies.buka, g_buka);
    take(copies.tutup, g_tutup);
}

void FStdAdmin::markAdministrator(bool loggedIn)
{
    userstore::markAdministrator(loggedIn, g_local_ip, changeStamp());
}

void FStdAdmin::applyNomorFontSize()
{
    seatMap->applyNomorFontSize();
}

void FStdAdmin::heartbeat()
{
    try {
        userstore::administratorHeartbeat(changeStamp());
        m_heartbeatFailed = false;
    } catch (const AppError& e) {
        // Told once, not every five seconds, until a beat succeeds again.
        if (!m_heartbeatFailed) {
            m_heartbeatFailed = true;
            showError(e, this);
        }
    }
}

void FStdAdmin::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // A database file deleted or replaced under the console takes nothing more (the Administrator
    // has been told): no question about a save that cannot be made, no logout written.
    const bool fileChanged = Db::databaseFileChanged();
    // Unsaved seats are offered a save first; Cancel keeps the window open.
    if (seatMap->isDirty() && !fileChanged) {
        const MsgButton answer = messageBox(
            QStringLiteral("Data Theater ") + QString::number(seatMap->currentTheater()) +
                QStringLiteral(" Telah Berubah. Simpan Kemudian Exit ?"),
            MsgIcon::Exclamation, QStringLiteral("Perhatian"), MsgYes | MsgNo | MsgCancel, MsgYes, this);
        if (answer == MsgCancel) {
            event->ignore();
            return;
        }
        if (answer == MsgYes && !seatMap->saveSeatMap()) {
            // The save failed and said so: nothing is lost by staying open.
            event->ignore();
            return;
        }
    }
    m_closing = true;
    seatMap->stopBlinking();
    Timer2->stop();
    // The Administrator is marked logged out and the connection closed; the layout picture files
    // of this copy go with it.
    try {
        if (!fileChanged)
            markAdministrator(false);
        Db::close();
    } catch (const AppError& e) {
        showError(e, this);
    }
    Db::close();
    if (m_layoutFolder)
        m_layoutFolder->remove();
    event->accept();
    Q_EMIT closeSequenceEnded();
}

void FStdAdmin::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layOut();
}

void FStdAdmin::layOut()
{
    // The editor spans the width; its picture area ends 1320 twips above the window's bottom.
    seatMap->setGeometry(0, 0, width(), 50 + qMax(0, height() - px(1320)));
    // The status line fills the strip below it, its text under the picture area's right end.
    const int below = seatMap->geometry().bottom() + 1;
    lb_zoom->setGeometry(0, below, qMax(0, width() - px(180)), qMax(0, centralWidget()->height() - below));
}

bool FStdAdmin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == centralWidget())
        seatMap->mouseMovedElsewhere();
    return QMainWindow::eventFilter(watched, event);
}

void FStdAdmin::m_backup_click()
{
    FBackup w;
    w.exec();
}
void FStdAdmin::m_ticket_click()
{
    FTicket w;
    w.exec();
}
void FStdAdmin::m_login_click()
{
    FUser w;
    w.exec();
}
void FStdAdmin::m_admpass_click()
{
    FAdmPass w;
    w.exec();
}
void FStdAdmin::m_list_click()
{
    FListUsr w;
    w.exec();
}
void FStdAdmin::m_studio_click()
{
    FStudio w;
    w.exec();
}
void FStdAdmin::m_references_click()
{
    FRefer w;
    // Saved preferences change the seat number box's font at once.
    connect(&w, &FRefer::preferencesSaved, this, &FStdAdmin::applyNomorFontSize);
    w.exec();
}
void FStdAdmin::m_penjualan_click()
{
    // One report window: a second request brings the open one forward.
    if (!m_reportWindow) {
        m_reportWindow = new FLaporan(this);
        m_reportWindow->show();
        m_reportWindow->refresh();
    } else {
        m_reportWindow->showNormal();
    }
    m_reportWindow->raise();
    m_reportWindow->activateWindow();
}

void FStdAdmin::m_content_click()
{
    try {
        HelpViewer::showContents();
    } catch (const AppError& e) {
        messageBox(e.text(), MsgIcon::Exclamation, QStringLiteral("Perhatian"), MsgOk, MsgOk, this);
    }
}

void FStdAdmin::m_about_click()
{
    FAbout2 w;
    w.exec();
}

} // namespace kr
