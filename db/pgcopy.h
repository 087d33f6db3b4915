#pragma once

#include "db/bulksession.h"

namespace kr::bulk
{

// The login of a PostgreSQL data source. No password: libpq finds one, when the server asks for it,
// in the user's ~/.pgpass (or PGPASSFILE), as the ODBC driver does.
struct PgOptions {
    QString server; // empty: the local socket
    QString port;
    QString user;
    QString database;
    QString sslMode; // the data source's SSLmode, empty: libpq's default
};

// A session on libpq: large tables leave through "COPY (select ...) TO STDOUT" and come in through
// "COPY table (columns) FROM STDIN", inside the session's one transaction (repeatable read, so that
// every statement of a backup reads one snapshot).
std::unique_ptr<Session> openPgSession(const PgOptions& options);

} // namespace kr::bulk
