/*
 * Moves rows in blocks between the shared connection and fixed buffers through its raw ODBC handle
 * rather than through QSqlQuery. Reader binds its text parameters, runs the select, sizes
 * column-wise arrays to a memory bound, and each fetch fills one block that callers then read by
 * column and row. Inserter gathers rows in parameter buffers, sends each full group through a
 * multi-row insert, and sends the rest one row at a time when finish is called. BulkTransaction
 * brackets this work: on SQLite by BEGIN and COMMIT texts reported to Db's count of open
 * transactions, on other engines through SnapshotIsolation and Transaction. Every failure throws
 * AppError carrying the driver's diagnostics.
 */
#include "db/odbcbulk.h"

#include "db/db.h"
#include "platform/apperror.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace kr
{
namespace bulk
{

namespace
{

// The UTF-16 of QString and std::u16string is handed to the wide ODBC calls by a pointer cast, so
// the build stops wherever SQLWCHAR has another size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

// Longest text a bound column takes; longer values are refused rather than cut.
constexpr int MaxTextChars = 4096;
// Longest text of a number or a date column read as text.
constexpr int NonTextChars = 256;
// Upper bound of the buffers of one block.
constexpr qint64 MaxBlockBytes = 16 * 1024 * 1024;

// Reads diagnostic records 1 to 9 and stops at the first that cannot be read. The messages are
// joined by spaces, and a generic text stands in when there are none.
QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QStringList parts;
    for (SQLSMALLINT record = 1; record < 10; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRecW(handleType, handle, record, state, &native, message, 1024, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        // The length reported is that of the whole message, which may exceed the 1024-unit buffer,
        // so at most 1023 units are read.
        parts << QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                                    std::min<qsizetype>(length, 1023))
                     .trimmed();
    }
    return parts.isEmpty() ? QStringLiteral("ODBC error") : parts.join(QLatin1Char(' '));
}

[[noreturn]] void fail(SQLSMALLINT handleType, SQLHANDLE handle)
{
    throw AppError(AppError::GeneralFailure, diagnostics(handleType, handle), QStringLiteral("ODBC"));
}

// SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, so a warning passes silently.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc))
        fail(handleType, handle);
}

SQLHDBC connectionHandle()
{
    // Db::odbcHandle already throws when no shared connection is registered; null here means one
    // is registered but has no handle.
    auto* handle = static_cast<SQLHDBC>(Db::odbcHandle());
    if (!handle)
        throw AppError(AppError::GeneralFailure, QStringLiteral("Koneksi database belum dibuka"),
                       QStringLiteral("ODBC"));
    return handle;
}

// The caller owns the new handle and frees it. An allocation failure is read from the connection,
// since no statement exists yet.
SQLHSTMT newStatement()
{
    SQLHDBC dbc = connectionHandle();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc);
    return stmt;
}

// Valid only while text lives. The const is cast away because the ODBC prototypes take non-const
// pointers even for input strings.
SQLWCHAR* wide(const QString& text)
{
    return reinterpret_cast<SQLWCHAR*>(
        const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16())));
}

} // namespace

// ----------------------------------------------------------------------------------------------
// Reader

struct Reader::Private {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // Texts are bound as SQL_C_CHAR bytes instead of SQL_C_WCHAR units.
    bool utf8 = false;
    int unit = sizeof(SQLWCHAR); // bytes per text unit
    std::vector<Type> types;
    // Rows per fetch, which is the row-array size.
    int block = 0;
    // Written by the driver on each fetch, through SQL_ATTR_ROWS_FETCHED_PTR.
    SQLULEN fetched = 0;
    // SQLBindParameter keeps pointers into these strings until execution, so they must not move.
    // That is why the constructor reserves the vector before adding to it.
    std::vector<std::u16string> binds;
    std::vector<SQLLEN> bindLengths;
    struct Column {
        std::vector<SQLINTEGER> ints;
        std::vector<SQLDOUBLE> doubles;
        std::vector<char> texts;
        int width = 0; // text units per element, terminator included
        QString name;  // as the statement names it
        std::vector<SQL_TIMESTAMP_STRUCT> stamps;
        std::vector<SQL_DATE_STRUCT> dates;
        // Per row, either the value's byte length, SQL_NULL_DATA, or SQL_NO_TOTAL.
        std::vector<SQLLEN> indicators;
    };
    std::vector<Column> columns;

    // Also runs when the Reader constructor throws after allocating the statement, because d is
    // already built.
    ~Private()
    {
        if (stmt != SQL_NULL_HSTMT) {
            SQLCloseCursor(stmt);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
    }
};

// The order is fixed: bind parameters, set the cursor type, prepare, execute, describe the
// columns, set the row-array attributes, then bind the columns. Parameters are numbered from 1 in
// the order of textBinds.
Reader::Reader(const QString& sql, const std::vector<Type>& types, const QStringList& textBinds,
               int rowsPerBlock)
    : d(std::make_unique<Private>())
{
    d->types = types;
    // The SQLite driver keeps texts in UTF-8; asking for UTF-16 costs a conversion per value.
    d->utf8 = Db::engine() == Engine::Sqlite;
    d->unit = d->utf8 ? 1 : static_cast<int>(sizeof(SQLWCHAR));
    d->stmt = newStatement();
    SQLHSTMT stmt = d->stmt;

    d->binds.reserve(static_cast<size_t>(textBinds.size()));
    d->bindLengths.resize(static_cast<size_t>(textBinds.size()));
    for (int i = 0; i < textBinds.size(); ++i) {
        d->binds.emplace_back(reinterpret_cast<const char16_t*>(textBinds.at(i).utf16()),
                              static_cast<size_t>(textBinds.at(i).size()));
        std::u16string& value = d->binds.back();
        // The byte length without the terminator, for example 10 for a five-character text.
        d->bindLengths[static_cast<size_t>(i)] = static_cast<SQLLEN>(value.size() * sizeof(SQLWCHAR));
        // The declared size is at least 1, so an empty text still declares a positive size. The
        // buffer length counts the terminator.
        check(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR,
                               SQL_WVARCHAR, std::max<SQLULEN>(1, value.size()), 0, value.data(),
                               static_cast<SQLLEN>((value.size() + 1) * sizeof(SQLWCHAR)),
                               &d->bindLengths[static_cast<size_t>(i)]),
              SQL_HANDLE_STMT, stmt);
    }
    // A forward-only cursor lets the driver stream the result instead of holding all of it.
    check(
        SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0),
        SQL_HANDLE_STMT, stmt);
    check(SQLPrepareW(stmt, wide(sql), SQL_NTS), SQL_HANDLE_STMT, stmt);
    check(SQLExecute(stmt), SQL_HANDLE_STMT, stmt);

    SQLSMALLINT count = 0;
    check(SQLNumResultCols(stmt, &count), SQL_HANDLE_STMT, stmt);
    checkColumnCount(count, types.size(), sql, QStringLiteral("ODBC"));

    // Text widths from the declared sizes, then as many rows per block as the memory bound allows.
    d->columns.resize(types.size());
    qint64 bytesPerRow = 0;
    for (size_t c = 0; c < types.size(); ++c) {
        auto& column = d->columns[c];
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeColW(stmt, static_cast<SQLUSMALLINT>(c + 1), name, 256, &nameLength, &dataType,
                              &size, &digits, &nullable),
              SQL_HANDLE_STMT, stmt);
        // nameLength can exceed the buffer, so the name is capped at 255 units.
        column.name =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::min<qsizetype>(nameLength, 255));
        if (types[c] == Type::Text) {
            const bool character = dataType == SQL_CHAR || dataType == SQL_VARCHAR ||
                                   dataType == SQL_LONGVARCHAR || dataType == SQL_WCHAR ||
                                   dataType == SQL_WVARCHAR || dataType == SQL_WLONGVARCHAR;
            // A number or a date read as its text: room for any form the engine stores it in.
            const SQLULEN chars = !character                           ? SQLULEN(NonTextChars)
                                  : (size == 0 || size > MaxTextChars) ? SQLULEN(MaxTextChars)
                                                                       : size;
            // UTF-8 takes up to four bytes for a character.
            column.width = static_cast<int>(chars) * (d->utf8 ? 4 : 1) + 1;
            bytesPerRow += column.width * static_cast<qint64>(d->unit);
        } else {
            // Sixteen bytes covers the largest non-text element, SQL_TIMESTAMP_STRUCT.
            bytesPerRow += 16;
        }
        // Each column also has one indicator per row.
        bytesPerRow += static_cast<qint64>(sizeof(SQLLEN));
    }
    // Example: at 1000 bytes per row, 16 MiB allows 16777 rows, clamped to a rowsPerBlock of 500
    // gives 500. A row above 16 MiB still gets one row, and a rowsPerBlock of zero or less counts
    // as 1.
    d->block = static_cast<int>(
        std::clamp<qint64>(MaxBlockBytes / std::max<qint64>(1, bytesPerRow), 1, std::max(1, rowsPerBlock)));
    const size_t rows = static_cast<size_t>(d->block);

    // Column-wise binding: each column is one contiguous array whose stride is its element size.
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
          SQL_HANDLE_STMT, stmt);
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
          SQL_HANDLE_STMT, stmt);
    // d lives on the heap, so this address stays valid for the Reader's whole life.
    check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &d->fetched, 0), SQL_HANDLE_STMT, stmt);

    for (size_t c = 0; c < types.size(); ++c) {
        auto& column = d->columns[c];
        column.indicators.assign(rows, 0);
        const auto number = static_cast<SQLUSMALLINT>(c + 1);
        SQLRETURN rc = SQL_ERROR;
        switch (types[c]) {
        case Type::Int:
            column.ints.assign(rows, 0);
            rc = SQLBindCol(stmt, number, SQL_C_SLONG, column.ints.data(), sizeof(SQLINTEGER),
                            column.indicators.data());
            break;
        case Type::Double:
            column.doubles.assign(rows, 0);
            rc = SQLBindCol(stmt, number, SQL_C_DOUBLE, column.doubles.data(), sizeof(SQLDOUBLE),
                            column.indicators.data());
            break;
        case Type::Text:
            // rows × width × unit bytes, so one element per row at a stride of width × unit.
            column.texts.assign(rows * static_cast<size_t>(column.width) * static_cast<size_t>(d->unit), 0);
            rc = SQLBindCol(stmt, number, d->utf8 ? SQL_C_CHAR : SQL_C_WCHAR, column.texts.data(),
                            static_cast<SQLLEN>(column.width * d->unit), column.indicators.data());
            break;
        case Type::Timestamp:
            column.stamps.assign(rows, SQL_TIMESTAMP_STRUCT{});
            rc = SQLBindCol(stmt, number, SQL_C_TYPE_TIMESTAMP, column.stamps.data(),
                            sizeof(SQL_TIMESTAMP_STRUCT), column.indicators.data());
            break;
        case Type::Date:
            column.dates.assign(rows, SQL_DATE_STRUCT{});
            rc = SQLBindCol(stmt, number, SQL_C_TYPE_DATE, column.dates.data(), sizeof(SQL_DATE_STRUCT),
                            column.indicators.data());
            break;
        }
        check(rc, SQL_HANDLE_STMT, stmt);
    }
}

Reader::~Reader() = default;

// Answers 0 once the result is exhausted, otherwise the rows filled (at most block). Values read
// through the accessors hold only until the next fetch overwrites the buffers.
int Reader::fetch()
{
    // Reset so that a fetch returning SQL_NO_DATA leaves no stale count behind.
    d->fetched = 0;
    const SQLRETURN rc = SQLFetch(d->stmt);
    if (rc == SQL_NO_DATA)
        return 0;
    check(rc, SQL_HANDLE_STMT, d->stmt);
    const int rows = static_cast<int>(d->fetched);
    // A text longer than its buffer would come back cut: refuse it instead.
    for (size_t c = 0; c < d->types.size(); ++c) {
        if (d->types[c] != Type::Text)
            continue;
        const auto& column = d->columns[c];
        // The byte limit without the terminator. Example: UTF-8 width 201 gives 200 bytes; UTF-16
        // width 51 gives 100 bytes.
        const SQLLEN limit = static_cast<SQLLEN>((column.width - 1) * d->unit);
        for (int r = 0; r < rows; ++r) {
            const SQLLEN indicator = column.indicators[static_cast<size_t>(r)];
            // SQL_NO_TOTAL means the driver could not tell the full length, so the value may have
            // been cut.
            if (indicator == SQL_NO_TOTAL || indicator > limit)
                throw AppError(AppError::GeneralFailure,
                               QStringLiteral("Teks kolom %1 lebih panjang dari %2 karakter")
                                   .arg(column.name)
                                   .arg((column.width - 1) / (d->utf8 ? 4 : 1)),
                               QStringLiteral("ODBC"));
        }
    }
    return rows;
}

// Meaningful only for rows below the count that fetch returned.
bool Reader::isNull(int column, int row) const
{
    return d->columns[static_cast<size_t>(column)].indicators[static_cast<size_t>(row)] == SQL_NULL_DATA;
}

int32_t Reader::intValue(int column, int row) const
{
    // Only for a column declared Type::Int; columns of other types leave this vector empty.
    return d->columns[static_cast<size_t>(column)].ints[static_cast<size_t>(row)];
}

double Reader::doubleValue(int column, int row) const
{
    return d->columns[static_cast<size_t>(column)].doubles[static_cast<size_t>(row)];
}

// Tells the caller which accessor fits. text reads UTF-16 units and utf8Text reads bytes.
bool Reader::utf8() const
{
    return d->utf8;
}

const char16_t* Reader::text(int column, int row, int* length) const
{
    const auto& c = d->columns[static_cast<size_t>(column)];
    const SQLLEN indicator = c.indicators[static_cast<size_t>(row)];
    *length = indicator > 0 ? static_cast<int>(indicator / static_cast<SQLLEN>(sizeof(SQLWCHAR))) : 0;
    return reinterpret_cast<const char16_t*>(c.texts.data()) + static_cast<size_t>(row) * c.width;
}

const char* Reader::utf8Text(int column, int row, int* length) const
{
    const auto& c = d->columns[static_cast<size_t>(column)];
    const SQLLEN indicator = c.indicators[static_cast<size_t>(row)];
    *length = indicator > 0 ? static_cast<int>(indicator) : 0;
    // Here the length is in bytes, and the element stride is width bytes.
    return c.texts.data() + static_cast<size_t>(row) * c.width;
}

DateTime Reader::dateTime(int column, int row) const
{
    const auto& c = d->columns[static_cast<size_t>(column)];
    DateTime value;
    // A Date column fills only year, month and day; the other fields stay as DateTime starts them.
    // Fractions of a second are dropped for timestamps.
    if (d->types[static_cast<size_t>(column)] == Type::Date) {
        const SQL_DATE_STRUCT& s = c.dates[static_cast<size_t>(row)];
        value.year = s.year;
        value.month = s.month;
        value.day = s.day;
    } else {
        const SQL_TIMESTAMP_STRUCT& s = c.stamps[static_cast<size_t>(row)];
        value.year = s.year;
        value.month = s.month;
        value.day = s.day;
        value.hour = s.hour;
        value.minute = s.minute;
        value.second = s.second;
    }
    return value;
}

// ----------------------------------------------------------------------------------------------
// Inserter
//
// The SQLite driver parses an insert again for every row of a parameter array, so rows go in
// groups through one statement of many value lists ("values (?,?),(?,?),..."), bound once to
// fixed buffers; the rows left over at the end go one by one through a single-row statement.

struct Inserter::Private {
    // The prepared statement of group value lists, used by flush.
    SQLHSTMT multi = SQL_NULL_HSTMT;
    // The prepared one-row statement, used by finish.
    SQLHSTMT single = SQL_NULL_HSTMT;
    std::vector<Type> types;
    int group = 0; // rows per statement
    int row = 0;   // rows waiting in the buffers
    qint64 stored = 0;
    // Whether multi's parameters still point at the current buffers. Widening a text buffer clears
    // it.
    bool multiBound = false;
    struct Column {
        std::vector<SQLINTEGER> ints;
        std::vector<SQLDOUBLE> doubles;
        std::vector<SQL_TIMESTAMP_STRUCT> stamps;
        std::vector<SQL_DATE_STRUCT> dates;
        std::vector<SQLWCHAR> texts;
        int width = 64; // characters per text element, terminator included
        // SQL_NULL_DATA for every value the row has not set.
        std::vector<SQLLEN> indicators;
    };
    std::vector<Column> columns;

    // Rows still in the buffers when finish was not called are dropped with the statements.
    ~Private()
    {
        if (multi != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, multi);
        if (single != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, single);
    }

    // Binds the values of buffer row r as the parameters first, first + 1, ... of stmt.
    void bindRow(SQLHSTMT stmt, int first, int r)
    {
        const auto e = static_cast<size_t>(r);
        for (size_t c = 0; c < types.size(); ++c) {
            auto& column = columns[c];
            const auto number = static_cast<SQLUSMALLINT>(first + static_cast<int>(c));
            SQLLEN* indicator = &column.indicators[e];
            SQLRETURN rc = SQL_ERROR;
            switch (types[c]) {
            case Type::Int:
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0,
                                      &column.ints[e], sizeof(SQLINTEGER), indicator);
                break;
            case Type::Double:
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                      &column.doubles[e], sizeof(SQLDOUBLE), indicator);
                break;
            case Type::Text:
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                      static_cast<SQLULEN>(column.width - 1), 0,
                                      column.texts.data() + e * static_cast<size_t>(column.width),
                                      static_cast<SQLLEN>(column.width * sizeof(SQLWCHAR)), indicator);
                break;
            case Type::Timestamp:
                // A size of 19 is the "yyyy-mm-dd hh:mm:ss" form, with no fraction of a second.
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                      19, 0, &column.stamps[e], sizeof(SQL_TIMESTAMP_STRUCT), indicator);
                break;
            case Type::Date:
                rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0,
                                      &column.dates[e], sizeof(SQL_DATE_STRUCT), indicator);
                break;
            }
            check(rc, SQL_HANDLE_STMT, stmt);
        }
    }

    // SQL_NO_DATA is counted as success. The cursor is closed so that the same prepared statement
    // can run again.
    void execute(SQLHSTMT stmt)
    {
        const SQLRETURN rc = SQLExecute(stmt);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            fail(SQL_HANDLE_STMT, stmt);
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
};

Inserter::Inserter(const QString& table, const QStringList& columns, const std::vector<Type>& types,
                   int rowsPerBatch)
    : d(std::make_unique<Private>())
{
    d->types = types;
    // Statements stay well below the engines' limits on parameters per statement.
    const int perRow = std::max<int>(1, static_cast<int>(types.size()));
    // Example: 6 columns and rowsPerBatch 1000 give min(1000, 333) = 333, clamped to 200. With 25
    // columns the group is 80, and over 2000 columns it is 1. perRow is at least 1, so a list
    // without types divides by 1.
    d->group = std::clamp(std::min(rowsPerBatch, 2000 / perRow), 1, 200);
    d->single = newStatement();
    check(SQLPrepareW(d->single, wide(insertText(table, columns)), SQL_NTS), SQL_HANDLE_STMT, d->single);
    d->multi = newStatement();
    check(SQLPrepareW(d->multi, wide(insertText(table, columns, d->group)), SQL_NTS), SQL_HANDLE_STMT,
          d->multi);

    const size_t rows = static_cast<size_t>(d->group);
    d->columns.resize(types.size());
    for (size_t c = 0; c < types.size(); ++c) {
        auto& column = d->columns[c];
        // Every value starts null until a setter writes it.
        column.indicators.assign(rows, SQL_NULL_DATA);
        switch (types[c]) {
        case Type::Int:
            column.ints.assign(rows, 0);
            break;
        case Type::Double:
            column.doubles.assign(rows, 0);
            break;
        case Type::Text:
            column.texts.assign(rows * static_cast<size_t>(column.width), 0);
            break;
        case Type::Timestamp:
            column.stamps.assign(rows, SQL_TIMESTAMP_STRUCT{});
            break;
        case Type::Date:
            column.dates.assign(rows, SQL_DATE_STRUCT{});
            break;
        }
    }
}

Inserter::~Inserter() = default;

// The setters write into buffer row d->row, the row being built. addRow then moves on to the next
// row.
void Inserter::setNull(int column)
{
    d->columns[static_cast<size_t>(column)].indicators[static_cast<size_t>(d->row)] = SQL_NULL_DATA;
}

void Inserter::setInt(int column, int32_t value)
{
    auto& c = d->columns[static_cast<size_t>(column)];
    c.ints[static_cast<size_t>(d->row)] = value;
    c.indicators[static_cast<size_t>(d->row)] = sizeof(SQLINTEGER);
}

void Inserter::setDouble(int column, double value)
{
    auto& c = d->columns[static_cast<size_t>(column)];
    c.doubles[static_cast<size_t>(d->row)] = value;
    c.indicators[static_cast<size_t>(d->row)] = sizeof(SQLDOUBLE);
}

// length is in UTF-16 units. Example: with width 64, a 100-unit text widens the elements to
// max(101, 128) = 128, while a 200-unit text widens them to 201.
void Inserter::setText(int column, const char16_t* text, int length)
{
    auto& c = d->columns[static_cast<size_t>(column)];
    if (length >= c.width) {
        // A longer text than any before: wider elements, bound anew.
        const int width = std::max(length + 1, c.width * 2);
        std::vector<SQLWCHAR> wider(static_cast<size_t>(d->group) * static_cast<size_t>(width), 0);
        // Only the rows already added in this group are copied. The current row's slot is written
        // below.
        for (int r = 0; r < d->row; ++r)
            std::memcpy(wider.data() + static_cast<size_t>(r) * width,
                        c.texts.data() + static_cast<size_t>(r) * c.width, c.width * sizeof(SQLWCHAR));
        c.texts.swap(wider);
        c.width = width;
        // multi's bound pointers refer to the freed buffer, so flush binds again. single is bound
        // afresh for each row in finish.
        d->multiBound = false;
    }
    SQLWCHAR* slot = c.texts.data() + static_cast<size_t>(d->row) * static_cast<size_t>(c.width);
    std::memcpy(slot, text, static_cast<size_t>(length) * sizeof(SQLWCHAR));
    slot[length] = 0;
    // The byte length without the terminator.
    c.indicators[static_cast<size_t>(d->row)] = static_cast<SQLLEN>(length * sizeof(SQLWCHAR));
}

void Inserter::setDateTime(int column, const DateTime& value)
{
    auto& c = d->columns[static_cast<size_t>(column)];
    const auto row = static_cast<size_t>(d->row);
    if (d->types[static_cast<size_t>(column)] == Type::Date) {
        c.dates[row] = SQL_DATE_STRUCT{value.year, value.month, value.day};
        c.indicators[row] = sizeof(SQL_DATE_STRUCT);
    } else {
        c.stamps[row] = SQL_TIMESTAMP_STRUCT{value.year,   value.month,  value.day, value.hour,
                                             value.minute, value.second, 0};
        c.indicators[row] = sizeof(SQL_TIMESTAMP_STRUCT);
    }
}

// At the group's last row, d->row reaches group and flush returns it to 0 before the next slot is
// cleared. Without the flush, the clearing would index one past the buffers. Example: with a group
// of 200, the 200th addRow flushes and then clears row 0.
void Inserter::addRow()
{
    ++d->row;
    if (d->row == d->group)
        flush();
    for (auto& c : d->columns)
        c.indicators[static_cast<size_t>(d->row)] = SQL_NULL_DATA;
}

// Must follow the last addRow, or the leftover rows are never stored. Example: 450 rows with a
// group of 200 make two flushes, and the last 50 go here. single is bound again for each row
// because its parameters point at a single buffer row.
void Inserter::finish()
{
    // The rows short of a full group, one by one.
    for (int r = 0; r < d->row; ++r) {
        d->bindRow(d->single, 1, r);
        d->execute(d->single);
        ++d->stored;
    }
    d->row = 0;
}

qint64 Inserter::rowsStored() const
{
    return d->stored;
}

void Inserter::flush()
{
    // All group rows are bound once and stay bound across flushes until a text column widens.
    if (!d->multiBound) {
        const int perRow = static_cast<int>(d->types.size());
        for (int r = 0; r < d->group; ++r)
            d->bindRow(d->multi, 1 + r * perRow, r);
        d->multiBound = true;
    }
    d->execute(d->multi);
    // Here d->row always equals the group, since only addRow calls flush, and only once the group
    // is full.
    d->stored += d->row;
    d->row = 0;
}

// ----------------------------------------------------------------------------------------------
// SnapshotIsolation

SnapshotIsolation::SnapshotIsolation()
{
    // SQLite reads one snapshot within a transaction by itself; PostgreSQL needs repeatable read.
    if (Db::engine() != Engine::Postgresql)
        return;
    SQLHDBC dbc = connectionHandle();
    SQLUINTEGER former = 0;
    check(SQLGetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION, &former, 0, nullptr), SQL_HANDLE_DBC, dbc);
    // Already at a level that keeps one snapshot: nothing is changed, m_changed stays false, and
    // the destructor does nothing.
    if (former == SQL_TXN_REPEATABLE_READ || former == SQL_TXN_SERIALIZABLE)
        return;
    check(SQLSetConnectAttr(dbc, SQL_ATTR_TXN_ISOLATION,
                            reinterpret_cast<SQLPOINTER>(SQL_TXN_REPEATABLE_READ), 0),
          SQL_HANDLE_DBC, dbc);
    m_former = former;
    m_changed = true;
}

// Restores the former level only if this object changed it and the connection is still open. The
// result is ignored.
SnapshotIsolation::~SnapshotIsolation()
{
    if (!m_changed || !Db::isOpen())
        return;
    SQLSetConnectAttr(static_cast<SQLHDBC>(Db::odbcHandle()), SQL_ATTR_TXN_ISOLATION,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(m_former)), 0);
}

// ----------------------------------------------------------------------------------------------
// BulkTransaction

namespace
{
// The statement is freed on both paths. Diagnostics are read first, because they belong to that
// handle.
void runStatement(const char16_t* sql)
{
    SQLHSTMT stmt = newStatement();
    const SQLRETURN rc =
        SQLExecDirectW(stmt, reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(sql)), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        const QString text = diagnostics(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw AppError(AppError::GeneralFailure, text, QStringLiteral("ODBC"));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}
} // namespace

// A reading transaction skips the file check. On SQLite it begins deferred, while a writing one
// takes the write lock at once with BEGIN IMMEDIATE, for the same reason as Transaction in db.cpp.
BulkTransaction::BulkTransaction(Mode mode)
{
    if (mode == Mode::Writing)
        Db::checkDatabaseFile();
    m_writing = mode == Mode::Writing;
    if (Db::engine() == Engine::Sqlite) {
        runStatement(mode == Mode::Writing ? u"BEGIN IMMEDIATE" : u"BEGIN");
        m_bySql = true;
    } else {
        // The isolation level is set before the transaction begins, because ODBC applies a level
        // change only to transactions begun afterwards.
        m_isolation = std::make_unique<SnapshotIsolation>();
        m_transaction = std::make_unique<Transaction>();
    }
    m_open = true;
    // Only the SQLite path reports here. Transaction already reports itself to Db, so reporting it
    // again would count it twice.
    if (m_bySql)
        Db::transactionBegun();
}

BulkTransaction::~BulkTransaction()
{
    // The depth drops before the rollback is tried, so a rollback that fails still leaves the
    // count right.
    if (m_open && m_bySql)
        Db::transactionEnded(false);
    if (m_open && m_bySql && Db::isOpen()) {
        try {
            runStatement(u"ROLLBACK");
        } catch (const AppError&) {
            // The connection has gone; SQLite rolls back what was not committed by itself.
        }
    }
    // The transaction ends first, rolling back if still open, and only then is the former
    // isolation level restored.
    m_transaction.reset();
    m_isolation.reset();
}

void BulkTransaction::commit()
{
    // If a check or commit throws, m_open stays true and the destructor rolls back. On the
    // non-SQLite path, Transaction::commit checks the file once more itself.
    if (m_writing)
        Db::checkDatabaseFile();
    if (m_bySql)
        runStatement(u"COMMIT");
    else
        m_transaction->commit();
    m_open = false;
    if (m_bySql)
        Db::transactionEnded(true);
}

} // namespace bulk
} // namespace kr
