#pragma once

#include <QString>

class QWidget;

namespace kr
{

// Which window asks: they tell a missing database file in their own words.
enum class DsnCaller { LoginWindow, DsnWindow };

// Registers the ODBC data source dsn for the database file at path. Shows the caller's message and
// answers false when the file is missing; answers false when the installer refuses.
bool CreateDSN(const QString& dsn, const QString& path, DsnCaller caller, QWidget* parent = nullptr);

} // namespace kr
