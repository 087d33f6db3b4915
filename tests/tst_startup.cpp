// Start-up: the login window's load sequence, the data source window, the main window's load and close.
#include "seatfixture.h"
#include "testenv.h"

#include "app/f_admlogin.h"
#include "app/f_dsn.h"
#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "core/layoutfolder.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/clock.h"
#include "platform/configstore.h"
#include "platform/helpviewer.h"
#include "platform/network.h"
#include "platform/odbcsetup.h"
#include "platform/singleinstance.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include <sys/stat.h>

using namespace kr;
using krtest::ScriptedFileDialog;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Every box the login window shows carries this title, so each expectation below passes it as the
// title.
const QString LoginTitle = QStringLiteral("KRAdmin Login");

// A registered, named database; the SQL texts run on it before the login window looks at it.
QString prepareDatabase(const QStringList& sql = {}, const QString& dsn = QStringLiteral("KarcisaTest"))
{
    // The database is registered under the given name before any SQL runs, so the statements go
    // through the same data source the login window will open.
    TestEnvironment& env = TestEnvironment::instance();
    const QString path = env.newDatabase();
    env.useDatabase(dsn, path);
    if (!sql.isEmpty()) {
        // The SQL runs on its own connection, which is closed again, so every test's load starts
        // with no connection open and has to open one itself.
        Db::open(dsn);
        for (const QString& statement : sql)
            Db::statement(statement);
        Db::close();
    }
    // The result is the file path for a file database; on a server it serves as the database's
    // name, as the session case of the read-only test uses it.
    return path;
}

// Builds deterministic, seed-dependent contents so a written picture can be compared byte for
// byte; for example seed 1 gives 7 at index 0 and 38 at index 1, and seed 3 gives 21 at index 0.
QByteArray pictureBytes(int seed, int length)
{
    // Filled with zeros first; every byte is then overwritten by the loop.
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 7) & 0xff);
    return bytes;
}

// One t_studio row per call; jam1 is always set to the same time, and layout is stored exactly as
// given, spaces included, so the load's own trimming is what gets tested.
void addTheater(int std, const QString& layout, const QByteArray& picture)
{
    Db::insert(QStringLiteral("t_studio"), {{QStringLiteral("std"), std},
                                            {QStringLiteral("layout"), layout},
                                            {QStringLiteral("gambar"), picture},
                                            {QStringLiteral("jam1"), QStringLiteral("12:00")}});
}

// The columns of the administrator's t_user row that the load and the close write.
struct AdminRow {
    QString logon;
    QVariant ip;
    QDateTime chg_dt;
    QDateTime curtime;
};

// With no matching row, next() fails and the returned row stays default: empty logon, a null ip
// and invalid times.
AdminRow adminRow()
{
    QSqlQuery q = Db::query(QStringLiteral("Select logon,ip,chg_dt,curtime From t_user where uid = ?"),
                            {schema::SuperUid});
    AdminRow row;
    if (q.next())
        row = {q.value(0).toString(), q.value(1), toDateTime(q.value(2)), toDateTime(q.value(3))};
    return row;
}

// The start-up finds no data source and the Administrator agrees to make one; action then works
// in the "Setting DSN" window.
void whenAskedForDataSource(ScriptedMessageBox& boxes, const std::function<void(FDsn*)>& action)
{
    // The answer is OK, so the load goes on to open the data source window instead of giving up.
    boxes.expect(QStringLiteral("Data Source Name Belum Ada.\r\nBuat DSN Sekarang ?"), LoginTitle,
                 MsgIcon::Exclamation, MsgOk);
    // A QVERIFY failing inside this callback leaves only the callback, not the test; the test's
    // own checks after load() still catch a missing window.
    krtest::whenModal([action](QWidget* modal) {
        auto* dsn = qobject_cast<FDsn*>(modal);
        QVERIFY(dsn);
        action(dsn);
    });
}

} // namespace

// Each private slot is one test of the start-up; the QtTest runner calls cleanup after each one,
// so no test depends on another's windows, clock or stored values.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // An invalid time ends the fixed clock that some tests set.
        Clock::setFixed(QDateTime());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<FStdAdmin*>(w)) {
                // Cleared first so that closing does not stop on the unsaved-changes question,
                // which no script answers here.
                main->seatMap->document().setDirty(false);
                main->close();
            }
        }
        // Windows that delete themselves on close are only deferred; flushing here removes them
        // before the next test counts top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next test's load creates a fresh one; one left behind would still hold the state
        // that secondCopyRaisesLoginWindow sets.
        delete qApp->findChild<SingleInstance*>();
        // Empties the settings store, so tests such as emptyStoreAskedAndCancelled see no data
        // source name at all.
        TestEnvironment::instance().clearStore();
    }

    // Each row changes a good database with SQL and gives the one box the load must show; the last
    // row shows that a foreign table decides the message even when tables are also missing.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("eighth table") << QStringList{QStringLiteral("create table t_extra (a int)")}
                                      << QStringLiteral("Bukan Database Karcisa") << int(MsgIcon::Critical);
        QTest::newRow("a view") << QStringList{QStringLiteral("create view v_seat as select * from t_seat")}
                                << QStringLiteral("Bukan Database Karcisa") << int(MsgIcon::Critical);
        QTest::newRow("missing table") << QStringList{QStringLiteral("drop table t_jurtrn")}
                                       << QStringLiteral("Database Corrupted") << int(MsgIcon::Critical);
        QTest::newRow("two missing, one foreign")
            << QStringList{QStringLiteral("drop table t_jurtrn"), QStringLiteral("drop table t_ref"),
                           QStringLiteral("create table zz (a int)")}
            << QStringLiteral("Bukan Database Karcisa") << int(MsgIcon::Critical);
    }
    // The refusal must also close the connection the check used, so nothing stays open after a
    // failed load.
    void refusals()
    {
        QFETCH(QStringList, sql);
        QFETCH(QString, message);
        QFETCH(int, icon);
        prepareDatabase(sql);
        ScriptedMessageBox boxes;
        boxes.expect(message, LoginTitle, MsgIcon(icon));
        FAdmLogin login;
        QVERIFY(!login.load());
        QVERIFY(!Db::isOpen());
    }

    // Tables named MSysObjects and MSysQueries in exactly this case are left out of the table
    // check, so the load succeeds with no box.
    void systemTablesAreIgnored()
    {
        // Quoted, so that a server that folds names to lower case keeps them as written.
        prepareDatabase({QStringLiteral("create table \"MSysObjects\" (a int)"),
                         QStringLiteral("create table \"MSysQueries\" (a int)")});
        ScriptedMessageBox boxes;
        FAdmLogin login;
        QVERIFY(login.load());
        QCOMPARE(login.windowTitle(), LoginTitle);
        QVERIFY(Db::isOpen());
        // "msys" in another case is a foreign table.
        Db::close();
        // The second database replaces the first under the same name, and the same box script now
        // expects the refusal.
        prepareDatabase({QStringLiteral("create table msysobjects (a int)")});
        boxes.expect(QStringLiteral("Bukan Database Karcisa"), LoginTitle, MsgIcon::Critical);
        FAdmLogin second;
        QVERIFY(!second.load());
    }

    // Runs only against a server, where the check must look at the database's own schema alone.
    void otherSchemasDoNotCount()
    {
        if (!TestEnvironment::onServer())
            QSKIP("a file database has one schema");
        // Tables of another schema, even one of the seven names, and the server's own catalogue are
        // not the database's tables.
        prepareDatabase({QStringLiteral("create schema kasir"),
                         QStringLiteral("create table kasir.t_extra (a int)"),
                         QStringLiteral("create table kasir.t_user (a int)")});
        ScriptedMessageBox boxes;
        FAdmLogin login;
        QVERIFY(login.load());
        // Sorted here, so the comparison holds only if schema::Tables lists the seven names in
        // that same sorted order.
        QStringList tables = Db::tables();
        tables.sort();
        QCOMPARE(tables, schema::Tables);
    }

    // A path that does not exist, a path that is a folder, and no stored path at all must all end
    // in the same box.
    void missingDatabaseFile_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("no such file") << QStringLiteral("/nonexistent/karcisa.db");
        QTest::newRow("a folder") << QDir::tempPath();
        QTest::newRow("nothing stored") << QString();
    }
    void missingDatabaseFile()
    {
        QFETCH(QString, database);
        if (TestEnvironment::onServer())
            QSKIP("a server data source names a database, not a file");
        // Only the data source name is stored; on the empty row the database value stays absent
        // instead of being stored as an empty string.
        SaveString(config::KeyPath, config::DsnValue, QStringLiteral("KarcisaTest"));
        if (!database.isEmpty())
            SaveString(config::KeyPath, config::DatabaseValue, database);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("File Database Tidak Ada, Cek Register"), LoginTitle,
                     MsgIcon::Exclamation);
        FAdmLogin login;
        QVERIFY(!login.load());
    }

    // Checks that a failed open through the data source does not create the missing file on the
    // way.
    void dataSourceOfMissingFileCreatesNothing()
    {
        if (TestEnvironment::onServer())
            QSKIP("a server data source names a database, not a file");
        // The store names a good database, the data source a file that is not there.
        const QString path = prepareDatabase();
        const QString missing = QFileInfo(path).absolutePath() + QStringLiteral("/hilang.db");
        // Re-registering the same name points the data source at the missing file, while the
        // settings store still names the good database.
        QVERIFY(registerDataSource(QStringLiteral("KarcisaTest"), missing));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Gagal Akses ke Database"), LoginTitle, MsgIcon::Exclamation);
        FAdmLogin login;
        QVERIFY(!login.load());
        QVERIFY(!Db::isOpen());
        // A failed open must leave no new file at the missing path.
        QVERIFY(!QFileInfo::exists(missing));
    }

    void databaseThatCannotBeWrittenIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << QStringLiteral("file");
        QTest::newRow("read-only folder") << QStringLiteral("folder");
        QTest::newRow("read-only server session") << QStringLiteral("session");
    }
    // The file and folder rows run only on a file database and the session row only on a server;
    // the comparison of the two booleans skips every other pairing.
    void databaseThatCannotBeWrittenIsRefused()
    {
        QFETCH(QString, kind);
        const QString readOnly =
            QStringLiteral("Database Tidak Dapat Ditulis.\r\nCek Hak Akses File dan Folder Database.");
        if (TestEnvironment::onServer() != (kind == QLatin1String("session")))
            QSKIP("a file database has no server session, a server database no file");
        if (kind == QLatin1String("session")) {
            // On a server the returned value is the database's name, which the ALTER statement
            // needs.
            const QString name = prepareDatabase();
            Db::open(QStringLiteral("KarcisaTest"));
            Db::statement(
                QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(name));
            Db::close();
            // The driver's own words follow the message.
            krtest::RecordingBox boxes;
            FAdmLogin login;
            QVERIFY(!login.load());
            QVERIFY(!Db::isOpen());
            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown.first().title, LoginTitle);
            QCOMPARE(boxes.shown.first().icon, MsgIcon::Critical);
            // The message is followed by a CRLF and then the driver's words, so the check is on
            // the prefix alone.
            QVERIFY2(boxes.shown.first().text.startsWith(readOnly + QStringLiteral("\r\n")),
                     qPrintable(boxes.shown.first().text));
            return;
        }
        // A database in a folder of its own, used once, so that it is in write-ahead mode and has no
        // side files.
        QTemporaryDir folder;
        // A fresh folder that holds just this database, so the listing taken next is exact.
        const QString path =
            TestEnvironment::instance().databaseAloneIn(folder.path(), QStringLiteral("KarcisaTest"));
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        // Proves there are no side files beforehand, so any file found afterwards was left by the
        // load.
        QCOMPARE(before, QStringList{QStringLiteral("karcisa.db")});
        // The file row takes away write access on the database itself, the folder row on the
        // folder that contains it.
        const QString target = kind == QLatin1String("file") ? path : folder.path();
        const QFile::Permissions writable = QFile::permissions(target);
        QVERIFY(QFile::setPermissions(target, writable & ~(QFile::WriteOwner | QFile::WriteGroup |
                                                           QFile::WriteOther | QFile::WriteUser)));
        ScriptedMessageBox boxes;
        boxes.expect(readOnly, LoginTitle, MsgIcon::Critical);
        // Set only inside the block below; the check waits until after the permissions are back.
        bool loaded = true;
        {
            // Scoped to this block alone, so it ends together with the login window, before the
            // permissions are put back.
            krtest::WithoutFileOverride asUser;
            FAdmLogin login;
            loaded = login.load();
        }
        // Restored before any check, because a failing QVERIFY returns at once and would leave
        // QTemporaryDir unable to remove a folder it cannot write.
        QFile::setPermissions(target, writable);
        QVERIFY(!loaded);
        QVERIFY(!Db::isOpen());
        // Nothing left beside the database that would block its writes later.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    }

    // Any group or other bit on the folder makes the load warn; only 0700 stays silent.
    void databaseFolderOpenToOthersIsTold_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("told");
        QTest::newRow("0755") << 0755 << true;
        QTest::newRow("0750 (the group reads)") << 0750 << true;
        QTest::newRow("0711 (others may go through)") << 0711 << true;
        QTest::newRow("0700") << 0700 << false;
    }
    void databaseFolderOpenToOthersIsTold()
    {
        QFETCH(int, mode);
        QFETCH(bool, told);
        if (TestEnvironment::onServer())
            QSKIP("a server database has no folder");
        QTemporaryDir parent;
        // The space and the apostrophe in the folder name test the quoting of the chmod command
        // the box suggests.
        const QString folder = parent.filePath(QStringLiteral("data base's"));
        QVERIFY(QDir().mkpath(folder));
        TestEnvironment::instance().databaseAloneIn(folder, QStringLiteral("KarcisaTest"));
        // Set with chmod so that the exact mode bits apply, without translating them into Qt's
        // permission flags.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), static_cast<mode_t>(mode)), 0);
        ScriptedMessageBox boxes;
        // The path in the command is single-quoted, and the apostrophe becomes the sequence quote,
        // backslash-quote, quote, quote, so it can be pasted into a shell; only the last component
        // is escaped, since the temporary parent path is taken as it stands.
        if (told)
            boxes.expect(QStringLiteral("Folder Database ") + folder +
                             QStringLiteral(" Dapat Dibuka oleh Pengguna Lain di Komputer Ini.\r\n"
                                            "Agar Hanya Anda yang Dapat Membukanya, Jalankan:\r\n"
                                            "chmod 700 '") +
                             parent.path() + QStringLiteral("/data base'\\''s'"),
                         LoginTitle, MsgIcon::Exclamation);
        FAdmLogin login;
        // Told, not refused: a folder may be shared on purpose.
        QVERIFY(login.load());
        QVERIFY(Db::isOpen());
        // Both checks are needed: every expected box was shown, and no other box appeared in the
        // 0700 case.
        QVERIFY(boxes.allShown());
        QCOMPARE(boxes.shown().size(), told ? 1 : 0);
        Db::close();
    }

    // The data source entry is removed while the settings store still names the database; the load
    // must register it again from the store.
    void missingDataSourceIsMadeAgainSilently()
    {
        // A name of its own: the driver manager would remember an earlier source of the same name.
        const QString path = prepareDatabase({}, QStringLiteral("Healed"));
        removeDataSource(QStringLiteral("Healed"));
        QVERIFY(!dataSourceExists(QStringLiteral("Healed")));
        ScriptedMessageBox boxes; // no box at all
        FAdmLogin login;
        QVERIFY(login.load());
        QVERIFY(Db::isOpen());
        QVERIFY(dataSourceExists(QStringLiteral("Healed")));
        // The rebuilt entry must point at the same database file the store names.
        QCOMPARE(dataSourceValue(QStringLiteral("Healed"), QStringLiteral("Database")), path);
    }

    void dataSourceThatCannotBeMadeEndsTheProgram()
    {
        prepareDatabase();
        // The brackets make the stored name one that cannot be registered, so making the data
        // source fails.
        SaveString(config::KeyPath, config::DsnValue, QStringLiteral("Bad[Name]"));
        ScriptedMessageBox boxes;
        // This box uses the Information icon, unlike the other refusals, and the load still
        // returns false.
        boxes.expect(QStringLiteral("Gagal Create DSN Bad[Name]"), LoginTitle, MsgIcon::Information);
        FAdmLogin login;
        QVERIFY(!login.load());
    }

    // The store is empty after cleanup, so the load asks for a data source at once.
    void emptyStoreAskedAndCancelled()
    {
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Data Source Name Belum Ada.\r\nBuat DSN Sekarang ?"), LoginTitle,
                     MsgIcon::Exclamation, MsgCancel);
        FAdmLogin login;
        QVERIFY(!login.load());
        // The question must offer both OK and Cancel, not OK alone.
        QCOMPARE(boxes.shown().first().buttons, MsgOk | MsgCancel);
    }

    // Walks the window through each refusal in order, checking where the focus goes after each
    // one, then browses for a file and saves.
    void dataSourceWindowChecksThenSaves()
    {
        if (TestEnvironment::onServer())
            QSKIP("the window's file checks are those of a file database");
        const QString path = TestEnvironment::instance().newDatabase();
        ScriptedMessageBox boxes;
        ScriptedFileDialog files;
        // The scripted file dialog answers the next file dialog with this path, which the browse
        // button below opens.
        files.answer(path);
        boxes.expect(QStringLiteral("Data Source Name Belum Ada.\r\nBuat DSN Sekarang ?"), LoginTitle,
                     MsgIcon::Exclamation, MsgOk);
        bool checked = false;
        krtest::whenModal([&](QWidget* modal) {
            auto* dsn = qobject_cast<FDsn*>(modal);
            QVERIFY(dsn);
            // The focus checks below need the window active; on a busy machine that comes later.
            QVERIFY(QTest::qWaitForWindowActive(dsn));
            QCOMPARE(dsn->windowTitle(), QStringLiteral("Setting DSN"));
            QVERIFY(dsn->tx_dsn->text().isEmpty() && dsn->tx_db->text().isEmpty());
            QCOMPARE(krtest::accessibleName(dsn->tx_dsn), QStringLiteral("Nama DSN"));
            QCOMPARE(krtest::accessibleName(dsn->tx_db), QStringLiteral("File Database"));

            boxes.expect(QStringLiteral("Nama DSN Harus Diisi"), QStringLiteral("Perhatian"),
                         MsgIcon::Exclamation);
            QTest::mouseClick(dsn->cb_ok, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), dsn->tx_dsn);

            // The spaces around the name are trimmed: the store and g_dsn hold plain Bioskop.
            QTest::keyClicks(dsn->tx_dsn, QStringLiteral(" Bioskop "));
            boxes.expect(QStringLiteral("Database Harus Diisi"), QStringLiteral("Perhatian"),
                         MsgIcon::Exclamation);
            QTest::mouseClick(dsn->cb_ok, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), dsn->tx_db);

            // A path that does not exist and a folder both get the same box, and each leaves the
            // focus on the database box.
            for (const QString& wrong : {path + QStringLiteral(".missing"), QDir::tempPath()}) {
                dsn->tx_db->setText(wrong);
                boxes.expect(QStringLiteral("File Database Tidak Ada"), QStringLiteral("Perhatian"),
                             MsgIcon::Exclamation);
                QTest::mouseClick(dsn->cb_ok, Qt::LeftButton);
                QCOMPARE(QApplication::focusWidget(), dsn->tx_db);
            }
            // None of the refusals closed the window.
            QVERIFY(dsn->isVisible());

            QTest::mouseClick(dsn->cb_brow, Qt::LeftButton);
            QCOMPARE(dsn->tx_db->text(), path);
            QCOMPARE(files.asked.size(), 1);
            // Only the start of the filter is checked, so further entries after the first may
            // follow it.
            QVERIFY(
                files.asked.first().filter.startsWith(QStringLiteral("Database Access Files (*.mdb)|*.mdb")));
            QTest::mouseClick(dsn->cb_ok, Qt::LeftButton);
            // Set only if every check above passed, because a failing QVERIFY leaves only the
            // lambda.
            checked = true;
        });
        FAdmLogin login;
        QVERIFY(login.load());
        QVERIFY(checked);
        QCOMPARE(GetString(config::KeyPath, config::DsnValue), QStringLiteral("Bioskop"));
        QCOMPARE(GetString(config::KeyPath, config::DatabaseValue), path);
        QCOMPARE(g_dsn, QStringLiteral("Bioskop"));
        QVERIFY(dataSourceExists(QStringLiteral("Bioskop")));
        QVERIFY(Db::isOpen());
    }

    void dataSourceWindowStoresAbsolutePath()
    {
        if (TestEnvironment::onServer())
            QSKIP("a server data source names a database, not a file");
        const QString path = TestEnvironment::instance().newDatabase();
        const QFileInfo file(path);
        const QString started = QDir::currentPath();
        // Typed relative to the folder the console was started in.
        QDir::setCurrent(file.absolutePath());
        ScriptedMessageBox boxes;
        whenAskedForDataSource(boxes, [&](FDsn* dsn) {
            QTest::keyClicks(dsn->tx_dsn, QStringLiteral("Relatif"));
            // Spaces around the typed file name are trimmed before the path is resolved.
            QTest::keyClicks(dsn->tx_db, QStringLiteral(" ") + file.fileName() + QStringLiteral(" "));
            QTest::mouseClick(dsn->cb_ok, Qt::LeftButton);
        });
        FAdmLogin login;
        const bool loaded = login.load();
        // Restored before any check, so a failure does not leave the working folder changed for
        // later tests.
        QDir::setCurrent(started);
        QVERIFY(loaded);
        // Both the store and the data source entry must hold the absolute path, not the typed
        // relative one.
        QCOMPARE(GetString(config::KeyPath, config::DatabaseValue), file.absoluteFilePath());
        QCOMPARE(dataSourceValue(QStringLiteral("Relatif"), QStringLiteral("Database")),
                 file.absoluteFilePath());
    }

    // One row has no database file and the other a name the driver installer refuses; in both the
    // tool must fail and write nothing.
    void failedSetupToolWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no database file")
            << QStringList{QStringLiteral("--server"), QStringLiteral("db.example"),
                           QStringLiteral("--user"),   QStringLiteral("kasir"),
                           QStringLiteral("--dsn"),    QStringLiteral("Karcisa")}
            << false;
        QTest::newRow("name the installer refuses")
            << QStringList{QStringLiteral("--port"), QStringLiteral("6000"), QStringLiteral("--dsn"),
                           QStringLiteral("Bad[Name]")}
            << true;
    }
    void failedSetupToolWritesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fileExists);
        if (TestEnvironment::onServer())
            QSKIP("the tool's file checks are those of a file database");
        const QString path = TestEnvironment::instance().newDatabase();
        // One value stored before: it must stay as it was.
        SaveString(config::KeyPath, QStringLiteral("PgUser"), QStringLiteral("lama"));
        QProcess setup;
        // The setup tool is expected one folder above the test binary's folder.
        setup.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-setup"));
        // The local list fetched above gets the database argument appended, pointing at the real
        // file or at a path that does not exist.
        setup.setArguments(arguments << QStringLiteral("--database")
                                     << (fileExists ? path : path + QStringLiteral(".missing")));
        setup.start();
        QVERIFY(setup.waitForFinished(20000));
        QCOMPARE(setup.exitCode(), 1);
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Karcisa"));
        // Read directly from the native user store named Karcisa, so a key written under any name
        // would show up here.
        QCOMPARE(store.childKeys(), QStringList{QStringLiteral("PgUser")});
        QCOMPARE(GetString(config::KeyPath, QStringLiteral("PgUser")), QStringLiteral("lama"));
        // The --port 6000 of the second row must not have been kept; the port reads as 5432.
        QCOMPARE(config::pgPort(), QStringLiteral("5432"));
    }

    // A database file given without server options after an earlier run stored a server driver.
    void setupToolFileAfterServer()
    {
        if (TestEnvironment::onServer())
            QSKIP("the tool's file checks are those of a file database");
        const QString path = TestEnvironment::instance().newDatabase();
        // Server settings left by an earlier run; a file database given now must replace them.
        SaveString(config::KeyPath, QStringLiteral("OdbcDriver"), QStringLiteral("PostgreSQL Unicode"));
        SaveString(config::KeyPath, QStringLiteral("PgServer"), QStringLiteral("db.example"));
        SaveString(config::KeyPath, QStringLiteral("PgUser"), QStringLiteral("kasir"));
        QProcess setup;
        setup.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-setup"));
        setup.setArguments({QStringLiteral("--force"), QStringLiteral("--dsn"), QStringLiteral("Local"),
                            QStringLiteral("--database"), path});
        setup.start();
        QVERIFY(setup.waitForFinished(20000));
        // Read after the process has finished, so the whole output is there.
        const QString said = QString::fromLocal8Bit(setup.readAllStandardOutput());
        QCOMPARE(setup.exitCode(), 0);
        // A data source of the file driver for the file, and the run says what it used.
        QVERIFY(dataSourceExists(QStringLiteral("Local")));
        QVERIFY(!isServerDataSource(QStringLiteral("Local")));
        QCOMPARE(dataSourceFile(QStringLiteral("Local")), path);
        // The stored driver changes to the file driver, and the server host and user are removed.
        QCOMPARE(config::odbcDriver(), QStringLiteral("SQLite3"));
        QVERIFY(!HasValue(config::KeyPath, QStringLiteral("PgServer")));
        QVERIFY(!HasValue(config::KeyPath, QStringLiteral("PgUser")));
        // The output must name both the driver that was stored before and the one now in use.
        QVERIFY2(said.contains(QStringLiteral("PostgreSQL Unicode")) &&
                     said.contains(QStringLiteral("SQLite3")),
                 qPrintable(said));
        // The console opens it as the file it is.
        ScriptedMessageBox boxes;
        FAdmLogin login;
        QVERIFY(login.load());
        // The login opens the registered file through the data source, not a server.
        QCOMPARE(Db::databaseFile(), path);
        Db::close();
    }

    // Cancel, and a name of only spaces, must both end the load with nothing stored.
    void dataSourceWindowEndings_data()
    {
        QTest::addColumn<QString>("dsnText");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << QStringLiteral("Bioskop") << true;
        QTest::newRow("blank name refused by the installer") << QStringLiteral("   ") << false;
    }
    void dataSourceWindowEndings()
    {
        QFETCH(QString, dsnText);
        QFETCH(bool, cancel);
        const QString path = TestEnvironment::instance().newDatabase();
        ScriptedMessageBox boxes;
        whenAskedForDataSource(boxes, [&](FDsn* dsn) {
            QTest::keyClicks(dsn->tx_dsn, dsnText);
            dsn->tx_db->setText(path);
            if (cancel) {
                QTest::mouseClick(dsn->cb_cancel, Qt::LeftButton);
            } else {
                // The name trims to empty, so the box text ends right after the trailing space;
                // this box uses the default title and no icon.
                boxes.expect(QStringLiteral("Gagal Create DSN "), defaultMessageTitle(), MsgIcon::None);
                QTest::mouseClick(dsn->cb_ok, Qt::LeftButton);
            }
        });
        FAdmLogin login;
        QVERIFY(!login.load());
        QVERIFY(g_dsn.isEmpty());
        // No name is saved in either case, and g_dsn stays empty.
        QCOMPARE(GetString(config::KeyPath, config::DsnValue), QString());
    }

    // Only construction is needed here: the names are present before load runs.
    void loginWindowNamesItsBoxes()
    {
        FAdmLogin login;
        QCOMPARE(krtest::accessibleName(login.tx_login), QStringLiteral("Login"));
        QCOMPARE(krtest::accessibleName(login.tx_passwd), QStringLiteral("Password"));
        QCOMPARE(krtest::accessibleName(login.cb_ok), QStringLiteral("OK"));
    }

    void mainWindowLoadWritesPicturesAndMarksAdministrator()
    {
        // Two pictures of different lengths and seeds, so a mix-up between theaters would show in
        // the comparison.
        const QByteArray first = pictureBytes(1, 5010);
        const QByteArray third = pictureBytes(3, 777);
        prepareDatabase();
        Db::open(QStringLiteral("KarcisaTest"));
        // The picture's file name comes from the theater number and the extension of the trimmed
        // layout, with its case kept: krstudio2.JPG.
        addTheater(2, QStringLiteral("  /plans/Studio Two.JPG "), first);
        addTheater(4, QStringLiteral("/plans/four.gif"), third);
        // A blank layout gives no file even though a picture is stored, and theater 1 has no row
        // at all.
        addTheater(3, QStringLiteral("   "), pictureBytes(9, 10));
        Db::close();
        // What a crashed copy left behind goes at the next start.
        QDir(LayoutFolder::baseFolder()).mkpath(QStringLiteral("layout-999999"));

        // A fixed clock lets the stored times be compared exactly with Clock::now().
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(20, 0, 0)));
        ScriptedMessageBox boxes;
        std::unique_ptr<FStdAdmin> guard;
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        QVERIFY(!QDir(LayoutFolder::baseFolder()).exists(QStringLiteral("layout-999999")));
        QCOMPARE(main->windowTitle(), QStringLiteral("KRAdmin"));
        QCOMPARE(main->seatMap->currentTheater(), 0);
        QVERIFY(!main->seatMap->isDirty());

        const QString folder = main->layoutFolder();
        QVERIFY(!folder.isEmpty());
        // The pictures are not written next to the program.
        QVERIFY(!folder.startsWith(QCoreApplication::applicationDirPath()));
        // layoutFiles is indexed by theater number minus one: index 1 is theater 2 and index 3 is
        // theater 4.
        QCOMPARE(main->seatMap->layoutFiles().value(0), QString());
        QCOMPARE(main->seatMap->layoutFiles().value(1), folder + QStringLiteral("/krstudio2.JPG"));
        QCOMPARE(main->seatMap->layoutFiles().value(2), QString());
        QCOMPARE(main->seatMap->layoutFiles().value(3), folder + QStringLiteral("/krstudio4.gif"));
        QFile two(main->seatMap->layoutFiles().value(1));
        QVERIFY(two.open(QIODevice::ReadOnly));
        QCOMPARE(two.readAll(), first);
        QFile four(main->seatMap->layoutFiles().value(3));
        QVERIFY(four.open(QIODevice::ReadOnly));
        QCOMPARE(four.readAll(), third);
        // The pictures, their folder and the database's side files are the owner's alone.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        for (const QString& file :
             {main->seatMap->layoutFiles().value(1), main->seatMap->layoutFiles().value(3), folder,
              Db::databaseFile() + QStringLiteral("-wal"), Db::databaseFile() + QStringLiteral("-shm")}) {
            // On a server there is no database file, so only the picture files and their folder
            // are checked.
            if (TestEnvironment::onServer() && !file.startsWith(folder))
                continue;
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            // No group or other bit may be set on any of them.
            QVERIFY2(!(QFile::permissions(file) & others), qPrintable(file));
        }

        // Theaters 1 and 3 have no picture: their buttons hide and the others pack to the left.
        QVERIFY(krtest::EditorControls(main->seatMap).im_studio[0]->isHidden());
        QVERIFY(!krtest::EditorControls(main->seatMap).im_studio[1]->isHidden());
        QVERIFY(krtest::EditorControls(main->seatMap).im_studio[2]->isHidden());
        QVERIFY(!krtest::EditorControls(main->seatMap).im_studio[3]->isHidden());
        // Button 1 has one hidden button before it and moves 660/15 = 44 pixels left of its home;
        // button 3 has two and moves 1320/15 = 88, twice as far.
        QCOMPARE(krtest::EditorControls(main->seatMap).im_studio[1]->x(),
                 SeatMapEditor::theaterButtonHome(1).x() - 660 / 15);
        QCOMPARE(krtest::EditorControls(main->seatMap).im_studio[3]->x(),
                 SeatMapEditor::theaterButtonHome(3).x() - 1320 / 15);

        // The load marks the administrator logged in: logon 1, the local address, and both times
        // set to the fixed clock.
        AdminRow row = adminRow();
        QCOMPARE(row.logon, QStringLiteral("1"));
        QCOMPARE(row.ip.toString(), localIPv4());
        QCOMPARE(row.chg_dt, Clock::now());
        QCOMPARE(row.curtime, Clock::now());
        QCOMPARE(g_local_ip, localIPv4());
        QCOMPARE(g_super_uid, QStringLiteral("$@&@$"));
        QCOMPARE(g_login, QStringLiteral("1"));

        // Close with an unsaved seat map, answered Cancel: nothing changes.
        main->seatMap->document().setDirty(true);
        // Theater 2 is made current, and the question names that number.
        main->seatMap->document().setCurrentTheater(2);
        boxes.expect(QStringLiteral("Data Theater 2 Telah Berubah. Simpan Kemudian Exit ?"),
                     QStringLiteral("Perhatian"), MsgIcon::Exclamation, MsgCancel);
        // Cancel keeps the window open and undoes nothing: still logged in, pictures still there,
        // connection open.
        QVERIFY(!main->close());
        QCOMPARE(adminRow().logon, QStringLiteral("1"));
        QVERIFY(QFile::exists(main->seatMap->layoutFiles().value(1)));
        QVERIFY(Db::isOpen());

        // Answered No: logged out, connection closed, pictures gone.
        Clock::advance(65);
        boxes.expect(QStringLiteral("Data Theater 2 Telah Berubah. Simpan Kemudian Exit ?"),
                     QStringLiteral("Perhatian"), MsgIcon::Exclamation, MsgNo);
        // The list is taken before closing, so the check below does not depend on the window's
        // state after the close.
        const QStringList files = main->seatMap->layoutFiles();
        // No means leave without saving: the close succeeds, ends the connection and removes the
        // pictures and their folder.
        QVERIFY(main->close());
        QVERIFY(!Db::isOpen());
        for (const QString& file : files) {
            if (!file.isEmpty())
                QVERIFY(!QFile::exists(file));
        }
        QVERIFY(!QDir(folder).exists());
        Db::open(QStringLiteral("KarcisaTest"));
        row = adminRow();
        // Logout writes logon 0 and clears ip, and both times take the moved clock.
        QCOMPARE(row.logon, QStringLiteral("0"));
        QVERIFY(row.ip.isNull());
        QCOMPARE(row.chg_dt, Clock::now());
        QCOMPARE(row.curtime, Clock::now());
        Db::close();
    }

    void preferenceCopies_data()
    {
        QTest::addColumn<QString>("insert");
        // The values are read into globals of the same order; a null column takes its default, as
        // the last row shows.
        QTest::addColumn<QList<int>>("expected"); // sold, chosed, else, max, buka, tutup
        QTest::addColumn<int>("fontSize");
        // The font size of the number box differs per row together with the preferences.
        QTest::newRow("empty t_ref") << QString() << QList<int>{1, 0, 7, 4, 30, 60} << 10;
        QTest::newRow("a full row") << QStringLiteral(
                                           "insert into t_ref (sold_c,chosed_c,else_c,max_chose,buka,"
                                           "tutup) values (2,3,4,5,15,45)")
                                    << QList<int>{2, 3, 4, 5, 15, 45} << 9;
        QTest::newRow("nulls take defaults")
            << QStringLiteral("insert into t_ref (sold_c,max_chose) values (9,12)")
            << QList<int>{9, 0, 7, 12, 30, 60} << 8;
    }
    void preferenceCopies()
    {
        QFETCH(QString, insert);
        QFETCH(QList<int>, expected);
        QFETCH(int, fontSize);
        prepareDatabase(insert.isEmpty() ? QStringList() : QStringList{insert});
        // Set to a value no row expects, so the check proves the load wrote it.
        g_max_chose = 99; // whatever an earlier window left
        ScriptedMessageBox boxes;
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        QCOMPARE((QList<int>{g_sold_c, g_chosed_c, g_else_c, g_max_chose, g_buka, g_tutup}), expected);
        QCOMPARE(krtest::EditorControls(main->seatMap).tx_nomor->font().pointSize(), fontSize);
        // These three menu items start disabled after the load.
        QVERIFY(!main->m_save->isEnabled());
        QVERIFY(!main->m_design->isEnabled());
        QVERIFY(!main->m_show->isEnabled());
        main->close();
    }

    void failedMainWindowLoadOpensNoWindow()
    {
        prepareDatabase();
        krtest::RecordingBox boxes;
        // On the heap so that the test decides when it is deleted and can flush deferred deletes
        // afterwards.
        auto* login = new FAdmLogin;
        QVERIFY(login->load());
        login->show();
        // The preferences cannot be read: the load fails half way.
        Db::statement(QStringLiteral("drop table t_ref"));
        QTest::keyClicks(login->tx_login, QStringLiteral("admin"));
        QTest::keyClicks(login->tx_passwd, QStringLiteral("vqzrt"));
        QTest::mouseClick(login->cb_ok, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), 1);
        // Only the start of the message is fixed; the driver's text follows after the colon.
        QVERIFY2(boxes.shown.first().text.startsWith(QStringLiteral("-2147467259 : ")),
                 qPrintable(boxes.shown.first().text));
        QVERIFY(!login->mainWindow());
        QVERIFY(!login->isVisible());
        delete login;
        // Flushes deferred deletes so that a half-built main window would be gone before the
        // checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FStdAdmin::instance());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QVERIFY(!Db::isOpen());
        // The failed load leaves no login recorded in the global.
        QCOMPARE(g_login, QString());
        // Nobody was marked logged in, and no layout folder stays behind.
        Db::open(QStringLiteral("KarcisaTest"));
        QCOMPARE(adminRow().logon, QStringLiteral("0"));
        // No layout folder whose name contains this process's id may remain.
        QVERIFY(QDir(LayoutFolder::baseFolder())
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .filter(QString::number(QCoreApplication::applicationPid()))
                    .isEmpty());
    }

    // Runs the whole program through runConsole, driven by timers, to show that File > Exit ends
    // the event loop with code 0 even while the help window is open.
    void exitEndsTheProgramWithHelpOpen()
    {
        prepareDatabase();
        ScriptedMessageBox boxes;
        bool exited = false;
        // The Administrator logs in, opens the help and chooses File > Exit, all from inside the
        // program's own event loop.
        QTimer user;
        // Polls every 20 milliseconds, because the login window only exists once runConsole has
        // created and shown it.
        user.setInterval(20);
        connect(&user, &QTimer::timeout, this, [&]() {
            FAdmLogin* login = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<FAdmLogin*>(w); found && found->isVisible())
                    login = found;
            }
            if (!login)
                return;
            // Stopped first so that the steps below run only once.
            user.stop();
            QTest::keyClicks(login->tx_login, QStringLiteral("admin"));
            QTest::keyClicks(login->tx_passwd, QStringLiteral("vqzrt"));
            QTest::mouseClick(login->cb_ok, Qt::LeftButton);
            FStdAdmin* main = FStdAdmin::instance();
            // This failing would leave only the lambda, with exited still false, so the check
            // after the run catches it.
            QVERIFY(main && main->isVisible());
            main->m_content->trigger();
            QVERIFY(HelpViewer::window() && HelpViewer::window()->isVisible());
            main->m_exit->trigger();
            exited = true;
        });
        user.start();
        // A program that does not end is stopped from outside with another code.
        QTimer stuck;
        // If Exit does not end the loop, this ends it after 15 seconds with code 99, so the test
        // fails instead of hanging.
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, []() { QCoreApplication::exit(99); });
        stuck.start(15000);
        const int code = runConsole(*qApp);
        stuck.stop();
        QVERIFY(exited);
        // The help window may outlive the program's loop; it is closed here so it does not stay
        // open into later tests.
        QPointer<QWidget> help = HelpViewer::window();
        if (help)
            help->close();
        // Exit must also log the administrator out and close the connection.
        QCOMPARE(code, 0);
        QVERIFY(!Db::isOpen());
        Db::open(QStringLiteral("KarcisaTest"));
        QCOMPARE(adminRow().logon, QStringLiteral("0"));
    }

    void secondCopyRaisesLoginWindow_data()
    {
        QTest::addColumn<bool>("mainShown");
        QTest::newRow("first copy shows its login window") << false;
        QTest::newRow("first copy shows its main window") << true;
    }
    // A second copy must end with code 0 and ask the first to restore its login window only while
    // the first is in its login state.
    void secondCopyRaisesLoginWindow()
    {
        QFETCH(bool, mainShown);
        prepareDatabase();
        ScriptedMessageBox boxes;
        FAdmLogin login;
        QVERIFY(login.load());
        login.show();
        // Created by the load, so it is looked up only afterwards.
        auto* instance = qApp->findChild<SingleInstance*>();
        QVERIFY(instance);
        // With the main state set, the second copy must not ask for a restore.
        if (mainShown)
            instance->setState(SingleInstance::MainState);
        QSignalSpy restore(instance, &SingleInstance::restoreRequested);

        // A real second copy of the console, in the same environment.
        QProcess second;
        // The program binary is expected one folder above the test binary's folder.
        second.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin"));
        second.start();
        QVERIFY(second.waitForStarted());
        // The retry macro runs the event loop while it waits, which lets the first copy receive
        // the second copy's request.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Exactly one restore request in the login state, none in the main state.
        QCOMPARE(restore.size(), mainShown ? 0 : 1);
        QVERIFY(login.isVisible());
    }
};

// The test class is declared in this source file, so its meta-object code comes from the moc file
// included after this line.
KR_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
