#pragma once

#include "db/db.h"
#include "db/sqltext.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr
{
namespace bulk
{

enum class Type {
    Int,       // 32-bit signed integer (SMALLINT and INTEGER columns)
    Double,    // decimal numbers (money)
    Text,      // text
    Timestamp, // date and time
    Date       // date alone
};

struct DateTime {
    int16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
};

// The rows of one reading statement, handed back a block at a time.
class Rows
{
public:
    virtual ~Rows() = default;
    // Fetches the next block; answers the rows in it, 0 at the end.
    virtual int fetch() = 0;
    virtual bool isNull(int column, int row) const = 0;
    virtual int32_t intValue(int column, int row) const = 0;
    virtual double doubleValue(int column, int row) const = 0;
    // Texts come as UTF-8 where the engine hands them over so without converting, else as UTF-16.
    virtual bool utf8() const = 0;
    // The text and its length in UTF-16 units (when utf8() is false).
    virtual const char16_t* text(int column, int row, int* length) const = 0;
    // The text and its length in bytes (when utf8() is true).
    virtual const char* utf8Text(int column, int row, int* length) const = 0;
    virtual DateTime dateTime(int column, int row) const = 0;
    // Whether every text comes whole, as the engine keeps it (a NUL inside, every byte past the
    // column's width), and values the engine keeps as numbers are told apart (SQLite's own library).
    virtual bool whole() const { return false; }
    // Where whole(): true with the value when the engine keeps an integer there.
    virtual bool storedInteger(int /*column*/, int /*row*/, int64_t* /*value*/) const { return false; }
};

// Filling a table emptied in the same transaction, an engine's inserter may set the table's plain
// indexes aside once this many rows are in and make them again when it finishes: an index built once
// from all the keys costs a fraction of one kept up row by row. Fewer rows keep them: each change of
// the schema makes every connection read it again.
constexpr qint64 IndexesAsideFrom = 20000;

// Adds rows to one table.
class RowInserter
{
public:
    virtual ~RowInserter() = default;
    // Values of the row being built; columns not set are null.
    virtual void setNull(int column) = 0;
    virtual void setInt(int column, int32_t value) = 0;
    virtual void setDouble(int column, double value) = 0;
    virtual void setText(int column, const char16_t* text, int length) = 0;
    // A text of ASCII characters alone, valid until addRow() returns.
    virtual void setAscii(int column, const char* text, int length)
    {
        m_ascii.resize(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i)
            m_ascii[static_cast<size_t>(i)] = static_cast<char16_t>(text[i]);
        setText(column, m_ascii.data(), length);
    }
    virtual void setDateTime(int column, const DateTime& value) = 0;
    // Ends the row; the row may wait in a buffer until a batch is full.
    virtual void addRow() = 0;
    // Sends the rows still waiting. Must be called before the inserter goes away to keep them.
    virtual void finish() = 0;

private:
    std::u16string m_ascii;
};

// The connection a backup or a restore runs on, with its one transaction: the shared ODBC connection,
// or for SQLite and PostgreSQL data sources a connection of the engine's own library to the same
// database, which moves the large tables at the engine's speed. Everything a run reads and writes
// goes through one session, so that it all happens in the session's one transaction.
// Failures throw AppError.
class Session
{
public:
    enum class Mode {
        Reading, // one consistent snapshot from the first read on
        Writing  // the write lock taken at the start (waiting for it like every statement)
    };
    virtual ~Session() = default; // rolls back a transaction not committed
    virtual void begin(Mode mode) = 0;
    virtual void commit() = 0;
    // The engine of the database the session works on.
    virtual Engine engine() const = 0;
    // True on a connection of the engine's own library, false on the shared ODBC connection.
    virtual bool native() const = 0;
    // Which connection, as messages and the benchmarks name it: "odbc", or the engine's name for a
    // connection of the engine's own library.
    QString kind() const { return native() ? engineName(engine()) : QStringLiteral("odbc"); }
    // A second session, on a connection of its own, that reads exactly what this session's
    // transaction saw at its start, whatever this session writes or others commit meanwhile; it can
    // be used on another thread beside this session. Asked right after begin(), before any other
    // statement; nullptr where the engine cannot share a snapshot (or when asked later).
    virtual std::unique_ptr<Session> sameSnapshotReader() { return nullptr; }
    // Whether sameSnapshotReader() can answer a reader on this data source (asked before begin()).
    virtual bool sharesSnapshot() { return false; }
    // The bytes the database's rows take where the engine tells it cheaply, else -1.
    virtual qint64 storedBytes() { return -1; }
    // Tables that this writing transaction will empty whole and fill anew (emptyWhole), named right
    // after begin(), before sameSnapshotReader() and any other statement. Where the engine empties a
    // table faster as new than row by row (PostgreSQL), other connections' writes to these tables
    // wait from here to the commit, so that the transaction's snapshot holds every row they have; if
    // they cannot be held back at once (a writer busy for seconds), nothing is reserved.
    virtual void reserveWhole(const QStringList& /*tables*/) {}
    // Empties a table reserved by reserveWhole() as new, for rows added through inserter(); false,
    // with nothing changed, where the engine does not or cannot (other connections still reading it
    // after a short wait): the caller deletes its rows then. It first calls ownReadersDone, which
    // returns once this process's own readers of the table (a reader of the same snapshot) are done
    // with it and have ended their transactions: on PostgreSQL the table is locked against every
    // reader until the commit.
    virtual bool emptyWhole(const QString& /*table*/, const std::function<void()>& /*ownReadersDone*/)
    {
        return false;
    }

    // A reading statement whose result columns come in the order of types; binds are "?" values.
    virtual std::unique_ptr<Rows> read(const QString& sql, const std::vector<Type>& types,
                                       const QStringList& textBinds = {}) = 0;
    virtual std::unique_ptr<RowInserter> inserter(const QString& table, const QStringList& columns,
                                                  const std::vector<Type>& types) = 0;
    // A statement that reads nothing; answers the rows affected.
    int execute(const QString& sql, const QStringList& textBinds = {})
    {
        return executeBound(sql, textValues(textBinds));
    }
    // A small result read whole, as the query way of the shared connection hands its values over
    // (whole numbers, texts, date and time values, bytes of binary columns; null values null).
    virtual std::vector<QVariantList> queryAll(const QString& sql, const QVariantList& binds = {}) = 0;
    // Adds one row of the named columns, as the edit way of the shared connection does.
    void insert(const QString& table, const Fields& fields)
    {
        const InsertStatement statement = insertStatement(table, fields);
        executeBound(statement.sql, statement.values);
    }

protected:
    // Runs a statement that reads nothing, its "?" values bound as the query way binds them (texts,
    // whole numbers, date and time values, bytes; null values null). Answers the rows affected.
    virtual int executeBound(const QString& sql, const QVariantList& values) = 0;
};

// Thrown by an engine library's session for a stored value that it cannot hand over exactly as the
// ODBC driver does (a date and time value in a form of its own, a number stored as text ...): the
// caller runs the step again on the ODBC connection, which reads it as it always did.
class NotNative : public std::exception
{
public:
    const char* what() const noexcept override { return "value for the ODBC way"; }
};

// The session for the shared connection's data source: the engine's own library for a SQLite or a
// PostgreSQL data source, else the ODBC connection itself. The environment switch
// KR_BULK_PATH=odbc keeps every data source on the ODBC connection (tests and benchmarks compare
// the two ways with it).
std::unique_ptr<Session> openSession();
// The session on the shared ODBC connection whatever the data source.
std::unique_ptr<Session> odbcSession();

// Work that the engine's own library may not be able to finish: it runs on the session open makes,
// and where that throws NotNative (a stored value the library cannot hand over as the driver does), it runs
// again from the start on a session of the shared ODBC connection. The first session is closed before (its
// transaction rolled back), so that the second does not wait for its locks. Retry::AnyFailure also runs the
// work again when the engine's library fails otherwise (its connection cannot be had, a statement fails): for
// reads that the shared connection answers for itself, with its own error if any.
enum class Retry { NotNative, AnyFailure };
void nativeElseOdbc(const std::function<std::unique_ptr<Session>()>& open,
                    const std::function<void(Session&)>& work, Retry retry = Retry::NotNative);
// The same for a session that stays the caller's (the restore's own, holding its write lock): it
// stays open while the work runs again on the ODBC connection.
void nativeElseOdbc(Session& session, const std::function<void(Session&)>& work);

// The check every reader makes of a reading statement: its result has exactly the columns expected,
// else AppError "Jumlah kolom hasil tidak sesuai" (with the statement where there is one), told as
// coming from source ("ODBC", "SQLite", "PostgreSQL").
void checkColumnCount(qsizetype found, size_t expected, const QString& sql, const QString& source);
[[noreturn]] void columnCountMismatch(const QString& sql, const QString& source);

// Text of a date and time value as the ODBC drivers hand it to the engines ("yyyy-mm-dd" or
// "yyyy-mm-dd hh:mm:ss.000").
constexpr int StampTextSize = 24;
void formatStamp(const DateTime& value, bool withTime, char* out); // out holds StampTextSize bytes
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss[.fff]]" (also with "T") of a valid month, day and time of
// day; false for any other text.
bool parseStamp(const char* text, int length, DateTime* value);

} // namespace bulk
} // namespace kr
