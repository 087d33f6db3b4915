/*
 * Loads the table definitions for an engine from compiled-in resources and splits them into single
 * statements. It builds a new SQLite file from those statements on a connection of its own. It
 * also converts dates and times to and from the fixed texts the program uses. createSqliteDatabase
 * calls definitions, which registers the resources first. All statements run in one transaction,
 * and a failed build deletes the new file. toDateTime accepts either a native value or one of
 * several texts, because drivers hand dates back in different forms.
 */
#include "core/schema.h"

#include "db/db.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

// Resources of a static library are registered by hand before their first use.
static void initSchemaResources()
{
    // A function-local static is initialised once per process, so the resource is registered on
    // the first call only and later calls do nothing.
    static const bool done = []() {
        Q_INIT_RESOURCE(schema);
        return true;
    }();
    Q_UNUSED(done)
}

namespace kr
{

namespace schema
{

QStringList definitions(Engine engine)
{
    initSchemaResources();
    QFile file(engine == Engine::Postgresql ? QStringLiteral(":/schema/postgresql.sql")
                                            : QStringLiteral(":/schema/sqlite.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::GeneralFailure, QStringLiteral("Definisi tabel tidak ditemukan"));
    QString text = QString::fromUtf8(file.readAll());
    // Line comments are removed before the split so that a semicolon inside one cannot end a
    // statement; everything from "--" to the end of its line goes.
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    QStringList statements;
    // The piece after the last semicolon is blank and is skipped, so a text "a; b;" gives two
    // statements.
    for (const QString& part : text.split(QLatin1Char(';'))) {
        if (!part.trimmed().isEmpty())
            statements << part.trimmed();
    }
    return statements;
}

void createSqliteDatabase(const QString& path)
{
    // Because an existing file is refused, the removal on failure further down only ever deletes
    // the file this call created.
    if (QFileInfo::exists(path))
        throw AppError(AppError::GeneralFailure, QStringLiteral("File sudah ada: ") + path);
    // A unique name keeps this connection apart from the shared one and from any other open at the
    // same time.
    const QString connection =
        QStringLiteral("createdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = Db::openSeparate(connection, QStringLiteral("DRIVER=SQLite3;Database=") + path);
        QString failure;
        // The first statement that fails stops the loop and keeps the driver's description; the
        // transaction is then rolled back instead of committed.
        db.transaction();
        for (const QString& statement : definitions(Engine::Sqlite)) {
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                failure = dbError(q.lastError()).description();
                break;
            }
        }
        if (failure.isEmpty())
            db.commit();
        else
            db.rollback();
        db.close();
        if (!failure.isEmpty()) {
            // The handle is emptied before removeDatabase, since Qt keeps a connection that a
            // QSqlDatabase still refers to; then the half-built file is deleted.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            QFile::remove(path);
            throw AppError(AppError::GeneralFailure, failure);
        }
    }
    // On success db has gone out of scope here, so the connection can be removed.
    QSqlDatabase::removeDatabase(connection);
}

} // namespace schema

QString stampText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

QString dateText(const QDate& day)
{
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

QString timeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("hh:mm:ss"));
}

QDateTime changeStamp()
{
    return Clock::now();
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull())
        return QDateTime();
    // A native date and time is taken as it is; a date alone becomes the start of that day.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // Formats are tried from the most detailed down and the first that parses wins; text that fits
    // none gives an invalid value, as Null does.
    for (const char* format :
         {"yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return QDateTime();
}

} // namespace kr
