#pragma once

#include "db/bulksession.h"

namespace kr::bulk
{

// How the data source opens its SQLite database: the same file, journal mode, synchronous setting
// and busy timeout as the ODBC driver uses for it.
struct SqliteOptions {
    QString path;
    QString journalMode; // empty: the file's own
    QString syncPragma;  // empty: SQLite's default
    int busyTimeoutMs = 100000;
};

// A session on SQLite's own library: the shared libsqlite3 that the ODBC driver loads, so that the
// locks of both connections of this process stay correct. Reading runs in one read transaction,
// writing in one transaction that holds the write lock from its start; inserts go through one
// prepared statement reused for every row. The database file must exist (it is never created).
// A session that ends with no transaction open leaves its connection for the next session on the
// same file and settings, while the shared connection stays the one that checked the file.
std::unique_ptr<Session> openSqliteSession(const SqliteOptions& options);

// Closes the connections that ended sessions left open.
void closeIdleSqliteConnections();

} // namespace kr::bulk
