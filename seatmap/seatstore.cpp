#include "seatmap/seatstore.h"

#include "core/columns.h"
#include "core/seatedges.h"
#include "db/bulksession.h"
#include "db/db.h"
#include "db/odbcbulk.h"
#include "platform/apperror.h"

#include <QAnyStringView>
#include <QByteArrayView>
#include <QSqlQuery>
#include <QStringView>
#include <QUtf8StringView>
#include <algorithm>
#include <memory>

namespace kr
{

namespace
{

// The columns of t_seat that a save writes.
struct SeatColumns {
    const columns::Description* column[9];

    SeatColumns()
    {
        static const char* const names[] = {"std", "idx",   "x1",     "y1",    "x2",
                                            "y2",  "nomor", "status", "chg_dt"};
        for (int i = 0; i < 9; ++i) {
            column[i] = columns::find(QStringLiteral("t_seat"), QString::fromLatin1(names[i]));
            Q_ASSERT(column[i]);
        }
    }
    const columns::Description& operator[](int i) const { return *column[i]; }
};

void refuse(const columns::Verdict& verdict)
{
    if (verdict)
        throw AppError(verdict.errorNumber(), verdict.message);
}

// Every value the save would write, checked against its column before anything is changed: the
// first that does not fit is the error, naming the column and the value.
void checkSeatRows(int theater, const SlotModel& model, const QDateTime& stamp)
{
    static const SeatColumns c;
    refuse(columns::checkInteger(c[0], theater));
    refuse(columns::checkText(c[7], QStringLiteral("1")));
    refuse(columns::checkDateTime(c[8], stamp.date(), stamp.time()));
    int k = 1;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const Seat& s = model.seat(i);
        refuse(columns::checkInteger(c[1], k));
        refuse(columns::checkInteger(c[2], seatedges::wholeTwips(s.Left)));
        refuse(columns::checkInteger(c[3], seatedges::wholeTwips(s.Top)));
        refuse(columns::checkInteger(c[4], seatedges::wholeTwips(static_cast<double>(s.Left) + s.Width)));
        refuse(columns::checkInteger(c[5], seatedges::wholeTwips(static_cast<double>(s.Top) + s.Height)));
        refuse(columns::checkText(c[6], s.nomor));
        ++k;
    }
}

} // namespace

std::vector<SeatRow> readSeatRows(int theater)
{
    std::vector<SeatRow> rows;
    readSeatRows(theater, &rows);
    return rows;
}

namespace
{

// A theater's rows, read in blocks of bound column arrays (a theater may hold 32767 seats). The
// theater's number travels as text and is made a number again by the statement.
const QString SeatRowsSql =
    QStringLiteral("Select idx,x1,y1,x2,y2,nomor from t_seat where std = CAST(? AS INTEGER) order by idx");
const std::vector<bulk::Type> SeatRowTypes{bulk::Type::Int, bulk::Type::Int, bulk::Type::Int,
                                           bulk::Type::Int, bulk::Type::Int, bulk::Type::Text};

// A text value of a block read; a null one is a null text.
QString textOf(const bulk::Rows& reader, int column, int row)
{
    if (reader.isNull(column, row))
        return {};
    int length = 0;
    if (reader.utf8()) {
        const char* text = reader.utf8Text(column, row, &length);
        return QString::fromUtf8(text, length);
    }
    const char16_t* text = reader.text(column, row, &length);
    return QString::fromUtf16(text, length);
}

// The rows of a reading statement of the seats, a block at a time.
void takeSeatRows(bulk::Rows& reader, std::vector<SeatRow>* rows)
{
    const auto coordinate = [&reader](int column, int row) -> std::optional<int> {
        if (reader.isNull(column, row))
            return std::nullopt;
        return reader.intValue(column, row);
    };
    for (int count = reader.fetch(); count > 0; count = reader.fetch()) {
        for (int i = 0; i < count; ++i) {
            SeatRow row;
            row.idx = reader.isNull(0, i) ? 0 : reader.intValue(0, i);
            row.x1 = coordinate(1, i);
            row.y1 = coordinate(2, i);
            row.x2 = coordinate(3, i);
            row.y2 = coordinate(4, i);
            row.nomor = textOf(reader, 5, i);
            rows->push_back(std::move(row));
        }
    }
}

// Whether a text value of a block read, without its outer blanks, is the given stored number (which
// has none); a null and an empty text are one.
bool numberIs(const bulk::Rows& reader, int column, int row, const QString& number)
{
    if (reader.isNull(column, row))
        return number.isEmpty();
    int length = 0;
    if (reader.utf8()) {
        // Outer blanks of ASCII alone: a text with others is no match here, and is made as it is.
        const char* text = reader.utf8Text(column, row, &length);
        const QByteArrayView bytes = QByteArrayView(text, length).trimmed();
        return QAnyStringView::equal(number, QUtf8StringView(bytes.data(), bytes.size()));
    }
    const char16_t* units = reader.text(column, row, &length);
    return QAnyStringView::equal(number, QStringView(units, length).trimmed());
}

// The numbers of a reading statement of idx and nomor, by idx as storedNumbersOf gives them from rows.
// While they are the expected ones (a null and an empty text being one) nothing is made: answers
// true when all were, stored then left empty; else false with the numbers in stored, those that are
// the expected ones shared with them.
bool takeStoredNumbers(bulk::Rows& reader, const StoredNumbers& expected, StoredNumbers* stored)
{
    const auto expectedAt = [&expected](size_t idx) {
        return idx < expected.size() ? expected[idx] : QString();
    };
    bool asExpected = true;
    // The highest idx read while the numbers were the expected ones: every number up to it is.
    size_t confirmed = 0;
    // The numbers from here on are made: the expected ones up to the confirmed idx first.
    const auto leaveExpected = [&]() {
        asExpected = false;
        stored->assign(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(expected.size(), confirmed + 1)));
    };
    for (int count = reader.fetch(); count > 0; count = reader.fetch()) {
        for (int i = 0; i < count; ++i) {
            const int idx = reader.isNull(0, i) ? 0 : reader.intValue(0, i);
            if (asExpected) {
                if (idx < 1 || idx > MaxSlot)
                    continue;
                const auto at = static_cast<size_t>(idx);
                // The idx between the last one read and this one hold no row: no number expected there.
                bool same = numberIs(reader, 1, i, expectedAt(at).trimmed());
                for (size_t gap = confirmed + 1; same && gap < at; ++gap)
                    same = expectedAt(gap).isEmpty();
                if (same) {
                    confirmed = std::max(confirmed, at);
                    continue;
                }
                leaveExpected();
            }
            const bool known = idx > 0 && static_cast<size_t>(idx) < expected.size() &&
                               numberIs(reader, 1, i, expected[static_cast<size_t>(idx)]);
            putStoredNumber(stored, idx, known ? expected[static_cast<size_t>(idx)] : textOf(reader, 1, i));
        }
    }
    // Numbers expected beyond the last idx read are not stored any more.
    for (size_t rest = confirmed + 1; asExpected && rest < expected.size(); ++rest) {
        if (!expected[rest].isEmpty())
            leaveExpected();
    }
    return asExpected;
}

// How many rows a theater holds, to make room for them at once.
int seatRowCount(bulk::Session& session, const QStringList& binds)
{
    const std::unique_ptr<bulk::Rows> counted =
        session.read(QStringLiteral("Select count(*) from t_seat where std = CAST(? AS INTEGER)"),
                     {bulk::Type::Int}, binds);
    if (counted->fetch() < 1 || counted->isNull(0, 0))
        return 0;
    return std::clamp(counted->intValue(0, 0), 0, MaxSlot + 1);
}

// While a save rewrites a theater's rows, SQLite keeps every page it reads or changes in the
// connection's cache, 2000 KiB unless told otherwise: the rows of a large theater fill it, beside
// the map they are written from. For the save the cache is kept small (the pages beyond it go to
// the write-ahead log before the commit instead of waiting in memory), and the connection's own
// size comes back afterwards.
class SmallPageCache
{
public:
    SmallPageCache()
    {
        if (Db::engine() != Engine::Sqlite)
            return;
        try {
            QSqlQuery size = Db::query(QStringLiteral("PRAGMA cache_size"));
            if (!size.next())
                return;
            m_before = size.value(0).toLongLong();
            size.finish();
            Db::query(QStringLiteral("PRAGMA cache_size = %1").arg(-SaveCacheKiB));
            m_set = true;
        } catch (const AppError&) {
            // The save goes on with the cache as it is.
        }
    }
    ~SmallPageCache()
    {
        if (!m_set)
            return;
        try {
            Db::query(QStringLiteral("PRAGMA cache_size = %1").arg(m_before));
        } catch (const AppError&) {
            // The cache keeps the save's size; nothing of the data depends on it.
        }
    }
    SmallPageCache(const SmallPageCache&) = delete;
    SmallPageCache& operator=(const SmallPageCache&) = delete;

private:
    static constexpr int SaveCacheKiB = 256;
    qint64 m_before = 0;
    bool m_set = false;
};

} // namespace

void readSeatRows(int theater, std::vector<SeatRow>* rows)
{
    const QStringList binds{QString::number(theater)};
    // On a SQLite data source through SQLite's own library: the rows of a large theater come several
    // times faster than through the driver, which turns every value into text and back. Where that
    // library's connection cannot be had, or a stored value is one it would hand over otherwise than
    // the driver, the driver reads them (inside whatever transaction its connection has open) and
    // answers for itself, with its own error if any.
    bulk::nativeElseOdbc(
        []() { return Db::engine() == Engine::Sqlite ? bulk::openSession() : bulk::odbcSession(); },
        [&](bulk::Session& session) {
            rows->clear();
            // Room for every row at once: a vector grown a doubling at a time leaves its smaller
            // blocks behind, about as much again as the rows.
            rows->reserve(rows->size() + static_cast<size_t>(seatRowCount(session, binds)));
            takeSeatRows(*session.read(SeatRowsSql, SeatRowTypes, binds), rows);
        },
        bulk::Retry::AnyFailure);
}

bool writeSeatRows(int theater, const SlotModel& model, const QDateTime& stamp, const StoredRowsCheck& check,
                   const StoredNumbers& expected)
{
    checkSeatRows(theater, model, stamp);
    const SmallPageCache cache;
    Transaction transaction;
    if (check) {
        // Through the connection that holds the transaction, so that the rows are those it replaces.
        // The theater's number is a whole number written into the statement: the SQLite driver hands
        // a statement with parameters over only as a whole result held at once (about 350 bytes a
        // row beside the rows themselves), one without them a block at a time. Only the numbers are
        // read: the check needs no more, and the map's seats are held meanwhile. Blocks of a few hundred
        // rows: a block holds room for a number of the column's full width in each row.
        constexpr int RowsPerBlock = 256;
        bulk::Reader reader(
            QStringLiteral("Select idx,nomor from t_seat where std = %1 order by idx").arg(theater),
            {bulk::Type::Int, bulk::Type::Text}, {}, RowsPerBlock);
        StoredNumbers stored;
        const bool asExpected = takeStoredNumbers(reader, expected, &stored);
        if (!check(asExpected ? expected : stored))
            return false;
    }
    Db::statement(QStringLiteral("Delete from t_seat where std = ?"), {theater});
    // A theater may hold 32767 seats: the rows go in arrays of parameters, on the same connection
    // and inside the same transaction. Fifty rows a statement: the driver and SQLite hold a
    // statement's values all at once (about a megabyte more at two hundred rows), and fewer rows a
    // statement cost the save no time measured.
    using bulk::Type;
    bulk::Inserter insert(QStringLiteral("t_seat"),
                          {QStringLiteral("std"), QStringLiteral("idx"), QStringLiteral("x1"),
                           QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                           QStringLiteral("nomor"), QStringLiteral("status"), QStringLiteral("chg_dt")},
                          {Type::Int, Type::Int, Type::Int, Type::Int, Type::Int, Type::Int, Type::Text,
                           Type::Text, Type::Timestamp},
                          50);
    const QDate day = stamp.date();
    const QTime time = stamp.time();
    const bulk::DateTime written{static_cast<int16_t>(day.year()),     static_cast<uint16_t>(day.month()),
                                 static_cast<uint16_t>(day.day()),     static_cast<uint16_t>(time.hour()),
                                 static_cast<uint16_t>(time.minute()), static_cast<uint16_t>(time.second())};
    static const char16_t status[] = u"1";
    int k = 1;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const Seat& s = model.seat(i);
        insert.setInt(0, theater);
        insert.setInt(1, k);
        // Checked above: every edge is a 16-bit value.
        insert.setInt(2, static_cast<int>(seatedges::wholeTwips(s.Left)));
        insert.setInt(3, static_cast<int>(seatedges::wholeTwips(s.Top)));
        insert.setInt(4, static_cast<int>(seatedges::wholeTwips(static_cast<double>(s.Left) + s.Width)));
        insert.setInt(5, static_cast<int>(seatedges::wholeTwips(static_cast<double>(s.Top) + s.Height)));
        insert.setText(6, reinterpret_cast<const char16_t*>(s.nomor.utf16()),
                       static_cast<int>(s.nomor.size()));
        insert.setText(7, status, 1);
        insert.setDateTime(8, written);
        insert.addRow();
        ++k;
    }
    insert.finish();
    transaction.commit();
    return true;
}

} // namespace kr
