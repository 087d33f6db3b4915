#include "db/pgcopy.h"

#include "db/copytext.h"
#include "platform/apperror.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

namespace kr::bulk
{

namespace
{

// Type numbers of the server's catalogue (pg_type.oid) that the query way converts.
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, Float4Oid = 700,
              Float8Oid = 701, DateOid = 1082, TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700;

// Flushes the rows of a COPY to the server in pieces of about this size.
constexpr size_t CopyChunk = 256 * 1024;

[[noreturn]] void failText(const char* message)
{
    throw AppError(AppError::GeneralFailure, QString::fromUtf8(message).trimmed(),
                   QStringLiteral("PostgreSQL"));
}

[[noreturn]] void fail(PGconn* conn)
{
    failText(PQerrorMessage(conn));
}

// A result, cleared when it goes.
class Result
{
public:
    explicit Result(PGresult* result) : m_result(result) {}
    ~Result() { PQclear(m_result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return m_result; }
    // Throws the server's message unless the result has the expected status.
    void expect(PGconn* conn, ExecStatusType status) const
    {
        if (!m_result)
            fail(conn);
        if (PQresultStatus(m_result) != status)
            failText(PQresultErrorMessage(m_result));
    }

private:
    PGresult* m_result;
};

// Reads the results a statement still has to give, so that the connection takes the next one.
void drain(PGconn* conn)
{
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

// "?" marks as the server's "$1", "$2" ... (the statements here hold no "?" inside quotes).
QByteArray numbered(const QString& sql)
{
    QByteArray out;
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?'))
            out += '$' + QByteArray::number(++n);
        else
            out += QString(c).toUtf8();
    }
    return out;
}

void run(PGconn* conn, const char* sql)
{
    Result r(PQexec(conn, sql));
    r.expect(conn, PGRES_COMMAND_OK);
}

// Rows whose fields come as the server's text.
class TextRows : public Rows
{
public:
    explicit TextRows(const std::vector<Type>& types) : m_scratch(types.size()), m_types(types) {}
    bool isNull(int column, int row) const override { return field(column, row) == nullptr; }
    int32_t intValue(int column, int row) const override
    {
        const std::string_view f = value(column, row);
        int32_t n = 0;
        const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), n);
        if (error != std::errc() || end != f.data() + f.size())
            return static_cast<int32_t>(decimal(f));
        return n;
    }
    double doubleValue(int column, int row) const override { return decimal(value(column, row)); }
    bool utf8() const override { return true; }
    const char16_t* text(int, int, int* length) const override
    {
        *length = 0;
        return u"";
    }
    const char* utf8Text(int column, int row, int* length) const override
    {
        const std::string_view f = value(column, row);
        *length = static_cast<int>(f.size());
        return f.data();
    }
    DateTime dateTime(int column, int row) const override
    {
        const std::string_view f = value(column, row);
        DateTime t;
        if (!parseStamp(f.data(), static_cast<int>(f.size()), &t))
            throw AppError(AppError::TypeMismatch,
                           QStringLiteral("Type mismatch: nilai tanggal %1 tidak dapat dibaca")
                               .arg(QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()))),
                           QStringLiteral("PostgreSQL"));
        if (m_types[static_cast<size_t>(column)] == Type::Date)
            t.hour = t.minute = t.second = 0;
        return t;
    }

protected:
    // The field's text, nullptr for a null value.
    virtual const std::string_view* field(int column, int row) const = 0;
    std::string_view value(int column, int row) const
    {
        const std::string_view* f = field(column, row);
        return f ? *f : std::string_view();
    }
    static double decimal(std::string_view f)
    {
        double d = 0;
        std::from_chars(f.data(), f.data() + f.size(), d);
        return d;
    }
    mutable std::vector<std::string> m_scratch;
    std::vector<Type> m_types;
};

// The rows of "COPY (select ...) TO STDOUT", one line at a time.
class CopyRows : public TextRows
{
public:
    CopyRows(PGconn* conn, const QString& sql, const std::vector<Type>& types)
        : TextRows(types), m_conn(conn), m_fields(types.size())
    {
        const QByteArray copy = "COPY (" + sql.toUtf8() + ") TO STDOUT";
        Result r(PQexec(conn, copy.constData()));
        r.expect(conn, PGRES_COPY_OUT);
        m_copying = true;
    }
    ~CopyRows() override
    {
        PQfreemem(m_line);
        if (m_copying) {
            // Left before its end: the rest is read and thrown away.
            char* line = nullptr;
            while (PQgetCopyData(m_conn, &line, 0) > 0)
                PQfreemem(line);
            drain(m_conn);
        }
    }
    int fetch() override
    {
        PQfreemem(m_line);
        m_line = nullptr;
        if (!m_copying)
            return 0;
        const int length = PQgetCopyData(m_conn, &m_line, 0);
        if (length == -1) {
            m_copying = false;
            Result r(PQgetResult(m_conn));
            drain(m_conn);
            r.expect(m_conn, PGRES_COMMAND_OK);
            return 0;
        }
        if (length < 0) {
            m_copying = false;
            fail(m_conn);
        }
        switch (m_fields.read(m_line, static_cast<size_t>(length))) {
        case copytext::LineStatus::Read:
            return 1;
        case copytext::LineStatus::FieldCount:
            columnCountMismatch(QString(), QStringLiteral("PostgreSQL"));
        case copytext::LineStatus::BadEscape:
            break;
        }
        throw AppError(AppError::GeneralFailure, QStringLiteral("Baris hasil COPY tidak dapat dibaca"),
                       QStringLiteral("PostgreSQL"));
    }

protected:
    const std::string_view* field(int column, int) const override
    {
        const auto c = static_cast<size_t>(column);
        if (m_fields.isNull(c))
            return nullptr;
        m_current = m_fields.text(c);
        return &m_current;
    }

private:
    PGconn* m_conn;
    char* m_line = nullptr;
    bool m_copying = false;
    copytext::LineFields m_fields;
    mutable std::string_view m_current;
};

// The whole result of a statement with bound values, as one block.
class ResultRows : public TextRows
{
public:
    ResultRows(PGresult* result, const std::vector<Type>& types) : TextRows(types), m_result(result) {}
    int fetch() override
    {
        if (m_done)
            return 0;
        m_done = true;
        return PQntuples(m_result.get());
    }

protected:
    const std::string_view* field(int column, int row) const override
    {
        if (PQgetisnull(m_result.get(), row, column))
            return nullptr;
        m_current = std::string_view(PQgetvalue(m_result.get(), row, column),
                                     static_cast<size_t>(PQgetlength(m_result.get(), row, column)));
        return &m_current;
    }

private:
    Result m_result;
    bool m_done = false;
    mutable std::string_view m_current;
};

// Rows into "COPY table (columns) FROM STDIN" in its text format.
class CopyInserter : public RowInserter
{
public:
    CopyInserter(PGconn* conn, const QString& table, const QStringList& columns,
                 const std::vector<Type>& types)
        : m_conn(conn), m_types(types), m_fields(types.size())
    {
        const QByteArray copy =
            "COPY " + table.toUtf8() + " (" + columns.join(QLatin1Char(',')).toUtf8() + ") FROM STDIN";
        Result r(PQexec(conn, copy.constData()));
        r.expect(conn, PGRES_COPY_IN);
        m_copying = true;
        clearRow();
        m_buffer.reserve(CopyChunk + 4096);
    }
    ~CopyInserter() override
    {
        if (m_copying) {
            // Not finished: the server drops what it received (the transaction fails with it).
            PQputCopyEnd(m_conn, "dibatalkan");
            drain(m_conn);
        }
    }
    void setNull(int column) override { m_fields[static_cast<size_t>(column)] = copytext::NullField; }
    void setInt(int column, int32_t value) override
    {
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
        m_fields[static_cast<size_t>(column)].assign(buffer, end);
    }
    void setDouble(int column, double value) override
    {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
        m_fields[static_cast<size_t>(column)].assign(buffer, end);
    }
    void setText(int column, const char16_t* text, int length) override
    {
        std::string& out = m_fields[static_cast<size_t>(column)];
        out.clear();
        copytext::appendEscaped(out, text, length);
    }
    void setAscii(int column, const char* text, int length) override
    {
        std::string& out = m_fields[static_cast<size_t>(column)];
        out.clear();
        copytext::appendEscaped(out, std::string_view(text, static_cast<size_t>(length)));
    }
    void setDateTime(int column, const DateTime& value) override
    {
        char text[StampTextSize];
        formatStamp(value, m_types[static_cast<size_t>(column)] == Type::Timestamp, text);
        m_fields[static_cast<size_t>(column)] = text;
    }
    void addRow() override
    {
        for (size_t c = 0; c < m_fields.size(); ++c) {
            if (c > 0)
                m_buffer += '\t';
            m_buffer += m_fields[c];
        }
        m_buffer += '\n';
        clearRow();
        if (m_buffer.size() >= CopyChunk)
            send();
    }
    void finish() override
    {
        send();
        m_copying = false;
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            fail(m_conn);
        Result r(PQgetResult(m_conn));
        drain(m_conn);
        r.expect(m_conn, PGRES_COMMAND_OK);
    }

private:
    void clearRow()
    {
        for (std::string& f : m_fields)
            f = copytext::NullField;
    }
    void send()
    {
        if (m_buffer.empty())
            return;
        if (PQputCopyData(m_conn, m_buffer.data(), static_cast<int>(m_buffer.size())) != 1)
            fail(m_conn);
        m_buffer.clear();
    }

    PGconn* m_conn;
    std::vector<Type> m_types;
    std::vector<std::string> m_fields;
    std::string m_buffer;
    bool m_copying = false;
};

void quiet(void*, const char*) {}

// Values bound as the server's text, binary values as bytes.
struct Parameters {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
    explicit Parameters(const QVariantList& binds)
    {
        data.reserve(static_cast<size_t>(binds.size()));
        for (const QVariant& v : binds) {
            Oid type = 0;
            int format = 0;
            if (v.isNull()) {
                data.emplace_back();
            } else if (v.metaType().id() == QMetaType::QByteArray) {
                data.push_back(v.toByteArray());
                type = ByteaOid;
                format = 1;
            } else if (v.metaType().id() == QMetaType::QDateTime) {
                data.push_back(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8());
            } else if (v.metaType().id() == QMetaType::QDate) {
                data.push_back(v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
            } else {
                data.push_back(v.toString().toUtf8());
            }
            types.push_back(type);
            formats.push_back(format);
            lengths.push_back(static_cast<int>(data.back().size()));
        }
        for (size_t i = 0; i < data.size(); ++i)
            values.push_back(binds.at(static_cast<qsizetype>(i)).isNull() ? nullptr : data[i].constData());
    }
};

QVariant fromText(PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return QVariant();
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case Int2Oid:
    case Int4Oid:
        return QVariant(QByteArray(text, length).toInt());
    case Int8Oid:
        return QVariant(QByteArray(text, length).toLongLong());
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QVariant(QByteArray(text, length).toDouble());
    case BoolOid:
        return QVariant(text[0] == 't');
    case ByteaOid: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        if (!bytes)
            failText("bytea");
        const QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
        PQfreemem(bytes);
        return QVariant(value);
    }
    case DateOid:
    case TimestampOid:
    case TimestampTzOid: {
        DateTime t;
        if (parseStamp(text, length, &t)) {
            const QDate day(t.year, t.month, t.day);
            if (PQftype(result, column) == DateOid)
                return QVariant(day);
            return QVariant(QDateTime(day, QTime(t.hour, t.minute, t.second)));
        }
        break;
    }
    default:
        break;
    }
    return QVariant(QString::fromUtf8(text, length));
}

// A connection to the data source's database, its dates and stamps as "yyyy-mm-dd hh:mm:ss".
PGconn* connect(const PgOptions& options)
{
    std::vector<QByteArray> keys, values;
    auto add = [&](const char* key, const QString& value) {
        if (value.isEmpty())
            return;
        keys.emplace_back(key);
        values.push_back(value.toUtf8());
    };
    add("host", options.server);
    add("port", options.port);
    add("user", options.user);
    add("dbname", options.database);
    add("sslmode", options.sslMode);
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", QStringLiteral("kradmin"));
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString text =
            conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
        PQfinish(conn);
        throw AppError(AppError::GeneralFailure, text, QStringLiteral("PostgreSQL"));
    }
    PQsetNoticeProcessor(conn, quiet, nullptr);
    try {
        // Dates and stamps as "yyyy-mm-dd hh:mm:ss", whatever the server's default.
        run(conn, "SET DateStyle = 'ISO, YMD'");
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    return conn;
}

class PgSession : public Session
{
public:
    explicit PgSession(const PgOptions& options) : m_options(options), m_conn(connect(options)) {}
    ~PgSession() override
    {
        if (m_open && PQstatus(m_conn) == CONNECTION_OK)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        PQfinish(m_conn);
    }
    void begin(Mode) override
    {
        // Repeatable read: every statement of the run reads one snapshot, the safety backup of a
        // restore too.
        run(m_conn, "BEGIN ISOLATION LEVEL REPEATABLE READ");
        m_open = true;
        m_fresh = true;
    }
    std::unique_ptr<Session> sameSnapshotReader() override
    {
        // The snapshot exported is the transaction's own only while it is the transaction's first
        // statement; later, the reader would not match what this session read and wrote.
        if (!m_open || !m_fresh)
            return nullptr;
        m_fresh = false;
        Result r(PQexec(m_conn, "SELECT pg_export_snapshot()"));
        r.expect(m_conn, PGRES_TUPLES_OK);
        if (PQntuples(r.get()) != 1 || PQnfields(r.get()) != 1)
            failText("pg_export_snapshot");
        const QByteArray id(PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
        // SET TRANSACTION SNAPSHOT takes the name as a literal, not as a bound value: only a name of
        // the server's form (hexadecimal digits and dashes) goes into the statement.
        const bool plain = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == '-';
        });
        if (!plain)
            throw AppError(AppError::GeneralFailure,
                           QStringLiteral("Nama snapshot tidak dikenal: ") + QString::fromUtf8(id),
                           QStringLiteral("PostgreSQL"));
        auto reader = std::make_unique<PgSession>(m_options);
        // Exactly what this transaction saw at its start, read only (the exporting transaction stays
        // open meanwhile, as the server requires).
        run(reader->m_conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        reader->m_open = true;
        run(reader->m_conn, ("SET TRANSACTION SNAPSHOT '" + id + "'").constData());
        return reader;
    }
    void commit() override
    {
        Result r(PQexec(m_conn, "COMMIT"));
        r.expect(m_conn, PGRES_COMMAND_OK);
        m_open = false;
        // A transaction that failed ends in a rollback, which COMMIT reports as such.
        if (std::strcmp(PQcmdStatus(r.get()), "COMMIT") != 0)
            throw AppError(AppError::GeneralFailure,
                           QStringLiteral("Transaksi dibatalkan oleh server (") +
                               QString::fromUtf8(PQcmdStatus(r.get())) + QStringLiteral(")"),
                           QStringLiteral("PostgreSQL"));
    }
    Engine engine() const override { return Engine::Postgresql; }
    bool native() const override { return true; }
    bool sharesSnapshot() override { return true; }
    std::unique_ptr<Rows> read(const QString& sql, const std::vector<Type>& types,
                               const QStringList& textBinds) override
    {
        m_fresh = false;
        if (textBinds.isEmpty())
            return std::make_unique<CopyRows>(m_conn, sql, types);
        PGresult* result = execParams(sql, textValues(textBinds));
        if (!result || PQresultStatus(result) != PGRES_TUPLES_OK) {
            Result failed(result);
            failed.expect(m_conn, PGRES_TUPLES_OK);
        }
        // The rows own the result from here.
        auto rows = std::make_unique<ResultRows>(result, types);
        checkColumnCount(PQnfields(result), types.size(), sql, QStringLiteral("PostgreSQL"));
        return rows;
    }
    std::unique_ptr<RowInserter> inserter(const QString& table, const QStringList& columns,
                                          const std::vector<Type>& types) override
    {
        m_fresh = false;
        return std::make_unique<CopyInserter>(m_conn, table, columns, types);
    }

    std::vector<QVariantList> queryAll(const QString& sql, const QVariantList& binds) override
    {
        Result r(execParams(sql, binds));
        r.expect(m_conn, PGRES_TUPLES_OK);
        std::vector<QVariantList> rows;
        const int count = PQntuples(r.get()), columns = PQnfields(r.get());
        for (int row = 0; row < count; ++row) {
            QVariantList values;
            for (int c = 0; c < columns; ++c)
                values << fromText(r.get(), row, c);
            rows.push_back(values);
        }
        return rows;
    }

protected:
    int executeBound(const QString& sql, const QVariantList& values) override
    {
        Result r(execParams(sql, values));
        r.expect(m_conn, PGRES_COMMAND_OK);
        return std::atoi(PQcmdTuples(r.get()));
    }

private:
    PGresult* execParams(const QString& sql, const QVariantList& binds)
    {
        m_fresh = false;
        const Parameters p(binds);
        return PQexecParams(m_conn, numbered(sql).constData(), static_cast<int>(binds.size()), p.types.data(),
                            p.values.data(), p.lengths.data(), p.formats.data(), 0);
    }

    PgOptions m_options;
    PGconn* m_conn = nullptr;
    bool m_open = false;
    // Nothing ran yet in the transaction begun (its snapshot is not taken yet).
    bool m_fresh = false;
};

} // namespace

std::unique_ptr<Session> openPgSession(const PgOptions& options)
{
    return std::make_unique<PgSession>(options);
}

} // namespace kr::bulk
