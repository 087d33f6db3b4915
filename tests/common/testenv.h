#pragma once

#include "app/startup.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class QLineEdit;
class QTableWidget;

namespace kr
{
class FStdAdmin;
}

namespace krtest
{

// A private world for one test program: ODBC driver and data source lists, configuration store and
// application data folder in a temporary folder. It must exist before anything talks to ODBC.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    static TestEnvironment& instance();

    QString root() const { return m_dir.path(); }
    // Leaves the folder (data sources, databases, sets) and the server databases in place at the
    // end, for a look afterwards.
    void keep()
    {
        m_dir.setAutoRemove(false);
        m_keep = true;
    }
    // The engine the database-facing tests run against: "sqlite" (files), or "postgresql" when the
    // environment says KR_TEST_ENGINE=postgresql (the server named by KR_PG_HOST, KR_PG_PORT and
    // KR_PG_USER; without a server the test program ends with SkipExitCode).
    static QString engine();
    static bool onServer() { return engine() == QLatin1String("postgresql"); }
    static constexpr int SkipExitCode = 77;
    // A new empty database with the seven tables, under a fresh name: a file (its path), or a
    // database on the server (its name).
    QString newDatabase(const QString& stem = QStringLiteral("karcisa"));
    // A SQLite database "karcisa.db" alone in folder, registered as dsn and named in the store, opened
    // once through it (so that it is in write-ahead mode) and closed again; answers its path.
    QString databaseAloneIn(const QString& folder, const QString& dsn);
    // Registers a data source for the database and names both in the configuration store.
    void useDatabase(const QString& dsn, const QString& path);
    // Forgets the configuration store's values and every registered data source.
    void clearStore();
    // Opens the shared connection on a fresh database registered as dsn; answers the file's path.
    QString openFreshDatabase(const QString& dsn = QStringLiteral("KarcisaTest"));
    // Runs one SQL text on the shared connection (fixtures only); binds are positional.
    static void exec(const QString& sql, const QVariantList& binds = {});
    static QVariant scalar(const QString& sql, const QVariantList& binds = {});

    // Drops the databases this program made on the server (runs as the application ends).
    void dropServerDatabases();

private:
    QString newServerDatabase(const QString& stem);

    QTemporaryDir m_dir;
    int m_counter = 0;
    QStringList m_serverDatabases;
    bool m_keep = false;
};

struct ShownBox {
    kr::MsgIcon icon;
    QString title;
    QString text;
    kr::MsgButtons buttons;
    kr::MsgButton defaultButton;
};

// Answers message boxes from a script. A box that nobody expected, or one that differs from the
// next expected box, fails the running test. Every box is recorded.
class ScriptedMessageBox : public kr::MessageBoxService
{
public:
    ScriptedMessageBox();
    ~ScriptedMessageBox() override;

    // The next box must show this text, title and icon; it is answered with answer.
    ScriptedMessageBox& expect(const QString& text, const QString& title, kr::MsgIcon icon,
                               kr::MsgButton answer = kr::MsgOk);
    // Runs when the next expected box is shown (before it is answered), e.g. to look at focus.
    ScriptedMessageBox& then(std::function<void()> check);
    kr::MsgButton show(QWidget* parent, kr::MsgIcon icon, const QString& title, const QString& text,
                       kr::MsgButtons buttons, kr::MsgButton defaultButton) override;

    bool allShown() const { return m_expected.isEmpty(); }
    int pending() const { return static_cast<int>(m_expected.size()); }
    const QList<ShownBox>& shown() const { return m_shown; }
    void clear();

private:
    struct Expected {
        QString text;
        QString title;
        kr::MsgIcon icon;
        kr::MsgButton answer;
        std::function<void()> check;
    };
    QList<Expected> m_expected;
    QList<ShownBox> m_shown;
};

// Records every box without expecting a text and answers its default button: for errors whose
// wording comes from the database driver.
class RecordingBox : public kr::MessageBoxService
{
public:
    RecordingBox() { kr::setMessageBoxService(this); }
    ~RecordingBox() override { kr::setMessageBoxService(nullptr); }
    kr::MsgButton show(QWidget*, kr::MsgIcon icon, const QString& title, const QString& text,
                       kr::MsgButtons buttons, kr::MsgButton defaultButton) override
    {
        shown.append({icon, title, text, buttons, defaultButton});
        return defaultButton;
    }
    QList<ShownBox> shown;
};

// Answers file dialogs from a script; records what each dialog was asked.
class ScriptedFileDialog : public kr::FileDialogService
{
public:
    ScriptedFileDialog();
    ~ScriptedFileDialog() override;
    void answer(const QString& path) { m_answers.append(path); }
    QString openFile(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                     const QString& initialPath) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& filter, int selectedFilter,
                     const QString& initialPath) override;
    struct Asked {
        QString title;
        QString filter;
        int selectedFilter;
        bool save;
    };
    QList<Asked> asked;

private:
    QStringList m_answers;
};

// For its lifetime this thread cannot override file modes, even as root: a read-only file or folder
// is then read-only to the program under test as it is to an ordinary user. (Only the effective
// set of this thread changes; it is given back at the end.)
class WithoutFileOverride
{
public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    bool m_dropped = false;
    quint32 m_effective = 0;
};

// Calls action with the modal window as soon as one is shown (from inside its exec()).
void whenModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);

// Logs the Administrator in through the login window and answers the main window.
kr::FStdAdmin* loginAsAdministrator(const QString& password = QStringLiteral("vqzrt"));

// Types a text into a widget key by key, as a keyboard does; unlike QTest::keyClicks also characters
// beyond ASCII (each as a key press carrying its text).
void typeText(QWidget* widget, const QString& text);
// Replaces a box's text as a user does: focus, select everything, delete, type.
void retype(QLineEdit* box, const QString& text);

// Shows a window and waits until it is the active one.
template <class T> std::unique_ptr<T> openActive()
{
    auto w = std::make_unique<T>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("%s not active", qPrintable(w->objectName()));
    return w;
}

// The header titles and cell texts of a grid that are wider than their column at the fonts they are
// drawn in (so they are cut or wrapped), each as "column c: text (needs n, has m)"; empty when every
// text fits its column on one line.
QStringList clippedGridTexts(const QTableWidget* grid);

// Names of a widget for assistive technology, as a screen reader reads it.
QString accessibleName(QWidget* widget);

// The benchmarks' memory figures (Linux). resetPeakMemory starts the peak over from the memory in
// use now (false where the system cannot); peakMemoryMiB is the peak resident memory since then
// (VmHWM), or -1 where the system does not tell.
bool resetPeakMemory();
double peakMemoryMiB();

template <class T> T* child(QObject* parent, const QString& name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qWarning("no child named %s", qPrintable(name));
    return found;
}

} // namespace krtest

// main() for a test program: the private environment first, then the application.
#define KR_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        krtest::TestEnvironment environment;                                                                 \
        QApplication app(argc, argv);                                                                        \
        kr::setUpApplication();                                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass tc;                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
