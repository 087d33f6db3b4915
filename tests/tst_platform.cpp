// Configuration store, data source registration, the shared connection and its three ways.
#include "testenv.h"

#include "core/schema.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/odbcsetup.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kr;
using krtest::TestEnvironment;

namespace
{

// Runs one SQL text through the sqlite3 program: another process, as a sales station is.
QString sqliteOutside(const QString& path, const QString& sql)
{
    // sqlite3 gets the database path and the SQL as arguments together with -batch, so it runs the
    // one statement and exits without a prompt.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path, sql});
    // A failed or timed-out run only warns; the caller then gets whatever output there was,
    // usually empty, and its comparison fails showing that text.
    if (!sqlite.waitForFinished() || sqlite.exitCode() != 0)
        qWarning("sqlite3: %s", sqlite.readAllStandardError().constData());
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// The POSIX locks this process holds, as the kernel lists them.
int ownLocks()
{
    // /proc/locks exists only on Linux; where it cannot be opened the result is -1, which the
    // caller's check for a positive count rejects.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    // A line reads like "1: POSIX ADVISORY WRITE pid ...": after simplified() collapses runs of
    // blanks, field 1 is the lock kind and field 4 the owning pid. Each matching line is one lock,
    // so the count changes whenever this process gains or drops any lock.
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields.at(1) == "POSIX" && fields.at(4) == pid)
            ++count;
    }
    return count;
}

} // namespace

// Checks the configuration store, ODBC data source registration and the Db connection layer;
// several slots branch on whether the environment runs against a server database or a SQLite file.
class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Emptying the store after each slot keeps a value saved in one slot from feeding the next.
    void cleanup() { TestEnvironment::instance().clearStore(); }

    // Rows put a raw QVariant into the native settings and give what GetString must make of it. A
    // string is cut at its first NUL character, binary values come back as the numbers in the
    // expected column rather than as raw bytes, and a number or list value reads as an empty
    // string.
    void storeValueForms_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << QVariant(QStringLiteral("Karcisa")) << QStringLiteral("Karcisa");
        QTest::newRow("string cut at zero")
            << QVariant(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")) << QStringLiteral("abc");
        QTest::newRow("binary 16 bit") << QVariant(QByteArray("\x39\x30", 2)) << QStringLiteral("12345");
        QTest::newRow("binary negative") << QVariant(QByteArray("\xff\xff\x01", 3)) << QStringLiteral("-1");
        QTest::newRow("number type") << QVariant(42) << QString();
        QTest::newRow("list type") << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                                   << QString();
    }
    void storeValueForms()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        {
            // The QSettings object lives only in this block, so its destructor writes the value
            // out before GetString reads it through its own path.
            QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Karcisa"));
            store.setValue(QStringLiteral("DSN"), stored);
        }
        QCOMPARE(GetString(config::KeyPath, QStringLiteral("DSN")), expected);
    }

    // A key never written reads as an empty string, and a second save under the same key replaces
    // the first instead of adding to it.
    void saveStringOverwritesAndMissingIsEmpty()
    {
        QCOMPARE(GetString(config::KeyPath, QStringLiteral("Database")), QString());
        SaveString(config::KeyPath, QStringLiteral("Database"), QStringLiteral("/a/one.db"));
        SaveString(config::KeyPath, QStringLiteral("Database"), QStringLiteral("/a/two.db"));
        QCOMPARE(GetString(config::KeyPath, QStringLiteral("Database")), QStringLiteral("/a/two.db"));
    }

    // The built-in values are defaults: with nothing stored, each getter returns its fixed text,
    // and a stored AdminDefaultPassword under the same key path takes its place.
    void builtInSecretsAreSettingsWithDefaults()
    {
        QCOMPARE(config::adminDefaultPassword(), QStringLiteral("vqzrt"));
        QCOMPARE(config::dsnPassword(), QStringLiteral("7356rvm"));
        SaveString(config::KeyPath, QStringLiteral("AdminDefaultPassword"), QStringLiteral("other"));
        QCOMPARE(config::adminDefaultPassword(), QStringLiteral("other"));
    }

    // Rows name ODBC drivers and say whether isServerDriver treats them as a server: both
    // PostgreSQL driver names do, while SQLite3, the Access driver and an empty name do not.
    void serverDriversAreKnownByName_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<bool>("server");
        QTest::newRow("PostgreSQL Unicode") << QStringLiteral("PostgreSQL Unicode") << true;
        QTest::newRow("PostgreSQL ANSI") << QStringLiteral("PostgreSQL ANSI") << true;
        QTest::newRow("SQLite3") << QStringLiteral("SQLite3") << false;
        QTest::newRow("Access") << QStringLiteral("Microsoft Access Driver (*.mdb)") << false;
        QTest::newRow("none") << QString() << false;
    }
    void serverDriversAreKnownByName()
    {
        QFETCH(QString, driver);
        QFETCH(bool, server);
        QCOMPARE(isServerDriver(driver), server);
    }

    // Registers a data source for a fresh database and then asks the stock unixODBC tools about
    // it, so the entry must be written where those tools look, not only where this program's own
    // lookups find it.
    void dataSourceSeenByUnixOdbcTools()
    {
        const QString path = TestEnvironment::instance().newDatabase();
        QVERIFY(registerDataSource(QStringLiteral("ToolCheck"), path));
        QVERIFY(dataSourceExists(QStringLiteral("ToolCheck")));
        QCOMPARE(dataSourceValue(QStringLiteral("ToolCheck"), QStringLiteral("Database")), path);
        // The options written depend on the backend: a server entry gets the fetch and logging
        // options and no stored password, and a SQLite entry gets the step and transaction
        // options.
        if (TestEnvironment::onServer()) {
            QCOMPARE(dataSourceValue(QStringLiteral("ToolCheck"), QStringLiteral("UseDeclareFetch")),
                     QStringLiteral("1"));
            QCOMPARE(dataSourceValue(QStringLiteral("ToolCheck"), QStringLiteral("CommLog")),
                     QStringLiteral("0"));
            QCOMPARE(dataSourceValue(QStringLiteral("ToolCheck"), QStringLiteral("Password")), QString());
            QVERIFY(isServerDataSource(QStringLiteral("ToolCheck")));
        } else {
            QCOMPARE(dataSourceValue(QStringLiteral("ToolCheck"), QStringLiteral("StepAPI")),
                     QStringLiteral("1"));
            QCOMPARE(dataSourceValue(QStringLiteral("ToolCheck"), QStringLiteral("NoTXN")),
                     QStringLiteral("0"));
            QVERIFY(!isServerDataSource(QStringLiteral("ToolCheck")));
        }

        QProcess odbcinst;
        // odbcinst -q -s prints the section name of every registered data source in square
        // brackets.
        odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s")});
        QVERIFY(odbcinst.waitForFinished());
        QVERIFY2(odbcinst.readAllStandardOutput().contains("[ToolCheck]"), "odbcinst -q -s lists it");

        QProcess isql;
        // isql -b runs in batch mode and reads SQL from standard input; closing the write channel
        // ends that input so the program exits, and exit code 0 means it connected and ran the
        // query.
        isql.start(QStringLiteral("isql"), {QStringLiteral("-b"), QStringLiteral("ToolCheck")});
        QVERIFY(isql.waitForStarted());
        isql.write("SELECT count(*) FROM t_user\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished());
        QCOMPARE(isql.exitCode(), 0);

        // A name made only of blanks is refused.
        QVERIFY(!registerDataSource(QStringLiteral("   "), path));
    }

    // Quotes in keys and values, and a date-time, must come through insert, query, update and
    // delete unchanged; the select finds the row by binding the quoted uid to the ? placeholder.
    void quotedValuesAreStoredAndFound()
    {
        TestEnvironment::instance().openFreshDatabase();
        const QString uid = QStringLiteral("o'k");
        Db::insert(QStringLiteral("t_user"),
                   {{QStringLiteral("uid"), uid},
                    {QStringLiteral("name"), QStringLiteral("D'Arcy \"X\"")},
                    {QStringLiteral("chg_dt"), QDateTime(QDate(2026, 12, 1), QTime(8, 5, 9))},
                    {QStringLiteral("std"), 5}});
        QSqlQuery q = Db::query(QStringLiteral("Select name, chg_dt, std from t_user where uid = ?"), {uid});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("D'Arcy \"X\""));
        QCOMPARE(toDateTime(q.value(1)), QDateTime(QDate(2026, 12, 1), QTime(8, 5, 9)));
        QCOMPARE(q.value(2).toInt(), 5);
        // update and statement return the number of rows they touched, one each here because the
        // uid matches a single row.
        QCOMPARE(Db::update(QStringLiteral("t_user"), {{QStringLiteral("ip"), Db::nullText()}},
                            QStringLiteral("uid = ?"), {uid}),
                 1);
        QCOMPARE(Db::statement(QStringLiteral("Delete from t_user where uid = ?"), {uid}), 1);
    }

    // The insert runs inside a Transaction, and the failing statement throws before commit, so
    // leaving the try block destroys t without a commit. The count of 0 afterwards shows that the
    // insert was undone.
    void transactionRollsBackOnError()
    {
        TestEnvironment::instance().openFreshDatabase();
        try {
            Transaction t;
            Db::insert(QStringLiteral("t_seat"), {{QStringLiteral("std"), 1}, {QStringLiteral("idx"), 1}});
            // The unknown table makes the database layer throw AppError with GeneralFailure and a
            // non-empty description.
            Db::statement(QStringLiteral("Insert into no_such_table values (1)"));
            t.commit();
            QFAIL("the statement should have failed");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), AppError::GeneralFailure);
            QVERIFY(!e.description().isEmpty());
        }
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) from t_seat")).toInt(), 0);
    }

    // Opening the file dialog on the database's own folder must not disturb the connection. Under
    // POSIX record locking, closing any descriptor of a file drops every lock the process holds on
    // that file, so a dialog that opened and closed the database or its -wal or -shm file while
    // listing them would change ownLocks.
    void fileDialogLeavesTheDatabaseAlone()
    {
        if (TestEnvironment::onServer())
            QSKIP("a server database has no files beside the console");
        QTemporaryDir folder;
        const QString path =
            TestEnvironment::instance().databaseAloneIn(folder.path(), QStringLiteral("Listed"));
        Db::open(QStringLiteral("Listed"));
        // A first write makes the write-ahead log and its index beside the database.
        Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), QStringLiteral("op1")},
                                              {QStringLiteral("name"), QStringLiteral("Before")}});
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        const int locks = ownLocks();
        // The open connection already holds locks before the dialog runs; this count is the
        // baseline.
        QVERIFY(locks > 0);

        // The real dialog shows the database's folder with every file in it, and is cancelled once
        // its listing has been read.
        bool listed = false;
        // The callback gets the modal window while openFile waits inside the dialog; it inspects
        // the dialog and ends it with reject, which lets openFile return.
        krtest::whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model);
            // QTRY_VERIFY keeps retrying because the file model fills its listing in the
            // background.
            QTRY_VERIFY(model->index(path + QStringLiteral("-wal")).isValid());
            // Icons and types are asked for as the view paints them.
            QTest::qWait(500);
            for (const QString& name : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
                const QModelIndex index = model->index(name);
                model->data(index, Qt::DecorationRole);
                // Column 2 of a QFileSystemModel is the type column; asking for it and for the
                // icon makes the model do the same file lookups a painted view would.
                model->data(model->index(index.row(), 2, index.parent()), Qt::DisplayRole);
            }
            // The short wait lets any work started by those requests finish before the lock count
            // is read.
            QTest::qWait(200);
            listed = true;
            dialog->reject();
        });
        // The filter is written as label, bar, pattern; the folder argument opens the dialog in
        // the database's own folder.
        fileDialogService().openFile(nullptr, QStringLiteral("Pilih"), QStringLiteral("Semua File (*.*)|*.*"),
                                     1, folder.path());
        QVERIFY(listed);
        // Equal counts mean the dialog neither dropped nor added a lock on this process's files.
        QCOMPARE(ownLocks(), locks);

        // Another program opens the database and closes it again; the console's next write must
        // reach the database that everyone else reads.
        QCOMPARE(sqliteOutside(path, QStringLiteral("select name from t_user where uid = 'op1'")),
                 QStringLiteral("Before"));
        // sqlite3 runs as a separate process and has just opened and closed the database; the
        // console's write after that must still be visible to it.
        Db::update(QStringLiteral("t_user"), {{QStringLiteral("name"), QStringLiteral("After")}},
                   QStringLiteral("uid = ?"), {QStringLiteral("op1")});
        // The second outside read must return After, read through the file exactly as another
        // program sees it.
        QCOMPARE(sqliteOutside(path, QStringLiteral("select name from t_user where uid = 'op1'")),
                 QStringLiteral("After"));
        Db::close();
    }

    // With the folder made read-only, listing the tables of a write-ahead-mode database must throw
    // AppError with GeneralFailure rather than return a list.
    void failedCatalogueReadIsAnError()
    {
        if (TestEnvironment::onServer())
            QSKIP("a server database has no folder of its own");
        // A database in write-ahead mode in a folder that cannot be written: even reading fails.
        QTemporaryDir folder;
        const QString path =
            TestEnvironment::instance().databaseAloneIn(folder.path(), QStringLiteral("Catalogue"));
        // The old permissions are kept and put back before any check can end the slot, so
        // QTemporaryDir can still remove the folder.
        const QFile::Permissions writable = QFile::permissions(folder.path());
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                         QFile::ExeGroup | QFile::ReadOther |
                                                         QFile::ExeOther));
        bool failed = false;
        QStringList names;
        {
            krtest::WithoutFileOverride asUser;
            Db::openConnectionString(QStringLiteral("DRIVER=SQLite3;Database=") + path);
            try {
                names = Db::tables();
            } catch (const AppError& e) {
                failed = e.number() == AppError::GeneralFailure && !e.description().isEmpty();
            }
            Db::close();
        }
        QFile::setPermissions(folder.path(), writable);
        // Any names that were read go into the failure text, to show what came back when no error
        // was raised.
        QVERIFY2(failed, qPrintable(QStringLiteral("read as: ") + names.join(QLatin1Char(','))));
    }

    // On SQLite, creating a database over an existing file must throw AppError instead of touching
    // the file; a server has no file to refuse. Either way the fresh database must carry exactly
    // the schema's tables.
    void createDatabaseRefusesExistingFile()
    {
        const QString path = TestEnvironment::instance().newDatabase();
        if (!TestEnvironment::onServer())
            QVERIFY_THROWS_EXCEPTION(AppError, schema::createSqliteDatabase(path));
        TestEnvironment::instance().useDatabase(QStringLiteral("Fresh"), path);
        Db::open(QStringLiteral("Fresh"));
        QStringList tables = Db::tables();
        // Sorting makes the comparison independent of the order in which the catalogue returns the
        // table names.
        tables.sort();
        QCOMPARE(tables, schema::Tables);
    }
};

// The moc include after this line supplies the Q_OBJECT code for a class declared in this source
// file.
KR_TEST_MAIN(TestPlatform)
#include "tst_platform.moc"
