/*
 * Sets up a separate world for the program's tests, plus the fakes and helpers they use: a
 * temporary folder with its own ODBC lists, configuration and home, and databases made either as
 * SQLite files or as PostgreSQL databases on a test server, as KR_TEST_ENGINE chooses.
 * TestEnvironment is reached through instance() and must be constructed first, because its
 * constructor sets the environment variables that the ODBC and settings code read. On the server,
 * one template database per process is copied for each test database, and all of them are dropped
 * as the application ends. ScriptedMessageBox and ScriptedFileDialog replace the application's
 * dialog services while they live.
 */
#include "testenv.h"

#include "app/f_admlogin.h"
#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/configstore.h"
#include "platform/odbcsetup.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace krtest
{

namespace
{
// Set by the constructor and cleared by the destructor; instance() and the exit routine reach the
// environment only through this pointer.
TestEnvironment* g_environment = nullptr;

const QString ServerConnection = QStringLiteral("krtest-server");
const QString ServerDriver = QStringLiteral("PostgreSQL Unicode");

// The maintenance connection to the test server (its "postgres" database), made on first use.
QSqlDatabase serverConnection()
{
    // The connection is kept under its name, so later calls reuse the one already open; failing to
    // open it ends the whole run.
    if (QSqlDatabase::contains(ServerConnection))
        return QSqlDatabase::database(ServerConnection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), ServerConnection);
    // Only KR_PG_HOST is checked by the constructor; the port falls back to 5432, and the user is
    // whatever KR_PG_USER holds, empty when it is unset.
    db.setDatabaseName(QStringLiteral("DRIVER={%1};Servername=%2;Port=%3;Username=%4;Database=postgres;"
                                      "CommLog=0")
                           .arg(ServerDriver, qEnvironmentVariable("KR_PG_HOST"),
                                qEnvironmentVariable("KR_PG_PORT", QStringLiteral("5432")),
                                qEnvironmentVariable("KR_PG_USER")));
    if (!db.open())
        qFatal("cannot reach the PostgreSQL test server: %s", qPrintable(db.lastError().text()));
    return db;
}

void runOnServer(const QString& sql)
{
    // Runs one statement on the maintenance database, and any error ends the run, reporting both
    // the statement and the server's message.
    QSqlQuery q(serverConnection());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// Runs while the application ends, when the database drivers are still there.
void dropDatabasesAtExit()
{
    // If the environment is already gone when the routine runs, nothing is dropped.
    if (g_environment)
        g_environment->dropServerDatabases();
}

// Gives the icon's name for failure messages; a value outside the enum gives "?".
const char* iconName(kr::MsgIcon icon)
{
    switch (icon) {
    case kr::MsgIcon::None:
        return "none";
    case kr::MsgIcon::Information:
        return "information";
    case kr::MsgIcon::Exclamation:
        return "exclamation";
    case kr::MsgIcon::Critical:
        return "critical";
    case kr::MsgIcon::Question:
        return "question";
    }
    return "?";
}
} // namespace

TestEnvironment::TestEnvironment()
{
    g_environment = this;
    QDir root(m_dir.path());
    // The four folders take the place of the machine's ODBC lists, the configuration store, the
    // data folder and the home folder, so settings the tests write stay inside the temporary
    // folder.
    root.mkpath(QStringLiteral("odbc"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("home"));
    // The drivers come from the machine's own list; the data sources are ours alone.
    const QString odbc = root.filePath(QStringLiteral("odbc"));
    QFile::copy(QStringLiteral("/etc/odbcinst.ini"), odbc + QStringLiteral("/odbcinst.ini"));
    // Opening for writing creates an empty system data source list, and the QFile closes it as the
    // temporary goes away.
    QFile(odbc + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
    // ODBCSYSINI names the folder of the system lists, ODBCINSTINI the driver list inside it, and
    // ODBCINI the user's own data source list.
    qputenv("ODBCSYSINI", odbc.toLocal8Bit());
    qputenv("ODBCINSTINI", QByteArray("odbcinst.ini"));
    qputenv("ODBCINI", (odbc + QStringLiteral("/user-odbc.ini")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("HOME", root.filePath(QStringLiteral("home")).toLocal8Bit());
    // The offscreen platform lets widgets be shown and driven without a display.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    kr::setConfigStoreFolder(root.filePath(QStringLiteral("config")));
    if (onServer()) {
        // Asking for the server engine without naming a host removes the folder and ends the
        // process with SkipExitCode, so the run ends as skipped instead of failing at the first
        // connection.
        if (qEnvironmentVariableIsEmpty("KR_PG_HOST")) {
            std::fprintf(stderr, "SKIP: KR_TEST_ENGINE=postgresql, but no server is named (KR_PG_HOST)\n");
            m_dir.remove();
            std::exit(SkipExitCode);
        }
        // What an administrator puts into the machine-wide store for a server: every data source the
        // console or a test registers then uses the server, even after a test clears the user's store.
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Karcisa"));
        system.setValue(QStringLiteral("OdbcDriver"), ServerDriver);
        system.setValue(QStringLiteral("PgServer"), qEnvironmentVariable("KR_PG_HOST"));
        system.setValue(QStringLiteral("PgPort"), qEnvironmentVariable("KR_PG_PORT", QStringLiteral("5432")));
        system.setValue(QStringLiteral("PgUser"), qEnvironmentVariable("KR_PG_USER"));
        system.sync();
    }
}

TestEnvironment::~TestEnvironment()
{
    // Closes the shared connection and unhooks the global pointer; after this, instance() must not
    // be called.
    kr::Db::close();
    g_environment = nullptr;
}

QString TestEnvironment::engine()
{
    // Any value other than postgresql, including an unset variable, selects SQLite.
    return qEnvironmentVariable("KR_TEST_ENGINE") == QLatin1String("postgresql")
               ? QStringLiteral("postgresql")
               : QStringLiteral("sqlite");
}

TestEnvironment& TestEnvironment::instance()
{
    // Precondition: a TestEnvironment exists, since the pointer is dereferenced without a check.
    return *g_environment;
}

QString TestEnvironment::newDatabase(const QString& stem)
{
    if (onServer())
        return newServerDatabase(stem);
    // Each SQLite database is a new file in the temporary folder, named from stem and a counter
    // that server names share: stem seats gives seats-1.db, then seats-2.db.
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("%1-%2.db").arg(stem).arg(++m_counter));
    kr::schema::createSqliteDatabase(path);
    return path;
}

QString TestEnvironment::databaseAloneIn(const QString& folder, const QString& dsn)
{
    // The file name is fixed, so a folder holds at most one database made this way.
    const QString path = QDir(folder).filePath(QStringLiteral("karcisa.db"));
    kr::schema::createSqliteDatabase(path);
    useDatabase(dsn, path);
    // Opens once through the new data source and closes again, leaving no connection open for the
    // caller.
    kr::Db::open(dsn);
    kr::Db::close();
    return path;
}

QString TestEnvironment::newServerDatabase(const QString& stem)
{
    // Test programs run side by side on one server: the process id keeps their names apart.
    QString name = QStringLiteral("kr_%1_%2_%3")
                       .arg(stem.toLower())
                       .arg(QCoreApplication::applicationPid())
                       .arg(++m_counter);
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    // The first database of a program gets the tables; later ones are copies of it.
    const QString templateName = QStringLiteral("kr_template_%1").arg(QCoreApplication::applicationPid());
    // The template is created only on the first call, and it is listed in m_serverDatabases so
    // that it is dropped along with the copies.
    if (m_serverDatabases.isEmpty()) {
        runOnServer(QStringLiteral("CREATE DATABASE %1").arg(templateName));
        // Registered once the server connection exists: the routines run in the reverse order of
        // their registration, so this one runs before Qt's database module lets its connections go.
        qAddPostRoutine(dropDatabasesAtExit);
        m_serverDatabases << templateName;
        const QString connection = QStringLiteral("krtest-template");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connection);
            // Reuses the maintenance connection's text with only the database changed, so driver,
            // host, port and user all stay the same.
            QString text = serverConnection().databaseName();
            text.replace(QStringLiteral("Database=postgres;"),
                         QStringLiteral("Database=%1;").arg(templateName));
            db.setDatabaseName(text);
            if (!db.open())
                qFatal("cannot open %s: %s", qPrintable(templateName), qPrintable(db.lastError().text()));
            for (const QString& statement : kr::schema::definitions(kr::Engine::Postgresql)) {
                QSqlQuery q(db);
                if (!q.exec(statement))
                    qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
            }
            // The template must have no open session when the server copies it, and removeDatabase
            // needs the handle out of scope first, hence the close and the inner block.
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    runOnServer(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName));
    m_serverDatabases << name;
    return name;
}

void TestEnvironment::dropServerDatabases()
{
    // The application's connection is closed first, because it may be open on one of the databases
    // about to be dropped.
    kr::Db::close();
    // m_keep leaves the databases on the server; without an existing maintenance connection
    // nothing is dropped, because serverConnection would then open a new one during shutdown.
    if (m_keep || m_serverDatabases.isEmpty() || !QSqlDatabase::contains(ServerConnection))
        return;
    for (const QString& name : std::as_const(m_serverDatabases)) {
        QSqlQuery q(serverConnection());
        // Errors are not checked: IF EXISTS and FORCE let the drop go ahead whether the database
        // is already gone or still has sessions.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    m_serverDatabases.clear();
    {
        // The false argument fetches the connection without reopening it, so it can be closed and
        // then removed.
        QSqlDatabase db = QSqlDatabase::database(ServerConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ServerConnection);
}

void TestEnvironment::useDatabase(const QString& dsn, const QString& path)
{
    QString error;
    // A failed registration ends the run; on success, the data source name and the file path are
    // saved where the application reads its configuration.
    if (!kr::registerDataSource(dsn, path, &error))
        qFatal("cannot register data source %s: %s", qPrintable(dsn), qPrintable(error));
    kr::SaveString(kr::config::KeyPath, kr::config::DsnValue, dsn);
    kr::SaveString(kr::config::KeyPath, kr::config::DatabaseValue, path);
}

void TestEnvironment::clearStore()
{
    // Closes the connection, empties the user's settings and the system data source list, removes
    // the user list and resets the globals; the machine-wide server settings written by the
    // constructor stay.
    kr::Db::close();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Karcisa"));
    store.clear();
    store.sync();
    QFile::resize(QDir(m_dir.path()).filePath(QStringLiteral("odbc/odbc.ini")), 0);
    QFile::remove(QDir(m_dir.path()).filePath(QStringLiteral("odbc/user-odbc.ini")));
    kr::resetGlobals();
}

QString TestEnvironment::openFreshDatabase(const QString& dsn)
{
    // Each call closes the current connection and makes a new empty database under dsn, leaving it
    // open as the shared connection for the test.
    kr::Db::close();
    const QString path = newDatabase();
    useDatabase(dsn, path);
    kr::g_dsn = dsn;
    kr::Db::open(dsn);
    return path;
}

namespace
{
// Maps a trigger's lowercased name to its table, recorded when the trigger's create is translated,
// because the server's DROP TRIGGER must name the table.
QMap<QString, QString> g_triggerTables;

// Fixtures refuse writes with SQLite's short trigger form; on the server the same refusal is a
// trigger function. Answers the statements to run instead, or the text itself.
QStringList serverForm(const QString& sql)
{
    static const QRegularExpression create(
        QStringLiteral(
            "^\\s*create\\s+trigger\\s+(\\w+)\\s+before\\s+(insert|update|delete)\\s+on\\s+(\\w+)"
            "\\s+(?:when\\s+(.*?)\\s+)?begin\\s+select\\s+raise\\s*\\(\\s*abort\\s*,\\s*'([^']*)'\\s*\\)"
            "\\s*;\\s*end\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression drop(QStringLiteral("^\\s*drop\\s+trigger\\s+(\\w+)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // For example, "create trigger t1 before delete on t_seat when old.idx = 0 begin select
    // raise(abort,'no'); end" becomes a function t1_fn that raises "no" when old.idx = 0, plus a
    // row trigger t1 that calls it. Without a WHEN clause the condition is true and every row is
    // refused. Otherwise, returning OLD for a delete and NEW for the other operations lets the row
    // go ahead.
    QRegularExpressionMatch m = create.match(sql);
    if (m.hasMatch()) {
        const QString name = m.captured(1);
        const QString table = m.captured(3);
        const QString condition = m.captured(4).isEmpty() ? QStringLiteral("true") : m.captured(4);
        g_triggerTables.insert(name.toLower(), table);
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1_fn() RETURNS trigger LANGUAGE plpgsql AS $$ "
                               "BEGIN IF %2 THEN RAISE EXCEPTION '%3'; END IF; "
                               "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$")
                    .arg(name, condition, m.captured(5)),
                QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_fn()")
                    .arg(name, m.captured(2), table)};
    }
    m = drop.match(sql);
    // A drop for a trigger never created through this function passes through unchanged, like any
    // other text.
    if (m.hasMatch() && g_triggerTables.contains(m.captured(1).toLower()))
        return {QStringLiteral("DROP TRIGGER %1 ON %2")
                    .arg(m.captured(1), g_triggerTables.value(m.captured(1).toLower()))};
    return {sql};
}
} // namespace

void TestEnvironment::exec(const QString& sql, const QVariantList& binds)
{
    if (!onServer()) {
        kr::Db::statement(sql, binds);
        return;
    }
    // Each translated statement runs with the same binds as the original text.
    for (const QString& statement : serverForm(sql))
        kr::Db::statement(statement, binds);
}

QVariant TestEnvironment::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = kr::Db::query(sql, binds);
    // Answers the first column of the first row; when there is no row, the answer is an invalid
    // QVariant.
    return q.next() ? q.value(0) : QVariant();
}

ScriptedMessageBox::ScriptedMessageBox()
{
    // While this object lives, every message box the application asks for comes to show instead of
    // appearing on screen.
    kr::setMessageBoxService(this);
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    kr::setMessageBoxService(nullptr);
    // A box still expected fails the test only if the test has not failed already, so the first
    // failure reported remains the cause.
    if (!m_expected.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(
            qPrintable(
                QStringLiteral("expected message box never shown: \"%1\"").arg(m_expected.first().text)),
            __FILE__, __LINE__);
}

ScriptedMessageBox& ScriptedMessageBox::expect(const QString& text, const QString& title, kr::MsgIcon icon,
                                               kr::MsgButton answer)
{
    // Expectations are consumed in the order they are added, and expect returns the object so that
    // calls can be chained.
    m_expected.append({text, title, icon, answer, {}});
    return *this;
}

ScriptedMessageBox& ScriptedMessageBox::then(std::function<void()> check)
{
    // Attaches the check to the most recent expectation; with nothing expected yet, the check is
    // dropped.
    if (!m_expected.isEmpty())
        m_expected.last().check = std::move(check);
    return *this;
}

// Every box is recorded in m_shown. An unexpected box fails the test and answers the default
// button so the code under test can go on; a box that does not match still runs its check and
// answers the scripted button.
kr::MsgButton ScriptedMessageBox::show(QWidget*, kr::MsgIcon icon, const QString& title, const QString& text,
                                       kr::MsgButtons buttons, kr::MsgButton defaultButton)
{
    m_shown.append({icon, title, text, buttons, defaultButton});
    const QString seen =
        QStringLiteral("\"%1\" [%2, %3]").arg(text, title, QString::fromLatin1(iconName(icon)));
    if (m_expected.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box ") + seen), __FILE__, __LINE__);
        return defaultButton;
    }
    const Expected next = m_expected.takeFirst();
    if (next.text != text || next.title != title || next.icon != icon) {
        QTest::qFail(qPrintable(QStringLiteral("message box ") + seen + QStringLiteral(", expected ") +
                                QStringLiteral("\"%1\" [%2, %3]")
                                    .arg(next.text, next.title, QString::fromLatin1(iconName(next.icon)))),
                     __FILE__, __LINE__);
    }
    if (next.check)
        next.check();
    // buttons is a set of flags, and the scripted answer must be one of them: Yes is accepted for
    // a Yes|No box, Ok is not.
    if (!(buttons & next.answer))
        QTest::qFail(qPrintable(QStringLiteral("scripted answer is not a button of ") + seen), __FILE__,
                     __LINE__);
    return next.answer;
}

void ScriptedMessageBox::clear()
{
    m_expected.clear();
    m_shown.clear();
}

ScriptedFileDialog::ScriptedFileDialog()
{
    kr::setFileDialogService(this);
}

ScriptedFileDialog::~ScriptedFileDialog()
{
    kr::setFileDialogService(nullptr);
}

QString ScriptedFileDialog::openFile(QWidget*, const QString& title, const QString& filter,
                                     int selectedFilter, const QString&)
{
    // Each request is recorded along with whether it was a save; answers are given out in order,
    // and once the list is used up the answer is an empty string.
    asked.append({title, filter, selectedFilter, false});
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

QString ScriptedFileDialog::saveFile(QWidget*, const QString& title, const QString& filter,
                                     int selectedFilter, const QString&)
{
    asked.append({title, filter, selectedFilter, true});
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

WithoutFileOverride::WithoutFileOverride()
{
#ifdef Q_OS_LINUX
    // A process that is not running as root is left unchanged.
    if (geteuid() != 0)
        return;
    // Version 3 keeps the capability sets in two words, and capabilities 0 to 31 are in data[0],
    // where all three dropped ones lie.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        qFatal("capget failed");
    m_effective = data[0].effective;
    // Removing these from the effective set makes root obey file permissions, so tests with
    // unreadable or unwritable files behave as they would for an ordinary user; the permitted set
    // is kept, so the destructor can raise them again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    if (syscall(SYS_capset, &header, data) != 0)
        qFatal("capset failed");
    m_dropped = true;
#endif
}

WithoutFileOverride::~WithoutFileOverride()
{
#ifdef Q_OS_LINUX
    // Restores the effective set saved by the constructor, only when the constructor changed it.
    if (!m_dropped)
        return;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    syscall(SYS_capget, &header, data);
    data[0].effective = m_effective;
    syscall(SYS_capset, &header, data);
#endif
}

void whenModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    // Polls every 10 ms from the event loop, so the action runs while the caller is blocked inside
    // a modal window's exec; the timer is owned by qApp and deletes itself after it fires or gives
    // up.
    auto* timer = new QTimer(qApp);
    // Shared, so every copy of the lambda reads the same start time.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, started, timeoutMs]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer stops before the action runs, so an action that opens another modal window
            // is not entered a second time.
            timer->stop();
            timer->deleteLater();
            // QPointer, because the action may close or delete the window it was given.
            QPointer<QWidget> shown(modal);
            action(modal);
            // A check that failed inside the action leaves the window open: it is closed, so that
            // the test reports its failure instead of waiting for the window forever.
            if (QTest::currentTestFailed() && shown && shown->isVisible())
                shown->close();
        } else if (started->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("no modal window was shown", __FILE__, __LINE__);
        }
    });
    timer->start();
}

kr::FStdAdmin* loginAsAdministrator(const QString& password)
{
    // Types "admin" and the password into the login window and clicks OK; the answer is the main
    // window the login made, or null when load fails or that window is not an FStdAdmin. The login
    // window is deleted either way.
    auto* login = new kr::FAdmLogin;
    if (!login->load()) {
        delete login;
        return nullptr;
    }
    login->show();
    QTest::keyClicks(login->tx_login, QStringLiteral("admin"));
    QTest::keyClicks(login->tx_passwd, password);
    QTest::mouseClick(login->cb_ok, Qt::LeftButton);
    auto* main = qobject_cast<kr::FStdAdmin*>(login->mainWindow());
    delete login;
    return main;
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // ASCII characters go through keyClick so that they carry a key code; other characters,
        // such as é, are sent as text with Key_unknown.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void retype(QLineEdit* box, const QString& text)
{
    // The old text is selected and deleted before typing, so the box receives the same edits a
    // user's keystrokes would make.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessible interface gives an empty name.
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Lists header titles and cells whose text is wider than their column, for example "column 2: Seat
// (needs 58, has 50)".
QStringList clippedGridTexts(const QTableWidget* grid)
{
    QStringList clipped;
    const QHeaderView* header = grid->horizontalHeader();
    // A title is drawn between the header's margins, a cell's text between the item margins.
    const int headerMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const auto check = [&](int column, const QString& text, const QFont& font, int margins) {
        const int needs = QFontMetrics(font).horizontalAdvance(text) + margins;
        const int has = grid->columnWidth(column);
        if (needs > has)
            clipped.append(
                QStringLiteral("column %1: %2 (needs %3, has %4)").arg(column).arg(text).arg(needs).arg(has));
    };
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (const QTableWidgetItem* title = grid->horizontalHeaderItem(c))
            check(c, title->text(), header->font(), headerMargins);
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* item = grid->item(r, c);
            // Empty and missing cells are skipped, since they have no text that could be clipped.
            if (item && !item->text().isEmpty())
                check(c, item->text(), grid->font(), cellMargins);
        }
    }
    return clipped;
}

bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Answers true only when the file opened and its single byte was written.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // -1 means the status file cannot be read or has no VmHWM line.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace krtest
