// Backup and restore runs on a real database, the f_backup window as the user meets it, and the
// kradmin-backup tool.
#include "tablerows.h"
#include "testenv.h"

#include "backup/backupsets.h"
#include "backup/f_backup.h"
#include "backup/restoreconditions.h"
#include "backup/restorerun.h"
#include "backup/runmessages.h"
#include "backup/setwriter.h"
#include "core/globals.h"
#include "core/schema.h"
#include "db/bulksession.h"
#include "db/db.h"
#include "db/odbcbulk.h"
#include "db/sqlitenative.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/network.h"
#include "platform/odbcsetup.h"
#include "platform/ownfiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kr;
using namespace kr::backup;
using krtest::ScriptedFileDialog;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Caption of every warning box FBackup shows; each scripted expectation of the window names it.
const QString Perhatian = QStringLiteral("Perhatian");

// Folder of the hand-written sets the tests restore, under the source tree that KR_SOURCE_DIR
// names.
QString dataFolder()
{
    return qEnvironmentVariable("KR_SOURCE_DIR") + QStringLiteral("/tests/data/backup");
}

// Root of the source tree; demoSet reads the demonstration set from its demo folder.
QString sourceFolder()
{
    return qEnvironmentVariable("KR_SOURCE_DIR");
}

// Copies a set (name.dat and its picture files) into folder; answers the copy's .dat path.
QString copySet(const QString& from, const QString& name, const QString& folder,
                const QString& as = QString())
{
    // Copies under as when it is given, else under name itself. For example, name "demo" with as
    // "contoh" turns demo.dat and demo.gb1 into contoh.dat and contoh.gb1. The picture names
    // written inside the main file are not changed by this; demoSet edits them itself.
    const QString target = as.isEmpty() ? name : as;
    QDir source(from);
    // Takes every file whose name is name followed by a dot, the main file and each picture alike,
    // and keeps the suffix after name. For example, "both.gb2" keeps ".gb2".
    for (const QString& file : source.entryList({name + QStringLiteral(".*")}, QDir::Files)) {
        const QString suffix = file.mid(name.size());
        // QFile::copy does not overwrite an existing file, so any copy of the same name is removed
        // first.
        QFile::remove(QDir(folder).filePath(target + suffix));
        QFile::copy(source.filePath(file), QDir(folder).filePath(target + suffix));
    }
    return QDir(folder).filePath(target + QStringLiteral(".dat"));
}

// Reads a file's whole content. A file that cannot be opened reads as empty bytes, so a missing
// file shows up as a difference in a comparison.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Writes the bytes in one call. It fails the current test when the file cannot be opened or the
// write comes up short. QFAIL returns only from this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write ") + path));
}

// Everything after line 1 (the moment of the backup).
QByteArray withoutHeader(const QByteArray& bytes)
{
    // The first line holds the moment of the backup, which differs between two runs. Comparing
    // from just after its CR LF leaves only the data: for "Backup Tgl. …\r\nKonfigurasi|…" the
    // result starts at "Konfigurasi".
    return bytes.mid(bytes.indexOf("\r\n") + 2);
}

QStringList dump(const QString& table)
{
    // Rows of one table as krtest renders them, one string per row.
    return krtest::tableRows(table);
}

QMap<QString, QStringList> snapshot()
{
    // Every table's rows, keyed by table name. Tests compare two of these maps to prove that
    // nothing changed, or that only the chosen group did.
    return krtest::allTableRows();
}

// Every index of the database and the statement that makes it.
QString indexDefinitions()
{
    // The two engines list indexes differently. PostgreSQL uses pg_indexes of the current schema.
    // SQLite uses sqlite_master, where indexes with no statement (those SQLite makes for
    // constraints on its own) are left out. Both lists are ordered by name, so two calls can be
    // compared as plain text.
    return TestEnvironment::scalar(
               TestEnvironment::onServer()
                   ? QStringLiteral(
                         "Select string_agg(indexname || ': ' || indexdef, '; ' order by indexname) "
                         "From pg_indexes Where schemaname = current_schema()")
                   : QStringLiteral(
                         "Select group_concat(name || ': ' || sql, '; ') From (Select name, sql "
                         "From sqlite_master Where type = 'index' And sql Is Not Null Order By name)"))
        .toString();
}

// One row in every table, each with every value a restore requires, and the Administrator.
void fillSentinels()
{
    // Each insert puts in a row unlike any in the test sets: theater 3, film 9, seat Z9, ticket
    // LAMA, operator lama. A test can then tell whether a restore replaced a table or left it. The
    // Administrator gets passwd 'x' and logon '1'. Later checks expect that row to come through
    // every restore, and expect the Administrator's own login not to block one.
    TestEnvironment::exec(QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon) values "
                                         "(?,?,?,?,?,?)"),
                          {schema::SuperUid, QStringLiteral("Administrator"), QStringLiteral("x"),
                           QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")});
    TestEnvironment::exec(QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon) values "
                                         "('lama','Operator Lama','p','0','1','0')"));
    // gambar is bound as bytes; it is the picture of theater 3.
    TestEnvironment::exec(
        QStringLiteral("Insert into t_studio (std,layout,gambar,jam1) values (3,'x.bmp',?,'10:00')"),
        {QByteArray("BM")});
    TestEnvironment::exec(
        QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (3,'Lama',1,9)"));
    TestEnvironment::exec(
        QStringLiteral("Insert into t_ref (sold_c,chosed_c,else_c,max_chose,buka,tutup,pc1) "
                       "values (4,5,6,1,30,15,'10.1.1.1')"));
    TestEnvironment::exec(
        QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor) values (3,1,1,1,2,2,'Z9')"));
    TestEnvironment::exec(
        QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                       "nofilm) values ('LAMA',3,'Z9',1,'10:00','lama','pc',1,'1',9)"));
    TestEnvironment::exec(
        QStringLiteral("Insert into t_jurtrn (std,showtime,tgl,nofilm,tiket,jumlah,uid,totseat,opr) values "
                       "(3,'10:00','2006-01-05',9,1,1,'lama',1,'lama')"));
}

// A small set of both groups, one row per section, and the picture of theater 1 beside it.
QByteArray hostileBase()
{
    return QByteArrayLiteral("Backup Tgl. 05-01-2006 10:00:00\n"
                             "Konfigurasi|Transaksi\n"
                             "h.gb1&\n"
                             "^t_studio\n"
                             "1|C:\\denah\\d.bmp|13:00|||||||||||\n"
                             "^t_film\n"
                             "1|Film|25000|||||1|\n"
                             "^t_ref\n"
                             "1|2|8|3|30|15|192.168.1.10||||||\n"
                             "^t_seat\n"
                             "1|1|300|300|540|540|A1|1||\n"
                             "^t_user\n"
                             "ani|Ani|rahasia|0|1|||||\n"
                             "%%%\n"
                             "^t_transaksi\n"
                             "T1|1|A1|1|13:00|ani|pc|1|1||1|\n"
                             "^t_jurtrn\n"
                             "1|13:00|2006-01-05|1|2|50000||ani|100|ani|\n"
                             "$$$\n");
}

// Writes h.dat (lines ended by CR LF) and h.gb1 into folder; answers the .dat path.
QString writeHostileSet(const QString& folder, const QByteArray& lines, const QByteArray& picture)
{
    // Rows are written with "\n" in the source and get CR LF here. A lone "\r" inside a value
    // stays lone, which the rows with a lone CR rely on. The picture always goes to h.gb1, the
    // file of theater 1.
    QByteArray bytes = lines;
    bytes.replace("\n", "\r\n");
    const QString path = QDir(folder).filePath(QStringLiteral("h.dat"));
    writeFile(path, bytes);
    writeFile(QDir(folder).filePath(QStringLiteral("h.gb1")), picture);
    return path;
}

// A set as its restore reads it: the main file's lines but the picture list, and each theater's
// picture; with every file's bytes by name, to put the set back.
struct SetContent {
    // The main file's lines, split at LF so each keeps its CR, with the picture list taken out.
    QList<QByteArray> lines;
    // Picture bytes by theater number, so the file names the pictures were written under do not
    // matter.
    QMap<int, QByteArray> pictures;
    // Every file of the set by its file name. It is used only to write the set back and takes no
    // part in equality.
    QMap<QString, QByteArray> files;
    // Two sets with the same lines and pictures compare equal even when their pictures carry
    // different file names, as a replaced set's new pictures may.
    bool operator==(const SetContent& other) const
    {
        return lines == other.lines && pictures == other.pictures;
    }
    SetContent withoutStamp() const
    {
        SetContent content = *this;
        if (!content.lines.isEmpty())
            content.lines.removeFirst();
        content.files.clear();
        return content;
    }
};

SetContent setContent(const QString& path)
{
    SetContent content;
    const QDir folder = QFileInfo(path).dir();
    const QByteArray main = fileBytes(path);
    content.files[QFileInfo(path).fileName()] = main;
    content.lines = main.split('\n');
    if (content.lines.size() > 2 && content.lines.at(1).contains("Konfigurasi")) {
        for (const PictureListEntry& entry : parsePictureList(content.lines.at(2).trimmed())) {
            const QByteArray bytes = fileBytes(folder.filePath(entry.name));
            content.pictures[entry.theater] = bytes;
            content.files[entry.name] = bytes;
        }
        content.lines.removeAt(2);
    }
    return content;
}

void restoreFiles(const QString& folder, const SetContent& content)
{
    // Writes every file of content back into folder and narrows each one to owner read and write,
    // as the backup leaves its own files.
    for (auto i = content.files.begin(); i != content.files.end(); ++i) {
        writeFile(QDir(folder).filePath(i.key()), i.value());
        QFile::setPermissions(QDir(folder).filePath(i.key()),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

int safetySetCount()
{
    // Counts only the main files in the safety folder. Pictures are not counted, so each set
    // counts once.
    return static_cast<int>(
        QDir(safetyBackupFolder()).entryList({QStringLiteral("*.dat")}, QDir::Files).size());
}

// While it lives, no file of this process can grow beyond limit bytes: the write that would pass
// the limit fails, as it does on a full disk.
class FileSizeLimit
{
public:
    // Saves the current limits, then lowers this process's soft limit on file size to limit bytes
    // while keeping the hard limit. SIGXFSZ, which the kernel sends when a write would pass the
    // limit, is ignored. Such a write then fails with an error instead of ending the process.
    explicit FileSizeLimit(qint64 limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_former);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{static_cast<rlim_t>(limit), m_former.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Puts the saved limits back. The signal stays ignored.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_former); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limits in force before construction, put back by the destructor.
    rlimit m_former{};
};

// Adds count seats to theater 1, numbered from 1001.
void addSeats(int count)
{
    // A recursive query numbers the new seats idx 1001 up to 1000 + count. Each seat is a square
    // of side 10, and its number is "S" followed by its idx. For example, count 2000 gives idx
    // 1001 to 3000. The "||" concatenation works on both engines.
    TestEnvironment::exec(
        QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status) "
                       "With recursive n(i) as (select 1001 union all select i + 1 from n "
                       "where i < ?) select 1, i, i, i, i + 10, i + 10, 'S' || i, '1' from n"),
        {1000 + count});
}

// count tickets more, each a copy of the first one under a ticket number of its own.
void addTickets(int count)
{
    // Copies every column except the ticket number from one existing ticket. The new numbers run
    // from "K1" to "K" followed by count. With no ticket in t_transaksi the cross join is empty
    // and nothing is added.
    TestEnvironment::exec(
        QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                       "chg_dt,nofilm) With recursive n(i) as (select 1 union all select i + 1 from n "
                       "where i < ?) select 'K' || i, std, kursi, urutan, showtime, operator, pc, noprt, "
                       "status, chg_dt, nofilm from n, (select * from t_transaksi limit 1) t"),
        {count});
}

QStringList configurationTables()
{
    // The five tables of the configuration group. The tests treat every other table of
    // schema::Tables as part of the transaction group.
    return {"t_studio", "t_film", "t_ref", "t_seat", "t_user"};
}

// For its lifetime the backup and the restore run on the shared ODBC connection whatever the data
// source, as every data source but SQLite and PostgreSQL does.
class OdbcPath
{
public:
    // KR_BULK_PATH is "odbc" while this object lives. A session opened during that time takes the
    // ODBC connection; nativeAndOdbcPathsAgree checks that bulk::openSession()->kind() outside it
    // is the engine's own.
    OdbcPath() { qputenv("KR_BULK_PATH", "odbc"); }
    ~OdbcPath() { qunsetenv("KR_BULK_PATH"); }
    OdbcPath(const OdbcPath&) = delete;
    OdbcPath& operator=(const OdbcPath&) = delete;
};

// Every stored value of every table as the engine itself renders it, with its storage class on
// SQLite: two ways of storing the same rows must leave the same values in the same forms.
QStringList storedValues()
{
    // Renders each value as stored, not as read back, so two loads can be compared. On a server
    // the whole row is cast to text. On SQLite each column gives its storage class and quoted
    // value, so the integer 3 ("integer:3") and the text '3' ("text:'3'") differ. Lines are sorted
    // within each table, so row order plays no part.
    QStringList rows;
    for (const QString& table : schema::Tables) {
        QString sql;
        if (TestEnvironment::onServer()) {
            sql = QStringLiteral("Select cast(t.* as text) From %1 t").arg(table);
        } else {
            QStringList parts;
            QSqlQuery columns = Db::query(QStringLiteral("Select name From pragma_table_info(?)"), {table});
            while (columns.next())
                parts << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(columns.value(0).toString());
            sql = QStringLiteral("Select %1 From %2").arg(parts.join(QStringLiteral(" || '|' || ")), table);
        }
        QStringList lines;
        QSqlQuery q = Db::query(sql);
        while (q.next())
            lines << table + QStringLiteral(": ") + q.value(0).toString();
        lines.sort();
        rows << lines;
    }
    return rows;
}

// The same files with the same bytes, on every engine: rows whose named sort columns are equal
// come in the order of their other columns, whatever plan the server chooses (the driver reads
// through a cursor, which favours an index; COPY sorts).
void compareSets(const QMap<QString, QByteArray>& actual, const QMap<QString, QByteArray>& expected)
{
    // Names are compared first, then each file line by line, so a failure reports the first line
    // that differs instead of two whole files.
    QCOMPARE(actual.keys(), expected.keys());
    for (const QString& name : actual.keys())
        QCOMPARE(actual[name].split('\n'), expected[name].split('\n'));
}

// What a backup run left: its files' bytes by name, or the error it stopped with.
struct BackupOutcome {
    // Empty when the run succeeded; otherwise the text of the AppError it stopped with.
    QString error;
    // What the run left in its folder, filled even after a failure.
    QMap<QString, QByteArray> files;
};

BackupOutcome backupInto(const QString& folder)
{
    // Writes harian.dat with both groups into folder, creating the folder if needed. An AppError
    // is caught and kept, and the folder's files are read in either case, so a failed run that
    // left a file behind shows it.
    BackupOutcome outcome;
    QDir().mkpath(folder);
    try {
        writeBackup(QDir(folder).filePath(QStringLiteral("harian.dat")), true, true);
    } catch (const AppError& e) {
        outcome.error = e.text();
    }
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        outcome.files[name] = fileBytes(QDir(folder).filePath(name));
    return outcome;
}

// The safety sets of the last restore, by name; the folder is emptied for the next one.
QMap<QString, QByteArray> takeSafetySets()
{
    // Returns the contents of the safety folder and removes the folder itself, so only the next
    // restore's sets will be there.
    QMap<QString, QByteArray> files;
    QDir folder(safetyBackupFolder());
    for (const QString& name : folder.entryList(QDir::Files))
        files[name] = fileBytes(folder.filePath(name));
    folder.removeRecursively();
    return files;
}
} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Each test starts with a fresh database, a fixed address for this computer (which every
    // runRestore call receives) and a fixed clock. The safety folder is emptied, so safety set
    // counts start at zero.
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        g_local_ip = QStringLiteral("10.20.30.40");
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        QDir(safetyBackupFolder()).removeRecursively();
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    // Hand-written sets restored, then backed up again: the same lines come back, and the group
    // not restored keeps its rows.
    void restoreGoldenSets_data()
    {
        // Each row restores one hand-written set with the groups chosen, backs those groups up
        // again and compares the result with the golden file named in expected. Restoring one
        // group from a full set must give the same lines as the set of that group alone.
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("konf");
        QTest::addColumn<bool>("tran");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both groups") << "both" << true << true << "both";
        QTest::newRow("configuration only") << "konf" << true << false << "konf";
        QTest::newRow("transactions only") << "tran" << false << true << "tran";
        QTest::newRow("configuration from a full set") << "both" << true << false << "konf";
        QTest::newRow("transactions from a full set") << "both" << false << true << "tran";
        QTest::newRow("no theaters, line 3 ===") << "nostudio" << true << false << "nostudio";
    }
    void restoreGoldenSets()
    {
        QFETCH(QString, set);
        QFETCH(bool, konf);
        QFETCH(bool, tran);
        QFETCH(QString, expected);
        fillSentinels();
        const QMap<QString, QStringList> before = snapshot();
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), set, work.path());
        const RestoreSet inspected = inspectRestoreSet(path, konf, tran);
        QCOMPARE(inspected.refusal, RestoreSet::None);
        QCOMPARE(inspected.backupDate, QStringLiteral("05-01-2006 10:00:00"));
        // The fourth argument is this computer's address, set in init.
        runRestore(inspected, konf, tran, g_local_ip);

        const QString again =
            QDir(work.path()).filePath(QStringLiteral("out/") + expected + QStringLiteral(".dat"));
        QDir(work.path()).mkpath(QStringLiteral("out"));
        writeBackup(again, konf, tran);
        const QByteArray golden = fileBytes(QDir(dataFolder()).filePath(expected + QStringLiteral(".dat")));
        // The stamps differ, so only the lines after them are compared. Latin-1 turns each byte
        // into one character, which keeps a failure readable.
        QCOMPARE(QString::fromLatin1(withoutHeader(fileBytes(again))),
                 QString::fromLatin1(withoutHeader(golden)));
        // The pictures are exactly the picture files.
        if (konf) {
            // Only theaters whose golden picture file exists are compared, byte for byte, with the
            // picture stored in t_studio.
            for (int theater = 1; theater <= 2; ++theater) {
                const QString picture =
                    QDir(dataFolder()).filePath(expected + QStringLiteral(".gb%1").arg(theater));
                if (QFile::exists(picture)) {
                    QCOMPARE(TestEnvironment::scalar(
                                 QStringLiteral("Select gambar From t_studio where std = ?"), {theater})
                                 .toByteArray(),
                             fileBytes(picture));
                }
            }
        }
        const QMap<QString, QStringList> after = snapshot();
        // Tables of a group not restored keep the rows fillSentinels put in.
        for (const QString& table : schema::Tables) {
            const bool configuration = configurationTables().contains(table);
            if ((configuration && !konf) || (!configuration && !tran))
                QCOMPARE(after[table], before[table]);
        }
        // The Administrator's row survives every restore.
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_user where uid = ?"),
                                         {schema::SuperUid})
                     .toInt(),
                 1);
    }

    // Backup, restore into an empty database, backup again: the same bytes but for the stamp.
    void roundTrip()
    {
        // The first restore fills the empty database from the golden full set.
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        // More rows, with texts of the whole code page.
        for (int i = 0; i < 300; ++i) {
            // Adds 300 seats in theater 2 and 300 tickets, with a character beyond ASCII in each
            // seat number and times spread over days, hours and seconds.
            TestEnvironment::exec(
                QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status) values "
                               "(2,?,?,?,?,?,?,'1')"),
                {i + 2, i * 10 + 1, i * 5 + 1, i * 10 + 200, i * 5 + 200, QStringLiteral("K%1é").arg(i)});
            TestEnvironment::exec(
                QStringLiteral("Insert into t_transaksi values (?,1,?,?,'19:00','ani','pc',1,'1',?,2)"),
                {QStringLiteral("R%1").arg(i), QStringLiteral("C%1").arg(i), i,
                 QDateTime(QDate(2026, 2, 1 + i % 28), QTime(i % 24, i % 60, i % 60))});
        }
        TestEnvironment::exec(
            QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (2,'Café € “Ž”',"
                           "17500.25,7)"));
        const QString first = QDir(work.path()).filePath(QStringLiteral("a/harian.dat"));
        QDir(work.path()).mkpath(QStringLiteral("a"));
        writeBackup(first, true, true);

        // A second, empty database; the set just written is restored into it.
        TestEnvironment::instance().openFreshDatabase(QStringLiteral("KarcisaEmpty"));
        const QString indexes = indexDefinitions();
        // The empty database already has its indexes, and the restore must leave the same ones.
        QVERIFY(indexes.contains(QLatin1String("t_transaksi_sold")));
        runRestore(inspectRestoreSet(first, true, true), true, true, g_local_ip);
        QCOMPARE(indexDefinitions(), indexes);
        // An hour later, so the two stamps differ while the data must not.
        Clock::advance(3600);
        const QString second = QDir(work.path()).filePath(QStringLiteral("b/harian.dat"));
        QDir(work.path()).mkpath(QStringLiteral("b"));
        writeBackup(second, true, true);
        QVERIFY(fileBytes(first) != fileBytes(second)); // the stamps differ
        QCOMPARE(withoutHeader(fileBytes(second)), withoutHeader(fileBytes(first)));
        for (int theater = 1; theater <= 2; ++theater)
            QCOMPARE(fileBytes(picturePath(second, theater)), fileBytes(picturePath(first, theater)));
        // The set stores the title and the price in the form shown, one byte per character of the
        // title.
        QVERIFY(fileBytes(first).contains("Caf\xe9 \x80 \x93\x8e\x94|17500.25|"));
    }

    // A restore of a table large enough to build its indexes once at the end, not row by row, leaves
    // every index as it was, and a restore that fails after such a table leaves them too.
    void largeTableKeepsItsIndexes()
    {
        // Adds 2000 seats and 21000 tickets on top of the golden set, then writes the set again
        // from this database.
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        addSeats(2000);
        // Enough tickets for the load to build the table's indexes once, after its rows.
        addTickets(21000);
        writeBackup(path, true, true);
        const QString indexes = indexDefinitions();
        const QMap<QString, QStringList> before = snapshot();
        // Bytes in a seat number: the safety backup beside the load (the database is large enough
        // for it) leaves them to the shared connection, which lists them as a value it cannot hold.
        QVERIFY(TestEnvironment::onServer() || bulk::openSession()->storedBytes() >= 1 << 20);
        // On SQLite the database must be at least 1 MiB (1 << 20 bytes) before the safety backup
        // runs beside the load.
        if (!TestEnvironment::onServer())
            TestEnvironment::exec(QStringLiteral("Update t_seat set nomor = x'00ff' where idx = 2900"));
        QStringList asked;
        // On SQLite the callback is asked once, naming that value, and agrees, so the restore goes
        // on.
        runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip, {},
                   [&asked](const QStringList& unheld) {
                       asked = unheld;
                       return true;
                   });
        QCOMPARE(asked.size(), TestEnvironment::onServer() ? 0 : 1);
        // The set written before the update is back, so the database equals before again and its
        // indexes are as they were.
        QCOMPARE(snapshot(), before);
        QCOMPARE(indexDefinitions(), indexes);
        const int safetySets = safetySetCount();
        {
            // The transactions' rows are refused after the seats are in.
            const auto allow = qScopeGuard([] {
                // Removes the rule when this block ends, even when a check inside it fails.
                TestEnvironment::exec(TestEnvironment::onServer()
                                          ? QStringLiteral("Alter table t_transaksi drop constraint ditolak")
                                          : QStringLiteral("Drop trigger ditolak"));
            });
            // On PostgreSQL a check constraint added NOT VALID is not tested against existing
            // rows, only against new ones, and check (false) refuses each new one. On SQLite a
            // trigger aborts every insert instead.
            TestEnvironment::exec(
                TestEnvironment::onServer()
                    ? QStringLiteral("Alter table t_transaksi add constraint ditolak check (false) not valid")
                    : QStringLiteral("Create trigger ditolak before insert on t_transaksi "
                                     "begin select raise(abort, 'ditolak'); end"));
            // The load fails after the seats are in. Nothing of it stays, the indexes are whole
            // and no extra safety set remains.
            QVERIFY_THROWS_EXCEPTION(AppError,
                                     runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip));
            QCOMPARE(snapshot(), before);
            QCOMPARE(indexDefinitions(), indexes);
            QCOMPARE(safetySetCount(), safetySets);
        }

        // A value the set's check refuses in its last line, read after the seats are in and while
        // the safety backup runs beside: nothing changes and no safety set is put in place.
        QByteArray bytes = fileBytes(path);
        // Finds where the last row starts. The file ends "…row\r\n$$$\r\n", so three bytes before
        // "$$$" lie inside that row. The CR LF found searching backwards from there ends the line
        // before it, and adding 2 gives the row's first byte. That row belongs to t_jurtrn, the
        // last section.
        const qsizetype last = bytes.lastIndexOf("\r\n", bytes.lastIndexOf("$$$") - 3) + 2;
        const qsizetype field = bytes.indexOf('|', last);
        QVERIFY(last > 2 && field > last);
        // Replaces the row's first field, a number, with "x", which the set's check refuses.
        bytes.replace(last, field - last, "x");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        try {
            runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
            QFAIL("a set with a value its column cannot hold was restored");
        } catch (const AppError& e) {
            // The error names t_jurtrn, the table of that row.
            QVERIFY2(e.description().contains(QLatin1String("t_jurtrn")), qPrintable(e.description()));
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(indexDefinitions(), indexes);
        QCOMPARE(safetySetCount(), safetySets);
    }

    // The engine's own library and the ODBC connection write the same sets byte for byte, stop at
    // the same values with the same words, and store the same values on a restore.
    void nativeAndOdbcPathsAgree_data()
    {
        // Each row applies its fixture to the golden full set, then backs up by both ways and
        // compares the results. A failing row then compares the error; any other row compares the
        // set's lines and then a restore by both ways.
        QTest::addColumn<QStringList>("fixture");
        QTest::addColumn<bool>("fails");
        // When it fails, the exact message of both ways; else lines the set holds, in this order.
        QTest::addColumn<QString>("expected");
        QTest::newRow("the sample set") << QStringList() << false << QString();
        // Empties every table except t_ref, whose single row a backup needs. The empty sections
        // still appear, in their order.
        QTest::newRow("empty tables but the preferences row")
            << QStringList{"Delete from t_studio", "Delete from t_film",      "Delete from t_seat",
                           "Delete from t_user",   "Delete from t_transaksi", "Delete from t_jurtrn"}
            << false << "^t_seat\r\n^t_user\r\n%%%\r\n^t_transaksi\r\n^t_jurtrn\r\n$$$";
        // Characters of the code page, blanks around texts, backslashes, a tab and doubled quotes,
        // in titles, operators and ticket fields alike.
        QTest::newRow("texts of the code page, blanks, backslash, tab, quote")
            << QStringList{"Insert into t_film (std,judul,tiket,dari_tgl,nofilm) values "
                           "(2,'  Café € “Ž” \\\\ a\tb ''x''  ',17500.25,'2026-02-03',7)",
                           "Insert into t_jurtrn "
                           "(std,showtime,tgl,nofilm,tiket,jumlah,chg_dt,uid,totseat,opr) "
                           "values (2,'19:00','2026-02-03',7,3,52500.5,'2026-02-03 10:11:12','ani',"
                           "100,'  op ')",
                           "Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                           "chg_dt,nofilm) values ('X\\\\1',2,'A\t1',32767,'19:00','ani','pc \\N',1,'1',"
                           "'1999-12-31 23:59:59',2)"}
            << false << QString();
        // Rows with null columns, and a film with no day at all, leave their fields empty in the
        // set.
        QTest::newRow("null values and dates without a time")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                           "nofilm) values ('SOLO',1,'B2',3,'13:00','ani','pc',1,'1',4)",
                           "Insert into t_jurtrn (std,showtime,tgl,nofilm,tiket,jumlah,uid,totseat,opr) "
                           "values "
                           "(4,'13:00','2026-05-06',4,1,0,'ani',10,'ani')",
                           "Insert into t_seat (std,idx,x1,y1,x2,y2) values (2,77,1,2,3,4)",
                           "Insert into t_film (std,judul,tiket,nofilm) values (3,'Tanpa Tanggal',0.5,11)"}
            << false << QString();
        // Doubles the tickets twice, so the set holds four times as many rows as the golden set.
        QTest::newRow("many rows")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                           "chg_dt,nofilm) Select notiket || 'b', std, kursi, urutan, showtime, operator, "
                           "pc, noprt,"
                           " status, chg_dt, nofilm From t_transaksi",
                           "Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                           "chg_dt,nofilm) Select notiket || 'c', std, kursi, urutan, showtime, operator, "
                           "pc, noprt,"
                           " status, chg_dt, nofilm From t_transaksi"}
            << false << QString();
        // Stamps stored in forms of their own (by other programs) that read as one moment, with a
        // fraction of a second the set does not keep. A stamp without seconds is not among them: the
        // driver reads its seconds from whatever lies past the text (see
        // stampWithoutSecondsIsAWholeMinute).
        QTest::newRow("stamps stored in other forms")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K2',1,'B2',3,'13:00','ani','pc',1,'1','2026-01-02T10:11:12',4)",
                           "Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K4',1,'B2',3,'13:00','ani','pc',1,'1','2026-01-02 10:11:12.75',4)",
                           "Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K7',1,'B2',3,'13:00','ani','pc',1,'1','2026-01-02',4)"}
            << false
            << "K2|1|B2|3|13:00|ani|pc|1|1|02-01-2026 10:11:12|4|\r\nK4|1|B2|3|13:00|ani|pc|1|1|02-01-2026 "
               "10:11:12|4|\r\nK7|1|B2|3|13:00|ani|pc|1|1|02-01-2026 00:00:00|4|";
        // A ticket number stored as an integer, a title stored as a real and a price stored as
        // text come out as the same text they would have in their column's own class.
        QTest::newRow("numbers and texts stored in other classes")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                           "chg_dt,nofilm) values (12345,1,'B2',3,'13:00','ani','pc',1,'1',null,4)",
                           "Insert into t_film (std,judul,tiket,nofilm) values (2,2.5,'25000',8)"}
            << false << "\r\n2|2.5|25000|||||8|\r\n";
        // A price another program computed: the same decimal text on both ways.
        QTest::newRow("price stored as a sum of binary fractions")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (2,'Murah',0.1 + 0.2,8)"}
            << false << "\r\n2|Murah|0.3|||||8|\r\n";
        // Operators in the order of their ids as the set writes them (trimmed).
        QTest::newRow("operator ids with blanks before them")
            << QStringList{"Insert into t_user (uid,name,passwd,prive,status) values (' yb','Y','p','0','1')",
                           "Insert into t_user (uid,name,passwd,prive,status) values ('ya','Y','p','0','1')"}
            << false << "\r\nya|Y|p|0|1|||||\r\nyb|Y|p|0|1|||||\r\n";
        // Values SQLite keeps that the set cannot carry, or that a driver would change in silence:
        // both ways stop with the same words, naming table, column, row and value.
        const auto refused = [](const char* detail, const char* row, int number = 5) {
            // Builds the full message both ways must give: the number, a kind chosen by the number
            // (6 gives "Overflow", 5 an invalid call), the detail, the row and the closing words.
            // For example, a detail "X" with row "baris ke-1 t_transaksi" and the default 5 gives
            // "5 : Invalid procedure call or argument: X (baris ke-1 t_transaksi); backup ini …".
            const QString kind = number == 6 ? QStringLiteral("Overflow: ")
                                             : QStringLiteral("Invalid procedure call or argument: ");
            return QString::number(number) + QStringLiteral(" : ") + kind + QString::fromUtf8(detail) +
                   QStringLiteral(" (") + QString::fromUtf8(row) +
                   QStringLiteral("); backup ini tidak akan dapat direstore");
        };
        QTest::newRow("stamp that is no date")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K',1,'B2',3,'13:00','ani','pc',1,'1','kemarin',4)"}
            << true
            << refused("Kolom t_transaksi.chg_dt: \"kemarin\" bukan tanggal", "baris ke-1 t_transaksi");
        QTest::newRow("stamp at 24:00:00")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K',1,'B2',3,'13:00','ani','pc',1,'1','2026-01-02 24:00:00',4)"}
            << true
            << refused("Kolom t_transaksi.chg_dt: \"2026-01-02 24:00:00\" bukan tanggal",
                       "baris ke-1 t_transaksi");
        QTest::newRow("stamp stored as an integer")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K',1,'B2',3,'13:00','ani','pc',1,'1',20260102,4)"}
            << true
            << refused("Kolom t_transaksi.chg_dt: \"20260102\" bukan tanggal", "baris ke-1 t_transaksi");
        QTest::newRow("stamp stored as a real number")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K',1,'B2',3,'13:00','ani','pc',1,'1',2461000.25,4)"}
            << true
            << refused("Kolom t_transaksi.chg_dt: \"2461000.25\" bukan tanggal", "baris ke-1 t_transaksi");
        QTest::newRow("stamp with a zone")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K',1,'B2',3,'13:00','ani','pc',1,'1','2026-01-02 10:11:12+07:00',4)"}
            << true
            << refused("Kolom t_transaksi.chg_dt: \"2026-01-02 10:11:12+07:00\" bukan tanggal",
                       "baris ke-1 t_transaksi");
        QTest::newRow("empty stamp text")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K',1,'B2',3,'13:00','ani','pc',1,'1','',4)"}
            << true << refused("Kolom t_transaksi.chg_dt: \"\" bukan tanggal", "baris ke-1 t_transaksi");
        QTest::newRow("day that does not exist")
            << QStringList{"Insert into t_film (std,judul,tiket,dari_tgl,nofilm) values "
                           "(1,'Kabisat',1,'2020-02-30',8)"}
            << true
            << refused("Kolom t_film.dari_tgl: tanggal 30-02-2020 00:00:00 bukan tanggal yang dapat dibackup",
                       "baris ke-2 t_film", 6);
        QTest::newRow("day with a time of day")
            << QStringList{"Insert into t_film (std,judul,tiket,dari_tgl,nofilm) values "
                           "(1,'Siang',1,'2020-02-03 12:00:00',8)"}
            << true
            << refused("Kolom t_film.dari_tgl: \"2020-02-03 12:00:00\" berisi jam, kolom ini hanya menyimpan "
                       "tanggal",
                       "baris ke-3 t_film");
        QTest::newRow("16-bit column holding 4294967301")
            << QStringList{"Insert into t_seat (std,idx,x1,y1,x2,y2) values (1,9,4294967301,1,2,2)"} << true
            << refused("Kolom t_seat.x1: nilai 4294967301 di luar batas -32768 sampai 32767",
                       "baris ke-3 t_seat", 6);
        QTest::newRow("32-bit column holding 2147483648")
            << QStringList{"Update t_studio set nofilm = 2147483648 where std = 2"} << true
            << refused("Kolom t_studio.nofilm: nilai 2147483648 di luar batas -2147483648 sampai 2147483647",
                       "baris ke-2 t_studio", 6);
        QTest::newRow("fraction in a whole-number column")
            << QStringList{"Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                           "nofilm) values ('K',1,'B2',3.5,'13:00','ani','pc',1,'1',4)"}
            << true
            << refused("Kolom t_transaksi.urutan: \"3.5\" bukan bilangan bulat", "baris ke-1 t_transaksi");
        QTest::newRow("price finer than a cent")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (1,'Halus',0.0000001,8)"}
            << true
            << refused("Kolom t_film.tiket: nilai 0.0000001 berisi lebih dari 2 angka di belakang koma",
                       "baris ke-2 t_film", 6);
        QTest::newRow("NUL in a title")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (1,'a' || char(0) || 'b',1,8)"}
            << true
            << refused("Kolom t_film.judul: teks \"a\\0b\" berisi \"|\", CR, LF atau NUL yang tidak dapat "
                       "dibackup",
                       "baris ke-3 t_film");
        QTest::newRow("bytes in a title")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (1,x'414243',1,8)"} << true
            << refused("Kolom t_film.judul: data biner X'414243' tidak dapat dibackup", "baris ke-3 t_film");
        QTest::newRow("title longer than its column")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (1,printf('%.300c','j'),1,8)"}
            << true
            << refused("Kolom t_film.judul: teks \"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj...\" lebih "
                       "panjang dari 50 karakter",
                       "baris ke-3 t_film");
        QTest::newRow("two rows for one theater")
            << QStringList{"Insert into t_studio (std,layout,gambar,jam1) Select std,layout,gambar,jam1 From "
                           "t_studio "
                           "where std = 1"}
            << true
            << refused("Kolom t_studio.std: studio 1 ada di lebih dari satu baris", "baris ke-2 t_studio");
        // Exactly one t_ref row is required: none fails here, and two fail in the next row.
        QTest::newRow("no preferences row")
            << QStringList{"Delete from t_ref"} << true
            << QStringLiteral(
                   "5 : Invalid procedure call or argument: Tabel t_ref berisi 0 baris, harus tepat "
                   "satu; backup ini tidak akan dapat direstore");
        QTest::newRow("two preferences rows")
            << QStringList{"Insert into t_ref (sold_c,chosed_c,else_c,max_chose,buka,tutup,pc1) Select "
                           "sold_c,chosed_c,else_c,max_chose,buka,tutup,pc1 From t_ref"}
            << true
            << QStringLiteral(
                   "5 : Invalid procedure call or argument: Tabel t_ref berisi 2 baris, harus tepat "
                   "satu; backup ini tidak akan dapat direstore");
        // From here on, rows with an empty expected must fail on both ways, but only the agreement
        // of the two errors is checked, not their words.
        QTest::newRow("price stored as a word")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (2,'Murah','murah',8)"} << true
            << QString();
        QTest::newRow("bar in a title")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (2,'a|b',1,8)"} << true
            << QString();
        QTest::newRow("seat number beyond 16 bits")
            << QStringList{"Insert into t_transaksi (notiket,std,kursi,urutan,nofilm) values "
                           "('B',1,'A1',70000,1)"}
            << true << QString();
        QTest::newRow("day before 1601")
            << QStringList{"Insert into t_transaksi (notiket,std,kursi,chg_dt,nofilm) values "
                           "('B',1,'A1','1500-01-01 10:00:00',1)"}
            << true << QString();
        QTest::newRow("required value missing")
            << QStringList{"Insert into t_film (std,judul,tiket,nofilm) values (2,'Tanpa Nomor',1,null)"}
            << true << QString();
    }
    void nativeAndOdbcPathsAgree()
    {
        QFETCH(QStringList, fixture);
        QFETCH(bool, fails);
        QFETCH(QString, expected);
        // Values of a type or range the server refuses, or changes, when they are stored.
        const QStringList fileOnly{"seat number beyond 16 bits",
                                   "stamp that is no date",
                                   "stamps stored in other forms",
                                   "numbers and texts stored in other classes",
                                   "price stored as a word",
                                   "stamp at 24:00:00",
                                   "stamp stored as an integer",
                                   "stamp stored as a real number",
                                   "stamp with a zone",
                                   "empty stamp text",
                                   "day that does not exist",
                                   "day with a time of day",
                                   "16-bit column holding 4294967301",
                                   "32-bit column holding 2147483648",
                                   "fraction in a whole-number column",
                                   "price finer than a cent",
                                   "NUL in a title",
                                   "bytes in a title",
                                   "title longer than its column"};
        // The server refuses these values when they are stored, so such a fixture cannot be set up
        // there; those rows run on SQLite only.
        if (fileOnly.contains(QString::fromLatin1(QTest::currentDataTag())) && TestEnvironment::onServer())
            QSKIP("the server refuses such a value when it is stored");
        QTemporaryDir work;
        {
            // The golden set is restored through the ODBC connection. The fixture is applied next,
            // and the safety sets of that restore are thrown away.
            OdbcPath odbc;
            runRestore(
                inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                true, true, g_local_ip);
        }
        for (const QString& sql : fixture)
            TestEnvironment::exec(sql);
        takeSafetySets();
        // The data source's engine has its own way here.
        QCOMPARE(bulk::openSession()->kind(), TestEnvironment::engine());

        // The ODBC way is taken only while OdbcPath lives in the block below.
        BackupOutcome viaOdbc;
        {
            OdbcPath odbc;
            viaOdbc = backupInto(QDir(work.path()).filePath(QStringLiteral("odbc")));
        }
        const BackupOutcome native = backupInto(QDir(work.path()).filePath(QStringLiteral("native")));
        // Both ways must stop with the same words or write the same files.
        QCOMPARE(native.error, viaOdbc.error);
        compareSets(native.files, viaOdbc.files);
        // A difference has already been reported, and the checks below would only repeat it.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!native.error.isEmpty() == fails, qPrintable(native.error));
        if (fails) {
            if (!expected.isEmpty())
                QCOMPARE(native.error, expected);
            // A failed backup leaves no file behind, not even a partial one.
            QVERIFY(native.files.isEmpty());
            return;
        }
        QVERIFY(native.files.contains(QStringLiteral("harian.dat")));
        QVERIFY2(native.files.value(QStringLiteral("harian.dat")).contains(expected.toLatin1()),
                 native.files.value(QStringLiteral("harian.dat")).constData());

        // Both ways restore the set into the same database: the same values stored, the same safety
        // sets written before.
        const QString set = QDir(work.path()).filePath(QStringLiteral("native/harian.dat"));
        {
            // The native set is restored first by ODBC, then by the native way, into the same
            // database. Each time the database must hold the same values, and the safety sets
            // written before each load must match.
            OdbcPath odbc;
            runRestore(inspectRestoreSet(set, true, true), true, true, g_local_ip);
        }
        const QStringList afterOdbc = storedValues();
        const QMap<QString, QByteArray> safetyOdbc = takeSafetySets();
        runRestore(inspectRestoreSet(set, true, true), true, true, g_local_ip);
        const QStringList afterNative = storedValues();
        QCOMPARE(afterNative, afterOdbc);
        compareSets(takeSafetySets(), safetyOdbc);
        if (QTest::currentTestFailed())
            return;
        // Safety set names follow from the fixed clock set in init, milliseconds included.
        QVERIFY(safetyOdbc.contains(QStringLiteral("sebelum-restore-20260301-080000-000.dat")));
        // The restore gives back what was backed up.
        const BackupOutcome again = backupInto(QDir(work.path()).filePath(QStringLiteral("again")));
        QCOMPARE(again.error, QString());
        compareSets(again.files, native.files);
    }

    // The ODBC reader names a column whose text is longer than its buffer by the column's name.
    void odbcReaderNamesATooLongColumn()
    {
        // SQLite keeps a text longer than its column; the server does not.
        if (TestEnvironment::onServer())
            QSKIP("the server refuses a text longer than its column when it is stored");
        TestEnvironment::exec(QStringLiteral(
            "Insert into t_film (std,judul,tiket,nofilm) values (1,printf('%.300c','j'),1,8)"));
        // The reader runs inside a bulk transaction. The 300-character title is longer than the 50
        // characters the Text buffer holds.
        bulk::BulkTransaction transaction;
        try {
            bulk::Reader reader(QStringLiteral("Select nofilm,judul From t_film"),
                                {bulk::Type::Int, bulk::Type::Text});
            // Reads every row until fetch returns 0 or the long title raises an error.
            while (reader.fetch() > 0) {
            }
            QFAIL("a text longer than its buffer was read");
        } catch (const AppError& e) {
            QCOMPARE(e.description(), QStringLiteral("Teks kolom judul lebih panjang dari 50 karakter"));
        }
    }

    // A stamp stored without its seconds ("2026-01-02 10:11", as another program may write it) is
    // backed up as that whole minute on the engine's own path; the ODBC driver's read of the seconds
    // is not repeatable, so that path is not compared here.
    void stampWithoutSecondsIsAWholeMinute()
    {
        QTemporaryDir work;
        {
            // The golden set is restored by ODBC, and its safety sets are discarded.
            OdbcPath odbc;
            runRestore(
                inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                true, true, g_local_ip);
        }
        takeSafetySets();
        TestEnvironment::exec(
            QStringLiteral("Insert into t_transaksi "
                           "(notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,nofilm) "
                           "values ('K3',1,'B2',3,'13:00','ani','pc',1,'1','2026-01-02 10:11',4)"));
        QCOMPARE(bulk::openSession()->kind(), TestEnvironment::engine());
        const BackupOutcome native = backupInto(QDir(work.path()).filePath(QStringLiteral("native")));
        QCOMPARE(native.error, QString());
        const QByteArray set = native.files.value(QStringLiteral("harian.dat"));
        // The missing seconds are written as zero.
        QVERIFY2(set.contains("\nK3|1|B2|3|13:00|ani|pc|1|1|02-01-2026 10:11:00|4|"), set.constData());
    }

    // A database file deleted or replaced under the running program: the backup reads the file the
    // shared connection opened, the restore refuses to write, and the file now at the path is not
    // touched (no second connection opens it).
    void replacedDatabaseFile()
    {
        if (TestEnvironment::onServer())
            QSKIP("a server database has no file");
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        // Db::databaseFile() is the path the shared connection opened.
        const QString path = Db::databaseFile();
        const QString other = TestEnvironment::instance().newDatabase(QStringLiteral("lain"));
        // Renaming keeps the file open under the connection, as POSIX does for an open file. A
        // copy of another database then takes its path.
        QVERIFY(QFile::rename(path, path + QStringLiteral(".lama")));
        QVERIFY(QFile::copy(other, path));
        const QByteArray replacement = fileBytes(path);
        const QString set = QDir(work.path()).filePath(QStringLiteral("ganti/harian.dat"));
        QDir(work.path()).mkpath(QStringLiteral("ganti"));
        writeBackup(set, true, true);
        // The backup still reads the renamed file, which holds the golden set's films.
        QVERIFY(fileBytes(set).contains("|Ayat-Ayat Cinta|"));
        try {
            runRestore(inspectRestoreSet(set, true, true), true, true, g_local_ip);
            QFAIL("a restore wrote into a replaced database file");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), AppError::DatabaseFileChanged);
        }
        // The file now at the path is byte for byte as copied, and no journal was created beside
        // it.
        QCOMPARE(fileBytes(path), replacement);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    // A text the format cannot carry, or an empty field the restore must have, stops the backup;
    // the set it would replace stays whole.
    void failingBackupKeepsTheOldSet_data()
    {
        // Each row stores a value the backup must refuse. Number 5 is for text the format cannot
        // carry, 94 for an empty required field, and 6 for a number or day outside what the set
        // keeps. column is the one the error must name.
        const QString film = QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (2,?,1,8)");
        const QString ticket =
            QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,"
                           "pc,noprt,status) values (?,1,'A1',1,'12:00','OP','10.0.0.2',1,'1')");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("column");
        QTest::newRow("bar") << film << "A|B" << 5 << "t_film.judul";
        QTest::newRow("carriage return") << film << "A\rB" << 5 << "t_film.judul";
        QTest::newRow("line feed") << film << "A\nB" << 5 << "t_film.judul";
        QTest::newRow("outside the code page") << film << QStringLiteral("电影") << 5 << "t_film.judul";
        QTest::newRow("blank title") << film << "   " << 94 << "t_film.judul";
        QTest::newRow("ticket without show number") << ticket << "T-1" << 94 << "t_transaksi.nofilm";
        // Values a SQLite file takes that its backup could not give back (a server refuses them when
        // they are stored).
        QTest::newRow("seat beyond 16 bits")
            << QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2) values (1,9,?,1,2,2)") << "70000" << 6
            << "t_seat.x1";
        // A seat edge of 0: the seat map would never show the seat again.
        QTest::newRow("seat edge 0") << QStringLiteral(
                                            "Insert into t_seat (std,idx,x1,y1,x2,y2) values (1,9,?,1,2,2)")
                                     << "0" << 6 << "t_seat.x1";
        QTest::newRow("day before 1601")
            << QStringLiteral("Insert into t_film (std,judul,tiket,nofilm,dari_tgl) values (2,'Lama',1,8,?)")
            << "1500-06-01" << 6 << "t_film.dari_tgl";
        QTest::newRow("huge price")
            << QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (2,'Mahal',?,8)") << "1e20"
            << 6 << "t_film.tiket";
    }
    // failingBackup can throw AppError outside its own try blocks, from the runRestore calls
    // there. Catching it here fails the row with the error's text instead of letting the exception
    // leave the slot.
    void failingBackupKeepsTheOldSet()
    {
        QFETCH(QString, sql);
        QFETCH(QString, value);
        QFETCH(int, number);
        QFETCH(QString, column);
        try {
            failingBackup(sql, value, number, column);
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.text()));
        }
    }

private:
    void failingBackup(const QString& sql, const QString& value, int number, const QString& column)
    {
        // Rows numbered 6 store values the server refuses when they are stored.
        if (number == 6 && TestEnvironment::onServer())
            QSKIP("the server refuses such a value when it is stored");
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        const QString path = QDir(work.path()).filePath(QStringLiteral("set/harian.dat"));
        QDir(work.path()).mkpath(QStringLiteral("set"));
        // Writes the older set first; the failing run below must leave it and all its files
        // exactly as they are.
        writeBackup(path, true, true);
        const QByteArray old = fileBytes(path);
        const QByteArray oldPicture = fileBytes(picturePath(path, 1));
        const QStringList files = QDir(QFileInfo(path).path()).entryList(QDir::Files);

        // Theater 1 gets a new picture, so a run that wrote pictures before it failed would show.
        TestEnvironment::exec(QStringLiteral("Update t_studio set gambar = ? where std = 1"),
                              {QByteArray("NEW")});
        TestEnvironment::exec(sql, {value});
        // A minute later, so any newly written stamp would differ from the older set's.
        Clock::advance(60);
        try {
            writeBackup(path, true, true);
            QFAIL("the backup wrote a set it cannot restore");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().contains(column), qPrintable(e.description()));
        }
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(fileBytes(picturePath(path, 1)), oldPicture);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), files);
        // For an empty required value, the older set restores once the callback agrees to a safety
        // set that lacks the value. The callback is told of the value by its column, and the older
        // picture comes back.
        if (number == 94) {
            // An empty value the restore requires: the good set restores once the user agrees to a
            // safety set that cannot give it back.
            QStringList asked;
            runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip, {},
                       [&asked](const QStringList& unheld) {
                           asked = unheld;
                           return true;
                       });
            QVERIFY2(asked.join(QLatin1Char('\n')).contains(column),
                     qPrintable(asked.join(QLatin1Char('\n'))));
            QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select gambar From t_studio where std = 1"))
                         .toByteArray(),
                     oldPicture);
            return;
        }
        // A value the safety set cannot carry: with nobody to ask, the restore is refused naming the
        // value before anything changes; no safety set stays behind.
        const QMap<QString, QStringList> before = snapshot();
        try {
            runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
            QFAIL("the safety backup wrote a set that gives back different data");
        } catch (const AppError& e) {
            // The one main file left is the safety set of the restore at the top of this function;
            // the refused restore added none.
            QCOMPARE(e.number(), int(AppError::InvalidCall));
            QVERIFY2(e.description().contains(column), qPrintable(e.description()));
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(QDir(safetyBackupFolder()).entryList({QStringLiteral("*.dat")}, QDir::Files).size(), 1);
    }

private Q_SLOTS:
    // All tables are read in one transaction: a sale written meanwhile is not half in the set.
    void backupReadsOneSnapshot()
    {
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        // A second connection to the same data source, standing for a sales station.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("station"));
        // A sales station: a second connection to the same data source (waiting briefly for locks).
        other.setDatabaseName(
            QStringLiteral("DRIVER={%1};DSN=KarcisaTest;Timeout=200")
                .arg(dataSourceValue(QStringLiteral("KarcisaTest"), QStringLiteral("Driver"))));
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        bool stationWrote = false;
        Progress progress;
        // When the backup announces t_film, t_studio has already been read. The station then tries
        // to sell a ticket.
        progress.caption = [&](const QString& caption) {
            if (caption != QLatin1String("Backing up t_film..."))
                return;
            QSqlQuery q(other);
            stationWrote =
                q.exec(QStringLiteral("Insert into t_transaksi (notiket,std,kursi) values ('BARU',1,'A9')"));
        };
        const QString path = QDir(work.path()).filePath(QStringLiteral("snap.dat"));
        writeBackup(path, true, true, progress);
        // Whether or not the sale got in meanwhile, the set does not hold it.
        QVERIFY(!fileBytes(path).contains("BARU|"));
        if (!stationWrote) {
            // The station waited for the backup; it writes once the backup is done.
            QSqlQuery q(other);
            QVERIFY2(
                q.exec(QStringLiteral("Insert into t_transaksi (notiket,std,kursi) values ('BARU',1,'A9')")),
                qPrintable(q.lastError().text()));
        }
        other.close();
        // The handle is released before removeDatabase, which Qt expects to find no connection in
        // use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("station"));
    }

    // Before a restore changes anything it keeps what it replaces; the newest few are kept.
    void safetyBackups()
    {
        QTemporaryDir work;
        fillSentinels();
        const QMap<QString, QStringList> original = snapshot();
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        QString safety;
        // SafetyBackupsKept + 2 restores, each 61 seconds after the one before, so every safety
        // set gets a name of its own. The first one's path is kept for the check below.
        for (int i = 0; i < SafetyBackupsKept + 2; ++i) {
            Clock::advance(61);
            const QString written = runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
            if (i == 0)
                safety = written;
        }
        QDir folder(safetyBackupFolder());
        QCOMPARE(folder.entryList({QStringLiteral("*.dat")}, QDir::Files).size(), SafetyBackupsKept);
        // The oldest safety set was rotated out.
        QVERIFY(!QFile::exists(safety)); // the oldest went
        // A safety set holds what its restore replaced, and brings it back.
        TestEnvironment::instance().openFreshDatabase(QStringLiteral("Fresh"));
        // A fresh database restored from the golden set and then changed. The next restore's
        // safety set must hold the change.
        runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = 'Diubah' where nofilm = 3"));
        TestEnvironment::exec(QStringLiteral("Delete from t_transaksi where notiket = 'T0000002'"));
        const QMap<QString, QStringList> changed = snapshot();
        Clock::advance(61);
        const QString safety2 = runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        QVERIFY(safety2.startsWith(safetyBackupFolder()));
        QVERIFY(snapshot() != changed);
        Clock::advance(61);
        // Restoring that safety set brings the changed rows back.
        runRestore(inspectRestoreSet(safety2, true, true), true, true, g_local_ip);
        QCOMPARE(snapshot(), changed);
        Q_UNUSED(original)
    }

    // Hostile sets: hand-edited, from other versions, built to break the restore. Each restores
    // (and then the next backup writes a set that check accepts and that gives back the same rows,
    // and the group not chosen keeps its rows), or is refused before the question, or fails with
    // nothing changed and no safety set left behind.
    void hostileSets_data()
    {
        // Each row replaces the first occurrence of from in hostileBase with to, writes picture as
        // h.gb1, and says which of the three outcomes must follow.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("konf");
        QTest::addColumn<bool>("tran");
        QTest::addColumn<QString>("outcome"); // restores, refused, fails
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<QString>("sql"); // after a restore: a value that must hold
        QTest::addColumn<QVariant>("expected");
        // The picture of theater 1 in most rows.
        const QByteArray bm("BM-denah");
        const QByteArray user("ani|Ani|rahasia|0|1|||||\n");
        const QByteArray admin("$@&@$|Administrator|terbuka|2|1|||||\n");
        // These queries name the Administrator by the uid that fillSentinels inserts through
        // schema::SuperUid. Its passwd stays 'x' whatever the set holds.
        const QString adminPassword = QStringLiteral("Select passwd From t_user where uid = '$@&@$'");
        const QString adminCount = QStringLiteral("Select count(*) From t_user where uid = '$@&@$'");
        const QString operators = QStringLiteral("Select count(*) From t_user where uid <> '$@&@$'");
        // 8 << 20 bytes is 8 MiB of 'x', far above any column's size.
        const QByteArray huge(8 << 20, 'x');

        // The Administrator's row is never created, replaced or deleted by a set.
        QTest::newRow("admin: extra Administrator row")
            << user << user + admin << bm << true << false << "restores" << 0 << "" << adminPassword
            << QVariant(QStringLiteral("x"));
        // A uid padded with blanks counts as the Administrator's too, and only one such row stays.
        QTest::newRow("admin: Administrator row in blanks")
            << user << QByteArray(" $@&@$ |Administrator|terbuka|2|1|||||\n") << bm << true << false
            << "restores" << 0 << "" << adminCount << QVariant(1);
        // A t_user section holding only the Administrator: the other operators go and the
        // Administrator stays.
        QTest::newRow("admin: only an Administrator row")
            << user << admin << bm << true << false << "restores" << 0 << "" << operators << QVariant(0);

        // A restore replaces only the chosen groups.
        QTest::newRow("group: configuration sections in a transaction restore")
            << QByteArray("%%%\n^t_transaksi\n")
            << QByteArray("%%%\n^t_user\nzz|Zed|p|0|1|||||\n^t_seat\n3|1|1|1|2|2|Q1|1||\n^t_transaksi\n")
            << bm << false << true << "restores" << 0 << ""
            << QStringLiteral("Select count(*) From t_seat where nomor = 'Z9'") << QVariant(1);
        // A ^t_transaksi section before the separator sits in the configuration group. A
        // configuration restore passes it over, and the sentinel ticket stays.
        QTest::newRow("group: transaction section in a configuration restore")
            << QByteArray("%%%\n^t_transaksi\n")
            << QByteArray("^t_transaksi\nX1|1|A1|1|13:00|ani|pc|1|1||1|\n%%%\n^t_transaksi\n") << bm << true
            << false << "restores" << 0 << ""
            << QStringLiteral("Select count(*) From t_transaksi where notiket = 'LAMA'") << QVariant(1);

        // Values the backup could not give back are refused before anything changes.
        QTest::newRow("value: lone CR in a title")
            << QByteArray("1|Film|") << QByteArray("1|Fi\rlm|") << bm << true << false << "fails" << 5
            << "t_film.judul" << QString() << QVariant();
        // The literal holds a NUL, so its length of 8 is given explicitly.
        QTest::newRow("value: NUL in a title")
            << QByteArray("1|Film|") << QByteArray("1|Fi\0lm|", 8) << bm << true << false << "fails" << 5
            << "t_film.judul" << QString() << QVariant();
        // A title of blanks is empty once trimmed; it fails with 13 and a message naming the
        // column as empty.
        QTest::newRow("value: title of blanks")
            << QByteArray("1|Film|") << QByteArray("1|   |") << bm << true << false << "fails" << 13
            << "t_film.judul kosong" << QString() << QVariant();
        // 51 characters, one more than the column's 50.
        QTest::newRow("value: title of 51 characters")
            << QByteArray("1|Film|") << "1|" + QByteArray(51, 'j') + "|" << bm << true << false << "fails"
            << 5 << "t_film.judul: teks" << QString() << QVariant();
        // An operator id of 11 characters is too long for its column.
        QTest::newRow("value: operator id of 11 characters")
            << QByteArray("ani|Ani") << QByteArray("abcdefghijk|Ani") << bm << true << false << "fails" << 5
            << "t_user.uid" << QString() << QVariant();
        // 70000 is beyond a 16-bit column; a seat edge of 0 in the next row is refused too.
        QTest::newRow("value: seat beyond 16 bits")
            << QByteArray("1|1|300|300|540") << QByteArray("1|1|70000|300|540") << bm << true << false
            << "fails" << 6 << "t_seat.x1: nilai 70000" << QString() << QVariant();
        QTest::newRow("value: seat edge 0")
            << QByteArray("1|1|300|300|540") << QByteArray("1|1|0|300|540") << bm << true << false << "fails"
            << 6 << "t_seat.x1: nilai 0" << QString() << QVariant();
        // A theater number beyond the last theater is refused as out of range.
        QTest::newRow("value: theater 5") << QByteArray("1|C:") << QByteArray("5|C:") << bm << true << false
                                          << "fails" << 6 << "t_studio.std" << QString() << QVariant();
        // A plain date before 1601, in the transactions, restored alone.
        QTest::newRow("value: plain date before 1601")
            << QByteArray("2006-01-05") << QByteArray("1500-01-05") << bm << false << true << "fails" << 6
            << "t_jurtrn.tgl" << QString() << QVariant();
        // A price of 17 digits is out of range. The next row's price has more decimals than the
        // text a set keeps.
        QTest::newRow("value: huge price")
            << QByteArray("|25000|") << QByteArray("|99999999999999999|") << bm << true << false << "fails"
            << 6 << "t_film.tiket" << QString() << QVariant();
        QTest::newRow("value: price finer than its text")
            << QByteArray("|25000|") << "|0." + QByteArray(50, '0') + "1|" << bm << true << false << "fails"
            << 6 << "t_film.tiket" << QString() << QVariant();
        // Blanks around a title are trimmed when it is restored.
        QTest::newRow("value: blanks around a title are trimmed")
            << QByteArray("1|Film|") << QByteArray("1|  Film  |") << bm << true << false << "restores" << 0
            << "" << QStringLiteral("Select judul From t_film") << QVariant(QStringLiteral("Film"));
        // A field of blanks only, where a value is optional, is stored as null.
        QTest::newRow("value: an optional field of blanks is empty")
            << QByteArray("192.168.1.10||") << QByteArray("192.168.1.10|   |") << bm << true << false
            << "restores" << 0 << "" << QStringLiteral("Select count(*) From t_ref where pc2 is null")
            << QVariant(1);

        // A set that would lose rows without a word: a section twice (the second empties the table
        // again), a second preferences row, none at all, a second row for a theater.
        QTest::newRow("twice: second t_film section")
            << QByteArray("^t_ref\n") << QByteArray("^t_film\n1|Film Dua|25000|||||2|\n^t_ref\n") << bm
            << true << false << "fails" << 5
            << "Invalid procedure call or argument: bagian ^t_film ada dua kali (baris 8)" << QString()
            << QVariant();
        QTest::newRow("twice: empty second t_user section")
            << QByteArray("%%%\n^t_transaksi") << QByteArray("^t_user\n%%%\n^t_transaksi") << bm << true
            << false << "fails" << 5
            << "Invalid procedure call or argument: bagian ^t_user ada dua kali (baris 14)" << QString()
            << QVariant();
        QTest::newRow("twice: second t_jurtrn section in a transaction restore")
            << QByteArray("$$$") << QByteArray("^t_jurtrn\n$$$") << bm << false << true << "fails" << 5
            << "Invalid procedure call or argument: bagian ^t_jurtrn ada dua kali (baris 19)" << QString()
            << QVariant();
        QTest::newRow("ref: second row")
            << QByteArray("192.168.1.10||||||\n")
            << QByteArray("192.168.1.10||||||\n1|2|8|3|30|15|192.168.1.11||||||\n") << bm << true << false
            << "fails" << 5
            << "Invalid procedure call or argument: t_ref berisi lebih dari satu baris (baris 10)"
            << QString() << QVariant();
        QTest::newRow("ref: no row") << QByteArray("^t_ref\n1|2|8|3|30|15|192.168.1.10||||||\n")
                                     << QByteArray("^t_ref\n") << bm << true << false << "fails" << 94
                                     << "Invalid use of Null: bagian ^t_ref tidak berisi baris (baris 8)"
                                     << QString() << QVariant();
        // The same set restored for transactions only: t_ref is not read and keeps its row.
        QTest::newRow("ref: no row in a transaction restore")
            << QByteArray("^t_ref\n1|2|8|3|30|15|192.168.1.10||||||\n") << QByteArray("^t_ref\n") << bm
            << false << true << "restores" << 0 << "" << QStringLiteral("Select count(*) From t_ref")
            << QVariant(1);
        QTest::newRow("theater: two rows for theater 1")
            << QByteArray("^t_film\n") << QByteArray("1|C:\\denah\\e.bmp|14:00|||||||||||\n^t_film\n") << bm
            << true << false << "fails" << 5
            << "Invalid procedure call or argument: studio 1 sudah ada di baris 5 (baris 6)" << QString()
            << QVariant();

        // Pictures the theater row cannot hold.
        QTest::newRow("picture: zero bytes")
            << QByteArray() << QByteArray() << QByteArray() << true << false << "refused" << 0
            << "File Gambar Studio 1 Kosong" << QString() << QVariant();
        // (A sparse file one byte over the limit.)
        QTest::newRow("picture: over 64 MB")
            << QByteArray() << QByteArray() << QByteArray("<over the limit>") << true << false << "refused"
            << 0 << "File Gambar Studio 1 Lebih Besar dari 64 MB" << QString() << QVariant();

        // Lines that would take memory without bound are refused, or passed over, as they are read.
        QTest::newRow("memory: 8 MB title")
            << QByteArray("1|Film|") << "1|" + huge + "|" << bm << true << false << "fails" << 5
            << "lebih panjang dari 50 karakter" << QString() << QVariant();
        // An 8 MiB number in t_seat fails, naming the table.
        QTest::newRow("memory: 8 MB number") << QByteArray("1|1|300|") << "1|1|" + huge + "|" << bm << true
                                             << false << "fails" << 5 << "t_seat" << QString() << QVariant();
        // A huge line in a section of the group not chosen is passed over as it is read, and the
        // restore succeeds.
        QTest::newRow("memory: 8 MB line in a group not chosen")
            << QByteArray("^t_film\n") << "^t_film\n" + huge + "|\n"
            << bm << false << true << "restores" << 0 << ""
            << QStringLiteral("Select count(*) From t_transaksi") << QVariant(1);
        // A section for a table outside the schema is passed over, huge line included.
        QTest::newRow("memory: 8 MB line in an unknown section")
            << QByteArray("^t_film\n") << "^t_lain\n" + huge + "|\n^t_film\n"
            << bm << true << false << "restores" << 0 << "" << QStringLiteral("Select count(*) From t_film")
            << QVariant(1);
    }
    void hostileSets()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, picture);
        QFETCH(bool, konf);
        QFETCH(bool, tran);
        QFETCH(QString, outcome);
        QFETCH(int, number);
        QFETCH(QString, fragment);
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        QByteArray lines = hostileBase();
        if (!from.isEmpty()) {
            QVERIFY(lines.contains(from));
            // Only the first occurrence is replaced, and the data rows choose from texts that
            // occur in hostileBase.
            lines.replace(lines.indexOf(from), from.size(), to);
        }
        QTemporaryDir work;
        const QString path = writeHostileSet(work.path(), lines, picture);
        // A sparse file one byte over columns::PictureLimit; resizing writes no data.
        if (picture == "<over the limit>")
            QVERIFY(QFile::resize(QDir(work.path()).filePath(QStringLiteral("h.gb1")),
                                  columns::PictureLimit + 1));
        fillSentinels();
        const QMap<QString, QStringList> before = snapshot();
        // Refusals come from inspectRestoreSet, before any question is asked or anything changes.
        const RestoreSet set = inspectRestoreSet(path, konf, tran);
        if (outcome == QLatin1String("refused")) {
            QVERIFY(set.refusal != RestoreSet::None);
            QVERIFY2(set.message.contains(fragment), qPrintable(set.message));
            QCOMPARE(snapshot(), before);
            return;
        }
        QCOMPARE(set.refusal, RestoreSet::None);
        if (outcome == QLatin1String("fails")) {
            try {
                runRestore(set, konf, tran, g_local_ip);
                QFAIL("the restore took in a set it cannot give back");
            } catch (const AppError& e) {
                QCOMPARE(e.number(), number);
                QVERIFY2(e.description().contains(fragment), qPrintable(e.description()));
                // Even for the 8 MiB lines the message stays under 400 characters, so the value is
                // never quoted whole.
                QVERIFY(e.description().size() < 400);
                // check refuses it in the same words.
                try {
                    // checkBackupSet throws FileError with the very same description.
                    checkBackupSet(path);
                    QFAIL("check passed a set the restore refuses");
                } catch (const FileError& c) {
                    QCOMPARE(c.description(), e.description());
                }
            }
            QCOMPARE(snapshot(), before);
            // No safety set: init emptied the folder and the failed restore left none.
            QCOMPARE(safetySetCount(), 0);
            // check refuses what restore refuses.
            QVERIFY_THROWS_EXCEPTION(FileError, checkBackupSet(path));
            return;
        }
        runRestore(set, konf, tran, g_local_ip);
        QCOMPARE(TestEnvironment::scalar(sql), expected);
        const QMap<QString, QStringList> restored = snapshot();
        for (const QString& table : schema::Tables) {
            const bool configuration = configurationTables().contains(table);
            // A table of the group not chosen keeps its rows.
            if (configuration ? !konf : !tran)
                QCOMPARE(restored[table], before[table]);
        }
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_user where uid = ?"),
                                         {schema::SuperUid})
                     .toInt(),
                 1);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select passwd From t_user where uid = ?"),
                                         {schema::SuperUid})
                     .toString(),
                 QStringLiteral("x"));
        // What the restore took in, the next backup writes, check accepts and restore gives back.
        const QString again = QDir(work.path()).filePath(QStringLiteral("again/h.dat"));
        // What the restore took in is written again, passes the check, and restores to the same
        // rows.
        QDir(work.path()).mkpath(QStringLiteral("again"));
        writeBackup(again, konf, tran);
        QCOMPARE(checkBackupSet(again).set.refusal, RestoreSet::None);
        // A minute later, so the second restore's safety set gets a name of its own.
        Clock::advance(60);
        runRestore(inspectRestoreSet(again, konf, tran), konf, tran, g_local_ip);
        QCOMPARE(snapshot(), restored);
    }

    // A database that already holds a theater without a picture (another program wrote it) is
    // replaced by a good set once the user agrees to a safety set without it; the safety set keeps an
    // empty picture file, and restoring it is refused naming the theater.
    void theaterWithoutPicture()
    {
        fillSentinels();
        // Theater 3 loses its picture, which no set can carry.
        TestEnvironment::exec(QStringLiteral("Update t_studio set gambar = null where std = 3"));
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        const QString strict = QDir(work.path()).filePath(QStringLiteral("strict.dat"));
        try {
            writeBackup(strict, true, true);
            QFAIL("the backup wrote a theater without its picture");
        } catch (const AppError& e) {
            // The backup refuses it with 94, the number for an empty required value.
            QCOMPARE(e.number(), 94);
        }
        QStringList asked;
        const QString safety = runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip, {},
                                          [&asked](const QStringList& unheld) {
                                              asked = unheld;
                                              return true;
                                          });
        QCOMPARE(
            asked,
            QStringList{QStringLiteral(
                "Invalid use of Null: Kolom t_studio.gambar: gambar studio 3 kosong (baris ke-1 t_studio)")});
        // The golden full set has two theaters, so theater 3 is gone after the restore.
        QCOMPARE(dump(QStringLiteral("t_studio")).size(), 2);
        // The safety set keeps the missing picture as an empty file, which its own restore then
        // refuses, naming theater 3.
        QCOMPARE(QFileInfo(picturePath(safety, 3)).size(), 0);
        const RestoreSet refused = inspectRestoreSet(safety, true, false);
        QCOMPARE(refused.refusal, RestoreSet::EmptyPicture);
        QVERIFY2(refused.message.contains(QStringLiteral("Studio 3")), qPrintable(refused.message));
    }

    // A database holding values its safety set cannot carry: the restore asks, naming them; No (or
    // nobody to ask) changes nothing and leaves no safety set; Yes replaces them. One such value no
    // longer blocks a restore that replaces it.
    void safetySetThatCannotHoldEveryValue_data()
    {
        // Each row stores one value in the sentinels that a safety set cannot hold, and gives the
        // text the restore must name it by.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("unheld");
        QTest::newRow("title null") << "Update t_film set judul = null where nofilm = 9"
                                    << "Invalid use of Null: Kolom t_film.judul kosong (baris ke-1 t_film)";
        QTest::newRow("bar in a title")
            << "Update t_film set judul = 'a|b' where nofilm = 9"
            << "Invalid procedure call or argument: Kolom t_film.judul: teks \"a|b\" berisi \"|\", CR, LF "
               "atau NUL yang tidak dapat dibackup (baris ke-1 t_film)";
        QTest::newRow("seat beyond 16 bits")
            << "Update t_seat set x1 = 70000"
            << "Overflow: Kolom t_seat.x1: nilai 70000 di luar batas -32768 sampai 32767 (baris ke-1 t_seat)";
        QTest::newRow("bytes in a seat number")
            << "Update t_seat set nomor = x'00ff'"
            << "Invalid procedure call or argument: Kolom t_seat.nomor: data biner X'00FF' tidak dapat "
               "dibackup (baris ke-1 t_seat)";
    }
    void safetySetThatCannotHoldEveryValue()
    {
        QFETCH(QString, sql);
        QFETCH(QString, unheld);
        // The server refuses the 70000 and the bytes when they are stored.
        if (TestEnvironment::onServer() &&
            (sql.contains(QLatin1String("70000")) || sql.contains(QLatin1String("x'"))))
            QSKIP("the server refuses such a value when it is stored");
        fillSentinels();
        TestEnvironment::exec(sql);
        const QMap<QString, QStringList> before = snapshot();
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        const RestoreSet set = inspectRestoreSet(path, true, true);
        QStringList asked;
        const auto no = [&asked](const QStringList& values) {
            asked = values;
            return false;
        };
        // Answering No returns an empty path and changes nothing.
        QCOMPARE(runRestore(set, true, true, g_local_ip, {}, no), QString());
        QCOMPARE(asked, QStringList{unheld});
        QCOMPARE(snapshot(), before);
        QCOMPARE(safetySetCount(), 0);
        try {
            // Without a callback the restore is refused with the text unheldRefusal builds from
            // the same value.
            runRestore(set, true, true, g_local_ip);
            QFAIL("a restore went on without a safety set of every value, unasked");
        } catch (const AppError& e) {
            QCOMPARE(e.description(), text::unheldRefusal({unheld}));
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(safetySetCount(), 0);
        asked.clear();
        // Answering Yes lets the restore go on. The safety set exists and t_film holds the golden
        // set's three films.
        const QString safety =
            runRestore(set, true, true, g_local_ip, {}, [&asked](const QStringList& values) {
                asked = values;
                return true;
            });
        QCOMPARE(asked, QStringList{unheld});
        QVERIFY(QFile::exists(safety));
        QVERIFY(snapshot() != before);
        QCOMPARE(dump(QStringLiteral("t_film")).size(), 3);
    }

    // Values a safety set cannot hold far into a table larger than one write of the set: the set
    // written through the engine's library leaves the same fields empty, names the same values and
    // holds every other row as the one written through the ODBC connection.
    void safetySetWithUnheldValuesFarIntoATable()
    {
        if (TestEnvironment::onServer())
            QSKIP("the server refuses such a value when it is stored");
        fillSentinels();
        // Adds 8000 tickets, N00001 to N08000. Each gets seat "A" followed by i modulo 30 and
        // urutan i modulo 300; for example, N07990 gets A10 and would get urutan 190.
        TestEnvironment::exec(
            QStringLiteral(
                "Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,chg_dt,"
                "nofilm) With recursive n(i) as (Select 1 union all Select i + 1 From n where i < 8000) "
                "Select printf('N%05d', i), 4, 'A' || (i % 30), i % 300, ?, ?, ?, 1, '1', ?, 4 From n"),
            {QStringLiteral("13:00"), QStringLiteral("ani"), QStringLiteral("pc"),
             QStringLiteral("2026-01-02 10:11:12")});
        // The urutan of N07990 and, in the next statement, the noprt of N07999 become values the
        // set cannot hold.
        TestEnvironment::exec(
            QStringLiteral("Update t_transaksi set urutan = 70000 where notiket = 'N07990'"));
        TestEnvironment::exec(QStringLiteral("Update t_transaksi set noprt = '2x' where notiket = 'N07999'"));
        QTemporaryDir work;
        QMap<QString, QByteArray> sets;
        QMap<QString, QStringList> unheld;
        for (const QString& way : {QStringLiteral("native"), QStringLiteral("odbc")}) {
            // The ODBC way is taken only while the OdbcPath lives, that is, on the second pass.
            std::unique_ptr<OdbcPath> odbc;
            if (way == QLatin1String("odbc"))
                odbc = std::make_unique<OdbcPath>();
            const QString path = QDir(work.path()).filePath(way + QStringLiteral(".dat"));
            const std::unique_ptr<bulk::Session> session = bulk::openSession();
            // A session opened outside OdbcPath is native; one opened inside it is not.
            QCOMPARE(session->native(), way == QLatin1String("native"));
            // The last argument collects the values the set left empty.
            writeSet(*session, path, true, true, Progress(), false, false, true, nullptr, &unheld[way]);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Line 3 names the set's own pictures.
            const QList<QByteArray> lines = file.readAll().split('\n');
            sets[way] = lines.mid(3).join('\n');
        }
        QCOMPARE(unheld[QStringLiteral("native")], unheld[QStringLiteral("odbc")]);
        QCOMPARE(unheld[QStringLiteral("native")].size(), 2);
        QVERIFY2(unheld[QStringLiteral("native")].at(0).contains(QLatin1String("70000")),
                 qPrintable(unheld[QStringLiteral("native")].join(QLatin1Char('\n'))));
        QVERIFY(sets[QStringLiteral("native")] == sets[QStringLiteral("odbc")]);
        const QByteArray& set = sets[QStringLiteral("native")];
        QVERIFY(set.size() > 300 * 1024);
        // N07989 (A9, 189) is whole, and N07990 keeps its row with urutan left empty.
        QVERIFY(set.contains("\nN07989|4|A9|189|13:00|ani|pc|1|1|02-01-2026 10:11:12|4|\r\n"
                             "N07990|4|A10||13:00|ani|pc|1|1|02-01-2026 10:11:12|4|\r\n"));
        // N07999 has an empty noprt, and N08000 (A20, 200) follows it whole.
        QVERIFY(set.contains("\nN07999|4|A19|199|13:00|ani|pc||1|02-01-2026 10:11:12|4|\r\n"
                             "N08000|4|A20|200|13:00|ani|pc|1|1|02-01-2026 10:11:12|4|\r\n"));
        // All 8000 rows are present; the sentinel ticket has other values and does not match.
        QCOMPARE(set.count("|13:00|ani|pc|"), 8000);

        // Bytes far into the table, read on the reading thread: the engine's library gives the set
        // up for the ODBC way, and nothing of it stays.
        TestEnvironment::exec(
            QStringLiteral("Update t_transaksi set kursi = x'00ff' where notiket = 'N07995'"));
        const QString path = QDir(work.path()).filePath(QStringLiteral("bytes.dat"));
        const std::unique_ptr<bulk::Session> session = bulk::openSession();
        QStringList unheldBytes;
        // With bytes in a row, the native writer gives up with bulk::NotNative so the caller can
        // take the ODBC way, and it leaves no file whose name starts with "bytes".
        QVERIFY_THROWS_EXCEPTION(bulk::NotNative, writeSet(*session, path, true, true, Progress(), false,
                                                           false, true, nullptr, &unheldBytes));
        QCOMPARE(QDir(work.path()).entryList({QStringLiteral("bytes*")}, QDir::Files), QStringList());
    }

    // The window asks before a restore whose safety set cannot hold every value; No changes nothing.
    void windowAsksBeforeAnIncompleteSafetySet()
    {
        fillSentinels();
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = null"));
        const QMap<QString, QStringList> before = snapshot();
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        FBackup w;
        w.show();
        w.tx_tujuan->setText(path);
        w.ck_konf->setChecked(true);
        {
            ScriptedMessageBox boxes;
            // First the restore question, answered Yes; then the question about the null title,
            // answered No.
            boxes.expect(text::restoreQuestion(QStringLiteral("05-01-2006 10:00:00")), Perhatian,
                         MsgIcon::Exclamation, MsgYes);
            boxes.expect(text::unheldQuestion({QStringLiteral(
                             "Invalid use of Null: Kolom t_film.judul kosong (baris ke-1 t_film)")}),
                         Perhatian, MsgIcon::Exclamation, MsgNo);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
            QVERIFY(boxes.allShown());
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(safetySetCount(), 0);
        // The window is ready for another try, with its progress bar hidden.
        QVERIFY(w.cb_restore->isEnabled());
        QVERIFY(!w.progbr1->isVisible());
    }

    // Safety sets rotate by their time after the restore has read its set: restoring the oldest
    // one keeps it; a restore that changes nothing takes its own safety set away, not an old one.
    void safetySetsRotateAroundTheRestoredSet()
    {
        fillSentinels();
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        QStringList written;
        // The restores share one moment, with no clock advance; the safety sets' names still tell
        // them apart, in order.
        for (int i = 0; i < SafetyBackupsKept; ++i) {
            // Within one moment: the number tells them apart in order.
            written << runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        }
        QCOMPARE(safetySetCount(), SafetyBackupsKept);
        const QString oldest = written.first();
        const QByteArray oldestBytes = fileBytes(oldest);
        // Restoring the oldest safety set keeps that set as it was.
        runRestore(inspectRestoreSet(oldest, true, true), true, true, g_local_ip);
        QCOMPARE(fileBytes(oldest), oldestBytes);
        QCOMPARE(dump(QStringLiteral("t_film")).size(), 1); // the sentinels came back
        // The next oldest went instead.
        QVERIFY(!QFile::exists(written[1]));
        // The third set is still there.
        QVERIFY(QFile::exists(written[2]));
        // A failing restore leaves every earlier safety set as it was.
        const QStringList sets = QDir(safetyBackupFolder()).entryList(QDir::Files, QDir::Name);
        QByteArray bytes = fileBytes(path);
        // A lone CR in a title makes the restore fail after its check.
        bytes.replace("|Laskar Pelangi|", "|Laskar\rPelangi|");
        writeFile(path, bytes);
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip));
        QCOMPARE(QDir(safetyBackupFolder()).entryList(QDir::Files, QDir::Name), sets);
    }

    // Backup sets and safety sets are their owner's alone.
    void filesAreTheOwnersAlone()
    {
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        const QString path = QDir(work.path()).filePath(QStringLiteral("harian.dat"));
        // An older set of the same name that others could read.
        for (const QString& file : {path, picturePath(path, 1)}) {
            writeFile(file, "old");
            // Leaves an older set of that name readable by group and others; the backup replacing
            // it must not keep those permissions.
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        // Whatever the process's mask lets through.
        const mode_t formerMask = ::umask(0);
        // umask(0) lets every bit through, so the permissions seen come from the writer alone. The
        // guard puts the former mask back.
        const auto restoreMask = qScopeGuard([formerMask] { ::umask(formerMask); });
        writeBackup(path, true, true);
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // mask keeps the nine permission bits, and only owner read and write may remain.
        QCOMPARE(QFileInfo(path).permissions() & mask, ownerOnly);
        // The golden set holds two theaters, so the set names two pictures.
        QCOMPARE(namedPictures(path).size(), 2);
        for (const QString& picture : namedPictures(path))
            QCOMPARE(QFileInfo(QDir(work.path()).filePath(picture)).permissions() & mask, ownerOnly);
        QDir(safetyBackupFolder()).removeRecursively();
        const QString safety = runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        QCOMPARE(QFileInfo(safety).permissions() & mask, ownerOnly);
        QCOMPARE(QFileInfo(picturePath(safety, 1)).permissions() & mask, ownerOnly);
        // The safety folder also needs owner execute so it can be entered.
        QCOMPARE(QFileInfo(safetyBackupFolder()).permissions() & mask, ownerOnly | QFileDevice::ExeOwner);
        // Folders the scheduled backup creates, and the sets in them.
        const QString scheduled = QDir(work.path()).filePath(QStringLiteral("baru/harian"));
        // A scheduled set with keep 3, which creates both missing folders.
        const QString set = writeScheduledBackup(scheduled, 3, true, true);
        for (const QString& folder : {scheduled, QFileInfo(scheduled).path()})
            QCOMPARE(QFileInfo(folder).permissions() & mask, ownerOnly | QFileDevice::ExeOwner);
        QCOMPARE(QFileInfo(set).permissions() & mask, ownerOnly);
    }

    // One rotation rule for the scheduled sets and the safety sets: the set this run wrote is kept
    // whatever the names of the others (a clock that once ran ahead, names of an older form), sets
    // named after the present count by when they were written, not as the newest, and what a
    // stopped run left goes.
    void rotationKeepsWhatThisRunWrote_data()
    {
        QTest::addColumn<QString>("kind"); // scheduled, safety
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("kept"); // of the others
        // Names whose stamp lies after the fixed clock's moment, as a clock running ahead would
        // write them.
        const QStringList later{"kradmin-20991231-000001.dat", "kradmin-20991231-000002.dat",
                                "kradmin-20991231-000003.dat"};
        // Keep 3: the new set and the two later-named sets written last stay, and the first one
        // written goes.
        QTest::newRow("scheduled: later-named sets")
            << "scheduled" << later << 3 << QStringList{later.at(1), later.at(2)};
        // Keep 1: only the set this run wrote stays.
        QTest::newRow("scheduled: keep 1 among later-named sets")
            << "scheduled" << later << 1 << QStringList{};
        // Keep 3: both sets named before the present stay beside the new one, and both later-named
        // sets go, though they were written after them.
        QTest::newRow("scheduled: older sets outrank later-named ones")
            << "scheduled"
            << QStringList{"kradmin-20260101-000000.dat", "kradmin-20260201-000000.dat", later.at(0),
                           later.at(1)}
            << 3 << QStringList{"kradmin-20260101-000000.dat", "kradmin-20260201-000000.dat"};
        // SafetyBackupsKept names of the older form, each ending in "-000" for its milliseconds.
        QStringList safety;
        for (int i = 1; i <= SafetyBackupsKept; ++i)
            safety << QStringLiteral("sebelum-restore-20991231-00000%1-000.dat").arg(i);
        // All but the first one written stay.
        QTest::newRow("safety: later-named sets of the older form")
            << "safety" << safety << SafetyBackupsKept << safety.mid(1);
        // Five names with no milliseconds; the first one written goes.
        QTest::newRow("safety: later-named without milliseconds")
            << "safety"
            << QStringList{"sebelum-restore-20991231-000001.dat", "sebelum-restore-20991231-000002.dat",
                           "sebelum-restore-20991231-000003.dat", "sebelum-restore-20991231-000004.dat",
                           "sebelum-restore-20991231-000005.dat"}
            << SafetyBackupsKept
            << QStringList{"sebelum-restore-20991231-000002.dat", "sebelum-restore-20991231-000003.dat",
                           "sebelum-restore-20991231-000004.dat", "sebelum-restore-20991231-000005.dat"};
    }
    void rotationKeepsWhatThisRunWrote()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, others);
        QFETCH(int, keep);
        QFETCH(QStringList, kept);
        QTemporaryDir work;
        const QString good = copySet(dataFolder(), QStringLiteral("both"), work.path());
        // The golden set is restored first, so every set written below holds data.
        runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        const bool scheduled = kind == QLatin1String("scheduled");
        const QString folder =
            scheduled ? QDir(work.path()).filePath(QStringLiteral("harian")) : safetyBackupFolder();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Whole sets of their own, written in the order given.
        for (const QString& name : others) {
            const QString path = QDir(folder).filePath(name);
            writeBackup(path, true, true);
            QVERIFY(QFile::exists(path));
        }
        // What a run killed part-way leaves: a picture no set names, a main file never put in place.
        const QString stray = scheduled ? QStringLiteral("kradmin-20260301-075900")
                                        : QStringLiteral("sebelum-restore-20260301-075900-000");
        // The stray files: a picture no set names, and a main file left under a temporary name.
        // Both must be gone after the run.
        writeFile(QDir(folder).filePath(stray + QStringLiteral(".gb2")), "BM");
        writeFile(QDir(folder).filePath(stray + QStringLiteral(".dat.123456")), "Backup Tgl.");
        // A minute later, so this run's name is its own.
        Clock::advance(60);
        const QString written = scheduled
                                    ? writeScheduledBackup(folder, keep, true, true)
                                    : runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        QVERIFY2(QFileInfo(written).isFile(), qPrintable(written));
        QCOMPARE(checkBackupSet(written).set.refusal, RestoreSet::None);
        QStringList expected = kept;
        expected << QFileInfo(written).fileName();
        expected.sort();
        // Only the kept sets and this run's set remain, listed by name.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name), expected);
        // The removed sets went with their pictures; the kept ones are whole.
        QStringList files;
        for (const QString& name : expected) {
            const QString path = QDir(folder).filePath(name);
            QCOMPARE(checkBackupSet(path).set.refusal, RestoreSet::None);
            files << name << namedPictures(path);
        }
        files.sort();
        // Every file left in the folder belongs to one of the kept sets.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), files);
    }

    // Safety sets of one second are told apart by their milliseconds.
    void safetySetNamesCarryMilliseconds()
    {
        QTemporaryDir work;
        const QString good = copySet(dataFolder(), QStringLiteral("both"), work.path());
        // Milliseconds 345 and then 346 of the same second; each name carries them.
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 345)));
        const QString first = runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("sebelum-restore-20260301-080000-345.dat"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 346)));
        const QString second = runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("sebelum-restore-20260301-080000-346.dat"));
        // datedSets lists both names, in order.
        QCOMPARE(datedSets(safetyBackupFolder(), QStringLiteral("sebelum-restore-")),
                 (QStringList{first, second}));
    }

    // A name another run took first is never written over: the later run takes the next name.
    // The safety set's name taken by another program once the set has been read beside the load: it
    // cannot be read again from the restore's snapshot, whose reader has ended its transaction (on a
    // server its tables may be emptied as new by then), so the restore fails and changes nothing.
    void safetySetNameTakenAfterItsRead()
    {
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        // The comment gives the reason: enough seats for the safety backup to run beside the load.
        addSeats(30000); // large enough for the safety backup beside the load
        writeBackup(path, true, true);
        const QMap<QString, QStringList> before = snapshot();
        const QDir folder(safetyBackupFolder());
        const QStringList existing = folder.entryList(QDir::Files | QDir::Hidden);
        // The name the restore chooses at the clock's fixed moment.
        const QString taken = newDatedSetPath(folder.path(), QStringLiteral("sebelum-restore-"), true);
        // Tells the thread to stop if no new entry ever appears.
        std::atomic<bool> over{false};
        // Polls the folder every 200 microseconds. The first new entry, hidden ones included,
        // shows the safety set is being written. The thread then creates a file at the chosen name
        // with NewOnly, which never overwrites an existing file.
        std::thread other([&] {
            // As soon as the restore writes its safety set, another program puts a file at its name.
            while (!over) {
                if (folder.entryList(QDir::Files | QDir::Hidden).size() > existing.size()) {
                    QFile file(taken);
                    if (file.open(QIODevice::NewOnly))
                        file.write("x");
                    return;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        QString error;
        try {
            runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip);
        } catch (const AppError& e) {
            error = e.description();
        }
        over = true;
        other.join();
        // The restore fails saying the name is taken. The database is as it was, and only the
        // other program's file has joined the earlier ones.
        QVERIFY2(error.contains(QLatin1String("nama file sudah dipakai")), qPrintable(error));
        QCOMPARE(snapshot(), before);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
                 existing + QStringList{QFileInfo(taken).fileName()});
        QCOMPARE(fileBytes(taken), QByteArray("x"));
    }

    void twoRunsOfOneMomentKeepBothSets()
    {
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        const QString folder = QDir(work.path()).filePath(QStringLiteral("harian"));
        // A free name in the scheduled folder, chosen now.
        const QString path = newDatedSetPath(folder, ScheduledPrefix);
        // Another run puts its set there between the choice of the name and the switch.
        QVERIFY(writeNewBackup(path, false, true));
        // writeNewBackup writes only under a free name and reports whether it did. The first call
        // takes the name.
        const QByteArray theirs = fileBytes(path);
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = 'Sesudahnya' where nofilm = 3"));
        // The second call finds the name taken and leaves the other set's bytes alone.
        QVERIFY(!writeNewBackup(path, true, true));
        QCOMPARE(fileBytes(path), theirs);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
        // A scheduled run picks the next name and holds the changed title.
        const QString next = writeScheduledBackup(folder, 5, true, true);
        QVERIFY(next != path);
        QCOMPARE(fileBytes(path), theirs);
        QVERIFY(fileBytes(next).contains("|Sesudahnya|"));

        // Four tools started at once into one folder: four whole sets, each its own.
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-backup");
        if (!QFile::exists(tool))
            QSKIP("kradmin-backup is not built");
        const QString together = QDir(work.path()).filePath(QStringLiteral("bersama"));
        // The tool opens the data source itself. The shared connection stays closed while the
        // tools run and is reopened when the function ends.
        Db::close();
        const auto reopen = qScopeGuard([] { Db::open(QStringLiteral("KarcisaTest")); });
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 4; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(tool,
                               {QStringLiteral("backup"), QStringLiteral("--keep"), QStringLiteral("10"),
                                QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"), together});
        }
        QStringList reported;
        for (auto& run : runs) {
            // Each process must end within two minutes with exit code 0.
            QVERIFY(run->waitForFinished(120000));
            QCOMPARE(run->exitCode(), 0);
            const QByteArray output = run->readAllStandardOutput();
            const qsizetype at = output.indexOf("Backup Selesai: ");
            QVERIFY2(at >= 0, output.constData());
            // "Backup Selesai: " is 16 characters long; the rest of that output is the path of the
            // set written.
            reported << QString::fromLocal8Bit(output.mid(at + 16).trimmed());
        }
        reported.removeDuplicates();
        // Four different paths, each a whole set.
        QCOMPARE(reported.size(), 4);
        for (const QString& set : reported)
            QCOMPARE(checkBackupSet(set).set.refusal, RestoreSet::None);
        QCOMPARE(QDir(together).entryList({QStringLiteral("*.dat")}, QDir::Files).size(), 4);
    }

    // A name whose pictures the list cannot name is refused before anything is written, by the
    // run, the window and the tool alike, saying which character.
    void setNamesTheListCannotCarry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("character");
        // Rows give a file name holding a character the picture list cannot carry, and how the
        // message quotes that character.
        QTest::newRow("ampersand") << "harian&mingguan.dat"
                                   << "\"&\" (U+0026)";
        QTest::newRow("outside the code page")
            << QStringLiteral("Ωmega.dat") << QStringLiteral("\"Ω\" (U+03A9)");
    }
    void setNamesTheListCannotCarry()
    {
        QFETCH(QString, name);
        QFETCH(QString, character);
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        const QString folder = QDir(work.path()).filePath(QStringLiteral("set"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        // A name with such a character fails with BadFileName before anything is written. The
        // message quotes the character and its code point.
        try {
            writeBackup(path, true, true);
            QFAIL("a set was written that its restore cannot read");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), AppError::BadFileName);
            QVERIFY2(e.description().contains(character), qPrintable(e.description()));
        }
        // No file at all, hidden ones included.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        {
            FBackup w;
            w.show();
            w.ck_konf->setChecked(true);
            w.tx_tujuan->setText(path);
            ScriptedMessageBox boxes;
            // The window shows the same refusal with the set's base name, and its caption does not
            // report the backup as done.
            boxes.expect(QStringLiteral("Nama File Backup Tidak Boleh Berisi Karakter ") + character +
                             QStringLiteral(": ") + baseName(path),
                         Perhatian, MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_backup, Qt::LeftButton);
            QVERIFY(w.lb_progress->text() != text::BackupDone);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-backup");
        if (!QFile::exists(tool))
            QSKIP("kradmin-backup is not built");
        Db::close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool,
                {QStringLiteral("backup"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"), path});
        p.waitForFinished(60000);
        Db::open(QStringLiteral("KarcisaTest"));
        const QString output = QString::fromUtf8(p.readAll());
        // The tool exits with 1 and names the character in its output.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(output.contains(character), qPrintable(output));
        QVERIFY2(!output.contains(text::BackupDone), qPrintable(output));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A picture file of a set that is a link is not followed: the check and the restore refuse it,
    // and nothing is restored. A picture swapped for a link after the check fails the restore.
    void pictureLinkIsRefused_data()
    {
        QTest::addColumn<bool>("afterCheck");
        QTest::newRow("link in the set") << false;
        QTest::newRow("link put in place after the check") << true;
    }
    void pictureLinkIsRefused()
    {
        QFETCH(bool, afterCheck);
        QTemporaryDir work;
        // A file outside the set, the target of the link. Its contents must never reach the
        // database.
        const QString secret = QDir(work.path()).filePath(QStringLiteral("pgpass"));
        writeFile(secret, "server:5432:*:kradmin:rahasia\n");
        const QString path = writeHostileSet(work.path(), hostileBase(), "BM-denah");
        const QString picture = QDir(work.path()).filePath(QStringLiteral("h.gb1"));
        // Replaces theater 1's picture with a symbolic link to that file.
        const auto toLink = [&] {
            QFile::remove(picture);
            QVERIFY(QFile::link(secret, picture));
        };
        fillSentinels();
        const QMap<QString, QStringList> before = snapshot();
        if (!afterCheck) {
            toLink();
            // inspectRestoreSet refuses the link by kind and message.
            const RestoreSet set = inspectRestoreSet(path, true, false);
            QCOMPARE(set.refusal, RestoreSet::PictureNotRegular);
            QCOMPARE(
                set.message,
                QStringLiteral(
                    "File Backup : h.gb1\r\nFile Gambar Studio 1 Bukan File Biasa (Link atau Lainnya) !"));
            // The set's summary marks the configuration group as not restorable for that reason;
            // the transaction group stays restorable.
            const SetSummary summary = inspectBackupSet(path);
            QVERIFY(!summary.konfigurasi.restorable);
            QCOMPARE(summary.konfigurasi.problem, set.message);
            QVERIFY(summary.transaksi.restorable);
            FBackup w;
            w.show();
            w.ck_konf->setChecked(true);
            w.ck_tran->setChecked(false);
            w.tx_tujuan->setText(path);
            ScriptedMessageBox boxes;
            boxes.expect(set.message, Perhatian, MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        } else {
            // The check passes first. The link comes after it, and the restore finds it when it
            // opens the picture.
            const RestoreSet set = inspectRestoreSet(path, true, false);
            QCOMPARE(set.refusal, RestoreSet::None);
            toLink();
            try {
                runRestore(set, true, false, g_local_ip);
                QFAIL("the restore read a picture through a link");
            } catch (const AppError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("bukan file biasa")),
                         qPrintable(e.description()));
            }
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(safetySetCount(), 0);
        // No theater holds the bytes of the linked file.
        QVERIFY(!TestEnvironment::scalar(QStringLiteral("Select count(*) From t_studio where gambar = ?"),
                                         {fileBytes(secret)})
                     .toBool());
    }

    // check says for each group whether a restore of that group alone reads it, as the restore
    // itself finds.
    void checkTellsEachGroup_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("konf");
        QTest::addColumn<bool>("tran");
        QTest::newRow("whole set") << QByteArray() << QByteArray() << true << true;
        // Without the separator, neither group can be restored.
        QTest::newRow("no separator") << QByteArray("%%%\n") << QByteArray() << false << false;
        // The whole transaction part is removed, so only the configuration can be restored.
        QTest::newRow("transaction part missing")
            << QByteArray("^t_transaksi\nT1|1|A1|1|13:00|ani|pc|1|1||1|\n^t_jurtrn\n"
                          "1|13:00|2006-01-05|1|2|50000||ani|100|ani|\n$$$\n")
            << QByteArray() << true << false;
        // A month 13 in t_jurtrn spoils only the transactions.
        QTest::newRow("bad date in the transactions")
            << QByteArray("2006-01-05") << QByteArray("2006-13-05") << true << false;
        // A letter in a seat coordinate spoils only the configuration.
        QTest::newRow("bad number in the configuration")
            << QByteArray("1|1|300|300|540") << QByteArray("1|1|x|300|540") << false << true;
    }
    void checkTellsEachGroup()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, konf);
        QFETCH(bool, tran);
        QByteArray lines = hostileBase();
        if (!from.isEmpty()) {
            QVERIFY(lines.contains(from));
            lines.replace(lines.indexOf(from), from.size(), to);
        }
        QTemporaryDir work;
        const QString path = writeHostileSet(work.path(), lines, "BM-denah");
        const SetSummary summary = inspectBackupSet(path);
        // Both groups are held in every row; only whether they can be restored differs.
        QVERIFY(summary.konfigurasi.held && summary.transaksi.held);
        QCOMPARE(summary.konfigurasi.restorable, konf);
        QCOMPARE(summary.transaksi.restorable, tran);
        QCOMPARE(summary.konfigurasi.problem.isEmpty(), konf);
        // checkBackupSet passes only when both groups can be restored.
        if (konf && tran)
            QCOMPARE(checkBackupSet(path).set.refusal, RestoreSet::None);
        else
            QVERIFY_THROWS_EXCEPTION(FileError, checkBackupSet(path));
        // What check says of a group is what a restore of that group finds.
        fillSentinels();
        for (const bool group : {true, false}) {
            const QMap<QString, QStringList> before = snapshot();
            bool restored = true;
            try {
                // A second later for each run, so the safety sets have names of their own.
                Clock::advance(1);
                // group true restores the configuration alone and false the transactions alone. A
                // refused restore must leave the database as it was.
                runRestore(inspectRestoreSet(path, group, !group), group, !group, g_local_ip);
            } catch (const AppError&) {
                restored = false;
                QCOMPARE(snapshot(), before);
            }
            QCOMPARE(restored, group ? konf : tran);
        }
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-backup");
        if (!QFile::exists(tool))
            QSKIP("kradmin-backup is not built");
        QProcess p;
        p.start(tool, {QStringLiteral("check"), path});
        p.waitForFinished(60000);
        const QByteArray output = p.readAllStandardOutput();
        // The tool's check exits 0 only when both groups can be restored, and it states the
        // verdict for each group.
        QCOMPARE(p.exitCode(), konf && tran ? 0 : 1);
        QVERIFY2(
            output.contains(konf ? "Konfigurasi: dapat direstore" : "Konfigurasi: tidak dapat direstore"),
            output.constData());
        QVERIFY2(output.contains(tran ? "Transaksi: dapat direstore" : "Transaksi: tidak dapat direstore"),
                 output.constData());
    }

    // Replacing a set is whole old or whole new after a failure at any file operation (each write,
    // sync, rename and removal in turn) and after a kill at any of them; the older set's pictures,
    // of more theaters than the new one, do not stay beside the new set.
    void replacingASetIsWholeOldOrWholeNew()
    {
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        // Theater 3 is added, so the older set has three pictures and the new set will have two.
        TestEnvironment::exec(
            QStringLiteral("Insert into t_studio (std,layout,gambar,jam1) values (3,'c.bmp',?,'10:00')"),
            {QByteArray("BM-tiga")});
        const QString folder = QDir(work.path()).filePath(QStringLiteral("set"));
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QStringLiteral("harian.dat"));
        writeBackup(path, true, true);
        const SetContent old = setContent(path);
        QCOMPARE(old.pictures.size(), 3);
        // The older set's files, hidden ones included.
        const QStringList oldFiles = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        TestEnvironment::exec(QStringLiteral("Delete from t_studio where std = 3"));
        TestEnvironment::exec(QStringLiteral("Update t_studio set gambar = ? where std = 1"),
                              {QByteArray("BM-baru")});
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = 'Baru' where nofilm = 3"));
        Clock::advance(60);
        // The new set, written once elsewhere: what a replaced set must hold.
        const QString probe = QDir(work.path()).filePath(QStringLiteral("probe/harian.dat"));
        QDir().mkpath(QFileInfo(probe).path());
        writeBackup(probe, true, true);
        const SetContent fresh = setContent(probe);
        QCOMPARE(fresh.pictures.size(), 2);

        const auto isOld = [&] { return setContent(path) == old; };
        const auto isNew = [&] { return setContent(path) == fresh; };
        const auto onlySetFiles = [&] {
            QStringList files{QFileInfo(path).fileName()};
            files << namedPictures(path);
            files.sort();
            return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name) == files;
        };
        // failOperation(n) makes the nth file operation of the next run fail. n grows until it
        // passes the number of operations the run makes, so each write, sync, rename and removal
        // is made to fail once.
        int n = 1;
        for (;; ++n) {
            ownfiles::failOperation(n);
            bool failed = false;
            try {
                writeBackup(path, true, true);
            } catch (const AppError& e) {
                failed = true;
                QVERIFY2(e.description().contains(folder), qPrintable(e.description()));
            }
            // The number of file operations this run made.
            const int counted = ownfiles::operationsCounted();
            ownfiles::failOperation(0);
            QCOMPARE(checkBackupSet(path).set.refusal, RestoreSet::None);
            // A failure leaves the older set with exactly its files.
            if (failed) {
                QVERIFY2(isOld(), qPrintable(QStringLiteral("operation %1").arg(n)));
                QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), oldFiles);
            } else {
                // A run that succeeded despite a failing step has the new set. Only once no step
                // failed (n past counted) must the older pictures be gone as well.
                QVERIFY2(isNew(), qPrintable(QStringLiteral("operation %1").arg(n)));
                // A picture of the older set may stay only when its removal was the failing step.
                if (n > counted)
                    QVERIFY(onlySetFiles());
            }
            // Past the count no operation failed, so every operation has been tried.
            if (n > counted)
                break;
            // Back to the older set for the next step.
            if (!failed) {
                // Removes everything and writes the older files back, so the next step replaces
                // the older set again.
                for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                    QFile::remove(QDir(folder).filePath(file));
                restoreFiles(folder, old);
                QVERIFY(isOld());
            }
        }
        // More than ten file operations were exercised.
        QVERIFY(n > 10);
        QVERIFY(onlySetFiles());

        // Killed at each step: the tool's run leaves the older set or the new one, each whole.
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-backup");
        if (!QFile::exists(tool))
            QSKIP("kradmin-backup is not built");
        for (const QString& file : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(folder).filePath(file));
        restoreFiles(folder, old);
        // The tool opens the data source itself; the shared connection is reopened when the
        // function ends.
        Db::close();
        const auto reopen = qScopeGuard([] { Db::open(QStringLiteral("KarcisaTest")); });
        for (int k = 1;; ++k) {
            QVERIFY2(k < 200, "the tool never ran to its end");
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // KR_FILE_FAULT "kill:k" ends the tool at its kth file operation.
            env.insert(QStringLiteral("KR_FILE_FAULT"), QStringLiteral("kill:%1").arg(k));
            p.setProcessEnvironment(env);
            p.start(tool,
                    {QStringLiteral("backup"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"), path});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(checkBackupSet(path).set.refusal, RestoreSet::None);
            const SetContent now = setContent(path);
            // The tool's stamp is the machine's: the new set is the fresh one but for line 1.
            const bool whole = now == old || now.withoutStamp() == fresh.withoutStamp();
            // Either whole set counts: the older one, or the new one apart from its stamp.
            QVERIFY2(whole, qPrintable(QStringLiteral("killed at operation %1").arg(k)));
            // A normal exit means k was past every operation, and the tool finished the new set.
            if (p.exitStatus() == QProcess::NormalExit) {
                QCOMPARE(p.exitCode(), 0);
                QVERIFY(now.withoutStamp() == fresh.withoutStamp());
                QVERIFY(k > 10);
                break;
            }
        }
    }

    // A restore's second reader reads what the restore's transaction saw at its start: neither a row
    // another connection commits afterwards (on a server; on SQLite none can while the restore holds
    // the write lock) nor the restore's own writes.
    void sameSnapshotReaderSeesTheTransactionsStart()
    {
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        // This database shares snapshots, so a reader beside the writing transaction exists.
        const std::unique_ptr<bulk::Session> session = bulk::openSession();
        QVERIFY(session->sharesSnapshot());
        // The session begins writing, and the reader is asked for right after.
        session->begin(bulk::Session::Mode::Writing);
        const std::unique_ptr<bulk::Session> reader = session->sameSnapshotReader();
        QVERIFY(reader);
        // Asked again, after the transaction's first statement, there is none.
        QVERIFY(!session->sameSnapshotReader());
        const QString films = QStringLiteral("Select count(*) From t_film");
        const qlonglong before = TestEnvironment::scalar(films).toLongLong();
        QVERIFY(before > 0);
        // On a server another connection commits a film, and the count rises outside the
        // transaction.
        if (TestEnvironment::onServer()) {
            TestEnvironment::exec(
                QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (3,'Sesudahnya',1,77)"));
            QCOMPARE(TestEnvironment::scalar(films).toLongLong(), before + 1);
        }
        // Both the reader and the session see the count from the transaction's start.
        QCOMPARE(reader->queryAll(films).at(0).value(0).toLongLong(), before);
        QCOMPARE(session->queryAll(films).at(0).value(0).toLongLong(), before);
        // The restore's own deletes and rows stay out of the reader's sight too.
        session->execute(QStringLiteral("Delete from t_film"));
        session->insert(QStringLiteral("t_film"), {{QStringLiteral("std"), 1},
                                                   {QStringLiteral("judul"), QStringLiteral("Baru")},
                                                   {QStringLiteral("tiket"), 1},
                                                   {QStringLiteral("nofilm"), 5}});
        // The session sees its own delete and insert; the reader still sees the start.
        QCOMPARE(session->queryAll(films).at(0).value(0).toLongLong(), 1);
        QCOMPARE(reader->queryAll(films).at(0).value(0).toLongLong(), before);
        QCOMPARE(reader->queryAll(QStringLiteral("Select count(*) From t_film where judul = 'Sesudahnya'"))
                     .at(0)
                     .value(0)
                     .toLongLong(),
                 0);
    }

    // On a server, a table that a restore empties as new: other connections' writes wait from the
    // transaction's start (so that its snapshot, which the safety set is read from, holds every row
    // they wrote), the table is emptied only once this process's own snapshot reader has ended its
    // transaction, and another connection busy with the table past a short wait leaves the table to
    // the delete, with the transaction going on.
    void tableEmptiedAsNew_data()
    {
        QTest::addColumn<QString>("other"); // what another connection does before the restore begins
        QTest::addColumn<bool>("reserved");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("nothing") << QString() << true << true;
        // Another connection has written without committing, so the table cannot be reserved and
        // is not emptied.
        QTest::newRow("writes, not committed") << QStringLiteral("write") << false << false;
        // Another connection is reading in an open transaction. The table is reserved, but
        // emptying waits on that reader, so emptyWhole gives up after its short wait.
        QTest::newRow("reads in an open transaction") << QStringLiteral("read") << true << false;
    }
    void tableEmptiedAsNew()
    {
        QFETCH(QString, other);
        QFETCH(bool, reserved);
        QFETCH(bool, emptied);
        if (!TestEnvironment::onServer())
            QSKIP("SQLite deletes the rows; its writers wait for the restore's write lock");
        QTemporaryDir work;
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        const QString tickets = QStringLiteral("Select count(*) From t_transaksi");
        const qlonglong before = TestEnvironment::scalar(tickets).toLongLong();
        QVERIFY(before > 0);
        // Sells one ticket through the session given.
        const auto sell = [](bulk::Session& station, const QString& number) {
            station.execute(QStringLiteral("Insert into t_transaksi (notiket,std,kursi) values (?,1,'Z9')"),
                            {number});
        };

        std::unique_ptr<bulk::Session> busy = bulk::openSession();
        if (!other.isEmpty()) {
            // busy begins its transaction before the restore's.
            busy->begin(bulk::Session::Mode::Writing);
            if (other == QLatin1String("write"))
                sell(*busy, QStringLiteral("belum"));
            else
                QCOMPARE(busy->queryAll(tickets).at(0).value(0).toLongLong(), before);
        }
        const std::unique_ptr<bulk::Session> session = bulk::openSession();
        session->begin(bulk::Session::Mode::Writing);
        // reserveWhole makes other connections' writes to t_transaksi wait from here on.
        session->reserveWhole({QStringLiteral("t_transaksi")});
        const std::unique_ptr<bulk::Session> reader = session->sameSnapshotReader();
        QVERIFY(reader);
        QCOMPARE(reader->queryAll(tickets).at(0).value(0).toLongLong(), before);

        // A station selling now waits for the restore where the table is reserved.
        const std::unique_ptr<bulk::Session> station = bulk::openSession();
        // statement_timeout is in milliseconds on PostgreSQL, so a sale that waits longer fails.
        station->execute(QStringLiteral("Set statement_timeout = 300"));
        bool sold = true;
        try {
            sell(*station, QStringLiteral("sesudah"));
        } catch (const AppError&) {
            sold = false;
        }
        // The sale is held back exactly when the table is reserved.
        QCOMPARE(sold, !reserved);

        bool readerDone = false;
        // emptyWhole calls the callback, which ends the reader's transaction, before emptying; the
        // test records whether it was called.
        QCOMPARE(session->emptyWhole(QStringLiteral("t_transaksi"),
                                     [&] {
                                         reader->commit();
                                         readerDone = true;
                                     }),
                 emptied);
        QCOMPARE(readerDone, reserved);
        // When not emptied as new, the table is left to a plain delete.
        if (!emptied)
            session->execute(QStringLiteral("Delete from t_transaksi"));
        sell(*session, QStringLiteral("pulih"));
        session->commit();
        // Ending busy drops its uncommitted sale.
        busy.reset();
        // The restore's row, and a sale the restore did not hold back, which came after its snapshot.
        QStringList numbers;
        for (const QVariantList& row : bulk::openSession()->queryAll(
                 QStringLiteral("Select notiket From t_transaksi order by notiket")))
            numbers << row.value(0).toString();
        // When the table was not reserved, the sale came after the snapshot and survives.
        QCOMPARE(numbers, sold ? QStringList({"pulih", "sesudah"}) : QStringList({"pulih"}));
    }

    // A SQLite file kept with a rollback journal has no reader beside a writer: its restore checks
    // the set and writes the safety set before the load.
    void rollbackJournalSharesNoSnapshot()
    {
        if (TestEnvironment::onServer())
            QSKIP("a file's journal");
        QTemporaryDir work;
        // Runs the same checks for a rollback journal and for a write-ahead log.
        for (const QString& mode : {QStringLiteral("DELETE"), QStringLiteral("WAL")}) {
            const QString path = QDir(work.path()).filePath(mode + QStringLiteral(".db"));
            schema::createSqliteDatabase(path);
            const std::unique_ptr<bulk::Session> session =
                bulk::openSqliteSession(bulk::SqliteOptions{path, mode, QString(), 1000});
            // Only the write-ahead log shares a snapshot and gives a reader beside the writing
            // transaction.
            QCOMPARE(session->sharesSnapshot(), mode == QLatin1String("WAL"));
            session->begin(bulk::Session::Mode::Writing);
            QCOMPARE(session->sameSnapshotReader() != nullptr, mode == QLatin1String("WAL"));
        }
    }

    // A session of the engine's library leaves its connection for the next session on the same
    // file. The next one sees what another program committed meanwhile and nothing the ended one
    // left uncommitted; a kept connection holds no lock; and once another file has taken the
    // path, a session works on that file, never on the one the kept connection opened.
    void keptConnectionFollowsTheFile()
    {
        if (TestEnvironment::onServer())
            QSKIP("a database file");
        QTemporaryDir work;
        const QString path = QDir(work.path()).filePath(QStringLiteral("karcisa.db"));
        schema::createSqliteDatabase(path);
        const bulk::SqliteOptions options{path, QStringLiteral("WAL"), QString(), 1000};
        // users opens a new session for each call and lists the uids in order.
        const auto users = [&options]() {
            QStringList uids;
            for (const QVariantList& row : bulk::openSqliteSession(options)->queryAll(
                     QStringLiteral("Select uid From t_user Order By uid"), {}))
                uids << row.value(0).toString();
            return uids;
        };
        const auto addUser = [](bulk::Session& session, const QString& uid) {
            session.execute(QStringLiteral("Insert Into t_user (uid, name, passwd, prive, status, logon) "
                                           "Values (?, 'x', 'x', 0, 1, 0)"),
                            {uid});
        };
        {
            const std::unique_ptr<bulk::Session> session = bulk::openSqliteSession(options);
            session->begin(bulk::Session::Mode::Writing);
            addUser(*session, QStringLiteral("a"));
            session->commit();
        }
        {
            // Ended in the middle of its transaction.
            const std::unique_ptr<bulk::Session> session = bulk::openSqliteSession(options);
            // This session ends without a commit, so "lost" must not reach the file.
            session->begin(bulk::Session::Mode::Writing);
            addUser(*session, QStringLiteral("lost"));
        }
        const QString other = QStringLiteral("keptConnectionOther");
        const auto closeOther = qScopeGuard([&other]() { QSqlDatabase::removeDatabase(other); });
        {
            // Timeout=0: the other program does not wait for any lock, so its insert succeeds only
            // when no session holds one.
            QSqlDatabase station = Db::openSeparate(other, QStringLiteral("DRIVER=SQLite3;Database=") + path +
                                                               QStringLiteral(";Timeout=0"));
            QSqlQuery query(station);
            const auto finish = qScopeGuard([&query]() { query.finish(); });
            QVERIFY2(query.exec(QStringLiteral("Insert Into t_user (uid, name, passwd, prive, status, logon) "
                                               "Values ('b', 'x', 'x', 0, 1, 0)")),
                     qPrintable(query.lastError().text()));
            QCOMPARE(users(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
            // Nobody holds a lock or a snapshot: the other program writes at once and moves every
            // page of the log into the file.
            QVERIFY2(query.exec(QStringLiteral("Begin Immediate")), qPrintable(query.lastError().text()));
            // Begin Immediate took the write lock at once, so nobody else held it.
            QVERIFY(query.exec(QStringLiteral("Rollback")));
            // The first column of wal_checkpoint is 0 when no reader or writer blocked the
            // checkpoint.
            QVERIFY(query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && query.next());
            QCOMPARE(query.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(other);

        // Another database, made by another program, moved over the path.
        const QString replacement = QDir(work.path()).filePath(QStringLiteral("other.db"));
        // A separate database with one operator, q.
        schema::createSqliteDatabase(replacement);
        {
            QSqlDatabase maker =
                Db::openSeparate(other, QStringLiteral("DRIVER=SQLite3;Database=") + replacement);
            QSqlQuery query(maker);
            QVERIFY2(query.exec(QStringLiteral("Insert Into t_user (uid, name, passwd, prive, status, logon) "
                                               "Values ('q', 'x', 'x', 0, 1, 0)")),
                     qPrintable(query.lastError().text()));
        }
        QSqlDatabase::removeDatabase(other);
        // rename puts the other file at the path in one step.
        QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()) ==
                0);
        // The next session reads the new file and finds only q.
        QCOMPARE(users(), QStringList({QStringLiteral("q")}));
        {
            const std::unique_ptr<bulk::Session> session = bulk::openSqliteSession(options);
            session->begin(bulk::Session::Mode::Writing);
            addUser(*session, QStringLiteral("c"));
            session->commit();
        }
        // The write went into the new file.
        QCOMPARE(users(), QStringList({QStringLiteral("c"), QStringLiteral("q")}));
    }

    // Rows the restore's connection to a server adds (in the binary form of COPY) keep the values
    // handed over: the characters the text form escapes, characters beyond Latin, an empty text
    // apart from a null, the ends of a small number, decimals rounded to the column's places as
    // the server rounds their text, dates and stamps at the ends of the calendar and the 29th of
    // February. A value its column's type cannot hold is refused, never stored changed.
    void serverInserterKeepsValues_data()
    {
        QTest::addColumn<QString>("judul"); // "<null>": null
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("tiket");
        QTest::addColumn<QString>("tiketText"); // as the server writes the stored decimal
        QTest::addColumn<QDate>("dari");
        QTest::addColumn<QDateTime>("chg");
        QTest::addColumn<bool>("refused");
        const QDate day(2026, 3, 1);
        const QDateTime stamp(day, QTime(8, 30, 15));
        QTest::newRow("escaped characters")
            << "a\tb\\c\nd\re\\N" << 1 << 2500.0 << "2500.00" << day << stamp << false;
        QTest::newRow("beyond Latin") << QString::fromUtf8("Se\xc3\xb1or \xe2\x82\xac \xf0\x9f\x8e\xac") << 1
                                      << 0.5 << "0.50" << day << stamp << false;
        QTest::newRow("empty text") << "" << 0 << 0.0 << "0.00" << day << stamp << false;
        // A negative zero is stored as 0.00.
        QTest::newRow("null text") << "<null>" << 0 << -0.0 << "0.00" << day << stamp << false;
        QTest::newRow("smallest small number") << "x" << -32768 << -1.5 << "-1.50" << day << stamp << false;
        // 32767 is the largest small number, and 9999999999999.99 the largest price (13 digits
        // before the point, 2 after).
        QTest::newRow("largest small number")
            << "x" << 32767 << 9999999999999.99 << "9999999999999.99" << day << stamp << false;
        // The price is rounded as the server rounds its text, so 0.005 becomes 0.01.
        QTest::newRow("decimal rounded half away from zero")
            << "x" << 1 << 0.005 << "0.01" << day << stamp << false;
        QTest::newRow("negative decimal rounded")
            << "x" << 1 << -12345.675 << "-12345.68" << day << stamp << false;
        // 1e-7 rounds to 0.00.
        QTest::newRow("tiny decimal") << "x" << 1 << 1e-7 << "0.00" << day << stamp << false;
        QTest::newRow("decimal with exponent")
            << "x" << 1 << 1e12 << "1000000000000.00" << day << stamp << false;
        QTest::newRow("first day") << "x" << 1 << 1.0 << "1.00" << QDate(1, 1, 1)
                                   << QDateTime(QDate(1, 1, 1), QTime(0, 0)) << false;
        QTest::newRow("last day") << "x" << 1 << 1.0 << "1.00" << QDate(9999, 12, 31)
                                  << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)) << false;
        QTest::newRow("leap day") << "x" << 1 << 1.0 << "1.00" << QDate(2024, 2, 29)
                                  << QDateTime(QDate(1900, 2, 28), QTime(12, 0)) << false;
        // 32768 is one past the largest small number.
        QTest::newRow("small number too large") << "x" << 32768 << 1.0 << "" << day << stamp << true;
        // 1e13 has 14 digits before the point, one more than the column holds.
        QTest::newRow("decimal too large") << "x" << 1 << 1e13 << "" << day << stamp << true;
        // An invalid QDate marks the row whose day does not exist.
        QTest::newRow("no 29th of February") << "x" << 1 << 1.0 << "" << QDate() << stamp << false;
    }
    void serverInserterKeepsValues()
    {
        QFETCH(QString, judul);
        QFETCH(int, status);
        QFETCH(double, tiket);
        QFETCH(QString, tiketText);
        QFETCH(QDate, dari);
        QFETCH(QDateTime, chg);
        QFETCH(bool, refused);
        if (!TestEnvironment::onServer())
            QSKIP("the binary form of COPY is the server's");
        const std::unique_ptr<bulk::Session> session = bulk::openSession();
        session->begin(bulk::Session::Mode::Writing);
        using T = bulk::Type;
        // Inserts one row of seven columns through the server's inserter; the setter of the day is
        // passed in. nofilm 901 marks the row.
        const auto stored = [&](const std::function<void(bulk::RowInserter&)>& setDay) {
            const std::unique_ptr<bulk::RowInserter> ins =
                session->inserter(QStringLiteral("t_film"),
                                  {QStringLiteral("std"), QStringLiteral("judul"), QStringLiteral("tiket"),
                                   QStringLiteral("dari_tgl"), QStringLiteral("status"),
                                   QStringLiteral("chg_dt"), QStringLiteral("nofilm")},
                                  {T::Int, T::Text, T::Double, T::Date, T::Int, T::Timestamp, T::Int});
            ins->setInt(0, 1);
            // A null judul is left unset.
            if (judul != QLatin1String("<null>"))
                ins->setText(1, reinterpret_cast<const char16_t*>(judul.utf16()),
                             static_cast<int>(judul.size()));
            // setText takes UTF-16 code units and their count; the price is passed as a double.
            ins->setDouble(2, tiket);
            setDay(*ins);
            ins->setInt(4, status);
            const QDate c = chg.date();
            const QTime t = chg.time();
            ins->setDateTime(
                5, bulk::DateTime{static_cast<int16_t>(c.year()), static_cast<uint16_t>(c.month()),
                                  static_cast<uint16_t>(c.day()), static_cast<uint16_t>(t.hour()),
                                  static_cast<uint16_t>(t.minute()), static_cast<uint16_t>(t.second())});
            ins->setInt(6, 901);
            ins->addRow();
            // finish sends the row to the server.
            ins->finish();
        };
        if (!dari.isValid()) {
            // A day no month has: refused, as the server refuses its text.
            QVERIFY_THROWS_EXCEPTION(AppError, stored([](bulk::RowInserter& ins) {
                                         // A day that its month does not have, refused before it
                                         // is stored.
                                         ins.setDateTime(3, bulk::DateTime{2023, 2, 29, 0, 0, 0});
                                     }));
            return;
        }
        const auto setDay = [&](bulk::RowInserter& ins) {
            ins.setDateTime(3, bulk::DateTime{static_cast<int16_t>(dari.year()),
                                              static_cast<uint16_t>(dari.month()),
                                              static_cast<uint16_t>(dari.day()), 0, 0, 0});
        };
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(AppError, stored(setDay));
            return;
        }
        stored(setDay);
        const std::vector<QVariantList> rows = session->queryAll(QStringLiteral(
            "Select judul, status, cast(tiket as text), dari_tgl, chg_dt From t_film where nofilm = 901"));
        QCOMPARE(rows.size(), size_t(1));
        const QVariantList& row = rows.front();
        if (judul == QLatin1String("<null>"))
            QVERIFY(row.value(0).isNull());
        else
            QCOMPARE(row.value(0).toString(), judul);
        QCOMPARE(row.value(1).toInt(), status);
        // The server's own text for the stored decimal.
        QCOMPARE(row.value(2).toString(), tiketText);
        QCOMPARE(row.value(3).toDate(), dari);
        QCOMPARE(row.value(4).toDateTime(), chg);
    }

    // A safety backup that fails stops the restore before anything changes, with the same error
    // whether it is written beside the load (on a server) or before it (the ODBC way); the files
    // stay as they were. The rows make the load long enough to still run when the failure comes.
    void safetyBackupFailureBesideTheLoad_data()
    {
        QTest::addColumn<QString>("fails");
        QTest::addColumn<int>("seats");
        // A file placed at the safety folder's path blocks the folder.
        QTest::newRow("folder blocked by a file") << "folder" << 0;
        QTest::newRow("folder blocked, long load") << "folder" << 20000;
        // A file size limit cuts the safety set's main file short.
        QTest::newRow("set cut short") << "cut" << 300;
    }
    void safetyBackupFailureBesideTheLoad()
    {
        QFETCH(QString, fails);
        QFETCH(int, seats);
        QTemporaryDir work;
        const QString good = copySet(dataFolder(), QStringLiteral("both"), work.path());
        runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        // More seats, written into the set, make the load long.
        if (seats > 0) {
            addSeats(seats);
            writeBackup(good, true, true);
            Clock::advance(60);
        }
        // A title only the database holds, so a load that went ahead would show.
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = 'Sebelumnya'"));
        takeSafetySets();
        const QMap<QString, QStringList> before = snapshot();
        const QByteArray setBytes = fileBytes(good);
        const QStringList setFiles = QDir(work.path()).entryList(QDir::Files);
        // Replaces the folder with a file.
        auto blockFolder = [] {
            QDir(safetyBackupFolder()).removeRecursively();
            writeFile(safetyBackupFolder(), "bukan folder");
        };
        // Removes that file when the function ends.
        const auto unblock = qScopeGuard([] { QFile::remove(safetyBackupFolder()); });
        if (fails == QLatin1String("folder"))
            blockFolder();
        // A limit that cuts the last bytes of the safety set's main file (larger than its pictures).
        QTemporaryDir probeFolder;
        const QString probe = QDir(probeFolder.path()).filePath(QStringLiteral("probe.dat"));
        writeBackup(probe, true, true);
        // 16 bytes less than a whole main file. Every picture is smaller than that, so only the
        // main file is cut.
        const qint64 cut = QFileInfo(probe).size() - 16;
        for (int theater = 1; theater <= schema::TheaterCount; ++theater)
            QVERIFY(QFileInfo(picturePath(probe, theater)).size() < cut);

        QList<AppError> errors;
        // The ODBC way first, then the native one; each must stop before changing anything.
        for (const bool odbc : {true, false}) {
            std::unique_ptr<OdbcPath> way(odbc ? new OdbcPath : nullptr);
            try {
                // The limit lives only inside the try block, so it is lifted before the checks
                // below.
                std::unique_ptr<FileSizeLimit> limit(fails == QLatin1String("cut") ? new FileSizeLimit(cut)
                                                                                   : nullptr);
                runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
                QFAIL("the restore went ahead without its whole safety set");
            } catch (const AppError& e) {
                errors << e;
            }
            QCOMPARE(snapshot(), before);
            QCOMPARE(fileBytes(good), setBytes);
            QCOMPARE(QDir(work.path()).entryList(QDir::Files), setFiles);
            if (fails == QLatin1String("folder"))
                QVERIFY(QFileInfo(safetyBackupFolder()).isFile());
            else
                QCOMPARE(safetySetCount(), 0);
        }
        // The first error names the safety folder.
        QVERIFY2(errors.at(0).description().contains(safetyBackupFolder()),
                 qPrintable(errors.at(0).description()));
        // The native way's error equals the ODBC way's in number, description and source.
        QCOMPARE(errors.at(1).number(), errors.at(0).number());
        QCOMPARE(errors.at(1).description(), errors.at(0).description());
        QCOMPARE(errors.at(1).source(), errors.at(0).source());
    }

    // A load the database refuses (here a rule of the server's own that the set's rows break) leaves
    // the database as it was and takes the restore's safety set away; the database's refusal is
    // what the restore reports, not the safety backup it gave up.
    void loadFailureRemovesTheSafetySet_data()
    {
        QTest::addColumn<int>("seats");
        QTest::newRow("small set") << 0;
        QTest::newRow("long safety backup") << 30000;
    }
    void loadFailureRemovesTheSafetySet()
    {
        QFETCH(int, seats);
        QTemporaryDir work;
        const QString good = copySet(dataFolder(), QStringLiteral("both"), work.path());
        runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        // The seats make the safety backup long.
        if (seats > 0)
            addSeats(seats);
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = 'Sebelumnya'"));
        // A ticket exists, so the last group has rows to insert.
        QVERIFY(dump(QStringLiteral("t_transaksi")).size() > 0);
        takeSafetySets();
        const auto allow = qScopeGuard([] {
            if (TestEnvironment::onServer())
                TestEnvironment::exec(QStringLiteral("Alter table t_transaksi drop constraint ditolak"));
            else
                TestEnvironment::exec(QStringLiteral("Drop trigger ditolak"));
        });
        // The last group the restore loads is refused row by row, after its deletes and the rest.
        if (TestEnvironment::onServer())
            TestEnvironment::exec(
                QStringLiteral("Alter table t_transaksi add constraint ditolak check (false) not valid"));
        else
            TestEnvironment::exec(QStringLiteral("Create trigger ditolak before insert on t_transaksi "
                                                 "begin select raise(abort, 'ditolak'); end"));
        // Taken after the rule is in place.
        const QMap<QString, QStringList> before = snapshot();
        try {
            runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
            QFAIL("the restore reported success for rows the database refused");
        } catch (const AppError& e) {
            QVERIFY2(e.description().contains(QLatin1String("ditolak")), qPrintable(e.description()));
            // The error reported is the database's refusal, with no mention of the safety folder.
            QVERIFY2(!e.description().contains(safetyBackupFolder()), qPrintable(e.description()));
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(safetySetCount(), 0);
        // No file at all is left in the safety folder.
        QCOMPARE(QDir(safetyBackupFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    // No run reports success unless every byte is on disk: a write that fails at the end of the
    // main file or of a small picture stops the backup, and the older set of that name stays whole;
    // the safety set of a restore that cannot be completed stops the restore before it changes
    // anything.
    void writeFailingAtTheEnd_data()
    {
        QTest::addColumn<QString>("fails");
        QTest::newRow("main file") << "main";
        QTest::newRow("picture") << "picture";
        QTest::newRow("safety set of a restore") << "safety";
    }
    void writeFailingAtTheEnd()
    {
        QFETCH(QString, fails);
        QTemporaryDir work;
        const QString good = copySet(dataFolder(), QStringLiteral("both"), work.path());
        runRestore(inspectRestoreSet(good, true, true), true, true, g_local_ip);
        QByteArray bigPicture;
        if (fails == QLatin1String("picture")) {
            // Smaller than the writer's buffer, so that only its last flush can fail.
            bigPicture = QByteArray(12000, 'P');
            // A 12000-byte picture, below the writer's buffer size.
            TestEnvironment::exec(QStringLiteral("Update t_studio set gambar = ? where std = 2"),
                                  {bigPicture});
        } else {
            // 300 seats make the main file the larger of the two files.
            addSeats(300);
        }
        const QString path = QDir(work.path()).filePath(QStringLiteral("set/harian.dat"));
        QDir(work.path()).mkpath(QStringLiteral("set"));
        writeBackup(path, true, true);
        const qint64 mainSize = QFileInfo(path).size();
        const qint64 pictureSize = QFileInfo(picturePath(path, 2)).size();
        // The older set: what a failed run must leave as it was.
        Clock::advance(60);
        // Theater 1's picture changes after the older set is written.
        TestEnvironment::exec(QStringLiteral("Update t_studio set gambar = ? where std = 1"),
                              {QByteArray("NEW")});
        const QByteArray oldMain = fileBytes(path);
        const QByteArray oldPicture1 = fileBytes(picturePath(path, 1));
        const QByteArray oldPicture2 = fileBytes(picturePath(path, 2));
        const QStringList files = QDir(QFileInfo(path).path()).entryList(QDir::Files);
        const QMap<QString, QStringList> before = snapshot();

        if (fails == QLatin1String("safety")) {
            const RestoreSet set = inspectRestoreSet(good, true, true);
            try {
                // The safety set is about the size of the set written above, and a limit 16 bytes
                // below that cuts it.
                FileSizeLimit limit(mainSize - 16);
                runRestore(set, true, true, g_local_ip);
                QFAIL("the restore went ahead without its whole safety set");
            } catch (const AppError& e) {
                QVERIFY2(e.description().contains(safetyBackupFolder()), qPrintable(e.description()));
            }
            QCOMPARE(snapshot(), before);
            QCOMPARE(safetySetCount(), 1); // the first restore's
            return;
        }
        // The file that fails is smaller than the writer's buffer: only its last flush fails, which
        // commit() alone may report as success. The limit cuts its last bytes only.
        QVERIFY(std::max(mainSize, pictureSize) < 16000);
        // 16 bytes short of the failing file's size.
        const qint64 limit = fails == QLatin1String("main") ? mainSize - 16 : pictureSize - 16;
        QVERIFY(fails == QLatin1String("main") ? mainSize > pictureSize : pictureSize > mainSize);
        try {
            FileSizeLimit guard(limit);
            writeBackup(path, true, true);
            QFAIL("the backup reported success without every byte on disk");
        } catch (const AppError& e) {
            // Number 75 for a write cut short.
            QCOMPARE(e.number(), 75);
            // The main file is written beside its name; the new pictures take names of their own.
            const QRegularExpression failed(
                QRegularExpression::escape(
                    fails == QLatin1String("main") ? path : QFileInfo(path).path() + "/harian") +
                (fails == QLatin1String("main") ? QString() : QStringLiteral("(\\.\\d+)?\\.gb2")));
            // For a picture the pattern is the folder and "harian", an optional "." with digits,
            // then ".gb2"; for the main file it is the path itself.
            QVERIFY2(e.description().contains(failed), qPrintable(e.description()));
        }
        // The older set's main file and pictures are untouched, and no file was added beside them.
        QCOMPARE(fileBytes(path), oldMain);
        QCOMPARE(fileBytes(picturePath(path, 1)), oldPicture1);
        QCOMPARE(fileBytes(picturePath(path, 2)), oldPicture2);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), files);
    }

    // On a full file system the run says so. Making one needs the right to mount a small memory
    // file system; without it the test is skipped (the limit test above covers the failing write).
    void fullDiskIsReportedAsSuch()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir work;
        const QString disk = QDir(work.path()).filePath(QStringLiteral("disk"));
        QDir().mkpath(disk);
        // A tmpfs of 64 KiB.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), disk}) != 0)
            QSKIP("this machine does not let the test mount a file system");
        const auto unmount = qScopeGuard([&disk] { QProcess::execute(QStringLiteral("umount"), {disk}); });
        runRestore(inspectRestoreSet(copySet(dataFolder(), QStringLiteral("both"), work.path()), true, true),
                   true, true, g_local_ip);
        // 4000 seats make the set larger than the file system.
        addSeats(4000);
        try {
            writeBackup(QDir(disk).filePath(QStringLiteral("harian.dat")), true, true);
            QFAIL("the backup reported success on a full disk");
        } catch (const AppError& e) {
            // Number 61, with a description that begins "Disk full: ".
            QCOMPARE(e.number(), 61);
            QVERIFY2(e.description().startsWith(QLatin1String("Disk full: ")), qPrintable(e.description()));
        }
        // No file is left, hidden ones included.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The command-line tool says in a line which sections of the group not chosen it passed over.
    void commandLineSaysWhatItPassesOver()
    {
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-backup");
        if (!QFile::exists(tool))
            QSKIP("kradmin-backup is not built");
        fillSentinels();
        // No operator is logged in, so the tool does not refuse the restore.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '0'"));
        QTemporaryDir work;
        QByteArray lines = hostileBase();
        // A t_user section after the separator, in the transaction group.
        lines.replace("%%%\n^t_transaksi\n", "%%%\n^t_user\nzz|Zed|p|0|1|||||\n^t_transaksi\n");
        const QString path = writeHostileSet(work.path(), lines, "BM");
        const QStringList users = dump(QStringLiteral("t_user"));
        Db::close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Restores transactions only, and passes the t_user section over with a line saying so.
        p.start(tool, {QStringLiteral("restore"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"),
                       QStringLiteral("--transaksi"), path});
        p.waitForFinished(60000);
        const QByteArray output = p.readAll();
        Db::open(QStringLiteral("KarcisaTest"));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(
            output.contains("Bagian ^t_user dilewati: bukan bagian dari data Konfigurasi yang direstore"),
            output.constData());
        // t_user is unchanged.
        QCOMPARE(dump(QStringLiteral("t_user")), users);
    }

    // The captions and bar steps of both runs, in their order.
    void captionsAndBarSteps()
    {
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        QStringList captions;
        QList<int> bars;
        int shown = 0;
        Progress progress;
        // Counts how often the run shows its progress.
        progress.show = [&shown]() { ++shown; };
        progress.caption = [&captions](const QString& c) { captions << c; };
        progress.bar = [&bars](int v) { bars << v; };
        runRestore(inspectRestoreSet(path, true, true), true, true, g_local_ip, progress);
        // One caption per table, in the set's order.
        QCOMPARE(captions, (QStringList{"Restoring t_studio...", "Restoring t_film...", "Restoring t_ref...",
                                        "Restoring t_seat...", "Restoring t_user...",
                                        "Restoring t_transaksi...", "Restoring t_jurtrn..."}));
        // The bar values the restore sets, in order.
        QCOMPARE(bars, (QList<int>{5, 10, 15, 20, 20, 20}));
        captions.clear();
        bars.clear();
        writeBackup(QDir(work.path()).filePath(QStringLiteral("again.dat")), true, true, progress);
        // The backup shows its progress once.
        QCOMPARE(shown, 1);
        QCOMPARE(captions, (QStringList{"Backing up t_studio...", "Backing up t_film...",
                                        "Backing up t_ref...", "Backing up t_seat...", "Backing up t_user...",
                                        "Backing up t_transaksi...", "Backing up t_jurtrn..."}));
        QCOMPARE(bars, (QList<int>{2, 6, 8, 14, 16, 24}));
    }

    // ---- The window

    void windowControls()
    {
        FBackup w;
        QCOMPARE(w.objectName(), QStringLiteral("f_backup"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Backup dan Restore"));
        QCOMPARE(w.Label1->text(), QStringLiteral("File Backup"));
        QCOMPARE(w.cb_open->text(), QStringLiteral("Bro&wse"));
        QCOMPARE(w.Frame1->title(), QStringLiteral("Data Dibackup/Restore"));
        QCOMPARE(w.ck_konf->text(), QStringLiteral("Konfigurasi"));
        QCOMPARE(w.ck_tran->text(), QStringLiteral("Transaksi"));
        QCOMPARE(w.cb_backup->text(), QStringLiteral("&Backup"));
        QCOMPARE(w.cb_restore->text(), QStringLiteral("&Restore"));
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Close"));
        QVERIFY(!w.ck_konf->isChecked());
        QVERIFY(w.ck_tran->isChecked());
        QVERIFY(w.tx_tujuan->text().isEmpty());
        QCOMPARE(w.progbr1->minimum(), 0);
        // The bar runs from 0 to 30; a finished run leaves it at 30.
        QCOMPARE(w.progbr1->maximum(), 30);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The progress label and bar stay hidden until a run starts.
        QVERIFY(!w.lb_progress->isVisible());
        QVERIFY(!w.progbr1->isVisible());
        QCOMPARE(krtest::accessibleName(w.tx_tujuan), QStringLiteral("File Backup"));
        QCOMPARE(krtest::accessibleName(w.cb_backup), QStringLiteral("Backup"));
        QCOMPARE(krtest::accessibleName(w.ck_konf), QStringLiteral("Konfigurasi"));
    }

    void extensionRuleOnLeavingThePathBox()
    {
        FBackup w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tx_tujuan->setFocus();
        QTest::keyClicks(w.tx_tujuan, QStringLiteral("harian"));
        QTest::keyClick(w.tx_tujuan, Qt::Key_Tab);
        // Leaving the box with a name without an extension adds ".dat".
        QCOMPARE(w.tx_tujuan->text(), QStringLiteral("harian.dat"));

        w.tx_tujuan->setFocus();
        w.tx_tujuan->clear();
        QTest::keyClicks(w.tx_tujuan, QStringLiteral("harian.txt"));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Extension file backup harus .dat"), Perhatian, MsgIcon::Exclamation);
        // With another extension comes the warning; the focus goes back to the box with the
        // extension selected for retyping.
        QTest::keyClick(w.tx_tujuan, Qt::Key_Tab);
        QVERIFY(boxes.allShown());
        QVERIFY(w.tx_tujuan->hasFocus());
        QCOMPARE(w.tx_tujuan->selectedText(), QStringLiteral("txt"));
        // Clicking Backup from there tells it once (on leaving the box) and writes nothing.
        boxes.expect(QStringLiteral("Extension file backup harus .dat"), Perhatian, MsgIcon::Exclamation);
        // The click moves the focus out of the box first, which shows the warning. Backup then
        // does nothing more.
        QTest::mouseClick(w.cb_backup, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QVERIFY(!QFile::exists(resolveBackupPath(QStringLiteral("harian.txt"))));
    }

    void browseFillsThePathBox()
    {
        FBackup w;
        ScriptedFileDialog dialog;
        // The scripted dialog answers once. The second click gets no answer, which acts as a
        // cancel.
        dialog.answer(QStringLiteral("/arsip/mingguan.dat"));
        QTest::mouseClick(w.cb_open, Qt::LeftButton);
        QCOMPARE(w.tx_tujuan->text(), QStringLiteral("/arsip/mingguan.dat"));
        QCOMPARE(dialog.asked.size(), 1);
        QCOMPARE(dialog.asked[0].title, QStringLiteral("File Backup"));
        QCOMPARE(dialog.asked[0].filter, QStringLiteral("All Files (*.*)|*.*|Data Files (*.dat)|*.dat"));
        // Index 2: the second pair of the filter text, Data Files.
        QCOMPARE(dialog.asked[0].selectedFilter, 2);
        // Cancelled: the name chosen before stays.
        QTest::mouseClick(w.cb_open, Qt::LeftButton);
        QCOMPARE(w.tx_tujuan->text(), QStringLiteral("/arsip/mingguan.dat"));
    }

    void backupFromTheWindow()
    {
        // One ticket, so the transaction set has one row.
        TestEnvironment::exec(
            QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,"
                           "noprt,status,nofilm) values ('T1',1,'A1',1,'13:00','ani','pc',1,'1',1)"));
        FBackup w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Leaving the empty box makes it ".dat"; emptied again while the focus is elsewhere:
        w.cb_close->setFocus();
        // Moving the focus out of the empty box filled it with ".dat".
        QCOMPARE(w.tx_tujuan->text(), QStringLiteral(".dat"));
        w.tx_tujuan->clear();
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File backup Harus Diisi"), Perhatian, MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_backup, Qt::LeftButton);
        }
        // An empty box refuses the backup, and the focus returns to it.
        QVERIFY(w.tx_tujuan->hasFocus());
        w.tx_tujuan->setText(QStringLiteral("harian.dat"));
        // A bare name is placed in the application's data folder.
        const QString path = QDir(applicationDataFolder()).filePath(QStringLiteral("harian.dat"));
        QFile::remove(path);
        QTest::mouseClick(w.cb_backup, Qt::LeftButton);
        QVERIFY(QFile::exists(path));
        QCOMPARE(w.lb_progress->text(), QStringLiteral("Backup Selesai"));
        QVERIFY(w.lb_progress->isVisible());
        QVERIFY(!w.progbr1->isVisible());
        QCOMPARE(w.progbr1->value(), 30);
        QVERIFY(w.cb_backup->isEnabled() && w.tx_tujuan->isEnabled());
        // A set of the transaction group alone: stamp, groups, separator, two sections and the
        // end.
        QCOMPARE(fileBytes(path),
                 QByteArray("Backup Tgl. 01-03-2026 08:00:00\r\nTransaksi\r\n%%%\r\n^t_transaksi\r\n"
                            "T1|1|A1|1|13:00|ani|pc|1|1||1|\r\n^t_jurtrn\r\n$$$\r\n"));
        // Overwrite: No keeps the file, Yes writes it again.
        Clock::advance(60);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup Sudah Ada. Overwrite ?"), Perhatian,
                         MsgIcon::Exclamation, MsgNo);
            QTest::mouseClick(w.cb_backup, Qt::LeftButton);
        }
        // No keeps the older file and its stamp.
        QVERIFY(fileBytes(path).startsWith("Backup Tgl. 01-03-2026 08:00:00"));
        // Unticking Transaksi leaves neither group ticked for the next backup.
        w.ck_tran->setChecked(false);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup Sudah Ada. Overwrite ?"), Perhatian,
                         MsgIcon::Exclamation, MsgYes);
            QTest::mouseClick(w.cb_backup, Qt::LeftButton);
        }
        // Neither group: the header twice and the separator.
        QCOMPARE(fileBytes(path),
                 QByteArray("Backup Tgl. 01-03-2026 08:01:00\r\nBackup Tgl. 01-03-2026 08:01:00\r\n%%%\r\n"));
    }

    void restorePreconditions()
    {
        QTemporaryDir work;
        const QString tran = copySet(dataFolder(), QStringLiteral("tran"), work.path());
        const QString nopicture = copySet(dataFolder(), QStringLiteral("nopicture"), work.path());
        const QString neither = copySet(dataFolder(), QStringLiteral("neither"), work.path());
        fillSentinels();
        const auto before = snapshot();
        FBackup w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Neither box ticked: nothing at all.
        w.ck_tran->setChecked(false);
        {
            // No box is expected, and nothing happens.
            ScriptedMessageBox boxes;
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        w.ck_tran->setChecked(true);
        w.tx_tujuan->clear();
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup Harus Diisi"), Perhatian, MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        const QString missing = QDir(work.path()).filePath(QStringLiteral("tidakada.dat"));
        w.tx_tujuan->setText(missing);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup : ") + missing + QStringLiteral("\r\nFile Tidak Ada !"),
                         Perhatian, MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        // The missing path is selected for correction.
        QCOMPARE(w.tx_tujuan->selectedText(), missing);
        w.tx_tujuan->setText(tran);
        w.ck_konf->setChecked(true);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup Tidak Berisi Data Konfigurasi"), Perhatian,
                         MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        w.tx_tujuan->setText(nopicture);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup : nopicture.gb2\r\nFile Tidak Ada !"), Perhatian,
                         MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        w.tx_tujuan->setText(neither);
        w.ck_konf->setChecked(false);
        {
            ScriptedMessageBox boxes;
            boxes.expect(QStringLiteral("File Backup Tidak Berisi Data Transaksi"), Perhatian,
                         MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        // An operator logged in: asked, then refused.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '1' where uid = 'lama'"));
        w.tx_tujuan->setText(tran);
        {
            ScriptedMessageBox boxes;
            boxes.expect(text::restoreQuestion(QStringLiteral("05-01-2006 10:00:00")), Perhatian,
                         MsgIcon::Exclamation, MsgYes);
            // Yes to the question, then the refusal because an operator is logged in.
            boxes.expect(QStringLiteral("Masih Ada User yang Login.\r\nRestore Tidak Bisa Dilakukan."),
                         Perhatian, MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        // Answering No changes nothing either.
        {
            ScriptedMessageBox boxes;
            boxes.expect(text::restoreQuestion(QStringLiteral("05-01-2006 10:00:00")), Perhatian,
                         MsgIcon::Exclamation, MsgNo);
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '0' where uid = 'lama'"));
        // No step changed any table.
        QCOMPARE(snapshot(), before);
        QVERIFY(!w.progbr1->isVisible());
    }

    // The preconditions the window and the tool share, in their order: the set's check before any
    // question, the question before the database is read, then no operator logged in (the
    // Administrator's own login does not count). Nothing changes in any case.
    void restoreDecisions_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("konf");
        QTest::addColumn<QString>("loggedIn"); // an operator marked logged in, besides the Administrator
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message"); // %1: the set's path
        QTest::addColumn<QStringList>("asked");
        const QString date = QStringLiteral("confirm 05-01-2006 10:00:00");
        // The question, and then the database being read.
        const QStringList all{date, QStringLiteral("database")};
        QTest::newRow("nobody logged in, confirmed")
            << "both" << true << QString() << true << int(RestoreDecision::Proceed) << QString() << all;
        QTest::newRow("operator logged in")
            << "both" << true << "lama" << true << int(RestoreDecision::OperatorsLoggedIn)
            << "Masih Ada User yang Login.\r\nRestore Tidak Bisa Dilakukan." << all;
        // Answering No stops before the database is read, so the logged-in operator is never seen.
        QTest::newRow("answered No, operator logged in")
            << "both" << true << "lama" << false << int(RestoreDecision::NotConfirmed) << QString()
            << QStringList{date};
        QTest::newRow("answered No") << "tran" << false << QString() << false
                                     << int(RestoreDecision::NotConfirmed) << QString() << QStringList{date};
        // The set's check comes before the question, so nothing is asked.
        QTest::newRow("no file, operator logged in")
            << "tidakada" << false << "lama" << true << int(RestoreDecision::SetRefused)
            << "File Backup : %1\r\nFile Tidak Ada !" << QStringList();
        QTest::newRow("konfigurasi chosen, set without it")
            << "tran" << true << QString() << true << int(RestoreDecision::SetRefused)
            << "File Backup Tidak Berisi Data Konfigurasi" << QStringList();
        QTest::newRow("transaksi chosen, set without it")
            << "neither" << false << QString() << true << int(RestoreDecision::SetRefused)
            << "File Backup Tidak Berisi Data Transaksi" << QStringList();
        QTest::newRow("picture missing, operator logged in")
            << "nopicture" << true << "lama" << true << int(RestoreDecision::SetRefused)
            << "File Backup : nopicture.gb2\r\nFile Tidak Ada !" << QStringList();
    }

    void restoreDecisions()
    {
        QFETCH(QString, set);
        QFETCH(bool, konf);
        QFETCH(QString, loggedIn);
        QFETCH(bool, confirm);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(QStringList, asked);
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), set, work.path());
        // The Administrator's own logon '1' does not block.
        fillSentinels(); // the Administrator is logged in
        if (!loggedIn.isEmpty())
            TestEnvironment::exec(QStringLiteral("Update t_user set logon = '1' where uid = ?"), {loggedIn});
        const auto before = snapshot();

        // Answers as the row says and notes each question and the moment the database is read.
        class Answers : public RestoreQuestions
        {
        public:
            // Records each question with the answer from the row.
            explicit Answers(bool confirm) : m_confirm(confirm) {}
            bool confirmSet(const QString& backupDate) override
            {
                asked << QStringLiteral("confirm ") + backupDate;
                return m_confirm;
            }
            void beforeDatabase() override { asked << QStringLiteral("database"); }
            // Never asks about values a safety set cannot hold.
            bool asksAboutUnheld() const override { return false; }
            bool goOnWithout(const QStringList&) override
            {
                asked << QStringLiteral("unheld");
                return false;
            }
            QStringList asked;

        private:
            bool m_confirm;
        } answers(confirm);
        // The third argument chooses the transaction group in every row.
        const RestoreDecision decision = decideRestore(path, konf, true, answers);
        QCOMPARE(int(decision.outcome), outcome);
        QCOMPARE(decision.message, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        QCOMPARE(answers.asked, asked);
        QCOMPARE(decision.set.path, path);
        // The set is refused exactly in the SetRefused rows.
        QCOMPARE(decision.set.refusal == RestoreSet::None, outcome != int(RestoreDecision::SetRefused));
        QCOMPARE(snapshot(), before);
    }

    void restoreFromTheWindow()
    {
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        fillSentinels(); // the Administrator is logged in: that does not block
        FBackup w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tx_tujuan->setText(path);
        w.ck_konf->setChecked(true);
        QStringList captions;
        {
            ScriptedMessageBox boxes;
            boxes.expect(text::restoreQuestion(QStringLiteral("05-01-2006 10:00:00")), Perhatian,
                         MsgIcon::Exclamation, MsgYes);
            // After the restore the user is told to log out.
            boxes.expect(QStringLiteral("Selesai Me-restore Data Anda Harus Logout dari KRAdmin"), Perhatian,
                         MsgIcon::Exclamation);
            boxes.then([&w]() {
                QCOMPARE(w.lb_progress->text(), QStringLiteral("Restore Selesai"));
                QVERIFY(!w.progbr1->isVisible());
                QCOMPARE(w.progbr1->value(), 30);
                QVERIFY(w.cb_restore->isEnabled());
            });
            QTest::mouseClick(w.cb_restore, Qt::LeftButton);
        }
        // The golden set's three tickets.
        QCOMPARE(dump(QStringLiteral("t_transaksi")).size(), 3);
        // For this set pc1 comes from the set itself.
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select pc1 From t_ref")).toString(),
                 QStringLiteral("192.168.1.10"));
    }

    // Every stop of a run leaves every table as it was.
    void failingRestoreChangesNothing_data()
    {
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MsgIcon>("icon");
        const QString bad = QStringLiteral("Data Tanggal Tidak Benar\r\nRestore Data Gagal.");
        // Minute 60 in a stamp. Like the next three rows, it fails the date check with a critical
        // box.
        QTest::newRow("minute 60") << "02-01-2006 07:00:00|\r\n^t_seat"
                                   << "02-01-2006 07:60:00|\r\n^t_seat" << bad << MsgIcon::Critical;
        QTest::newRow("two-digit year") << "31-12-2005 10:05:00"
                                        << "5-1-06" << bad << MsgIcon::Critical;
        QTest::newRow("day 32") << "31-12-2005 10:05:00"
                                << "32-01-2006" << bad << MsgIcon::Critical;
        QTest::newRow("one-digit day with a time") << "31-12-2005 10:05:00"
                                                   << "5-01-2006 10:00:00" << bad << MsgIcon::Critical;
        // The remaining rows fail with an error the window shows as its number and description.
        QTest::newRow("bad number") << "|30000.5|"
                                    << "|murah|"
                                    << "" << MsgIcon::None;
        QTest::newRow("number out of range") << "300|300|540|540|A1"
                                             << "300|300|99999|540|A1"
                                             << "" << MsgIcon::None;
        // A seat number of 300 characters, longer than its column.
        QTest::newRow("database error") << "^t_seat"
                                        << "^t_seat\r\n1|1|1|1|1|1|" + QString(300, 'X') + "|1||"
                                        << "" << MsgIcon::None;
        QTest::newRow("cut short") << "^t_jurtrn"
                                   << ""
                                   << "" << MsgIcon::None;
    }
    void failingRestoreChangesNothing()
    {
        QFETCH(QString, replace);
        QFETCH(QString, by);
        QFETCH(QString, message);
        QFETCH(MsgIcon, icon);
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("both"), work.path());
        QByteArray bytes = fileBytes(path);
        // The file ends just before ^t_jurtrn.
        if (QTest::currentDataTag() == QLatin1String("cut short")) {
            bytes = bytes.left(bytes.indexOf("^t_jurtrn"));
        } else {
            QVERIFY(bytes.contains(replace.toLatin1()));
            bytes.replace(replace.toLatin1(), by.toLatin1());
        }
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        fillSentinels();
        // SQLite would keep the long number, so a trigger refuses it instead.
        if (QTest::currentDataTag() == QLatin1String("database error") &&
            Db::engine() != Engine::Postgresql) {
            // A text longer than its column: SQLite keeps it, so a trigger refuses it as a server does.
            TestEnvironment::exec(
                QStringLiteral("Create trigger long_seat before insert on t_seat when "
                               "length(new.nomor) > 255 begin select raise(abort, 'nomor terlalu "
                               "panjang'); end"));
        }
        const auto before = snapshot();
        const QString indexesBefore = indexDefinitions();
        const int safetySetsBefore = safetySetCount();
        FBackup w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tx_tujuan->setText(path);
        w.ck_konf->setChecked(true);
        {
            ScriptedMessageBox boxes;
            boxes.expect(text::restoreQuestion(QStringLiteral("05-01-2006 10:00:00")), Perhatian,
                         MsgIcon::Exclamation, MsgYes);
            if (!message.isEmpty()) {
                boxes.expect(message, Perhatian, icon);
                QTest::mouseClick(w.cb_restore, Qt::LeftButton);
            } else {
                // An unexpected error: "number : description" in a plain box.
                class Recorder : public MessageBoxService
                {
                public:
                    // The restore question goes to inner so it is answered as scripted. Every
                    // other box is recorded and answered OK.
                    ScriptedMessageBox* inner;
                    QString last;
                    MsgButton show(QWidget* p, MsgIcon i, const QString& t, const QString& x, MsgButtons b,
                                   MsgButton d) override
                    {
                        if (x.startsWith(QLatin1String("File Backup Tgl")))
                            return inner->show(p, i, t, x, b, d);
                        last = x;
                        return MsgOk;
                    }
                } recorder;
                recorder.inner = &boxes;
                setMessageBoxService(&recorder);
                QTest::mouseClick(w.cb_restore, Qt::LeftButton);
                // The scripted service is put back for the rest of the block.
                setMessageBoxService(&boxes);
                // The text begins with a number, a blank, a colon and a blank.
                QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+ : ")).match(recorder.last).hasMatch(),
                         qPrintable(recorder.last));
                if (QTest::currentDataTag() == QLatin1String("cut short"))
                    QVERIFY(recorder.last.startsWith(QLatin1String("62 : ")));
            }
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(indexDefinitions(), indexesBefore);
        QCOMPARE(safetySetCount(), safetySetsBefore);
        QVERIFY(w.cb_restore->isEnabled());
        QVERIFY(w.tx_tujuan->isEnabled());
    }

    void dateCheckPassesGoodStamps_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QDateTime>("stored");
        // The last second of a day passes.
        QTest::newRow("last second") << "05-01-2006 23:59:59"
                                     << QDateTime(QDate(2006, 1, 5), QTime(23, 59, 59));
        // A bare day with one digit passes and is stored at midnight.
        QTest::newRow("bare day, one digit") << "5-01-2006" << QDateTime(QDate(2006, 1, 5), QTime(0, 0));
    }
    void dateCheckPassesGoodStamps()
    {
        QFETCH(QString, stamp);
        QFETCH(QDateTime, stored);
        QTemporaryDir work;
        const QString path = copySet(dataFolder(), QStringLiteral("konf"), work.path());
        QByteArray bytes = fileBytes(path);
        // Replaces a stamp in the konf set.
        bytes.replace("31-12-2005 10:05:00", stamp.toLatin1());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        runRestore(inspectRestoreSet(path, true, false), true, false, g_local_ip);
        // Film 2's chg_dt holds the stamp as read.
        QCOMPARE(
            toDateTime(TestEnvironment::scalar(QStringLiteral("Select chg_dt From t_film where nofilm = 2"))),
            stored);
    }

    // ---- The demonstration cinema and the tool

    void demoSet()
    {
        QTemporaryDir work;
        // The demonstration set, with its pictures.
        const QString path =
            copySet(sourceFolder() + QStringLiteral("/demo"), QStringLiteral("demo"), work.path());
        const SetSummary summary = checkBackupSet(path);
        QCOMPARE(summary.set.refusal, RestoreSet::None);
        runRestore(summary.set, true, true, g_local_ip);
        // Restored under its own name, pc1 becomes this computer's address.
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select pc1 From t_ref")).toString(), g_local_ip);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_studio")).toInt(), 4);
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_seat")).toInt() >= 400);
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_film")).toInt() >= 4);
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_user")).toInt() >= 2);
        // Floor plans in the three kinds of picture, each readable.
        QStringList kinds;
        // The last four characters of the layout name give each picture's kind.
        QSqlQuery q = Db::query(QStringLiteral("Select layout, gambar From t_studio order by std"));
        while (q.next()) {
            kinds << q.value(0).toString().right(4).toUpper();
            QImage image;
            // Each picture loads as an image wider than 100 pixels.
            QVERIFY(image.loadFromData(q.value(1).toByteArray()));
            QVERIFY(image.width() > 100);
        }
        QVERIFY(kinds.contains(QStringLiteral(".BMP")));
        QVERIFY(kinds.contains(QStringLiteral(".JPG")));
        QVERIFY(kinds.contains(QStringLiteral(".GIF")));
        // The same file under another name keeps the stored first computer.
        const QString other = copySet(sourceFolder() + QStringLiteral("/demo"), QStringLiteral("demo"),
                                      work.path(), QStringLiteral("contoh"));
        QFile::remove(other);
        QFile::copy(path, other);
        QByteArray bytes = fileBytes(other);
        // The picture names inside the copy are changed to the new name.
        bytes.replace("demo.gb", "contoh.gb");
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        runRestore(inspectRestoreSet(other, true, true), true, true, g_local_ip);
        // Restored under another name, the stored first computer stays.
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select pc1 From t_ref")).toString() != g_local_ip);
    }

    void commandLineTool()
    {
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../kradmin-backup");
        if (!QFile::exists(tool))
            QSKIP("kradmin-backup is not built");
        QTemporaryDir work;
        const QString both = copySet(dataFolder(), QStringLiteral("both"), work.path());
        const QString truncated = copySet(dataFolder(), QStringLiteral("truncated"), work.path());
        // Runs the tool with its output and errors merged, waits up to a minute, and returns the
        // exit code.
        auto run = [&](const QStringList& args, QByteArray* output) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(tool, args);
            p.waitForFinished(60000);
            *output = p.readAll();
            return p.exitCode();
        };
        QByteArray output;
        QCOMPARE(run({QStringLiteral("check"), both}, &output), 0);
        QVERIFY2(output.contains("t_transaksi: 3 rows"), output.constData());
        QCOMPARE(run({QStringLiteral("check"), truncated}, &output), 1);
        QVERIFY2(output.contains("line 23: 62 : "), output.constData());
        const QString neither = copySet(dataFolder(), QStringLiteral("neither"), work.path());
        QCOMPARE(run({QStringLiteral("check"), neither}, &output), 0);
        // A set without groups passes the check.
        QVERIFY2(output.contains("Groups: (none)"), output.constData());
        QCOMPARE(run({QStringLiteral("check"), QStringLiteral("harian.txt")}, &output), 1);
        QVERIFY2(output.contains("Extension file backup harus .dat"), output.constData());
        QCOMPARE(run({QStringLiteral("--help")}, &output), 0);
        QVERIFY(output.contains("kradmin-backup restore [--dsn NAME]"));
        QVERIFY(output.contains("kradmin-backup backup [--dsn NAME]"));

        // Closed while the tool uses the data source.
        Db::close();
        QCOMPARE(
            run({QStringLiteral("restore"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"), both},
                &output),
            0);
        QVERIFY2(output.contains("Restore Selesai"), output.constData());
        const QString out = QDir(work.path()).filePath(QStringLiteral("out.dat"));
        QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"),
                      QStringLiteral("--transaksi"), out},
                     &output),
                 0);
        // A ticket of the golden set.
        QVERIFY(fileBytes(out).contains("T0000003|2|B1|"));
        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"),
                      truncated},
                     &output),
                 1);
        Db::open(QStringLiteral("KarcisaTest"));
        // The truncated set's restore changed nothing, so the three tickets remain.
        QCOMPARE(dump(QStringLiteral("t_transaksi")).size(), 3);
        // An operator at a station: refused, nothing changed.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '1' where uid = 'ani'"));
        // An operator logged in blocks the tool's restore.
        Db::close();
        QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--dsn"), QStringLiteral("KarcisaTest"),
                      QStringLiteral("--transaksi"), both},
                     &output),
                 1);
        QVERIFY2(output.contains("Masih Ada User yang Login."), output.constData());
        Db::open(QStringLiteral("KarcisaTest"));
        // A value the safety set cannot hold: refused unless the option says to go on without it.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '0'"));
        TestEnvironment::exec(QStringLiteral("Update t_film set judul = null where nofilm = 2"));
        const QMap<QString, QStringList> before = snapshot();
        Db::close();
        const QStringList restore{QStringLiteral("restore"), QStringLiteral("--dsn"),
                                  QStringLiteral("KarcisaTest"), QStringLiteral("--konfigurasi"), both};
        // The tool refuses the null title unless --tanpa-nilai-lama is given.
        QCOMPARE(run(restore, &output), 1);
        QVERIFY2(output.contains("Kolom t_film.judul kosong (baris ke-1 t_film)\nRestore tidak dilakukan."),
                 output.constData());
        Db::open(QStringLiteral("KarcisaTest"));
        QCOMPARE(snapshot(), before);
        Db::close();
        // With the option the tool names the value and goes on.
        QCOMPARE(run(restore + QStringList{QStringLiteral("--tanpa-nilai-lama")}, &output), 0);
        QVERIFY2(output.contains("Kolom t_film.judul kosong (baris ke-1 t_film)"), output.constData());
        QVERIFY2(output.contains("Restore Selesai"), output.constData());
        Db::open(QStringLiteral("KarcisaTest"));
        // No null title remains after the restore.
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) From t_film where judul is null"))
                     .toInt(),
                 0);
    }
};

KR_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
