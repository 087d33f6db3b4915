#include "seatmap/seatstore.h"

#include "platform/apperror.h"
#include "platform/db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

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

// The database keeps coordinates as whole numbers.
int whole(float twips)
{
    return static_cast<int>(std::lround(twips));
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
    Transaction transaction;
    Db::statement(QStringLiteral("Delete from t_seat where std = ?"), {theater});
    QSqlQuery insert(Db::connection());
    if (!insert.prepare(QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status,chg_dt) "
                                       "values (?,?,?,?,?,?,?,?,?)")))
        throw dbError(insert.lastError());
    const QString status = QStringLiteral("1");
    int k = 1;
    for (int i = 1; i <= model.LastHotspotIndex; ++i) {
        if (!model.hasSeat(i))
            continue;
        const Seat& s = model.seat(i);
        insert.bindValue(0, theater);
        insert.bindValue(1, k);
        insert.bindValue(2, whole(s.Left));
        insert.bindValue(3, whole(s.Top));
        insert.bindValue(4, whole(s.Left + s.Width));
        insert.bindValue(5, whole(s.Top + s.Height));
        insert.bindValue(6, s.nomor);
        insert.bindValue(7, status);
        insert.bindValue(8, stamp);
        if (!insert.exec())
            throw dbError(insert.lastError());
        ++k;
    }
    transaction.commit();
}

} // namespace kr
