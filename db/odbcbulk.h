#pragma once

#include "db/bulksession.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace kr
{

class Transaction;

// Bulk reading and writing on the ODBC handle of the shared connection (Db::odbcHandle()), for the
// paths that move many rows: bound column arrays for reading, parameter arrays for writing. Both run
// inside whatever transaction the connection has open. Failures throw AppError with the driver's text.
namespace bulk
{

// Runs one reading statement and hands its rows back a block at a time.
class Reader : public Rows
{
public:
    // The statement's result columns must come in the order of types. Text binds are "?" values.
    Reader(const QString& sql, const std::vector<Type>& types, const QStringList& textBinds = {},
           int rowsPerBlock = 1000);
    ~Reader() override;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Fetches the next block; answers the rows in it, 0 at the end.
    int fetch() override;

    bool isNull(int column, int row) const override;
    int32_t intValue(int column, int row) const override;
    double doubleValue(int column, int row) const override;
    // Texts come as UTF-8 where the driver hands them over so without converting (SQLite), else as
    // UTF-16.
    bool utf8() const override;
    // The text and its length in UTF-16 units (when utf8() is false).
    const char16_t* text(int column, int row, int* length) const override;
    // The text and its length in bytes (when utf8() is true).
    const char* utf8Text(int column, int row, int* length) const override;
    DateTime dateTime(int column, int row) const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Adds rows to one table through a prepared insert with parameter arrays.
class Inserter : public RowInserter
{
public:
    Inserter(const QString& table, const QStringList& columns, const std::vector<Type>& types,
             int rowsPerBatch = 1000);
    ~Inserter() override;
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // Values of the row being built; columns not set are null.
    void setNull(int column) override;
    void setInt(int column, int32_t value) override;
    void setDouble(int column, double value) override;
    void setText(int column, const char16_t* text, int length) override;
    void setDateTime(int column, const DateTime& value) override;
    // Ends the row; a full batch goes to the database.
    void addRow() override;
    // Sends the rows still waiting. Must be called before the inserter goes away to keep them.
    void finish() override;
    // Rows stored so far.
    qint64 rowsStored() const;

private:
    void flush();
    struct Private;
    std::unique_ptr<Private> d;
};

class SnapshotIsolation;

// One transaction on the shared connection for bulk work (use it instead of Transaction there).
// The SQLite driver buffers every whole result inside a transaction of its own, so with SQLite the
// transaction is begun and ended by statement and results keep streaming; other engines use the
// connection's transaction (with a repeatable-read snapshot for PostgreSQL).
class BulkTransaction
{
public:
    // Reading takes no lock until its first read (a snapshot from there on); Writing takes the
    // write lock at its start, waiting for it like every statement, so that a transaction that
    // reads before it writes cannot fail half-way because a sales station wrote meanwhile.
    enum class Mode { Reading, Writing };
    explicit BulkTransaction(Mode mode = Mode::Reading);
    // Rolls back unless committed.
    ~BulkTransaction();
    void commit();
    BulkTransaction(const BulkTransaction&) = delete;
    BulkTransaction& operator=(const BulkTransaction&) = delete;

private:
    bool m_bySql = false;
    bool m_open = false;
    bool m_writing = false;
    std::unique_ptr<SnapshotIsolation> m_isolation;
    std::unique_ptr<Transaction> m_transaction;
};

// Sets the connection's isolation level for a consistent read over several statements, where the
// engine needs it; the former level comes back when the guard goes. Use before a Transaction begins.
class SnapshotIsolation
{
public:
    SnapshotIsolation();
    ~SnapshotIsolation();
    SnapshotIsolation(const SnapshotIsolation&) = delete;
    SnapshotIsolation& operator=(const SnapshotIsolation&) = delete;

private:
    bool m_changed = false;
    unsigned long m_former = 0;
};

} // namespace bulk
} // namespace kr
