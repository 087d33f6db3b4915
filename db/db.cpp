#include "db/db.h"

#include "db/sqlitenative.h"
#include "db/sqltext.h"
#include "platform/apperror.h"
#include "platform/odbcsetup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <sql.h>
#include <sqlext.h>

namespace kr
{

FileIdentity fileIdentityOf(const QString& path)
{
    FileIdentity identity;
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return identity;
    identity = {true, static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return identity;
    identity = {true, 0, static_cast<quint64>(info.birthTime().toMSecsSinceEpoch())};
#endif
    return identity;
}

namespace
{

const QString ConnectionName = QStringLiteral("g_cn");

QSqlQuery prepared(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(Db::connection());
    // The SQLite driver steps through a forward-only result as it is read, and the open statement
    // holds a read snapshot until the query object goes. A write on the connection meanwhile fails at
    // once ("database is locked") when a sales station has written since, busy timeout or not. There
    // the driver reads the (small) results of the windows whole when the statement runs; the bulk
    // paths read through the ODBC handle.
    q.setForwardOnly(Db::engine() != Engine::Sqlite);
    runBound(q, sql, binds);
    return q;
}

// The database file of the open connection, as it was right after connecting; empty for a server.
QString g_openedFile;
QString g_openedSource;
FileIdentity g_openedIdentity;
quint64 g_connectionNumber = 0;
// Once the file was found deleted or replaced, nothing more is written until the next connection.
bool g_fileChanged = false;
// The engine of the open connection.
Engine g_engine = Engine::Other;
// The open connection is SQLite on a file: its write-ahead log is checkpointed after each write.
bool g_sqliteFile = false;
// Transactions of this process on the shared connection that are open now; the log is settled when
// the last one commits, a statement outside any of them settles it at once.
int g_writeDepth = 0;

// The size and last change of a file, asked of the system (nothing is opened).
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = -1;
    bool operator==(const FileStamp& other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs;
    }
};

FileStamp stampOf(const QString& path)
{
    FileStamp stamp;
#ifdef Q_OS_UNIX
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.size = static_cast<qint64>(info.st_size);
    stamp.modifiedNs = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return stamp;
}

// The file as this connection left it after its last write, and SQLite's count of the commits of
// other connections it had seen. The file changes afterwards only through a commit of another
// connection (which moves the count) or through a checkpoint of such a commit; a file that changed
// while the count stayed was written by something other than SQLite (a copy over it).
struct SettledFile {
    bool known = false;
    qint64 dataVersion = 0;
    FileStamp stamp;
};
SettledFile g_settled;

AppError fileChangedError()
{
    return AppError(AppError::DatabaseFileChanged,
                    QStringLiteral("File Database Sudah Dihapus atau Diganti Sejak KRAdmin Dibuka.\r\n"
                                   "Tidak Ada Lagi Data yang Disimpan. Tutup KRAdmin dan Jalankan Kembali."),
                    QStringLiteral("KRAdmin"));
}

qint64 pragmaNumber(const QString& sql)
{
    QSqlQuery q(Db::connection());
    if (!q.exec(sql))
        throw dbError(q.lastError());
    return q.next() ? q.value(0).toLongLong() : 0;
}

// After a write of this connection (and once it is open): everything in the write-ahead log goes
// into the database file and the log is cut to nothing, so that no page of this console waits in a
// log file beside the database. Whichever file takes the database's place later (moved over it,
// copied back after a delete) finds no page of this console to replay. A checkpoint that cannot
// finish (a reader elsewhere still needs the log) is tried again after the next write.
// The file is then recorded with the count of other connections' commits read before the
// checkpoint: every commit counted there is in the file once the checkpoint is through, and any
// later commit, whoever copies it into the file, moves the count.
void settleLogNow()
{
    if (!g_sqliteFile || g_writeDepth > 0 || g_fileChanged || !Db::isOpen())
        return;
    // The write itself has been committed: a checkpoint that fails is not its failure, and leaves
    // the file unrecorded until the next write settles it.
    g_settled.known = false;
    qint64 version = 0;
    try {
        version = pragmaNumber(QStringLiteral("PRAGMA data_version"));
    } catch (const AppError&) {
        return;
    }
    QSqlQuery q(Db::connection());
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        return;
    const bool busy = !q.next() || q.value(0).toInt() != 0;
    q.finish();
    if (busy)
        return;
    g_settled.dataVersion = version;
    g_settled.stamp = stampOf(g_openedFile);
    g_settled.known = true;
}

void openWith(const QString& databaseName)
{
    Db::close();
    g_engine = Db::engineOf(Db::openSeparate(ConnectionName, databaseName));
}

AppError notOpenError()
{
    return AppError(AppError::GeneralFailure, QStringLiteral("Koneksi database belum dibuka"),
                    QStringLiteral("ODBC"));
}

} // namespace

AppError dbError(const QSqlError& error)
{
    QString description = error.databaseText().trimmed();
    if (description.isEmpty())
        description = error.driverText().trimmed();
    else if (!error.driverText().isEmpty() && !description.contains(error.driverText()))
        description = error.driverText().trimmed() + QStringLiteral(": ") + description;
    return AppError(AppError::GeneralFailure, description, QStringLiteral("ODBC"));
}

void runBound(QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    if (!query.prepare(sql))
        throw dbError(query.lastError());
    for (const QVariant& value : binds)
        query.addBindValue(value);
    if (!query.exec())
        throw dbError(query.lastError());
}

void Db::open(const QString& dataSourceName)
{
    // The SQLite driver makes an empty database where the file a data source names is missing, and
    // the start-up would then call it corrupt. A missing file is told in the words the start-up
    // knows for it, and the driver is asked not to create one either (a file that goes between this
    // look and the connection).
    const QString file = dataSourceFile(dataSourceName);
    if (!file.isEmpty() && !QFileInfo(file).isFile())
        throw AppError(AppError::GeneralFailure,
                       QStringLiteral("Couldn't find file '") + file + QStringLiteral("'."),
                       QStringLiteral("ODBC"));
    // The driver manager keeps what it read from odbc.ini for twenty seconds, and nothing it
    // exports clears that: a data source registered by this process (the start-up re-creates a
    // missing one) would stay unknown to it for a while. Naming the source's driver along with the
    // source spares the driver manager that look-up; the driver itself reads the source's settings
    // through the installer library, which sees every write at once.
    const QString driver = dataSourceValue(dataSourceName, QStringLiteral("Driver"));
    const QRegularExpression plain(QStringLiteral("^[^;{}=]+$"));
    if (driver.isEmpty() || !plain.match(dataSourceName).hasMatch() || !plain.match(driver).hasMatch()) {
        openWith(dataSourceName);
    } else {
        QString text = QStringLiteral("DRIVER=") + driver + QStringLiteral(";DSN=") + dataSourceName;
        if (isSqliteDriver(driver))
            text += QStringLiteral(";NoCreat=1");
        openWith(text);
    }
    // The file as it is now: every write first checks that the data source still names it.
    g_openedFile = file;
    g_openedSource = dataSourceName;
    g_openedIdentity = file.isEmpty() ? FileIdentity() : fileIdentityOf(file);
    g_sqliteFile = !file.isEmpty() && g_engine == Engine::Sqlite;
    ++g_connectionNumber;
    settleLogNow();
}

QSqlDatabase Db::openSeparate(const QString& name, const QString& connectionString)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    db.setDatabaseName(connectionString);
    if (!db.open()) {
        const AppError error = dbError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw error;
    }
    return db;
}

void Db::openConnectionString(const QString& connectionString)
{
    openWith(connectionString);
}

bool Db::canWriteDatabaseFile(const QString& path)
{
#ifdef Q_OS_UNIX
    // The rights this process opens files with (its effective ones), asked without opening anything:
    // the file itself, and its folder, where the driver makes its journal and write-ahead files.
    const QFileInfo info(path);
    return ::faccessat(AT_FDCWD, QFile::encodeName(info.absoluteFilePath()).constData(), W_OK, AT_EACCESS) ==
               0 &&
           ::faccessat(AT_FDCWD, QFile::encodeName(info.absolutePath()).constData(), W_OK | X_OK,
                       AT_EACCESS) == 0;
#else
    const QFileInfo info(path);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
#endif
}

void Db::probeWrite()
{
    // A statement that would change rows but finds none: refused by a database that cannot be
    // written (a read-only file, a read-only server session), harmless on any other.
    statement(QStringLiteral("Update t_user set logon = logon where 1 = 0"));
}

void Db::checkDatabaseFile()
{
    if (g_fileChanged)
        throw fileChangedError();
    if (g_openedFile.isEmpty() || !isOpen())
        return;
    if (!(fileIdentityOf(g_openedFile) == g_openedIdentity)) {
        g_fileChanged = true;
        throw fileChangedError();
    }
    if (!g_sqliteFile || g_writeDepth > 0)
        return;
    // The same file, but written by something other than SQLite since this connection's last write
    // (a database copied over it): SQLite's page cache of this connection would mix the old pages
    // into the new file. The file is looked at before the count, so that a commit of another
    // connection in between shows in the count.
    const FileStamp now = stampOf(g_openedFile);
    const qint64 version = pragmaNumber(QStringLiteral("PRAGMA data_version"));
    if (g_settled.known && version == g_settled.dataVersion && !(now == g_settled.stamp)) {
        g_fileChanged = true;
        throw fileChangedError();
    }
    // Whatever was noticed or not, the write that follows reads its pages from the file again
    // rather than from what this connection kept of them.
    QSqlQuery shrink(Db::connection());
    if (!shrink.exec(QStringLiteral("PRAGMA shrink_memory")))
        throw dbError(shrink.lastError());
}

void Db::transactionBegun()
{
    ++g_writeDepth;
}

void Db::transactionEnded(bool committed)
{
    g_writeDepth = qMax(0, g_writeDepth - 1);
    if (committed)
        settleLog();
}

void Db::settleLog()
{
    settleLogNow();
}

bool Db::databaseFileChanged()
{
    return g_fileChanged;
}

QString Db::dataSourceName()
{
    return g_openedSource;
}

QString Db::databaseFile()
{
    return g_openedFile;
}

quint64 Db::connectionNumber()
{
    return g_connectionNumber;
}

void Db::close()
{
    ++g_connectionNumber;
    // The library's connections that sessions left open go with the connection that checked their
    // file.
    bulk::closeIdleSqliteConnections();
    g_engine = Engine::Other;
    g_sqliteFile = false;
    g_writeDepth = 0;
    g_settled = SettledFile();
    g_openedFile.clear();
    g_openedSource.clear();
    g_openedIdentity = FileIdentity();
    g_fileChanged = false;
    if (!QSqlDatabase::contains(ConnectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);
}

bool Db::isOpen()
{
    return QSqlDatabase::contains(ConnectionName) && QSqlDatabase::database(ConnectionName, false).isOpen();
}

QSqlDatabase Db::connection()
{
    if (!QSqlDatabase::contains(ConnectionName))
        throw notOpenError();
    return QSqlDatabase::database(ConnectionName, false);
}

QSqlQuery Db::query(const QString& sql, const QVariantList& binds)
{
    return prepared(sql, binds);
}

int Db::statement(const QString& sql, const QVariantList& binds)
{
    checkDatabaseFile();
    QSqlQuery q = prepared(sql, binds);
    const int rows = q.numRowsAffected();
    q.finish();
    settleLog();
    return rows;
}

void Db::insert(const QString& table, const Fields& fields)
{
    const InsertStatement insert = insertStatement(table, fields);
    statement(insert.sql, insert.values);
}

int Db::update(const QString& table, const Fields& fields, const QString& where,
               const QVariantList& whereBinds)
{
    QStringList sets;
    QVariantList values;
    for (const auto& field : fields) {
        sets << field.first + QStringLiteral(" = ?");
        values << field.second;
    }
    values << whereBinds;
    QString sql = QStringLiteral("Update %1 set %2").arg(table, sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return statement(sql, values);
}

QStringList Db::tables()
{
    QSqlDatabase db = connection();
    // The PostgreSQL driver's catalogue also reports the tables of every other schema the login
    // may see. Only the database's own schema counts: its tables, views and the like.
    if (g_engine == Engine::Postgresql) {
        QSqlQuery q = query(QStringLiteral(
            "select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = "
            "c.relnamespace where n.nspname = current_schema() and c.relkind in ('r', 'v', 'm', 'p', 'f') "
            "order by c.relname"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // Qt's catalogue read answers an empty list when the driver fails (a database whose folder
    // cannot be written cannot even be read in write-ahead mode): SQLite's own catalogue is read as
    // a statement, whose failure is an error and never a database without tables.
    if (g_engine == Engine::Sqlite) {
        QSqlQuery q = query(QStringLiteral("select name from sqlite_master where type in ('table', 'view') "
                                           "order by name"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    QStringList names = db.tables(QSql::AllTables);
    if (db.lastError().isValid() && names.isEmpty())
        throw dbError(db.lastError());
    return names;
}

void* Db::odbcHandle()
{
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid())
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

QString engineName(Engine engine)
{
    switch (engine) {
    case Engine::Sqlite:
        return QStringLiteral("sqlite");
    case Engine::Postgresql:
        return QStringLiteral("postgresql");
    case Engine::Other:
        break;
    }
    return QStringLiteral("other");
}

Engine Db::engine()
{
    if (!QSqlDatabase::contains(ConnectionName))
        throw notOpenError();
    return g_engine;
}

Engine Db::engineOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !db.isOpen())
        return Engine::Other;
    SQLHDBC dbc = *static_cast<SQLHDBC const*>(handle.constData());
    SQLWCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_DBMS_NAME, name, sizeof(name), &length)))
        return Engine::Other;
    const QString product = QString::fromUtf16(reinterpret_cast<const char16_t*>(name)).toLower();
    if (product.contains(QLatin1String("postgres")))
        return Engine::Postgresql;
    if (product.contains(QLatin1String("sqlite")))
        return Engine::Sqlite;
    return Engine::Other;
}

namespace
{
void runPlain(const QString& sql)
{
    QSqlQuery q(Db::connection());
    if (!q.exec(sql))
        throw dbError(q.lastError());
}
} // namespace

Transaction::Transaction()
{
    Db::checkDatabaseFile();
    QSqlDatabase db = Db::connection();
    if (g_engine == Engine::Sqlite) {
        // The SQLite driver begins a deferred transaction, which takes the write lock only at its first
        // write. One that reads first (a number, a check) and then writes while a sales station holds
        // the lock fails at once with "database is locked", without waiting for the busy timeout.
        // Taking the write lock at the start waits like every other statement does.
        runPlain(QStringLiteral("BEGIN IMMEDIATE"));
        m_bySql = true;
    } else if (!db.transaction()) {
        throw dbError(db.lastError());
    }
    m_open = true;
    Db::transactionBegun();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    Db::transactionEnded(false);
    if (!Db::isOpen())
        return;
    if (m_bySql) {
        QSqlQuery q(Db::connection());
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        Db::connection().rollback();
    }
}

void Transaction::commit()
{
    // Not committed into a file that is no longer the database (the destructor rolls back).
    Db::checkDatabaseFile();
    if (m_bySql) {
        runPlain(QStringLiteral("COMMIT"));
    } else {
        QSqlDatabase db = Db::connection();
        if (!db.commit())
            throw dbError(db.lastError());
    }
    m_open = false;
    Db::transactionEnded(true);
}

} // namespace kr
