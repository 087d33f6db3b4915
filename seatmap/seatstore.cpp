#include "seatmap/seatstore.h"

#include "core/columns.h"
#include "platform/apperror.h"
#include "platform/db.h"
#include "platform/odbcbulk.h"

#include <QSqlQuery>

namespace kr
{

namespace
{

std::optional<int> coordinate(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toInt();
}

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
        refuse(columns::checkInteger(c[2], wholeTwips(s.Left)));
        refuse(columns::checkInteger(c[3], wholeTwips(s.Top)));
        refuse(columns::checkInteger(c[4], wholeTwips(s.Left + s.Width)));
        refuse(columns::checkInteger(c[5], wholeTwips(s.Top + s.Height)));
        refuse(columns::checkText(c[6], s.nomor));
        ++k;
    }
}

} // namespace

std::vector<SeatRow> readSeatRows(int theater)
{
    std::vector<SeatRow> rows;
    QSqlQuery q = Db::query(
        QStringLiteral("Select idx,x1,y1,x2,y2,nomor from t_seat where std = ? order by idx"), {theater});
    while (q.next()) {
        SeatRow row;
        row.idx = q.value(0).toInt();
        row.x1 = coordinate(q.value(1));
        row.y1 = coordinate(q.value(2));
        row.x2 = coordinate(q.value(3));
        row.y2 = coordinate(q.value(4));
        row.nomor = q.value(5).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

void writeSeatRows(int theater, const SlotModel& model, const QDateTime& stamp)
{
    checkSeatRows(theater, model, stamp);
    Transaction transaction;
    Db::statement(QStringLiteral("Delete from t_seat where std = ?"), {theater});
    // A theater may hold 32767 seats: the rows go in arrays of parameters, on the same connection
    // and inside the same transaction.
    using bulk::Type;
    bulk::Inserter insert(QStringLiteral("t_seat"),
                          {QStringLiteral("std"), QStringLiteral("idx"), QStringLiteral("x1"),
                           QStringLiteral("y1"), QStringLiteral("x2"), QStringLiteral("y2"),
                           QStringLiteral("nomor"), QStringLiteral("status"), QStringLiteral("chg_dt")},
                          {Type::Int, Type::Int, Type::Int, Type::Int, Type::Int, Type::Int, Type::Text,
                           Type::Text, Type::Timestamp});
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
        insert.setInt(2, wholeTwips(s.Left));
        insert.setInt(3, wholeTwips(s.Top));
        insert.setInt(4, wholeTwips(s.Left + s.Width));
        insert.setInt(5, wholeTwips(s.Top + s.Height));
        insert.setText(6, reinterpret_cast<const char16_t*>(s.nomor.utf16()),
                       static_cast<int>(s.nomor.size()));
        insert.setText(7, status, 1);
        insert.setDateTime(8, written);
        insert.addRow();
        ++k;
    }
    insert.finish();
    transaction.commit();
}

} // namespace kr
