/*
 * Opens the database connection, and if the first open fails, registers the data source once more
 * and retries.
 */
#include "core/opendatasource.h"

#include "db/db.h"
#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/odbcsetup.h"

#include <QFileInfo>

namespace kr
{

void openDataSource(const QString& named)
{
    const QString storeDsn = GetString(config::KeyPath, config::DsnValue);
    const QString dsn = named.isEmpty() ? storeDsn : named;
    if (dsn.isEmpty())
        throw AppError(AppError::GeneralFailure,
                       QStringLiteral("Data Source Name Belum Ada (--dsn NAME, or the configuration store)"));
    try {
        Db::open(dsn);
        return;
    } catch (const AppError&) {
        const QString path = GetString(config::KeyPath, config::DatabaseValue);
        // The failure is passed on unchanged unless all four hold: the data source is the store's,
        // a database file is recorded and exists, and the data source is no longer registered.
        if (dsn != storeDsn || path.isEmpty() || !QFileInfo(path).isFile() || dataSourceExists(dsn))
            throw;
        QString problem;
        if (!registerDataSource(dsn, path, &problem))
            throw AppError(AppError::GeneralFailure,
                           QStringLiteral("Gagal Create DSN ") + dsn + QStringLiteral(": ") + problem);
    }
    // A second failure here is thrown as it comes; there is no further retry.
    Db::open(dsn);
}

} // namespace kr
