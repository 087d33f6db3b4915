#pragma once

#include "db/engine.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kr
{

// Column name and value pairs, in the order they are written.
using Fields = QList<QPair<QString, QVariant>>;

// Which file a path names: device and inode where the system has them (not present for a path that
// names no regular file). Nothing is opened.
struct FileIdentity {
    bool present = false;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity& other) const
    {
        return present == other.present && device == other.device && inode == other.inode;
    }
};
FileIdentity fileIdentityOf(const QString& path);

// The one connection shared by every window, and the three ways of running statements on it.
// Every value reaches the database as a bound parameter ("?" in the statement text).
// Failures throw AppError (the database layer's general failure with the driver's description).
class Db
{
public:
    // Opens the connection to the named ODBC data source (name alone, no user or password).
    static void open(const QString& dataSourceName);
    // Opens an ODBC connection string such as "DRIVER=SQLite3;Database=/path" (tools and tests).
    static void openConnectionString(const QString& connectionString);
    static void close();
    static bool isOpen();
    // Opens a connection of its own (not the shared one) under the connection name given, on an ODBC
    // connection string. Throws AppError, and keeps nothing of the connection, when it fails.
    static QSqlDatabase openSeparate(const QString& name, const QString& connectionString);
    static QSqlDatabase connection();

    // Query way: runs a reading statement and hands back its result, positioned before the first row.
    static QSqlQuery query(const QString& sql, const QVariantList& binds = {});
    // Statement way: runs a statement that reads nothing (delete, update). Answers the rows affected.
    static int statement(const QString& sql, const QVariantList& binds = {});
    // Edit way: adds one row of the named columns.
    static void insert(const QString& table, const Fields& fields);
    // Edit way: changes the named columns of the rows the condition finds. Answers the rows changed.
    static int update(const QString& table, const Fields& fields, const QString& where,
                      const QVariantList& whereBinds = {});

    // Whether this process may write the database file at path and make the driver's side files
    // beside it (journal, write-ahead log). Asked of the system; the file is not opened.
    static bool canWriteDatabaseFile(const QString& path);
    // Runs a statement that writes nothing but needs the right to write: throws AppError when the
    // database cannot be written.
    static void probeWrite();

    // Before every write: the database file the data source names must still be the one opened
    // (not deleted, not replaced by another file). Throws AppError::DatabaseFileChanged when it is
    // not, and from then on for every write until the connection is closed. Server data sources
    // have no file and always pass.
    static void checkDatabaseFile();
    static bool databaseFileChanged();
    // A transaction of this process on the database opened and ended by other means than
    // Transaction (the bulk paths' own): while one is open a write leaves the log alone; the last
    // commit empties it into the database file (see settleLog).
    static void transactionBegun();
    static void transactionEnded(bool committed);
    // A SQLite database keeps nothing of this process's writes in its write-ahead log: every page
    // goes into the file and the log is cut to nothing. Runs after every write outside a
    // transaction and after each commit; nothing for a server.
    static void settleLog();
    // The data source the shared connection was opened on by name, and the database file it names
    // (empty for a connection string, and the file empty for a server data source).
    static QString dataSourceName();
    static QString databaseFile();
    // Moves whenever the shared connection is opened or closed: what was checked against one
    // connection (its database file) holds while the number stays.
    static quint64 connectionNumber();

    // The catalogue: every table-like object the connection reports, whatever its type.
    static QStringList tables();

    // The ODBC connection handle (SQLHDBC) of the shared connection, for bulk reading and writing.
    static void* odbcHandle();
    // The engine of the shared connection, as decided when it opened.
    static Engine engine();
    // The engine of any open connection, asked of its driver (Other for a closed one).
    static Engine engineOf(const QSqlDatabase& db);

    // Typed null values, so that the driver knows the column's kind.
    static QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }
    static QVariant nullDateTime() { return QVariant(QMetaType::fromType<QDateTime>()); }
    static QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }
};

// A transaction on the shared connection: committed by commit(), rolled back when it goes out of
// scope without a commit (also on an exception).
class Transaction
{
public:
    Transaction();
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    bool m_open = false;
    bool m_bySql = false; // begun by an SQL text of the engine's own (see db.cpp)
};

class AppError;
// The error the database layer reports, as the user is told about it.
AppError dbError(const QSqlError& error);

// Prepares the statement on the query's connection, binds the values in order and runs it; a
// failure throws dbError.
void runBound(QSqlQuery& query, const QString& sql, const QVariantList& binds);

} // namespace kr
