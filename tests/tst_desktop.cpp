// What the installed desktop program relies on: scheduled backups that keep the newest sets, the
// demo cinema's floor plans in the application data folder, a data source registered when the system
// odbc.ini does not exist yet, and the database file dialog's first filter.
#include "testenv.h"

#include "app/f_dsn.h"
#include "backup/backupformat.h"
#include "backup/backupreader.h"
#include "backup/backupsets.h"
#include "backup/restorerun.h"
#include "db/db.h"
#include "masterdata/f_studio.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/configstore.h"
#include "platform/odbcsetup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>

using namespace kr;
using krtest::TestEnvironment;

namespace
{

// The fixed clock time the backups are named from: with the yyyyMMdd-hhmmss pattern, the first set
// written at it is kradmin-20261201-020000.
const QDateTime Start(QDate(2026, 12, 1), QTime(2, 0, 0));

// The demo set's .dat file under the source folder given by KR_SOURCE_DIR; its theater pictures
// are found with backup::picturePath.
QString demoSet()
{
    return QDir(qEnvironmentVariable("KR_SOURCE_DIR")).filePath(QStringLiteral("demo/demo.dat"));
}

// Gives an empty array when the file cannot be opened.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Empties and recreates the folder below the test environment's root, so each test starts without
// the sets of an earlier one.
QString newFolder(const QString& name)
{
    const QString path = QDir(TestEnvironment::instance().root()).filePath(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// The command-line tool beside the test programs' folder in the build.
QString backupTool()
{
    // Relative to this test program's own folder, one level up.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../kradmin-backup"));
}

QStringList fileNames(const QString& folder)
{
    // Files only, sorted by name, which is why the expected lists are sorted before they are
    // compared.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// One set is five files: the .dat and a .gbN picture for each of the theaters 1 to 4.
QStringList setFiles(const QString& stem)
{
    QStringList names{stem + QStringLiteral(".dat")};
    for (int theater = 1; theater <= 4; ++theater)
        names << stem + QStringLiteral(".gb%1").arg(theater);
    return names;
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    // Restores the demo cinema once into a fresh database, and the inspection must refuse nothing
    // before the restore runs. Every later test backs up or edits these four theaters.
    void initTestCase()
    {
        TestEnvironment::instance().openFreshDatabase();
        const backup::RestoreSet set = backup::inspectRestoreSet(demoSet(), true, true);
        QCOMPARE(int(set.refusal), int(backup::RestoreSet::None));
        backup::runRestore(set, true, true, QStringLiteral("127.0.0.1"));
    }

    // Runs after every test, handing Clock an invalid QDateTime in place of the time that test
    // fixed.
    void cleanup() { Clock::setFixed(QDateTime()); }

    void scheduledBackupKeepsNewestSets_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("runs");
        QTest::newRow("keep 2 of 4") << 2 << 4;
        QTest::newRow("keep 3 of 3") << 3 << 3;
        QTest::newRow("keep 1 of 2") << 1 << 2;
    }
    // Run n is at Start plus 17n days and 3661n seconds: run 1 at 2026-12-18 03:01:01, run 2 at
    // 2027-01-04 04:02:02, run 3 at 2027-01-21 05:03:03. Only the last keep runs stay, five files
    // each, beside the two other files. kradmin-mine.dat shares the sets' prefix yet is not
    // pruned. For keep 2 of 4 that makes 12 files.
    void scheduledBackupKeepsNewestSets()
    {
        QFETCH(int, keep);
        QFETCH(int, runs);
        const QString folder = newFolder(QStringLiteral("scheduled"));
        // Files of the administrator's own stay whatever their name.
        QFile(QDir(folder).filePath(QStringLiteral("kradmin-mine.dat"))).open(QIODevice::WriteOnly);
        QFile(QDir(folder).filePath(QStringLiteral("copy.dat"))).open(QIODevice::WriteOnly);
        QStringList written;
        for (int run = 0; run < runs; ++run) {
            // Days apart, and once across a month's end, so that the names' order is the time's.
            Clock::setFixed(Start.addDays(run * 17).addSecs(run * 3661));
            // Collects the path of the .dat that each run reports writing.
            written << backup::writeScheduledBackup(folder, keep, true, true);
        }
        QStringList expected{QStringLiteral("copy.dat"), QStringLiteral("kradmin-mine.dat")};
        // Rebuilds each kept set's name from its run time in the same pattern, and checks it
        // against the path that run returned.
        for (int run = runs - keep; run < runs; ++run) {
            const QDateTime at = Start.addDays(run * 17).addSecs(run * 3661);
            const QString stem = QStringLiteral("kradmin-") + at.toString(QStringLiteral("yyyyMMdd-hhmmss"));
            QCOMPARE(written.at(run), QDir(folder).filePath(stem + QStringLiteral(".dat")));
            expected << setFiles(stem);
        }
        expected.sort();
        QCOMPARE(fileNames(folder), expected);
        // Each kept set is whole: it checks as the demo cinema with its four pictures.
        const backup::SetSummary summary = backup::checkBackupSet(written.last());
        QCOMPARE(int(summary.set.refusal), int(backup::RestoreSet::None));
        QCOMPARE(fileBytes(backup::picturePath(written.last(), 3)),
                 fileBytes(backup::picturePath(demoSet(), 3)));
    }

    void twoSetsInOneSecondKeepTheirOrder()
    {
        const QString folder = newFolder(QStringLiteral("same-second"));
        Clock::setFixed(Start);
        const QString first = backup::writeScheduledBackup(folder, 5, true, false);
        const QString second = backup::writeScheduledBackup(folder, 5, true, false);
        const QString third = backup::writeScheduledBackup(folder, 5, true, false);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("kradmin-20261201-020000-2.dat"));
        // Lists the three sets oldest first, the unsuffixed name ahead of the -2 one written after
        // it.
        QCOMPARE(backup::datedSets(folder, backup::ScheduledPrefix), (QStringList{first, second, third}));
        // "-2.dat" sorts before ".dat" by name; the newer set must still be the one kept.
        Clock::advance(1);
        // One second later, keeping 2 must drop first and second, the two oldest of four.
        const QString fourth = backup::writeScheduledBackup(folder, 2, true, false);
        QCOMPARE(backup::datedSets(folder, backup::ScheduledPrefix), (QStringList{third, fourth}));
    }

    void failedScheduledBackupLeavesOlderSets()
    {
        const QString folder = newFolder(QStringLiteral("failing"));
        Clock::setFixed(Start);
        backup::writeScheduledBackup(folder, 2, true, true);
        Clock::advance(86400);
        backup::writeScheduledBackup(folder, 2, true, true);
        const QStringList before = fileNames(folder);
        // Two days of sets, five files each, are the ten files the failing run must leave alone.
        QCOMPARE(before.size(), 10);

        // A theater without its picture cannot be backed up.
        QSqlQuery saved = Db::query(QStringLiteral("Select gambar from t_studio where std = ?"), {2});
        QVERIFY(saved.next());
        const QByteArray picture = saved.value(0).toByteArray();
        // Closes the reading query before t_studio is changed.
        saved.finish();
        Db::statement(QStringLiteral("Update t_studio set gambar = NULL where std = ?"), {2});
        Clock::advance(86400);
        bool failed = false;
        try {
            backup::writeScheduledBackup(folder, 2, true, true);
        } catch (const AppError& e) {
            failed = true;
            // The error names the theater whose picture is missing.
            QVERIFY2(e.text().contains(QStringLiteral("gambar studio 2")), qPrintable(e.text()));
        }
        // The picture is put back before any check, so a failed check does not leave theater 2
        // without it for the later tests.
        Db::statement(QStringLiteral("Update t_studio set gambar = ? where std = ?"), {picture, 2});
        QVERIFY(failed);
        // Neither a part of the new set is left nor an older set pruned, though a third set with
        // keep 2 would have removed the oldest.
        QCOMPARE(fileNames(folder), before);
    }

    void toolEndsNonZeroAndKeepsSetsWhenTheBackupFails()
    {
        const QString tool = backupTool();
        // Skipped, not failed, where the tool was not built.
        if (!QFileInfo(tool).isExecutable())
            QSKIP("kradmin-backup is not built");
        const QString folder = newFolder(QStringLiteral("tool"));
        Clock::setFixed(Start);
        backup::writeScheduledBackup(folder, 3, true, true);
        const QStringList before = fileNames(folder);

        QProcess run;
        // A data source that does not exist: the tool must end normally with code 1 and, though
        // asked to keep 1, still leave the older set.
        run.start(tool, {QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("1"),
                         QStringLiteral("--dsn"), QStringLiteral("NoSuchSource"), folder});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(fileNames(folder), before);

        // And with a source that works, the tool writes a new set and keeps only it.
        run.start(tool, {QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("1"),
                         QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"), folder});
        // The tool is a separate process, which the fixed clock of this one does not reach, so its
        // set gets a name of its own.
        QVERIFY(run.waitForFinished(120000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        // Five files are one set, and the old .dat, first by name in before, is gone.
        const QStringList after = fileNames(folder);
        QCOMPARE(after.size(), 5);
        QVERIFY(!after.contains(before.first()));
    }

    void keepNeedsAPositiveNumber_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each of these argument lists must end the tool with code 2, apart from the code 1 of a
        // failed backup. They are a zero, a word after --keep=, --keep with no value at the end,
        // and --keep given to restore.
        QTest::newRow("zero") << QStringList{"backup", "--keep", "0", "x"};
        QTest::newRow("not a number") << QStringList{"backup", "--keep=many", "x"};
        QTest::newRow("missing") << QStringList{"backup", "x", "--keep"};
        QTest::newRow("not for restore") << QStringList{"restore", "--keep", "2", "x"};
    }
    void keepNeedsAPositiveNumber()
    {
        QFETCH(QStringList, arguments);
        const QString tool = backupTool();
        if (!QFileInfo(tool).isExecutable())
            QSKIP("kradmin-backup is not built");
        QProcess run;
        run.start(tool, arguments);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 2);
    }

    // Every demo theater names a floor plan that exists, so it saves as it is.
    void demoTheatersSaveAsTheyAre()
    {
        // The floor plan folder holds exactly these four files, one per theater.
        const QString folder = backup::demonstrationFloorPlanFolder();
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"STUDIO1.BMP", "STUDIO2.JPG", "STUDIO3.GIF", "STUDIO4.GIF"}));
        Clock::setFixed(Start);
        krtest::ScriptedMessageBox boxes;
        auto w = krtest::openActive<FStudio>();
        // For each theater the layout path is a file in that folder, with the same bytes as the
        // set's picture, so saving needs no change of path.
        for (int theater = 1; theater <= 4; ++theater) {
            QCOMPARE(w->cbx_std->currentText(), QString::number(theater));
            const QString layout = w->tx_layout->text();
            QVERIFY2(QFileInfo(layout).isFile(), qPrintable(layout));
            QCOMPARE(QFileInfo(layout).absolutePath(), QDir(folder).absolutePath());
            QCOMPARE(fileBytes(layout), fileBytes(backup::picturePath(demoSet(), theater)));
            // The first click turns the button into Save. The second saves with no message box and
            // turns it back to Edit, after which the database holds the path shown.
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QCOMPARE(w->cb_save->text(), QStringLiteral("&Save"));
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QCOMPARE(boxes.shown().size(), 0);
            QCOMPARE(w->cb_save->text(), QStringLiteral("&Edit"));
            QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select layout from t_studio where std = ?"),
                                             {theater})
                         .toString(),
                     layout);
            if (theater < 4) {
                // Down in the theater combo moves to the next theater; after the fourth there is
                // none.
                w->cbx_std->setFocus();
                QTest::keyClick(w->cbx_std, Qt::Key_Down);
            }
        }
    }

    void missingSystemOdbcIniIsCreated()
    {
        if (TestEnvironment::onServer())
            QSKIP("the data source file does not depend on the engine");
        const QString ini = QDir(qEnvironmentVariable("ODBCSYSINI")).filePath(QStringLiteral("odbc.ini"));
        // The machine's odbc.ini is kept in memory and removed, so that registering must create
        // it.
        const QByteArray kept = fileBytes(ini);
        QVERIFY(QFile::remove(ini));
        QString error;
        const bool registered =
            registerDataSource(QStringLiteral("FirstOnMachine"),
                               QDir(TestEnvironment::instance().root()).filePath("x.db"), &error);
        const QByteArray written = fileBytes(ini);
        removeDataSource(QStringLiteral("FirstOnMachine"));
        // WriteOnly with Append creates the file if it is gone and adds the kept bytes to whatever
        // the removal left. The checks come after it, so a failure still leaves the file restored.
        QFile restore(ini);
        QVERIFY(restore.open(QIODevice::WriteOnly | QIODevice::Append));
        restore.write(kept);
        restore.close();
        QVERIFY2(registered, qPrintable(error));
        QVERIFY2(written.contains("[FirstOnMachine]"), written.constData());
    }

    void databaseFilterFollowsTheDriver_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("filter");
        // databaseFilterFor gives a 1-based filter index: 2 where the driver names SQLite3 in any
        // letter case, 1 for every other driver and for none.
        QTest::newRow("SQLite3") << "SQLite3" << 2;
        QTest::newRow("SQLite3 in other case") << "sqlite3 odbc driver" << 2;
        QTest::newRow("Access") << "Microsoft Access Driver (*.mdb)" << 1;
        QTest::newRow("PostgreSQL") << "PostgreSQL Unicode" << 1;
        QTest::newRow("none") << "" << 1;
    }
    void databaseFilterFollowsTheDriver()
    {
        QFETCH(QString, driver);
        QFETCH(int, filter);
        QCOMPARE(databaseFilterFor(driver), filter);
    }

    void browsePreselectsTheConfiguredDriversFiles()
    {
        krtest::ScriptedFileDialog files;
        // The scripted dialog answers with an empty path; the test looks only at what the dialog
        // was asked.
        files.answer(QString());
        FDsn dsn;
        dsn.show();
        QTest::mouseClick(dsn.cb_brow, Qt::LeftButton);
        QCOMPARE(files.asked.size(), 1);
        QCOMPARE(files.asked.first().filter, DatabaseFileFilter);
        // SQLite3 is the default driver; the server runs set a PostgreSQL one.
        QCOMPARE(files.asked.first().selectedFilter, TestEnvironment::onServer() ? 1 : 2);
        // selectedFilter counts from 1, hence the minus one when indexing the list qtFilters gives
        // for DatabaseFileFilter.
        QCOMPARE(kr::qtFilters(DatabaseFileFilter).at(files.asked.first().selectedFilter - 1),
                 TestEnvironment::onServer() ? QStringLiteral("Database Access Files (*.mdb)")
                                             : QStringLiteral("Database SQLite (*.db)"));
    }
};

KR_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
