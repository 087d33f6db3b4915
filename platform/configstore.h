#pragma once

#include <QString>

class QSettings;

namespace kr
{

// The configuration store: string values under one key. On Windows this is the registry key
// under HKEY_LOCAL_MACHINE; elsewhere the native settings file of the organisation named by the
// key's last component (the user's file, falling back to the system-wide one for reading).
namespace config
{
inline const QString KeyPath = QStringLiteral("SOFTWARE\\Karcisa");
inline const QString DsnValue = QStringLiteral("DSN");
inline const QString DatabaseValue = QStringLiteral("Database");

// Settings an administrator may give in place of the program's own values: each has a default
// that applies while the store holds no value of that name.
QString dsnPassword();          // "DsnPassword"
QString adminDefaultPassword(); // "AdminDefaultPassword"
QString odbcDriver();           // "OdbcDriver": the ODBC driver a new data source uses
QString pgServer();             // "PgServer": host of a server data source (see README)
QString pgPort();               // "PgPort": its port, "5432" by default
QString pgUser();               // "PgUser": the role it logs in as; empty: the computer's user name
} // namespace config

// Reads one value of an open key: a string up to its first zero character, a binary value as the
// decimal text of its first 16 bits, anything else (or nothing) as an empty text.
QString RegQueryStringValue(QSettings& key, const QString& valueName);

// The root is always the machine-wide one; keyPath is e.g. config::KeyPath.
QString GetString(const QString& keyPath, const QString& valueName);
// Creates the key when missing and writes the text as a string value. Throws AppError on failure.
void SaveString(const QString& keyPath, const QString& valueName, const QString& text);

// Whether the key holds a value of that name (of any type), and its removal: a tool that must
// leave the store as it found it puts back what it wrote. DeleteValue throws AppError on failure.
bool HasValue(const QString& keyPath, const QString& valueName);
void DeleteValue(const QString& keyPath, const QString& valueName);

// Tests point the store at a folder of their own.
void setConfigStoreFolder(const QString& folder);

} // namespace kr
