#include "app/f_stdadmin.h"

#include "about/f_about2.h"
#include "backup/f_backup.h"
#include "core/globals.h"
#include "core/layoutfolder.h"
#include "core/preferencestore.h"
#include "core/schema.h"
#include "core/theaterstore.h"
#include "core/userstore.h"
#include "masterdata/f_admpass.h"
#include "masterdata/f_listusr.h"
#include "masterdata/f_refer.h"
#include "masterdata/f_studio.h"
#include "masterdata/f_ticket.h"
#include "masterdata/f_user.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/db.h"
#include "platform/helpviewer.h"
#include "platform/messagebox.h"
#include "platform/network.h"
#include "platform/singleinstance.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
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

    buildToolStrip();
    pc_main = new SeatPictureArea(central);
    pc_main->setBanner(bannerLines());
    buildMenu();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(360);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    connect(Timer2, &QTimer::timeout, this, &FStdAdmin::heartbeat);
    seatMap = new SeatMapEditor(this);

    // Room for a floor plan of 884 x 588 pixels (the demonstration cinema's largest is 714 x 556)
    // on a 1024 x 768 screen.
    resize(900, 680);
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

QStringList FStdAdmin::bannerLines()
{
    return {QStringLiteral("KRAdmin v1.1"), QStringLiteral("Sistem Tiket")};
}

QPoint FStdAdmin::theaterButtonHome(int i)
{
    return {4 + i * px(660), 4};
}

void FStdAdmin::buildToolStrip()
{
    pc_tool = new QWidget(centralWidget());
    pc_tool->setObjectName(QStringLiteral("pc_tool"));
    pc_tool->setMouseTracking(true);
    pc_tool->setFixedHeight(44);
    pc_tool->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        auto* button = new PaletteButton(i + 1, QStringLiteral("Theater %1").arg(i + 1), pc_tool);
        button->setObjectName(QStringLiteral("im_studio(%1)").arg(i));
        button->move(theaterButtonHome(i));
        im_studio[static_cast<size_t>(i)] = button;
    }
    const int toolsLeft = theaterButtonHome(4).x() + 12;
    im_add = new PaletteButton(5, QStringLiteral("Add"), pc_tool);
    im_add->setObjectName(QStringLiteral("im_add"));
    im_add->move(toolsLeft, 4);
    im_cut = new PaletteButton(6, QStringLiteral("Cut"), pc_tool);
    im_cut->setObjectName(QStringLiteral("im_cut"));
    im_cut->move(toolsLeft + px(660), 4);
    im_dup = new PaletteButton(7, QStringLiteral("Duplicate"), pc_tool);
    im_dup->setObjectName(QStringLiteral("im_dup"));
    im_dup->move(toolsLeft + 2 * px(660), 4);
    for (PaletteButton* tool : {im_add, im_cut, im_dup}) {
        tool->setVisible(false);
        tool->setEnabled(false);
    }
    tx_nomor = new QLineEdit(pc_tool);
    tx_nomor->setObjectName(QStringLiteral("tx_nomor"));
    tx_nomor->setAccessibleName(QStringLiteral("Nomor Kursi"));
    tx_nomor->setReadOnly(true);
    tx_nomor->move(toolsLeft + 3 * px(660) + 8, 8);
    tx_nomor->setFixedHeight(28);

    Line1 = new QFrame(centralWidget());
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line2 = new QFrame(centralWidget());
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Plain);
}

void FStdAdmin::buildMenu()
{
    m_file = menuBar()->addMenu(QStringLiteral("&File"));
    m_file->setObjectName(QStringLiteral("m_file"));
    m_save = addItem(m_file, QStringLiteral("&Save"), "m_save");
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
    m_design = addItem(m_edit, QStringLiteral("&Design"), "m_design");
    m_show = addItem(m_edit, QStringLiteral("Sho&w All"), "m_show");

    m_help = menuBar()->addMenu(QStringLiteral("&Help"));
    m_help->setObjectName(QStringLiteral("m_help"));
    m_content = addItem(m_help, QStringLiteral("&Contents..."), "m_content");
    addSeparator(m_help, "m_4");
    m_about = addItem(m_help, QStringLiteral("&About..."), "m_about");

    m_save->setEnabled(false);
    m_design->setEnabled(false);
    m_show->setEnabled(false);

    connect(m_save, &QAction::triggered, this, [this]() { saveSeatMap(); });
    connect(m_backup, &QAction::triggered, this, &FStdAdmin::m_backup_click);
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    connect(m_ticket, &QAction::triggered, this, &FStdAdmin::m_ticket_click);
    connect(m_login, &QAction::triggered, this, &FStdAdmin::m_login_click);
    connect(m_admpass, &QAction::triggered, this, &FStdAdmin::m_admpass_click);
    connect(m_list, &QAction::triggered, this, &FStdAdmin::m_list_click);
    connect(m_studio, &QAction::triggered, this, &FStdAdmin::m_studio_click);
    connect(m_references, &QAction::triggered, this, &FStdAdmin::m_references_click);
    connect(m_design, &QAction::triggered, this, &FStdAdmin::m_design_click);
    connect(m_show, &QAction::triggered, this, &FStdAdmin::m_show_click);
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
    // 1.
    ActiveTool.clear();
    CurrentTheater = 0;
    ShowAllActive = 0;
    g_super_uid = schema::SuperUid;
    SeatMapDirty = false;
    try {
        // 2. and 3.
        writeLayoutFiles();
        // 4.
        readPreferenceCopies();
        // 5. and 6. The Administrator is marked logged in last: nothing is written before every
        // other step has succeeded.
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
    // 7.
    applyNomorFontSize();
    Timer1->start();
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
    int shift = 0;
    for (int i = 0; i < 4; ++i) {
        PaletteButton* button = im_studio[static_cast<size_t>(i)];
        button->move(theaterButtonHome(i) - QPoint(shift, 0));
        if (LayoutFiles[i].isEmpty()) {
            button->hide();
            shift += px(660);
        } else {
            button->show();
        }
    }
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
    QFont font = tx_nomor->font();
    font.setPointSize(g_max_chose <= 4 ? 10 : (g_max_chose == 5 ? 9 : 8));
    tx_nomor->setFont(font);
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

bool FStdAdmin::saveSeatMap()
{
    return seatMap->saveSeatMap();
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
    // 1.
    if (SeatMapDirty && !fileChanged) {
        const MsgButton answer = messageBox(
            QStringLiteral("Data Theater ") + QString::number(CurrentTheater) +
                QStringLiteral(" Telah Berubah. Simpan Kemudian Exit ?"),
            MsgIcon::Exclamation, QStringLiteral("Perhatian"), MsgYes | MsgNo | MsgCancel, MsgYes, this);
        if (answer == MsgCancel) {
            event->ignore();
            return;
        }
        if (answer == MsgYes && !saveSeatMap()) {
            // The save failed and said so: nothing is lost by staying open.
            event->ignore();
            return;
        }
    }
    m_closing = true;
    Timer1->stop();
    Timer2->stop();
    // 2. to 4.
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
    const int w = width();
    pc_tool->setGeometry(0, 0, w, 44);
    Line1->setGeometry(0, 45, w, 2);
    Line2->setGeometry(0, 47, w, 1);
    pc_main->setGeometry(0, 50, qMax(0, w - px(180)), qMax(0, height() - px(1320)));
}

bool FStdAdmin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && (watched == centralWidget() || watched == pc_tool))
        frameMouseMove();
    return QMainWindow::eventFilter(watched, event);
}

void FStdAdmin::frameMouseMove()
{
    for (int i = 0; i < 4; ++i) {
        if (i + 1 != CurrentTheater)
            im_studio[static_cast<size_t>(i)]->setLook(PaletteButton::Look::Normal);
    }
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
void FStdAdmin::m_design_click()
{
    seatMap->m_design_click();
}
void FStdAdmin::m_show_click()
{
    seatMap->m_show_click();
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
