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
constexpr Oid BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25,
              Float4Oid = 700, Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082,
              TimestampOid = 1114, TimestampTzOid = 1184, NumericOid = 1700;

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

// "COPY table (columns) FROM STDIN": the statement, the rows sent in pieces, its end. A copy not
// finished is ended with an error, and the server drops what it received (the transaction fails
// with it).
class CopyIn : public RowInserter
{
public:
    CopyIn(PGconn* conn, const QString& table, const QStringList& columns, const char* options) : m_conn(conn)
    {
        const QByteArray copy = "COPY " + table.toUtf8() + " (" + columns.join(QLatin1Char(',')).toUtf8() +
                                ") FROM STDIN" + options;
        Result r(PQexec(conn, copy.constData()));
        r.expect(conn, PGRES_COPY_IN);
        m_copying = true;
        m_buffer.reserve(CopyChunk + 4096);
    }
    ~CopyIn() override
    {
        if (m_copying) {
            PQputCopyEnd(m_conn, "dibatalkan");
            drain(m_conn);
        }
    }
    void finish() override
    {
        end();
        send();
        m_copying = false;
        if (PQputCopyEnd(m_conn, nullptr) != 1)
            fail(m_conn);
        Result r(PQgetResult(m_conn));
        drain(m_conn);
        r.expect(m_conn, PGRES_COMMAND_OK);
    }

protected:
    // What the format puts after the last row.
    virtual void end() {}
    // Called at the end of each row.
    void rowAdded()
    {
        if (m_buffer.size() >= CopyChunk)
            send();
    }
    std::string m_buffer;

private:
    void send()
    {
        if (m_buffer.empty())
            return;
        if (PQputCopyData(m_conn, m_buffer.data(), static_cast<int>(m_buffer.size())) != 1)
            fail(m_conn);
        m_buffer.clear();
    }

    PGconn* m_conn;
    bool m_copying = false;
};

// Rows in the text format of COPY: every value as the text the server reads.
class CopyInserter : public CopyIn
{
public:
    CopyInserter(PGconn* conn, const QString& table, const QStringList& columns,
                 const std::vector<Type>& types)
        : CopyIn(conn, table, columns, ""), m_types(types), m_fields(types.size())
    {
        clearRow();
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
        rowAdded();
    }

private:
    void clearRow()
    {
        for (std::string& f : m_fields)
            f = copytext::NullField;
    }

    std::vector<Type> m_types;
    std::vector<std::string> m_fields;
};

// How a column's values go in the binary format of COPY: the bytes the server's receiving function
// of the column's type reads.
enum class Wire { Int2, Int4, Int8, Numeric, Text, Timestamp, Date };

// The wire of each column when every column has one for the type the caller hands over; empty
// otherwise (the table goes in the text format). The types are the table's own, as the server
// describes the columns.
std::vector<Wire> binaryWires(PGconn* conn, const QString& table, const QStringList& columns,
                              const std::vector<Type>& types)
{
    // Stamps travel as whole microseconds since 2000; a server that keeps them as floating point
    // numbers takes them as text.
    const char* integerStamps = PQparameterStatus(conn, "integer_datetimes");
    if (!integerStamps || std::strcmp(integerStamps, "on") != 0)
        return {};
    const QByteArray describe =
        "SELECT " + columns.join(QLatin1Char(',')).toUtf8() + " FROM " + table.toUtf8() + " LIMIT 0";
    Result r(PQexec(conn, describe.constData()));
    r.expect(conn, PGRES_TUPLES_OK);
    if (PQnfields(r.get()) != static_cast<int>(types.size()))
        return {};
    std::vector<Wire> wires;
    for (size_t c = 0; c < types.size(); ++c) {
        const Oid oid = PQftype(r.get(), static_cast<int>(c));
        switch (types[c]) {
        case Type::Int:
            if (oid == Int2Oid)
                wires.push_back(Wire::Int2);
            else if (oid == Int4Oid)
                wires.push_back(Wire::Int4);
            else if (oid == Int8Oid)
                wires.push_back(Wire::Int8);
            else
                return {};
            break;
        case Type::Text:
            if (oid != TextOid && oid != VarcharOid && oid != BpcharOid)
                return {};
            wires.push_back(Wire::Text);
            break;
        case Type::Timestamp:
        case Type::Date:
            // A date alone goes into a stamp column as its midnight, as its text does.
            if (oid == TimestampOid)
                wires.push_back(Wire::Timestamp);
            else if (oid == DateOid && types[c] == Type::Date)
                wires.push_back(Wire::Date);
            else
                return {};
            break;
        case Type::Double:
            if (oid != NumericOid)
                return {};
            wires.push_back(Wire::Numeric);
            break;
        }
    }
    return wires;
}

void putBigEndian(std::string& out, uint64_t value, int bytes)
{
    char b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<char>((value >> (8 * (bytes - 1 - i))) & 0xFF);
    out.append(b, static_cast<size_t>(bytes));
}

// The server's numeric value of the text to_chars writes for a double (digits, a point, an
// exponent; "nan", "inf"), as numeric_in reads that text: digits in groups of four from the point,
// the position of the first group, the sign, and as many places after the point as the text has.
// The server rounds it to its column's scale as it rounds the text.
void putNumeric(std::string& out, std::string_view text)
{
    constexpr uint16_t Positive = 0x0000, Negative = 0x4000, NotANumber = 0xC000, PlusInfinity = 0xD000,
                       MinusInfinity = 0xF000;
    uint16_t sign = Positive;
    if (!text.empty() && text.front() == '-') {
        sign = Negative;
        text.remove_prefix(1);
    }
    std::string digits;
    int fraction = 0, exponent = 0;
    bool afterPoint = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (!digits.empty() || c != '0')
                digits += c;
            fraction += afterPoint ? 1 : 0;
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == 'e') {
            std::from_chars(text.data() + i + 1 + (i + 1 < text.size() && text[i + 1] == '+' ? 1 : 0),
                            text.data() + text.size(), exponent);
            break;
        } else {
            // "nan", "inf"
            sign = c == 'n' ? NotANumber : sign == Negative ? MinusInfinity : PlusInfinity;
            digits.clear();
            fraction = exponent = 0;
            break;
        }
    }
    const int scale = std::max(0, fraction - exponent);
    // The value is digits * 10^(exponent - fraction); the first digit stands integerDigits places
    // before the point (0 or less: after it).
    const int integerDigits = static_cast<int>(digits.size()) + exponent - fraction;
    const int leftPad = ((4 - integerDigits % 4) % 4 + 4) % 4;
    digits.insert(0, static_cast<size_t>(leftPad), '0');
    while (digits.size() % 4 != 0)
        digits += '0';
    // Groups of zeros at the end carry nothing.
    while (digits.size() >= 4 && digits.compare(digits.size() - 4, 4, "0000") == 0)
        digits.resize(digits.size() - 4);
    const int groups = static_cast<int>(digits.size() / 4);
    const int weight = groups == 0 ? 0 : (integerDigits + leftPad) / 4 - 1;
    if (groups == 0 && sign == Negative)
        sign = Positive;
    putBigEndian(out, static_cast<uint32_t>(8 + 2 * groups), 4);
    putBigEndian(out, static_cast<uint16_t>(groups), 2);
    putBigEndian(out, static_cast<uint16_t>(static_cast<int16_t>(weight)), 2);
    putBigEndian(out, sign, 2);
    putBigEndian(out, static_cast<uint16_t>(sign == Positive || sign == Negative ? scale : 0), 2);
    for (int g = 0; g < groups; ++g) {
        const char* d = digits.data() + 4 * g;
        putBigEndian(out,
                     static_cast<uint16_t>((d[0] - '0') * 1000 + (d[1] - '0') * 100 + (d[2] - '0') * 10 +
                                           (d[3] - '0')),
                     2);
    }
}

// Days from 2000-01-01 (the server's day 0) to a day of the proleptic Gregorian calendar.
int64_t serverDay(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return int64_t(era) * 146097 + dayOfEra - 719468 - 10957;
}

// Whether the server takes the text formatStamp writes for value as this very date and time: a
// four-digit year of our era, a day of its month, and a time of day the server reads (it also
// takes 24:00:00 and a 60th second, each rolling over to the next day or minute).
bool serverTakes(const DateTime& value, bool withTime)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (value.year < 1 || value.year > 9999 || value.month < 1 || value.month > 12 || value.day < 1)
        return false;
    const bool leap = value.year % 4 == 0 && (value.year % 100 != 0 || value.year % 400 == 0);
    if (value.day > Days[value.month - 1] + (value.month == 2 && leap ? 1 : 0))
        return false;
    if (!withTime)
        return true;
    if (value.hour == 24)
        return value.minute == 0 && value.second == 0;
    return value.hour < 24 && value.minute < 60 && value.second <= 60;
}

// Rows in the binary format of COPY: numbers and stamps as the server keeps them, texts as their
// bytes, nothing for the server to parse or unescape. The server checks each value against its
// column as it does a text (the length of a character column, the encoding of a text).
class BinaryCopyInserter : public CopyIn
{
public:
    BinaryCopyInserter(PGconn* conn, const QString& table, const QStringList& columns,
                       const std::vector<Type>& types, std::vector<Wire> wires)
        : CopyIn(conn, table, columns, " (FORMAT binary)"), m_types(types), m_wires(std::move(wires)),
          m_fields(m_wires.size())
    {
        // Signature, flags, length of the header's extension.
        static constexpr char Header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
        m_buffer.append(Header, sizeof(Header) - 1);
        clearRow();
    }
    void setNull(int column) override { null(m_fields[static_cast<size_t>(column)]); }
    void setInt(int column, int32_t value) override
    {
        std::string& out = start(column, Wire::Int2, Wire::Int4, Wire::Int8);
        switch (m_wires[static_cast<size_t>(column)]) {
        case Wire::Int2:
            if (value < -32768 || value > 32767)
                throw AppError(AppError::GeneralFailure,
                               QStringLiteral("value \"%1\" is out of range for type smallint").arg(value),
                               QStringLiteral("PostgreSQL"));
            putBigEndian(out, 2, 4);
            putBigEndian(out, static_cast<uint16_t>(value), 2);
            break;
        case Wire::Int4:
            putBigEndian(out, 4, 4);
            putBigEndian(out, static_cast<uint32_t>(value), 4);
            break;
        default:
            putBigEndian(out, 8, 4);
            putBigEndian(out, static_cast<uint64_t>(int64_t(value)), 8);
            break;
        }
    }
    void setDouble(int column, double value) override
    {
        // The text the text format sends, read as the server reads it.
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
        putNumeric(start(column, Wire::Numeric, Wire::Numeric, Wire::Numeric),
                   std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
    void setText(int column, const char16_t* text, int length) override
    {
        std::string& out = start(column, Wire::Text, Wire::Text, Wire::Text);
        out.resize(4);
        copytext::appendUtf8(out, text, length);
        setLength(out);
    }
    void setAscii(int column, const char* text, int length) override
    {
        std::string& out = start(column, Wire::Text, Wire::Text, Wire::Text);
        out.resize(4);
        out.append(text, static_cast<size_t>(length));
        setLength(out);
    }
    void setDateTime(int column, const DateTime& value) override
    {
        std::string& out = start(column, Wire::Timestamp, Wire::Date, Wire::Date);
        const bool withTime = m_types[static_cast<size_t>(column)] == Type::Timestamp;
        if (!serverTakes(value, withTime)) {
            char text[StampTextSize];
            formatStamp(value, withTime, text);
            throw AppError(
                AppError::GeneralFailure,
                QStringLiteral("date/time field value out of range: \"%1\"").arg(QString::fromLatin1(text)),
                QStringLiteral("PostgreSQL"));
        }
        const int64_t day = serverDay(value.year, value.month, value.day);
        if (m_wires[static_cast<size_t>(column)] == Wire::Date) {
            putBigEndian(out, 4, 4);
            putBigEndian(out, static_cast<uint32_t>(static_cast<int32_t>(day)), 4);
            return;
        }
        int64_t seconds = day * 86400;
        if (withTime)
            seconds += value.hour * 3600 + value.minute * 60 + value.second;
        putBigEndian(out, 8, 4);
        putBigEndian(out, static_cast<uint64_t>(seconds * 1000000), 8);
    }
    void addRow() override
    {
        putBigEndian(m_buffer, m_fields.size(), 2);
        for (const std::string& f : m_fields)
            m_buffer += f;
        clearRow();
        rowAdded();
    }

protected:
    void end() override { putBigEndian(m_buffer, 0xFFFF, 2); }

private:
    static void null(std::string& field) { field.assign(4, '\xFF'); }
    static void setLength(std::string& field)
    {
        const uint64_t length = field.size() - 4;
        for (int i = 0; i < 4; ++i)
            field[static_cast<size_t>(i)] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
    }
    void clearRow()
    {
        for (std::string& f : m_fields)
            null(f);
    }
    // The field of a column, emptied, for a value of a setter that fits one of the wires named; a
    // setter that fits the column's type none is the caller's mistake.
    std::string& start(int column, Wire a, Wire b, Wire c)
    {
        const Wire w = m_wires[static_cast<size_t>(column)];
        if (w != a && w != b && w != c)
            mismatch(column);
        std::string& out = m_fields[static_cast<size_t>(column)];
        out.clear();
        return out;
    }

    [[noreturn]] static void mismatch(int column)
    {
        throw AppError(AppError::InvalidCall,
                       QStringLiteral("Invalid procedure call or argument: nilai kolom %1 tidak sesuai "
                                      "jenis kolomnya")
                           .arg(column + 1),
                       QStringLiteral("PostgreSQL"));
    }

    std::vector<Type> m_types;
    std::vector<Wire> m_wires;
    std::vector<std::string> m_fields;
};

std::unique_ptr<RowInserter> copyInserter(PGconn* conn, const QString& table, const QStringList& columns,
                                          const std::vector<Type>& types)
{
    std::vector<Wire> wires = binaryWires(conn, table, columns, types);
    if (wires.empty())
        return std::make_unique<CopyInserter>(conn, table, columns, types);
    return std::make_unique<BinaryCopyInserter>(conn, table, columns, types, std::move(wires));
}

// A name as the server reads an identifier, quoted.
QByteArray identifier(PGconn* conn, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    char* quoted = PQescapeIdentifier(conn, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (!quoted)
        fail(conn);
    const QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

// Runs sql in a savepoint of its own, waiting at most a second for the locks it takes; true when it
// succeeded, false when it failed for any reason (a lock held elsewhere past the wait, a deadlock, a
// right the login lacks), with the transaction as it was before. A lost connection throws.
bool tryInSavepoint(PGconn* conn, const QByteArray& sql)
{
    run(conn, "SAVEPOINT kr_whole");
    run(conn, "SET LOCAL lock_timeout = '1s'");
    bool done = false;
    {
        Result r(PQexec(conn, sql.constData()));
        done = r.get() && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    }
    if (!done)
        run(conn, "ROLLBACK TO SAVEPOINT kr_whole");
    run(conn, "RELEASE SAVEPOINT kr_whole");
    // The wait applies to this statement alone; a released savepoint keeps the setting.
    run(conn, "SET LOCAL lock_timeout TO DEFAULT");
    return done;
}

// Rows for a table that this transaction emptied as new (TRUNCATE), which it holds under its
// exclusive lock to the end. Past IndexesAsideFrom rows the COPY ends, the table's plain indexes (not
// unique, made by CREATE INDEX and not for a constraint) are dropped, and the rows go on in a new
// COPY; finish() makes the indexes again from their definitions. No other connection sees the table
// without them; a transaction given up has them again with its rollback.
class RefillInserter : public RowInserter
{
public:
    RefillInserter(PGconn* conn, const QString& table, const QStringList& columns,
                   const std::vector<Type>& types)
        : m_conn(conn), m_table(table), m_columns(columns), m_types(types),
          m_copy(copyInserter(conn, table, columns, types))
    {
    }
    ~RefillInserter() override
    {
        // Kept in step with finish() between the two COPYs; a COPY given up has ended the
        // transaction, whose rollback brings the indexes back.
        if (!m_copy)
            for (const QByteArray& sql : m_indexes)
                PQclear(PQexec(m_conn, sql.constData()));
    }
    RefillInserter(const RefillInserter&) = delete;
    RefillInserter& operator=(const RefillInserter&) = delete;
    void setNull(int column) override { m_copy->setNull(column); }
    void setInt(int column, int32_t value) override { m_copy->setInt(column, value); }
    void setDouble(int column, double value) override { m_copy->setDouble(column, value); }
    void setText(int column, const char16_t* text, int length) override
    {
        m_copy->setText(column, text, length);
    }
    void setAscii(int column, const char* text, int length) override
    {
        m_copy->setAscii(column, text, length);
    }
    void setDateTime(int column, const DateTime& value) override { m_copy->setDateTime(column, value); }
    void addRow() override
    {
        m_copy->addRow();
        if (++m_rows == IndexesAsideFrom)
            setIndexesAside();
    }
    void finish() override
    {
        m_copy->finish();
        m_copy.reset();
        const std::vector<QByteArray> indexes = std::move(m_indexes);
        m_indexes.clear();
        for (const QByteArray& sql : indexes)
            run(m_conn, sql.constData());
    }

private:
    void setIndexesAside()
    {
        m_copy->finish();
        m_copy.reset();
        const QByteArray table = m_table.toUtf8();
        const char* values[] = {table.constData()};
        Result list(
            PQexecParams(m_conn,
                         "SELECT i.indexrelid::regclass::text, pg_get_indexdef(i.indexrelid), t.spcname "
                         "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                         "LEFT JOIN pg_tablespace t ON t.oid = c.reltablespace "
                         "WHERE i.indrelid = $1::regclass AND NOT i.indisunique AND NOT i.indisprimary "
                         "AND NOT i.indisexclusion AND i.indisvalid AND i.indisready "
                         "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = i.indexrelid) "
                         "ORDER BY 1",
                         1, nullptr, values, nullptr, nullptr, 0));
        list.expect(m_conn, PGRES_TUPLES_OK);
        QByteArray drop;
        std::vector<QByteArray> made;
        for (int row = 0; row < PQntuples(list.get()); ++row) {
            drop += (drop.isEmpty() ? "DROP INDEX " : ", ") + QByteArray(PQgetvalue(list.get(), row, 0));
            QByteArray sql = PQgetvalue(list.get(), row, 1);
            if (!PQgetisnull(list.get(), row, 2))
                sql += " TABLESPACE " + identifier(m_conn, QString::fromUtf8(PQgetvalue(list.get(), row, 2)));
            made.push_back(sql);
        }
        // Indexes this login may not drop stay, and are kept up row by row.
        if (!drop.isEmpty() && tryInSavepoint(m_conn, drop))
            m_indexes = std::move(made);
        m_copy = copyInserter(m_conn, m_table, m_columns, m_types);
    }

    PGconn* m_conn;
    QString m_table;
    QStringList m_columns;
    std::vector<Type> m_types;
    std::unique_ptr<RowInserter> m_copy; // none between the two COPYs and after finish()
    qint64 m_rows = 0;
    // The statements that make again the indexes set aside.
    std::vector<QByteArray> m_indexes;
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
        m_reserved.clear();
        m_emptied.clear();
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
    void reserveWhole(const QStringList& tables) override
    {
        // LOCK takes no snapshot: the transaction's snapshot, taken by its first other statement,
        // holds every row committed before the lock was granted, and no writer commits after.
        if (!m_open || !m_fresh || tables.isEmpty())
            return;
        QByteArray sql = "LOCK TABLE ";
        for (qsizetype i = 0; i < tables.size(); ++i)
            sql += (i ? ", " : "") + identifier(m_conn, tables.at(i));
        if (tryInSavepoint(m_conn, sql + " IN SHARE MODE"))
            m_reserved = tables;
    }
    bool emptyWhole(const QString& table, const std::function<void()>& ownReadersDone) override
    {
        if (!m_open || !m_reserved.contains(table) || m_emptied.contains(table))
            return false;
        if (ownReadersDone)
            ownReadersDone();
        m_fresh = false;
        // TRUNCATE gives the table new files and new empty indexes, where a DELETE marks every row
        // and leaves the indexes full of them for the rows that follow.
        if (!tryInSavepoint(m_conn, "TRUNCATE " + identifier(m_conn, table)))
            return false;
        m_emptied << table;
        return true;
    }
    std::unique_ptr<RowInserter> inserter(const QString& table, const QStringList& columns,
                                          const std::vector<Type>& types) override
    {
        m_fresh = false;
        if (m_emptied.contains(table))
            return std::make_unique<RefillInserter>(m_conn, table, columns, types);
        return copyInserter(m_conn, table, columns, types);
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
    QStringList m_reserved; // by reserveWhole(), in this transaction
    QStringList m_emptied;  // by emptyWhole(), in this transaction
    // Nothing ran yet in the transaction begun (its snapshot is not taken yet).
    bool m_fresh = false;
};

} // namespace

std::unique_ptr<Session> openPgSession(const PgOptions& options)
{
    return std::make_unique<PgSession>(options);
}

} // namespace kr::bulk
