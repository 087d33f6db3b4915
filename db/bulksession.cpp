/*
 * Picks and runs the connection a backup or restore works on. openSession takes the engine's own
 * library for a SQLite or PostgreSQL data source and otherwise an OdbcSession over the shared
 * connection. nativeElseOdbc runs work on such a session and, when the library throws NotNative
 * (or, with Retry::AnyFailure, AppError), runs it again on a fresh ODBC session. The rest are
 * helpers the readers share: the result column check and the date and time text the ODBC drivers
 * use, written by formatStamp and read back by parseStamp.
 */
#include "db/bulksession.h"

#include "db/odbcbulk.h"
#include "db/pgcopy.h"
#include "db/sqlitenative.h"
#include "platform/apperror.h"
#include "platform/odbcsetup.h"

#include <QSqlRecord>

namespace kr
{
namespace bulk
{

namespace
{

// The shared ODBC connection, its bulk reader and inserter, and its transaction for bulk work.
class OdbcSession : public Session
{
public:
    // Each begin makes a new transaction object in place of any earlier one; commit needs a begin
    // before it, as it uses m_transaction unchecked.
    void begin(Mode mode) override
    {
        m_transaction = std::make_unique<BulkTransaction>(
            mode == Mode::Writing ? BulkTransaction::Mode::Writing : BulkTransaction::Mode::Reading);
    }
    void commit() override
    {
        m_transaction->commit();
        // Dropped once committed; the session holds no transaction until the next begin.
        m_transaction.reset();
    }
    Engine engine() const override { return Db::engine(); }
    bool native() const override { return false; }
    std::unique_ptr<Rows> read(const QString& sql, const std::vector<Type>& types,
                               const QStringList& textBinds) override
    {
        return std::make_unique<Reader>(sql, types, textBinds);
    }
    std::unique_ptr<RowInserter> inserter(const QString& table, const QStringList& columns,
                                          const std::vector<Type>& types) override
    {
        return std::make_unique<Inserter>(table, columns, types);
    }

    // Copies every value of every row; the column count is taken from each row's record.
    std::vector<QVariantList> queryAll(const QString& sql, const QVariantList& binds) override
    {
        std::vector<QVariantList> rows;
        QSqlQuery q = Db::query(sql, binds);
        while (q.next()) {
            QVariantList row;
            const int count = q.record().count();
            for (int i = 0; i < count; ++i)
                row << q.value(i);
            rows.push_back(row);
        }
        return rows;
    }

protected:
    int executeBound(const QString& sql, const QVariantList& values) override
    {
        return Db::statement(sql, values);
    }

private:
    std::unique_ptr<BulkTransaction> m_transaction;
};

// Reads count decimal digits as a number, e.g. "07" gives 7 and "0x" gives -1. Callers pass at
// most 4 digits, so the value stays small.
int digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::unique_ptr<Session> odbcSession()
{
    return std::make_unique<OdbcSession>();
}

// Checks run in order: the environment switch, an empty data source name, then the engine.
// Anything not chosen on the way stays on the ODBC connection.
std::unique_ptr<Session> openSession()
{
    if (qEnvironmentVariable("KR_BULK_PATH") == QLatin1String("odbc"))
        return odbcSession();
    const QString source = Db::dataSourceName();
    if (source.isEmpty())
        return odbcSession();
    const Engine engine = Db::engine();
    if (engine == Engine::Sqlite && !Db::databaseFile().isEmpty()) {
        // The path must still name the file the shared connection has open; otherwise the run stays
        // on that connection, which reads the file it opened and refuses to write.
        try {
            Db::checkDatabaseFile();
        } catch (const AppError&) {
            return odbcSession();
        }
        SqliteOptions options;
        options.path = Db::databaseFile();
        options.journalMode = dataSourceValue(source, QStringLiteral("JournalMode"));
        options.syncPragma = dataSourceValue(source, QStringLiteral("SyncPragma"));
        const QString timeout = dataSourceValue(source, QStringLiteral("Timeout"));
        bool ok = false;
        const int ms = timeout.toInt(&ok);
        // The driver's own wait when the data source names none.
        options.busyTimeoutMs = ok && ms >= 0 ? ms : 100000;
        return openSqliteSession(options);
    }
    if (engine == Engine::Postgresql) {
        PgOptions options;
        options.server = dataSourceValue(source, QStringLiteral("Servername"));
        options.port = dataSourceValue(source, QStringLiteral("Port"));
        options.user = dataSourceValue(source, QStringLiteral("Username"));
        options.database = dataSourceValue(source, QStringLiteral("Database"));
        options.sslMode = dataSourceValue(source, QStringLiteral("SSLmode"));
        return openPgSession(options);
    }
    // Any other engine, and a SQLite data source without a database file, stays on the ODBC
    // connection.
    return odbcSession();
}

void nativeElseOdbc(const std::function<std::unique_ptr<Session>()>& open,
                    const std::function<void(Session&)>& work, Retry retry)
{
    {
        // Scoped to the inner block, so the first session is destroyed, its transaction gone,
        // before the ODBC session below opens.
        std::unique_ptr<Session> session;
        try {
            session = open();
        } catch (const AppError&) {
            // With Retry::AnyFailure a failed open leaves session null, and the work goes straight
            // to the ODBC session.
            if (retry == Retry::NotNative)
                throw;
        }
        // Already the ODBC connection: the work runs once, and whatever it throws passes to the
        // caller.
        if (session && !session->native()) {
            work(*session);
            return;
        }
        if (session) {
            try {
                work(*session);
                return;
            } catch (const NotNative&) {
            } catch (const AppError&) {
                // NotNative always falls through to the ODBC run; another AppError does so only
                // with Retry::AnyFailure.
                if (retry == Retry::NotNative)
                    throw;
            }
        }
    }
    work(*odbcSession());
}

// Only NotNative leads to the second run; every other exception passes to the caller. The caller's
// session stays open meanwhile.
void nativeElseOdbc(Session& session, const std::function<void(Session&)>& work)
{
    if (!session.native()) {
        work(session);
        return;
    }
    try {
        work(session);
        return;
    } catch (const NotNative&) {
    }
    work(*odbcSession());
}

void columnCountMismatch(const QString& sql, const QString& source)
{
    QString text = QStringLiteral("Jumlah kolom hasil tidak sesuai");
    if (!sql.isEmpty())
        text += QStringLiteral(": ") + sql;
    throw AppError(AppError::GeneralFailure, text, source);
}

void checkColumnCount(qsizetype found, size_t expected, const QString& sql, const QString& source)
{
    // A negative count is always a mismatch; found 3 against expected 3 passes.
    if (found < 0 || static_cast<size_t>(found) != expected)
        columnCountMismatch(sql, source);
}

void formatStamp(const DateTime& value, bool withTime, char* out)
{
    // Writes v as exactly width digits, zero-padded from the right, e.g. month 7 gives "07";
    // higher digits beyond width are dropped. Then moves out past them.
    auto put = [&out](int v, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        out += width;
    };
    put(value.year, 4);
    *out++ = '-';
    put(value.month, 2);
    *out++ = '-';
    put(value.day, 2);
    if (withTime) {
        *out++ = ' ';
        put(value.hour, 2);
        *out++ = ':';
        put(value.minute, 2);
        *out++ = ':';
        put(value.second, 2);
        // The milliseconds, as the ODBC drivers store a date and time value.
        for (const char c : {'.', '0', '0', '0'})
            *out++ = c;
    }
    *out = 0;
}

bool parseStamp(const char* text, int length, DateTime* value)
{
    *value = DateTime{};
    if (length < 10 || text[4] != '-' || text[7] != '-')
        return false;
    const int year = digits(text, 4), month = digits(text + 5, 2), day = digits(text + 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    value->year = static_cast<int16_t>(year);
    value->month = static_cast<uint16_t>(month);
    value->day = static_cast<uint16_t>(day);
    if (length == 10)
        return true;
    // The separator may be a space or 'T'; "yyyy-mm-ddThh:mm" of length 16 is accepted with second
    // 0.
    if (length < 16 || (text[10] != ' ' && text[10] != 'T') || text[13] != ':')
        return false;
    const int hour = digits(text + 11, 2), minute = digits(text + 14, 2);
    if (hour < 0 || minute < 0 || hour > 23 || minute > 59)
        return false;
    value->hour = static_cast<uint16_t>(hour);
    value->minute = static_cast<uint16_t>(minute);
    if (length == 16)
        return true;
    if (length < 19 || text[16] != ':')
        return false;
    const int second = digits(text + 17, 2);
    if (second < 0 || second > 59)
        return false;
    value->second = static_cast<uint16_t>(second);
    if (length == 19)
        return true;
    // Fractions of a second are not kept.
    if (text[19] != '.' || length == 20)
        return false;
    for (int i = 20; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

} // namespace bulk
} // namespace kr
