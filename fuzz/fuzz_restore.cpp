// libFuzzer target for the whole restore: each input is the main file of a backup set, restored with
// its picture files by runRestore into a real SQLite database file on a memory file system (/dev/shm
// where there is one), under AddressSanitizer and UndefinedBehaviorSanitizer.
//
// What it covers: the console's way for a SQLite data source. The shared connection is the SQLite
// ODBC driver's (it checks that the file is still the database and settles its log); the restore's
// check, safety backup, load and commit, and the backup written after it, run on a connection of
// the engine's own library (libsqlite3) to the same file, as bulk::openSession() chooses it (the
// database stays under the size from which a restore reads its safety backup beside the load). With
// KR_BULK_PATH=odbc in the environment they run on the ODBC connection instead
// (fuzz/run-fuzz.sh --odbc), the way of every other data source. PostgreSQL is not covered.
//
// On every input it checks the rule of the backup format: a refused restore changes nothing (no
// commit, no write lock kept, no safety set left); what a restore takes in, the next backup writes,
// check accepts, and a restore of that backup gives back row for row (every stored value with its
// storage class). Before each input the database holds its first state: the Administrator's row and
// the rows of a set restored at the start. The connections and the tables stay; the rows are put
// back after an input that committed.
#include "app/startup.h"
#include "backup/restorerun.h"
#include "backup/setwriter.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace kr;
using namespace kr::backup;
using krtest::TestEnvironment;

namespace
{

// Each table's rows, each row its values encoded with their storage classes, sorted.
using Snapshot = std::vector<std::vector<std::string>>;

QString g_set;           // the folder of the input's set
QString g_again;         // the folder of the backup written after a restore
QString g_safety;        // the folder of the restore's safety sets
sqlite3* g_db = nullptr; // the target's own connection to the database file
std::vector<sqlite3_stmt*> g_selects;
std::vector<sqlite3_stmt*> g_inserts;
sqlite3_stmt* g_version = nullptr;
Snapshot g_first; // the rows of the first state
qint64 g_firstVersion = 0;
QStringList g_pictures; // the picture files made for the input

[[noreturn]] void broken(const char* rule, const QString& detail)
{
    std::fprintf(stderr, "BROKEN RULE: %s: %s\n", rule, qPrintable(detail));
    __builtin_trap();
}

[[noreturn]] void harnessFailed(const char* what)
{
    std::fprintf(stderr, "fuzz_restore: %s: %s\n", what, g_db ? sqlite3_errmsg(g_db) : "");
    std::abort();
}

void exec(const char* sql)
{
    if (sqlite3_exec(g_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        harnessFailed(sql);
}

sqlite3_stmt* prepare(const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(g_db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK)
        harnessFailed(sql.constData());
    return statement;
}

// Moves whenever another connection commits to the database.
qint64 dataVersion()
{
    if (sqlite3_step(g_version) != SQLITE_ROW)
        harnessFailed("PRAGMA data_version");
    const qint64 version = sqlite3_column_int64(g_version, 0);
    sqlite3_reset(g_version);
    return version;
}

void append(std::string& row, const void* bytes, size_t size)
{
    row.append(static_cast<const char*>(bytes), size);
}

Snapshot snapshot()
{
    Snapshot tables(g_selects.size());
    for (size_t t = 0; t < g_selects.size(); ++t) {
        sqlite3_stmt* select = g_selects[t];
        const int columns = sqlite3_column_count(select);
        int step;
        while ((step = sqlite3_step(select)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < columns; ++c) {
                const int type = sqlite3_column_type(select, c);
                row.push_back(static_cast<char>(type));
                switch (type) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 value = sqlite3_column_int64(select, c);
                    append(row, &value, sizeof value);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double value = sqlite3_column_double(select, c);
                    append(row, &value, sizeof value);
                    break;
                }
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    const void* bytes = type == SQLITE_TEXT
                                            ? static_cast<const void*>(sqlite3_column_text(select, c))
                                            : sqlite3_column_blob(select, c);
                    const int size = sqlite3_column_bytes(select, c);
                    append(row, &size, sizeof size);
                    append(row, bytes, static_cast<size_t>(size));
                    break;
                }
                default:
                    break;
                }
            }
            tables[t].push_back(std::move(row));
        }
        sqlite3_reset(select);
        if (step != SQLITE_DONE)
            harnessFailed("reading a table");
        std::sort(tables[t].begin(), tables[t].end());
    }
    return tables;
}

// One value of an encoded row.
struct Stored {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    const char* bytes = nullptr; // text or blob
    int size = 0;
};

std::vector<Stored> decode(const std::string& row)
{
    std::vector<Stored> values;
    size_t at = 0;
    const auto take = [&row, &at](void* out, size_t size) {
        std::memcpy(out, row.data() + at, size);
        at += size;
    };
    while (at < row.size()) {
        Stored value;
        value.type = row[at++];
        if (value.type == SQLITE_INTEGER)
            take(&value.integer, sizeof value.integer);
        else if (value.type == SQLITE_FLOAT)
            take(&value.real, sizeof value.real);
        else if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
            take(&value.size, sizeof value.size);
            value.bytes = row.data() + at;
            at += static_cast<size_t>(value.size);
        }
        values.push_back(value);
    }
    return values;
}

// A row as text: each value with its storage class.
QString rowText(const std::string& row)
{
    QStringList values;
    for (const Stored& value : decode(row)) {
        const QByteArray bytes(value.bytes, value.size);
        switch (value.type) {
        case SQLITE_INTEGER:
            values << QStringLiteral("int %1").arg(value.integer);
            break;
        case SQLITE_FLOAT:
            values << QStringLiteral("real %1").arg(value.real, 0, 'g', 17);
            break;
        case SQLITE_TEXT:
            values << QStringLiteral("text '%1'").arg(QString::fromUtf8(bytes));
            break;
        case SQLITE_BLOB:
            values << QStringLiteral("blob %1").arg(QString::fromLatin1(bytes.toHex()));
            break;
        default:
            values << QStringLiteral("null");
        }
    }
    return values.join(QStringLiteral(", "));
}

// The rows of each table that only one of the two has, for the report of a broken rule.
QString differences(const Snapshot& a, const Snapshot& b)
{
    QStringList lines;
    for (size_t t = 0; t < a.size(); ++t) {
        const QString table = schema::Tables.at(static_cast<qsizetype>(t));
        std::vector<std::string> only;
        std::set_difference(a[t].begin(), a[t].end(), b[t].begin(), b[t].end(), std::back_inserter(only));
        for (const std::string& row : only)
            lines << table + QStringLiteral(" before: ") + rowText(row);
        only.clear();
        std::set_difference(b[t].begin(), b[t].end(), a[t].begin(), a[t].end(), std::back_inserter(only));
        for (const std::string& row : only)
            lines << table + QStringLiteral(" after: ") + rowText(row);
    }
    return QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

// The safety sets in the folder (none where the folder is missing).
QStringList safetySets()
{
    return QDir(g_safety).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The first lines of the input, as the preconditions read them.
QList<QByteArray> headLines(const QByteArray& bytes, int count)
{
    QList<QByteArray> lines;
    qsizetype position = 0;
    while (lines.size() < count && position <= bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', position);
        if (lf < 0)
            lf = bytes.size();
        QByteArray line = bytes.mid(position, lf - position);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
        position = lf + 1;
    }
    return lines;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The set restored into the first state: every table with a row or more, two theaters with their
// pictures.
const char FirstSet[] = "Backup Tgl. 05-01-2006 10:00:00\r\n"
                        "Konfigurasi|Transaksi\r\n"
                        "awal.gb1&awal.gb2&\r\n"
                        "^t_studio\r\n"
                        "1|C:\\denah\\studio1.bmp|13:00|16:00|19:00||||||05-01-2006 00:00:00|13:00|1|"
                        "05-01-2006 09:00:00|\r\n"
                        "2|C:\\denah\\studio2.gif|12:30|||||||||||04-01-2006 08:15:00|\r\n"
                        "^t_film\r\n"
                        "1|Ayat-Ayat Cinta|25000|01-01-2006|15-01-2006|1|31-12-2005 10:00:00|1|\r\n"
                        "2|Laskar Pelangi|20000.5|||||3|\r\n"
                        "^t_ref\r\n"
                        "1|2|8|3|30|15|192.168.1.10|192.168.1.11|||1|60|02-01-2006 07:00:00|\r\n"
                        "^t_seat\r\n"
                        "1|1|300|300|540|540|A1|1|02-01-2006 07:00:00|\r\n"
                        "2|1|300|300|540|540|B1|1||\r\n"
                        "^t_user\r\n"
                        "ani|Ani Rahayu|rahasia|0|1|03-01-2006 12:00:00|3|2006-01-04 12:30:00||\r\n"
                        "%%%\r\n"
                        "^t_transaksi\r\n"
                        "T0000001|1|A1|1|13:00|ani|192.168.1.11|1|1|05-01-2006 12:55:00|1|\r\n"
                        "^t_jurtrn\r\n"
                        "1|13:00|2006-01-05|1|2|50000|05-01-2006 13:00:00|ani|100|ani|\r\n"
                        "$$$\r\n";

// The first state: the Administrator's row, which no set replaces, and the rows of FirstSet as the
// restore takes them in.
void makeFirstState()
{
    const QByteArray super = schema::SuperUid.toUtf8();
    sqlite3_stmt* administrator = prepare(
        "INSERT INTO t_user (uid,name,passwd,prive,status,logon) VALUES (?,'Administrator','x',2,1,0)");
    sqlite3_bind_text(administrator, 1, super.constData(), static_cast<int>(super.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(administrator) != SQLITE_DONE)
        harnessFailed("adding the Administrator");
    sqlite3_finalize(administrator);
    const QDir folder(g_set);
    const QString path = folder.filePath(QStringLiteral("awal.dat"));
    if (!writeFile(path, FirstSet) || !writeFile(folder.filePath(QStringLiteral("awal.gb1")), "GIF89a1") ||
        !writeFile(folder.filePath(QStringLiteral("awal.gb2")), "BM2"))
        harnessFailed("writing the first set");
    try {
        const RestoreSet set = inspectRestoreSet(path, true, true);
        if (set.refusal != RestoreSet::None)
            throw AppError(AppError::GeneralFailure, set.message);
        runRestore(set, true, true, QStringLiteral("127.0.0.1"));
    } catch (const AppError& e) {
        std::fprintf(stderr, "fuzz_restore: the first set: %s\n", qPrintable(e.text()));
        std::abort();
    }
    for (const QString& name :
         {QStringLiteral("awal.dat"), QStringLiteral("awal.gb1"), QStringLiteral("awal.gb2")})
        QFile::remove(folder.filePath(name));
    QDir(g_safety).removeRecursively();
    g_first = snapshot();
    g_firstVersion = dataVersion();
}

// Puts the rows of the first state back, each value as it was stored.
void resetDatabase()
{
    exec("BEGIN IMMEDIATE");
    for (size_t t = 0; t < g_inserts.size(); ++t) {
        exec(("DELETE FROM " + schema::Tables.at(static_cast<qsizetype>(t)).toLatin1()).constData());
        sqlite3_stmt* insert = g_inserts[t];
        for (const std::string& row : g_first[t]) {
            int column = 0;
            for (const Stored& value : decode(row)) {
                ++column;
                if (value.type == SQLITE_INTEGER)
                    sqlite3_bind_int64(insert, column, value.integer);
                else if (value.type == SQLITE_FLOAT)
                    sqlite3_bind_double(insert, column, value.real);
                else if (value.type == SQLITE_TEXT)
                    sqlite3_bind_text(insert, column, value.bytes, value.size, SQLITE_STATIC);
                else if (value.type == SQLITE_BLOB)
                    sqlite3_bind_blob(insert, column, value.bytes, value.size, SQLITE_STATIC);
                else
                    sqlite3_bind_null(insert, column);
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                harnessFailed("putting a row of the first state back");
            sqlite3_reset(insert);
        }
    }
    exec("COMMIT");
    g_firstVersion = dataVersion();
}

// The engine's library takes its memory from the C library's own allocator, past the sanitizer's:
// the library is not instrumented, so the sanitizer checks nothing inside it, and its many small
// blocks (every statement a session prepares, on every connection it opens) cost most of an input's
// time there. The program's own memory, and Qt's, stays with the sanitizer.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

// Each block carries its size before it, as the library asks for it.
void* sqliteMalloc(int size)
{
    auto* block =
        static_cast<sqlite3_int64*>(__libc_malloc(static_cast<size_t>(size) + sizeof(sqlite3_int64)));
    if (!block)
        return nullptr;
    block[0] = size;
    return block + 1;
}

void sqliteFree(void* memory)
{
    if (memory)
        __libc_free(static_cast<sqlite3_int64*>(memory) - 1);
}

void* sqliteRealloc(void* memory, int size)
{
    auto* block = static_cast<sqlite3_int64*>(__libc_realloc(
        static_cast<sqlite3_int64*>(memory) - 1, static_cast<size_t>(size) + sizeof(sqlite3_int64)));
    if (!block)
        return nullptr;
    block[0] = size;
    return block + 1;
}

int sqliteSize(void* memory)
{
    return static_cast<int>(static_cast<sqlite3_int64*>(memory)[-1]);
}

int sqliteRoundUp(int size)
{
    return (size + 7) & ~7;
}

int sqliteInit(void*)
{
    return SQLITE_OK;
}

void sqliteShutdown(void*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Before the library's first use (the ODBC driver's connection included).
    static const sqlite3_mem_methods memory{sqliteMalloc,  sqliteFree, sqliteRealloc,  sqliteSize,
                                            sqliteRoundUp, sqliteInit, sqliteShutdown, nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &memory) != SQLITE_OK)
        harnessFailed("setting the engine's allocator");
    // On a memory file system when there is one: each run writes and syncs many small files.
    if (QDir(QStringLiteral("/dev/shm")).exists())
        qputenv("TMPDIR", QByteArray("/dev/shm"));
    // A temporary ODBC data source on a fresh SQLite database, as the tests use. It goes at exit
    // before Qt's own globals do (handlers run in the reverse order of their registration).
    static TestEnvironment* environment = new TestEnvironment;
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    kr::setUpApplication();
    const QString database = environment->openFreshDatabase(QStringLiteral("KarcisaFuzz"));
    std::atexit([] {
        sqlite3_finalize(g_version);
        for (sqlite3_stmt* statement : g_selects)
            sqlite3_finalize(statement);
        for (sqlite3_stmt* statement : g_inserts)
            sqlite3_finalize(statement);
        sqlite3_close_v2(g_db);
        delete environment;
        delete app;
    });
    const QDir root(environment->root());
    root.mkpath(QStringLiteral("work/set"));
    root.mkpath(QStringLiteral("work/again"));
    g_set = root.filePath(QStringLiteral("work/set"));
    g_again = root.filePath(QStringLiteral("work/again"));
    g_safety = safetyBackupFolder();

    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &g_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        harnessFailed("opening the database");
    g_version = prepare("PRAGMA data_version");
    for (const QString& table : schema::Tables) {
        sqlite3_stmt* select = prepare("SELECT * FROM " + table.toLatin1());
        g_selects.push_back(select);
        QByteArray insert = "INSERT INTO " + table.toLatin1() + " VALUES (?";
        for (int c = 1; c < sqlite3_column_count(select); ++c)
            insert += ",?";
        g_inserts.push_back(prepare(insert + ")"));
    }
    makeFirstState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> head = headLines(bytes, 3);
    const QByteArray groups = head.value(1);
    const bool konfigurasi = groups.contains(KonfigurasiFlag);
    const bool transaksi = groups.contains(TransaksiFlag);
    if (!konfigurasi && !transaksi)
        return 0;

    QDir folder(g_set);
    for (const QString& name : std::as_const(g_pictures))
        folder.remove(name);
    g_pictures.clear();
    const QString path = folder.filePath(QStringLiteral("f.dat"));
    if (!writeFile(path, bytes))
        std::abort();
    // A picture file for each bare entry of the list: a few bytes that tell the theaters apart, none
    // for an entry whose last character is no theater number (it names an empty file).
    for (const PictureListEntry& entry : parsePictureList(head.value(2))) {
        if (!entry.bare || g_pictures.size() >= 8 ||
            entry.name.compare(QStringLiteral("f.dat"), Qt::CaseInsensitive) == 0 ||
            entry.name.contains(QChar(0)) || g_pictures.contains(entry.name))
            continue;
        // (A name the file system refuses, NUL or other, stays without a file.)
        if (writeFile(folder.filePath(entry.name),
                      entry.theater > 0 ? QByteArray("GIF89a") + char('0' + entry.theater) : QByteArray()))
            g_pictures << entry.name;
    }

    try {
        const RestoreSet set = inspectRestoreSet(path, konfigurasi, transaksi);
        if (set.refusal != RestoreSet::None)
            return 0;
        runRestore(set, konfigurasi, transaksi, QStringLiteral("127.0.0.1"));
    } catch (const AppError& e) {
        // Nothing committed: the rows are those of the first state. A commit is looked into row by
        // row.
        if (dataVersion() != g_firstVersion) {
            const Snapshot now = snapshot();
            if (now != g_first)
                broken("a refused restore changed the database",
                       e.text() + QStringLiteral("; ") + differences(g_first, now));
            resetDatabase();
        }
        // No write lock kept for later.
        if (sqlite3_exec(g_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            broken("a refused restore kept the database locked",
                   e.text() + QStringLiteral("; ") + QString::fromUtf8(sqlite3_errmsg(g_db)));
        exec("ROLLBACK");
        // Its safety set removed.
        const QStringList left = safetySets();
        if (!left.isEmpty())
            broken("a refused restore left its safety set", e.text() + QStringLiteral("; ") + left.join(' '));
        return 0;
    }
    const Snapshot restored = snapshot();

    // What the restore took in, the next backup writes ...
    const QString again = QDir(g_again).filePath(QStringLiteral("g.dat"));
    try {
        writeBackup(again, konfigurasi, transaksi);
    } catch (const AppError& e) {
        broken("the backup refused what the restore took in", e.text());
    }
    // ... check accepts ...
    try {
        const SetSummary summary = checkBackupSet(again);
        if (summary.set.refusal != RestoreSet::None)
            broken("check refused the backup", summary.set.message);
    } catch (const AppError& e) {
        broken("check refused the backup", e.text());
    }
    // ... and its restore gives back the same rows.
    try {
        runRestore(inspectRestoreSet(again, konfigurasi, transaksi), konfigurasi, transaksi,
                   QStringLiteral("127.0.0.1"));
    } catch (const AppError& e) {
        broken("the restore refused the backup", e.text());
    }
    const Snapshot given = snapshot();
    if (given != restored)
        broken("the backup's restore gave back other rows", differences(restored, given));

    // The first state again for the next input.
    resetDatabase();
    QDir(g_again).removeRecursively();
    QDir(g_safety).removeRecursively();
    QDir().mkpath(g_again);
    return 0;
}
