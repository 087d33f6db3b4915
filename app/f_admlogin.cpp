#include "app/f_admlogin.h"

#include "app/datasource.h"
#include "app/f_dsn.h"
#include "app/f_stdadmin.h"
#include "core/adminlogin.h"
#include "core/globals.h"
#include "core/loginrule.h"
#include "core/password.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/configstore.h"
#include "platform/filemodes.h"
#include "platform/messagebox.h"
#include "platform/odbcsetup.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kr
{

namespace
{

const QString LoginTitle = QStringLiteral("KRAdmin Login");

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString staleLoginQuestion(const userstore::Administrator& row)
{
    return QStringLiteral("User Administrator Sudah Login di ") + row.ip +
           QStringLiteral(",\r\nTetapi Tidak Aktif Sejak ") +
           row.curtime.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) +
           QStringLiteral(".\r\nHapus Login Tersebut dan Masuk ?");
}

QString openFolderText(const QString& folder)
{
    return QStringLiteral("Folder Database ") + folder +
           QStringLiteral(" Dapat Dibuka oleh Pengguna Lain di Komputer Ini.\r\n"
                          "Agar Hanya Anda yang Dapat Membukanya, Jalankan:\r\nchmod 700 ") +
           shellQuoted(folder);
}
const QString ReadOnlyText =
    QStringLiteral("Database Tidak Dapat Ditulis.\r\nCek Hak Akses File dan Folder Database.");

void loginMessage(const QString& text, MsgIcon icon, QWidget* parent, MsgButtons buttons = MsgOk)
{
    messageBox(text, icon, LoginTitle, buttons, MsgOk, parent);
}

} // namespace

UpperCaseLineEdit::UpperCaseLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // Pasted or dropped text is turned into upper case as well.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = cursorPosition();
            setText(upper);
            setCursorPosition(cursor);
        }
    });
}

void UpperCaseLineEdit::keyPressEvent(QKeyEvent* event)
{
    const QString upper = event->text().toUpper();
    if (!event->text().isEmpty() && upper != event->text()) {
        QKeyEvent converted(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                            static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&converted);
        event->setAccepted(converted.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

FAdmLogin::FAdmLogin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("f_admlogin"));
    // The design caption; the load sequence sets the real one after the single-instance check.
    setWindowTitle(QStringLiteral("Login"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    tx_login = new UpperCaseLineEdit(this);
    tx_login->setObjectName(QStringLiteral("tx_login"));
    tx_login->setAccessibleName(QStringLiteral("Login"));
    tx_passwd = new QLineEdit(this);
    tx_passwd->setObjectName(QStringLiteral("tx_passwd"));
    tx_passwd->setAccessibleName(QStringLiteral("Password"));
    tx_passwd->setEchoMode(QLineEdit::Password);
    // Every character shows as "*".
    tx_passwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    cb_ok = new QPushButton(QStringLiteral("&OK"), this);
    cb_ok->setObjectName(QStringLiteral("cb_ok"));
    cb_ok->setDefault(true);
    cb_ok->setAutoDefault(true);
    cb_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cb_cancel->setObjectName(QStringLiteral("cb_cancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Login"), tx_login);
    form->addRow(QStringLiteral("Password"), tx_passwd);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_ok);
    buttons->addWidget(cb_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(320);

    connect(cb_ok, &QPushButton::clicked, this, &FAdmLogin::cb_ok_click);
    connect(cb_cancel, &QPushButton::clicked, this, &FAdmLogin::cb_cancel_click);
    // Enter in either box is OK, as the default button of a dialog.
    connect(tx_login, &QLineEdit::returnPressed, cb_ok, &QPushButton::click);
    connect(tx_passwd, &QLineEdit::returnPressed, cb_ok, &QPushButton::click);
}

FAdmLogin::~FAdmLogin() = default;

bool FAdmLogin::load()
{
    // Another copy of the console: its login window comes back, or it is left alone. Where this
    // copy answers on the channel itself (a login window of it was shown before), there is no
    // other copy to ask, and asking would wait on its own answer until the time-out.
    auto* instance = qApp->findChild<SingleInstance*>();
    if (!(instance && instance->isListening()) && !SingleInstance::askRunningCopy().isEmpty())
        return false;
    if (!instance) {
        instance = new SingleInstance(SingleInstance::defaultChannelName(), qApp);
        if (!instance->listen()) {
            delete instance;
            return false;
        }
    }
    instance->setState(SingleInstance::LoginState);
    connect(instance, &SingleInstance::restoreRequested, this, &FAdmLogin::restoreFromOtherCopy);

    setWindowTitle(LoginTitle);
    try {
        // The data source named in the configuration; without one the user may make it now.
        g_dsn = GetString(config::KeyPath, config::DsnValue);
        if (g_dsn.isEmpty()) {
            const MsgButton answer =
                messageBox(QStringLiteral("Data Source Name Belum Ada.\r\nBuat DSN Sekarang ?"),
                           MsgIcon::Exclamation, LoginTitle, MsgOk | MsgCancel, MsgOk, this);
            if (answer != MsgOk)
                return false;
            FDsn dsn(this);
            dsn.exec();
            if (g_dsn.isEmpty())
                return false;
        }
        // The database the configuration names must be there (or on a server).
        const QString path = GetString(config::KeyPath, config::DatabaseValue);
        if (path.contains(QChar(0))) {
            loginMessage(QStringLiteral("Gagal Akses File Database"), MsgIcon::Exclamation, this);
            return false;
        }
        // A server data source names a database on its server, not a file.
        const bool server = isServerDataSource(g_dsn);
        if (!server && !QFileInfo(path).isFile()) {
            loginMessage(QStringLiteral("File Database Tidak Ada, Cek Register"), MsgIcon::Exclamation, this);
            return false;
        }
        // A database that can never be saved is refused before it is opened: the driver would leave
        // its side files beside a read-only file, read-only as well, and they would block writes even
        // after the file may be written again.
        if (!server) {
            const QString file = dataSourceFile(g_dsn);
            const QString opened = file.isEmpty() ? path : file;
            if (QFileInfo(opened).isFile() && !Db::canWriteDatabaseFile(opened)) {
                loginMessage(ReadOnlyText, MsgIcon::Critical, this);
                return false;
            }
        }
        // Connected, and the database must hold Karcisa's tables.
        if (!connect_g_cn())
            return false;
        if (!checkTables()) {
            Db::close();
            return false;
        }
        // The Administrator is let in only where the work can be saved.
        try {
            Db::probeWrite();
        } catch (const AppError& e) {
            loginMessage(ReadOnlyText + QStringLiteral("\r\n") + e.description(), MsgIcon::Critical, this);
            Db::close();
            return false;
        }
        // Other accounts of this computer that may open the database's folder may read the
        // operators' passwords in it. A folder shared on purpose stays usable: it is told, with the
        // command that closes it, and the start goes on.
        const QString folder = QFileInfo(Db::databaseFile()).absolutePath();
        if (!Db::databaseFile().isEmpty() && folderOpenToOthers(folder))
            loginMessage(openFolderText(folder), MsgIcon::Exclamation, this);
    } catch (const AppError& e) {
        messageBox(QString::number(e.number()) + QStringLiteral(" : \r") + e.description(), MsgIcon::None,
                   QString(), MsgOk, MsgOk, this);
        Db::close();
        return false;
    }
    tx_login->setFocus();
    return true;
}

bool FAdmLogin::connect_g_cn()
{
    try {
        Db::open(g_dsn);
        return true;
    } catch (const AppError& e) {
        if (e.description().contains(QLatin1String("Couldn't find file"))) {
            loginMessage(QStringLiteral("Gagal Akses ke Database"), MsgIcon::Exclamation, this);
            return false;
        }
        // The data source has gone: make it again from the stored path and try once more.
        const QString path = GetString(config::KeyPath, config::DatabaseValue);
        if (path.isEmpty()) {
            loginMessage(QStringLiteral("Nama Database Tidak Ada Dalam Register"), MsgIcon::Exclamation,
                         this);
            return false;
        }
        if (!CreateDSN(g_dsn, path, DsnCaller::LoginWindow, this)) {
            loginMessage(QStringLiteral("Gagal Create DSN ") + g_dsn, MsgIcon::Information, this);
            return false;
        }
    }
    // A second failure is not a missing data source: it goes to the general report.
    Db::open(g_dsn);
    return true;
}

bool FAdmLogin::checkTables()
{
    int counter = 0;
    const QStringList names = Db::tables();
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("MSys")) || name.startsWith(QLatin1String("sqlite_")))
            continue;
        if (schema::Tables.contains(name)) {
            ++counter;
        } else {
            counter = 9;
            break;
        }
    }
    if (counter == 9) {
        loginMessage(QStringLiteral("Bukan Database Karcisa"), MsgIcon::Critical, this);
        return false;
    }
    if (counter < 7) {
        loginMessage(QStringLiteral("Database Corrupted"), MsgIcon::Critical, this);
        return false;
    }
    return true;
}

void FAdmLogin::restoreFromOtherCopy()
{
    if (!isVisible())
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    raise();
    activateWindow();
}

void FAdmLogin::cb_cancel_click()
{
    close();
}

void FAdmLogin::cb_ok_click()
{
    // Tells a refusal and puts the focus back where the entry needs correcting.
    const auto refuse = [this](const AdminLoginVerdict& verdict) {
        loginMessage(verdict.message, MsgIcon::Exclamation, this);
        QLineEdit* box = verdict.focus == AdminLoginVerdict::Box::Login      ? tx_login
                         : verdict.focus == AdminLoginVerdict::Box::Password ? tx_passwd
                                                                             : nullptr;
        if (!box)
            return;
        if (verdict.select)
            box->selectAll();
        box->setFocus();
    };

    // What is typed is checked before the database is asked.
    const AdminLoginVerdict entry = checkLoginEntry(tx_login->text(), tx_passwd->text());
    if (entry.action == AdminLoginVerdict::Action::Close) {
        close();
        return;
    }
    if (entry.action == AdminLoginVerdict::Action::Refuse) {
        refuse(entry);
        return;
    }
    try {
        // Exactly one row is read: the oldest, should a database hold several (written by another
        // program; the README says how to remove the others). The Administrator's row is the one
        // with its fixed id: an operator may well be called "Administrator" too, and must not lend
        // that row a password.
        userstore::Administrator row = userstore::oldestAdministrator();
        const QString typed = tx_passwd->text().trimmed();
        AdminLoginVerdict verdict = checkAdministrator(row, typed, config::adminDefaultPassword());
        // A console that ended without logging out (a crash, a power failure) leaves the login
        // behind. Once its sign of life is older than a living console's, the Administrator who
        // proved the password may clear it, as the list of logins clears an operator's.
        const auto alive = [](const QDateTime& curtime) { return loginAlive(curtime, Clock::now()); };
        if (verdict.loggedInElsewhere && !alive(row.curtime)) {
            if (!askYesNo(staleLoginQuestion(row), MsgIcon::Question, MsgNo, this))
                return;
            // A console that reported itself meanwhile keeps its login.
            if (userstore::clearAdministratorLoginUnlessAlive(alive)) {
                refuse(verdict);
                return;
            }
            row = userstore::oldestAdministrator();
            verdict = checkAdministrator(row, typed, config::adminDefaultPassword());
        }
        if (verdict.action != AdminLoginVerdict::Action::Accept) {
            refuse(verdict);
            return;
        }
        // The stored password becomes a hash on the first login that proves it.
        switch (verdict.upgrade) {
        case AdminLoginVerdict::Upgrade::AddRow:
            userstore::addAdministrator(hashPassword(typed), changeStamp());
            break;
        case AdminLoginVerdict::Upgrade::HashStored:
            userstore::upgradeAdministratorPassword(hashPassword(typed));
            break;
        case AdminLoginVerdict::Upgrade::None:
            break;
        }
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    // Logged in: the main window takes over, and this window closes.
    g_login = QStringLiteral("1");
    auto* main = new FStdAdmin;
    if (!main->load()) {
        // The main window could not load (its error has been shown): the program ends, as after
        // every other failure on its way in.
        delete main;
        g_login.clear();
        Db::close();
        close();
        return;
    }
    m_mainWindow = main;
    main->show();
    close();
    Q_EMIT loggedIn();
}

} // namespace kr
