#pragma once

#include <QString>

namespace kr
{

// Registers a named ODBC data source for a database through the driver manager's installer API.
// The data source is system-wide where the system odbc.ini is writable, else the user's own.
// The driver is the store's "OdbcDriver" setting. Returns false when the installer refuses.
bool registerDataSource(const QString& name, const QString& databasePath, QString* error = nullptr);

// True when a data source of that name is known (system or user).
bool dataSourceExists(const QString& name);

// Removes a data source of that name (both scopes); used by tests and the set-up tool.
void removeDataSource(const QString& name);

// True for a SQLite driver, whose data source names its database file under "Database".
bool isSqliteDriver(const QString& driver);
// True for the driver of a database server (PostgreSQL and the like), whose data source names a
// database on the server rather than a file.
bool isServerDriver(const QString& driver);
// True when the named data source, or (while it is not registered) the store's "OdbcDriver", uses a
// server driver.
bool isServerDataSource(const QString& name);

// The value of one key of a registered data source, or an empty text.
QString dataSourceValue(const QString& name, const QString& key);

// The database file a registered data source names (the driver's own key for it: "Database" for
// SQLite3, "DBQ" for the Access driver); empty for a server data source or an unknown name.
QString dataSourceFile(const QString& name);

} // namespace kr
