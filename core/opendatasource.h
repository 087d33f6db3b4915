#pragma once

#include <QString>

namespace kr
{

// Opens the shared connection for a command-line program: on the named ODBC data source, or, when
// named is empty, on the one the configuration store names. A registered database whose data
// source has gone is registered again (the configuration store's data source only). Throws
// AppError with a plain message when no data source is named or it cannot be opened.
void openDataSource(const QString& named);

} // namespace kr
