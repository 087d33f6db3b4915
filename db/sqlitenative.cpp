#include "db/sqlitenative.h"

#include "platform/apperror.h"

#include <QDateTime>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <sqlite3.h>

namespace kr::bulk
{

namespace
{

[[noreturn]] void fail(sqlite3* db, const QString& what = QString())
{
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    if (!what.isEmpty())
        text += QStringLiteral(": ") + what;
    throw AppError(AppError::GeneralFailure, text, QStringLiteral("SQLite"));
}

// One prepared statement, finalized when it goes.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) !=
            SQLITE_OK)
            fail(db, sql);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    sqlite3* db() const { return m_db; }
    void bindTexts(const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            const QString& t = texts.at(i);
            if (sqlite3_bind_text16(m_stmt, i + 1, t.utf16(), static_cast<int>(t.size() * 2),
                                    SQLITE_TRANSIENT) != SQLITE_OK)
                fail(m_db);
        }
    }
    // Steps once: true for a row, false at the end.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail(m_db);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void run(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_free(message);
        throw AppError(AppError::GeneralFailure, text, QStringLiteral("SQLite"));
    }
}

bool isTextType(const char* declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).toUpper();
    return type.contains("CHAR") || type.contains("TEXT") || type.contains("CLOB");
}

// The rows of a statement, read where SQLite keeps them on a thread of their own a block at a time
// while the caller works through the block before: the engine's reading and the caller's work share
// the machine's cores. Each value is copied out of the engine as it is stored: its storage class,
// its number, its whole text. Only that thread uses the connection until the rows go (they wait for
// it then), so the caller may use the session again once they are gone.
class SqliteRows : public Rows
{
public:
    SqliteRows(sqlite3* db, const QString& sql, const std::vector<Type>& types, const QStringList& binds)
        : m_statement(db, sql), m_types(types)
    {
        m_statement.bindTexts(binds);
        checkColumnCount(sqlite3_column_count(m_statement.get()), types.size(), sql,
                         QStringLiteral("SQLite"));
    }
    ~SqliteRows() override
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    int fetch() override
    {
        if (!m_started) {
            // The first block is read here: rows that fit in it need no thread. The thread starts
            // only for more; rows that ended in it get their end here too.
            m_started = true;
            const bool last = fillAt(0);
            m_filled = 1;
            if (!last && m_done) {
                fillAt(1);
                m_filled = 2;
            } else if (!last) {
                m_thread = std::thread([this] { produce(1); });
            }
        }
        std::unique_lock<std::mutex> lock(m_lock);
        // The block read before goes back to the reading thread.
        if (m_current) {
            m_current = nullptr;
            ++m_taken;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_filled > m_taken; });
        Block& block = m_blocks[m_taken % BlockCount];
        if (block.error)
            std::rethrow_exception(block.error);
        if (block.rows == 0)
            return 0;
        m_current = &block;
        return block.rows;
    }
    bool isNull(int column, int row) const override { return cell(column, row).type == SQLITE_NULL; }
    int32_t intValue(int column, int row) const override
    {
        const int64_t value = cell(column, row).integer;
        if (value < INT32_MIN || value > INT32_MAX)
            throw NotNative();
        return static_cast<int32_t>(value);
    }
    double doubleValue(int column, int row) const override
    {
        const Cell& c = cell(column, row);
        return c.type == SQLITE_INTEGER ? static_cast<double>(c.integer) : c.real;
    }
    bool utf8() const override { return true; }
    const char16_t* text(int, int, int* length) const override
    {
        *length = 0;
        return u"";
    }
    const char* utf8Text(int column, int row, int* length) const override
    {
        const Cell& c = cell(column, row);
        *length = static_cast<int>(c.length);
        return m_current->bytes.data() + c.offset;
    }
    bool whole() const override { return true; }
    bool storedInteger(int column, int row, int64_t* value) const override
    {
        const Cell& c = cell(column, row);
        if (c.type != SQLITE_INTEGER)
            return false;
        *value = c.integer;
        return true;
    }
    DateTime dateTime(int column, int row) const override
    {
        int length = 0;
        const char* text = utf8Text(column, row, &length);
        DateTime value;
        if (!parseStamp(text, length, &value))
            throw NotNative();
        // A date alone, as the ODBC driver hands a date column over, whatever the text holds.
        if (m_types[static_cast<size_t>(column)] == Type::Date)
            value.hour = value.minute = value.second = 0;
        return value;
    }

private:
    struct Cell {
        int type = SQLITE_NULL;
        int64_t integer = 0;
        double real = 0;
        uint32_t offset = 0; // of the text in the block's bytes
        uint32_t length = 0;
    };
    struct Block {
        std::vector<Cell> cells;
        std::string bytes;
        int rows = 0; // 0: the end, or the error
        std::exception_ptr error;
    };
    static constexpr int BlockCount = 3;
    static constexpr int BlockRows = 1024;
    static constexpr size_t BlockBytes = 256 * 1024;

    const Cell& cell(int column, int row) const
    {
        return m_current->cells[static_cast<size_t>(row) * m_types.size() + static_cast<size_t>(column)];
    }

    // Fills block n; true when it is the last (the end, or the error).
    bool fillAt(qint64 n)
    {
        Block& block = m_blocks[n % BlockCount];
        block.rows = 0;
        block.bytes.clear();
        block.error = nullptr;
        try {
            fill(block);
        } catch (...) {
            block.rows = 0;
            block.error = std::current_exception();
        }
        return block.rows == 0;
    }

    // The reading thread, from block first on.
    void produce(qint64 first)
    {
        for (qint64 n = first;; ++n) {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_changed.wait(lock, [this, n] { return m_stop || n - m_taken < BlockCount; });
                if (m_stop)
                    return;
            }
            const bool last = fillAt(n);
            {
                const std::lock_guard<std::mutex> lock(m_lock);
                m_filled = n + 1;
            }
            m_changed.notify_all();
            if (last)
                return;
        }
    }

    // Reads rows into block until it is full or the rows end.
    void fill(Block& block)
    {
        sqlite3_stmt* s = m_statement.get();
        const size_t columns = m_types.size();
        // A statement stepped again after its last row would start over.
        while (!m_done && block.rows < BlockRows && block.bytes.size() < BlockBytes) {
            if (!m_statement.step()) {
                m_done = true;
                break;
            }
            const size_t needed = static_cast<size_t>(block.rows + 1) * columns;
            if (block.cells.size() < needed)
                block.cells.resize(std::max(needed, block.cells.size() * 2));
            Cell* row = block.cells.data() + static_cast<size_t>(block.rows) * columns;
            for (size_t c = 0; c < columns; ++c)
                take(s, static_cast<int>(c), row[c], block.bytes);
            ++block.rows;
        }
    }

    // One value as the engine keeps it; a value of a storage class the driver's conversion would
    // treat otherwise goes the ODBC way.
    void take(sqlite3_stmt* s, int c, Cell& cell, std::string& bytes) const
    {
        const int stored = sqlite3_column_type(s, c);
        cell.type = stored;
        if (stored == SQLITE_NULL)
            return;
        const Type type = m_types[static_cast<size_t>(c)];
        bool plain = false;
        switch (type) {
        case Type::Int:
            plain = stored == SQLITE_INTEGER;
            break;
        case Type::Double:
            plain = stored == SQLITE_INTEGER || stored == SQLITE_FLOAT;
            break;
        case Type::Text:
            // A number or a date column read as text: a real number comes as the text the engine
            // makes of it. In a text column the driver makes its own text of it.
            plain = stored == SQLITE_TEXT || stored == SQLITE_INTEGER ||
                    (stored == SQLITE_FLOAT && !isTextType(sqlite3_column_decltype(s, c)));
            break;
        case Type::Timestamp:
        case Type::Date:
            plain = stored == SQLITE_TEXT;
            break;
        }
        if (!plain)
            throw NotNative();
        if (stored == SQLITE_INTEGER) {
            cell.integer = sqlite3_column_int64(s, c);
            if (type != Type::Text)
                return;
            // The text the engine would make of it: the number in decimal digits.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof(digits), cell.integer).ptr;
            cell.offset = static_cast<uint32_t>(bytes.size());
            cell.length = static_cast<uint32_t>(end - digits);
            bytes.append(digits, static_cast<size_t>(end - digits));
            return;
        }
        if (stored == SQLITE_FLOAT) {
            cell.real = sqlite3_column_double(s, c);
            if (type != Type::Text)
                return;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        const int length = sqlite3_column_bytes(s, c);
        cell.offset = static_cast<uint32_t>(bytes.size());
        cell.length = static_cast<uint32_t>(length);
        if (text)
            bytes.append(text, static_cast<size_t>(length));
        if (type == Type::Timestamp || type == Type::Date) {
            DateTime t;
            if (!parseStamp(bytes.data() + cell.offset, length, &t))
                throw NotNative();
        }
    }

    Statement m_statement;
    std::vector<Type> m_types;
    std::array<Block, BlockCount> m_blocks;
    const Block* m_current = nullptr; // the block the caller reads
    std::mutex m_lock;
    std::condition_variable m_changed;
    qint64 m_filled = 0; // blocks handed over
    qint64 m_taken = 0;  // blocks the caller is done with
    bool m_stop = false;
    bool m_started = false; // the caller's first fetch() has read the first block
    bool m_done = false;    // the statement's rows have ended (the reading thread's own)
    std::thread m_thread;   // last: starts when the rest is in place
};

QByteArray quotedName(const QByteArray& name)
{
    QByteArray quoted = name;
    return '"' + quoted.replace('"', "\"\"") + '"';
}

// One prepared insert, its values bound straight from the caller's and stepped once per row.
//
// Filling an empty table with many rows inside a transaction, the table's own indexes (those made by
// CREATE INDEX, not unique) are dropped once IndexesAsideFrom rows are in and made again by finish(),
// from the very statement that made them. The transaction covers both steps, so no other connection ever sees
// the table without them; given up before finish(), the transaction's rollback restores them.
class SqliteInserter : public RowInserter
{
public:
    SqliteInserter(sqlite3* db, const QString& table, const QStringList& columns,
                   const std::vector<Type>& types)
        : m_statement(db, kr::insertText(table, columns)), m_types(types)
    {
        if (sqlite3_get_autocommit(db) != 0)
            return;
        Statement any(db, QStringLiteral("Select 1 From ") + QString::fromUtf8(quotedName(table.toUtf8())) +
                              QStringLiteral(" limit 1"));
        if (!any.step())
            m_emptyTable = table.toUtf8();
    }
    ~SqliteInserter() override
    {
        // Kept in step with finish(): a caller that commits without it still finds its indexes. A
        // transaction already rolled back has them again.
        if (sqlite3_get_autocommit(m_statement.db()) != 0)
            return;
        for (const QByteArray& sql : m_indexes)
            sqlite3_exec(m_statement.db(), sql.constData(), nullptr, nullptr, nullptr);
    }
    SqliteInserter(const SqliteInserter&) = delete;
    SqliteInserter& operator=(const SqliteInserter&) = delete;
    void setNull(int column) override { check(sqlite3_bind_null(m_statement.get(), column + 1)); }
    void setInt(int column, int32_t value) override
    {
        check(sqlite3_bind_int(m_statement.get(), column + 1, value));
    }
    void setDouble(int column, double value) override
    {
        check(sqlite3_bind_double(m_statement.get(), column + 1, value));
    }
    void setText(int column, const char16_t* text, int length) override
    {
        check(sqlite3_bind_text16(m_statement.get(), column + 1, length ? text : u"", length * 2,
                                  SQLITE_TRANSIENT));
    }
    void setAscii(int column, const char* text, int length) override
    {
        // ASCII is UTF-8 already; the text stays valid until the row is stored.
        check(sqlite3_bind_text(m_statement.get(), column + 1, length ? text : "", length, SQLITE_STATIC));
    }
    void setDateTime(int column, const DateTime& value) override
    {
        char text[StampTextSize];
        formatStamp(value, m_types[static_cast<size_t>(column)] == Type::Timestamp, text);
        check(sqlite3_bind_text(m_statement.get(), column + 1, text, -1, SQLITE_TRANSIENT));
    }
    void addRow() override
    {
        m_statement.step();
        sqlite3_reset(m_statement.get());
        // Columns not set in the next row are null.
        sqlite3_clear_bindings(m_statement.get());
        if (!m_emptyTable.isEmpty() && ++m_rows == IndexesAsideFrom)
            setIndexesAside(m_statement.db(), m_emptyTable);
    }
    void finish() override
    {
        const std::vector<QByteArray> indexes = std::move(m_indexes);
        m_indexes.clear();
        for (const QByteArray& sql : indexes)
            run(m_statement.db(), sql.constData());
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(m_statement.db());
    }
    void setIndexesAside(sqlite3* db, const QByteArray& table)
    {
        Statement list(db,
                       QStringLiteral("Select m.name, m.sql From sqlite_master m Join pragma_index_list(?) l "
                                      "On l.name = m.name Where m.type = 'index' And l.origin = 'c' "
                                      "And l.\"unique\" = 0 And m.sql Is Not Null"));
        list.bindTexts({QString::fromUtf8(table)});
        std::vector<std::pair<QByteArray, QByteArray>> found;
        while (list.step())
            found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 1)));
        for (const auto& [name, sql] : found) {
            run(db, ("DROP INDEX " + quotedName(name)).constData());
            m_indexes.push_back(sql);
        }
    }
    Statement m_statement;
    std::vector<Type> m_types;
    QByteArray m_emptyTable; // the table, when it was empty at the start of this transaction's fill
    qint64 m_rows = 0;
    // The statements that make again the indexes set aside.
    std::vector<QByteArray> m_indexes;
};

bool isDateType(const char* declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).toUpper();
    return type.contains("DATE") || type.contains("TIME");
}

bool sameOptions(const SqliteOptions& a, const SqliteOptions& b)
{
    return a.path == b.path && a.journalMode == b.journalMode && a.syncPragma == b.syncPragma &&
           a.busyTimeoutMs == b.busyTimeoutMs;
}

// Connections of ended sessions, kept for the next session on the same file and settings: opening
// a connection and reading the schema again cost more than the work of a small restore or backup.
// A connection is kept only with no transaction and no statement open, and only while the shared
// connection that checked the database file is the same one and the path still names the file it
// opened. It holds no page of the file meanwhile: a file written in place by something other than
// SQLite is read afresh.
class IdleConnections
{
public:
    static IdleConnections& instance()
    {
        static IdleConnections connections;
        return connections;
    }
    ~IdleConnections() { closeAll(); }
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

    // A kept connection on the file and settings, or null.
    sqlite3* take(const SqliteOptions& options, const FileIdentity& file)
    {
        const quint64 number = Db::connectionNumber();
        std::vector<sqlite3*> stale;
        sqlite3* found = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_idle.begin(); it != m_idle.end();) {
                if (it->connectionNumber != number ||
                    (it->options.path == options.path && !(it->file == file))) {
                    stale.push_back(it->db);
                    it = m_idle.erase(it);
                } else if (!found && sameOptions(it->options, options)) {
                    found = it->db;
                    it = m_idle.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (sqlite3* db : stale)
            sqlite3_close_v2(db);
        return found;
    }
    // Keeps the connection without the pages it read (the oldest kept one goes when two are kept
    // already), or closes it when it is not at rest or the shared connection has changed.
    void put(sqlite3* db, const SqliteOptions& options, const FileIdentity& file, quint64 connectionNumber)
    {
        if (sqlite3_get_autocommit(db) == 0 || sqlite3_next_stmt(db, nullptr) ||
            connectionNumber != Db::connectionNumber()) {
            sqlite3_close_v2(db);
            return;
        }
        sqlite3_db_release_memory(db);
        sqlite3* dropped = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_idle.size() >= Kept) {
                dropped = m_idle.front().db;
                m_idle.erase(m_idle.begin());
            }
            m_idle.push_back({db, options, file, connectionNumber});
        }
        if (dropped)
            sqlite3_close_v2(dropped);
    }
    void closeAll()
    {
        std::vector<Idle> idle;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            idle.swap(m_idle);
        }
        for (const Idle& connection : idle)
            sqlite3_close_v2(connection.db);
    }

private:
    IdleConnections() = default;
    struct Idle {
        sqlite3* db;
        SqliteOptions options;
        FileIdentity file; // the file it opened
        quint64 connectionNumber;
    };
    // A restore and the reader of its safety backup.
    static constexpr size_t Kept = 2;
    std::mutex m_mutex;
    std::vector<Idle> m_idle;
};

class SqliteSession : public Session
{
public:
    explicit SqliteSession(const SqliteOptions& options)
        : m_options(options), m_connectionNumber(Db::connectionNumber())
    {
        // The file first: a file put in its place after this look makes the connection one not kept.
        m_file = fileIdentityOf(options.path);
        m_db = IdleConnections::instance().take(options, m_file);
        if (m_db)
            return;
        // The database file as the data source names it; never made anew.
        const QByteArray path = options.path.toUtf8();
        // One thread at a time uses a session (a reader beside a restore is a session of its own): the
        // connection needs no lock of its own around every call.
        const int rc =
            sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString text =
                m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw AppError(AppError::GeneralFailure, text + QStringLiteral(": ") + options.path,
                           QStringLiteral("SQLite"));
        }
        sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
        // The same journal and synchronous settings as the driver's connection, so that the two
        // connections agree on the file's log.
        const QRegularExpression word(QStringLiteral("^[A-Za-z]+$"));
        if (word.match(options.journalMode).hasMatch())
            run(m_db, (QStringLiteral("PRAGMA journal_mode = ") + options.journalMode).toUtf8().constData());
        if (word.match(options.syncPragma).hasMatch())
            run(m_db, (QStringLiteral("PRAGMA synchronous = ") + options.syncPragma).toUtf8().constData());
    }
    ~SqliteSession() override
    {
        if (m_open && m_writing)
            Db::transactionEnded(false);
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (m_file.present)
            IdleConnections::instance().put(m_db, m_options, m_file, m_connectionNumber);
        else
            sqlite3_close_v2(m_db);
    }
    void begin(Mode mode) override
    {
        m_writing = mode == Mode::Writing;
        if (m_writing)
            Db::checkDatabaseFile();
        run(m_db, m_writing ? "BEGIN IMMEDIATE" : "BEGIN");
        m_open = true;
        m_fresh = true;
        if (m_writing)
            Db::transactionBegun();
    }
    void commit() override
    {
        // Not committed into a file that is no longer the database (the session rolls back).
        if (m_writing)
            Db::checkDatabaseFile();
        run(m_db, "COMMIT");
        m_open = false;
        // This connection's pages go into the file through the shared connection's checkpoint.
        if (m_writing)
            Db::transactionEnded(true);
    }
    Engine engine() const override { return Engine::Sqlite; }
    bool native() const override { return true; }
    // With a write-ahead log a reader keeps the snapshot of its first read whatever a writer does
    // meanwhile; with a rollback journal a reader would wait for the writer.
    bool sharesSnapshot() override
    {
        Statement mode(m_db, QStringLiteral("PRAGMA journal_mode"));
        return mode.step() &&
               qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)), "wal") == 0;
    }
    qint64 storedBytes() override
    {
        Statement pages(m_db, QStringLiteral("Select (page_count - freelist_count) * page_size From "
                                             "pragma_page_count, pragma_freelist_count, pragma_page_size"));
        return pages.step() ? sqlite3_column_int64(pages.get(), 0) : -1;
    }
    std::unique_ptr<Session> sameSnapshotReader() override
    {
        // This transaction holds the write lock from its start and has written nothing yet: the
        // last commit is what it saw, and no other connection can commit another meanwhile.
        if (!m_open || !m_writing || !m_fresh || !sharesSnapshot())
            return nullptr;
        m_fresh = false;
        SqliteOptions options = m_options;
        // The file's log as it is: a reader changes no setting of the file.
        options.journalMode.clear();
        options.syncPragma.clear();
        auto reader = std::make_unique<SqliteSession>(options);
        run(reader->m_db, "BEGIN");
        reader->m_open = true;
        // The read that fixes the reader's snapshot.
        run(reader->m_db, "SELECT count(*) FROM sqlite_master");
        return reader;
    }
    std::unique_ptr<Rows> read(const QString& sql, const std::vector<Type>& types,
                               const QStringList& textBinds) override
    {
        m_fresh = false;
        return std::make_unique<SqliteRows>(m_db, sql, types, textBinds);
    }
    std::unique_ptr<RowInserter> inserter(const QString& table, const QStringList& columns,
                                          const std::vector<Type>& types) override
    {
        m_fresh = false;
        Db::checkDatabaseFile();
        return std::make_unique<SqliteInserter>(m_db, table, columns, types);
    }

    std::vector<QVariantList> queryAll(const QString& sql, const QVariantList& binds) override
    {
        m_fresh = false;
        Statement statement(m_db, sql);
        bind(statement, binds);
        std::vector<QVariantList> rows;
        sqlite3_stmt* s = statement.get();
        const int count = sqlite3_column_count(s);
        while (statement.step()) {
            QVariantList row;
            for (int c = 0; c < count; ++c)
                row << value(s, c);
            rows.push_back(row);
        }
        return rows;
    }

protected:
    int executeBound(const QString& sql, const QVariantList& values) override
    {
        m_fresh = false;
        Db::checkDatabaseFile();
        Statement statement(m_db, sql);
        bind(statement, values);
        while (statement.step()) {
        }
        return sqlite3_changes(m_db);
    }

private:
    // A value as the query way hands it over: date and time columns as date and time values.
    static QVariant value(sqlite3_stmt* s, int c)
    {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER: {
            if (isDateType(sqlite3_column_decltype(s, c)))
                throw NotNative();
            const qint64 n = sqlite3_column_int64(s, c);
            if (n >= INT_MIN && n <= INT_MAX)
                return QVariant(static_cast<int>(n));
            return QVariant(n);
        }
        case SQLITE_FLOAT:
            if (isDateType(sqlite3_column_decltype(s, c)))
                throw NotNative();
            return QVariant(sqlite3_column_double(s, c));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, c));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(s, c)));
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            const int length = sqlite3_column_bytes(s, c);
            if (!isDateType(sqlite3_column_decltype(s, c)))
                return QVariant(QString::fromUtf8(text, length));
            DateTime t;
            if (!parseStamp(text, length, &t))
                throw NotNative();
            return QVariant(QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)));
        }
        }
    }
    void bind(Statement& statement, const QVariantList& values)
    {
        sqlite3_stmt* s = statement.get();
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values.at(i);
            const int n = i + 1;
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = sqlite3_bind_null(s, n);
            } else {
                switch (v.metaType().id()) {
                case QMetaType::QByteArray: {
                    const QByteArray bytes = v.toByteArray();
                    rc = sqlite3_bind_blob(s, n, bytes.constData(), static_cast<int>(bytes.size()),
                                           SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDateTime:
                case QMetaType::QDate: {
                    const bool date = v.metaType().id() == QMetaType::QDate;
                    const QDateTime t = v.toDateTime();
                    char text[StampTextSize];
                    formatStamp(DateTime{static_cast<int16_t>(t.date().year()),
                                         static_cast<uint16_t>(t.date().month()),
                                         static_cast<uint16_t>(t.date().day()),
                                         static_cast<uint16_t>(t.time().hour()),
                                         static_cast<uint16_t>(t.time().minute()),
                                         static_cast<uint16_t>(t.time().second())},
                                !date, text);
                    rc = sqlite3_bind_text(s, n, text, -1, SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::Bool:
                    rc = sqlite3_bind_int64(s, n, v.toLongLong());
                    break;
                case QMetaType::Double:
                    rc = sqlite3_bind_double(s, n, v.toDouble());
                    break;
                default: {
                    const QString text = v.toString();
                    rc = sqlite3_bind_text16(s, n, text.utf16(), static_cast<int>(text.size() * 2),
                                             SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK)
                fail(m_db);
        }
    }

    SqliteOptions m_options;
    quint64 m_connectionNumber; // of the shared connection when this session began
    FileIdentity m_file;        // the file the path named when this session began
    sqlite3* m_db = nullptr;
    bool m_open = false;
    bool m_writing = false;
    bool m_fresh = false; // in a transaction that has run no statement yet
};

} // namespace

std::unique_ptr<Session> openSqliteSession(const SqliteOptions& options)
{
    return std::make_unique<SqliteSession>(options);
}

void closeIdleSqliteConnections()
{
    IdleConnections::instance().closeAll();
}

} // namespace kr::bulk
