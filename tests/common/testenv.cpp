#include "testenv.h"

#include "core/f_admlogin.h"
#include "core/f_stdadmin.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/configstore.h"
#include "platform/db.h"
#include "platform/odbcsetup.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace krtest
{

namespace
{
TestEnvironment* g_environment = nullptr;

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
    root.mkpath(QStringLiteral("odbc"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("home"));
    // The drivers come from the machine's own list; the data sources are ours alone.
    const QString odbc = root.filePath(QStringLiteral("odbc"));
    QFile::copy(QStringLiteral("/etc/odbcinst.ini"), odbc + QStringLiteral("/odbcinst.ini"));
    QFile(odbc + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
    qputenv("ODBCSYSINI", odbc.toLocal8Bit());
    qputenv("ODBCINSTINI", QByteArray("odbcinst.ini"));
    qputenv("ODBCINI", (odbc + QStringLiteral("/user-odbc.ini")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("HOME", root.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    kr::setConfigStoreFolder(root.filePath(QStringLiteral("config")));
}

TestEnvironment::~TestEnvironment()
{
    kr::Db::close();
    g_environment = nullptr;
}

TestEnvironment& TestEnvironment::instance()
{
    return *g_environment;
}

QString TestEnvironment::newDatabase(const QString& stem)
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("%1-%2.db").arg(stem).arg(++m_counter));
    kr::schema::createSqliteDatabase(path);
    return path;
}

void TestEnvironment::useDatabase(const QString& dsn, const QString& path)
{
    QString error;
    if (!kr::registerDataSource(dsn, path, &error))
        qFatal("cannot register data source %s: %s", qPrintable(dsn), qPrintable(error));
    kr::SaveString(kr::config::KeyPath, kr::config::DsnValue, dsn);
    kr::SaveString(kr::config::KeyPath, kr::config::DatabaseValue, path);
}

void TestEnvironment::clearStore()
{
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
    kr::Db::close();
    const QString path = newDatabase();
    useDatabase(dsn, path);
    kr::g_dsn = dsn;
    kr::Db::open(dsn);
    return path;
}

void TestEnvironment::exec(const QString& sql, const QVariantList& binds)
{
    kr::Db::statement(sql, binds);
}

QVariant TestEnvironment::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = kr::Db::query(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

ScriptedMessageBox::ScriptedMessageBox()
{
    kr::setMessageBoxService(this);
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    kr::setMessageBoxService(nullptr);
    if (!m_expected.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(
            qPrintable(
                QStringLiteral("expected message box never shown: \"%1\"").arg(m_expected.first().text)),
            __FILE__, __LINE__);
}

ScriptedMessageBox& ScriptedMessageBox::expect(const QString& text, const QString& title, kr::MsgIcon icon,
                                               kr::MsgButton answer)
{
    m_expected.append({text, title, icon, answer, {}});
    return *this;
}

ScriptedMessageBox& ScriptedMessageBox::then(std::function<void()> check)
{
    if (!m_expected.isEmpty())
        m_expected.last().check = std::move(check);
    return *this;
}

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
    asked.append({title, filter, selectedFilter, false});
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

QString ScriptedFileDialog::saveFile(QWidget*, const QString& title, const QString& filter,
                                     int selectedFilter, const QString&)
{
    asked.append({title, filter, selectedFilter, true});
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

void whenModal(std::function<void(QWidget*)> action, int timeoutMs)
{
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, started, timeoutMs]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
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

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace krtest
