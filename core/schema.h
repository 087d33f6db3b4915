#pragma once

#include "db/engine.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kr
{

namespace schema
{
// The seven tables of a Karcisa database, in catalogue order.
inline const QStringList Tables = {QStringLiteral("t_film"),   QStringLiteral("t_jurtrn"),
                                   QStringLiteral("t_ref"),    QStringLiteral("t_seat"),
                                   QStringLiteral("t_studio"), QStringLiteral("t_transaksi"),
                                   QStringLiteral("t_user")};
// The Administrator's row.
inline const QString SuperUid = QStringLiteral("$@&@$");
inline const QString SuperName = QStringLiteral("Administrator");
// Theaters are numbered 1 to 4.
constexpr int TheaterCount = 4;
inline bool isTheater(int n)
{
    return n >= 1 && n <= TheaterCount;
}

// Creates an empty SQLite database with the seven tables. Refuses an existing file.
// Throws AppError on failure.
void createSqliteDatabase(const QString& path);
// The table definitions for an engine (PostgreSQL's, else SQLite's), one statement per entry.
QStringList definitions(Engine engine);
} // namespace schema

// The fixed texts of dates and times.
QString stampText(const QDateTime& moment); // "dd-mm-yyyy hh:mm:ss"
QString dateText(const QDate& day);         // "dd-mm-yyyy"
QString timeText(const QDateTime& moment);  // "hh:mm:ss"

// The value every added or changed row gets in chg_dt: now, as a date value.
QDateTime changeStamp();

// A stored date/time read back from the driver (a date value, or the text some drivers hand back).
QDateTime toDateTime(const QVariant& value);

} // namespace kr
