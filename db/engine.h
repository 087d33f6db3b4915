#pragma once

#include <QString>

namespace kr
{

// The database engine behind a connection, decided once when the connection opens, from the
// driver's own name of its product (Qt's ODBC driver does not recognise every product).
enum class Engine { Sqlite, Postgresql, Other };
// "sqlite", "postgresql" or "other".
QString engineName(Engine engine);

} // namespace kr
