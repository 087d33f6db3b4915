/*
 * Reads and writes a theater's row in t_studio: its layout name, eight show times and picture,
 * together with the current-show values a save writes back unchanged. Writing deletes every row of
 * the theater number and inserts the new one in one transaction. Reads let the last matching row
 * win. eachPicture hands the pictures to a callback one row at a time.
 */
#include "core/theaterstore.h"

#include "core/schema.h"
#include "db/db.h"

namespace kr
{

namespace theaterstore
{

QString firstTheater()
{
    // Ordered by std so that the lowest number comes first; only that row is read, and an empty
    // table gives an empty text.
    QSqlQuery q = Db::query(QStringLiteral("SELECT std FROM t_studio order by std"));
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

std::optional<Theater> readTheater(int theater)
{
    std::optional<Theater> found;
    QSqlQuery q = Db::query(QStringLiteral("Select layout,jam1,jam2,jam3,jam4,jam5,") +
                                QStringLiteral("jam6,jam7,jam8,chg_dt,showdate,showtime,nofilm From "
                                               "t_studio where std = ?"),
                            {theater});
    // A Null column becomes an empty text rather than whatever toString makes of it; any other
    // value is trimmed.
    const auto text = [&q](int column) {
        return q.value(column).isNull() ? QString() : q.value(column).toString().trimmed();
    };
    while (q.next()) {
        Theater t;
        t.layout = text(0);
        // Columns 1 to 8 are jam1 to jam8, so times[c] takes column c + 1.
        for (int c = 0; c < 8; ++c)
            t.times[static_cast<size_t>(c)] = text(c + 1);
        t.changed = toDateTime(q.value(9));
        // These three stay raw QVariants so that writeTheater can write a Null back as Null.
        t.showdate = q.value(10);
        t.showtime = q.value(11);
        t.nofilm = q.value(12);
        found = t;
    }
    return found;
}

void writeTheater(int theater, const TheaterValues& v)
{
    Fields fields{{QStringLiteral("std"), theater},
                  {QStringLiteral("layout"), v.layout},
                  {QStringLiteral("jam1"), v.times[0]}};
    // jam1 is always written, even when empty; an empty jam2 to jam8 is left out of the insert.
    for (size_t i = 1; i < v.times.size(); ++i) {
        if (!v.times[i].isEmpty())
            fields.append({QStringLiteral("jam%1").arg(i + 1), v.times[i]});
    }
    // showdate may come back as a native date or as driver text; a Null or unparsable one is
    // written as Null.
    const QDateTime showdate = toDateTime(v.showdate);
    fields.append({QStringLiteral("chg_dt"), v.stamp});
    fields.append({QStringLiteral("showdate"), showdate.isValid() ? QVariant(showdate) : Db::nullDateTime()});
    fields.append(
        {QStringLiteral("showtime"), v.showtime.isNull() ? Db::nullText() : QVariant(v.showtime.toString())});
    fields.append({QStringLiteral("nofilm"), v.nofilm.isNull() ? Db::nullInt() : QVariant(v.nofilm.toInt())});
    fields.append({QStringLiteral("gambar"), v.picture});

    Transaction transaction;
    // Deleting every row of the number before inserting leaves exactly one row for the theater,
    // even where several existed.
    Db::statement(QStringLiteral("Delete from t_studio where ") + QStringLiteral("std = ?"), {theater});
    Db::insert(QStringLiteral("t_studio"), fields);
    transaction.commit();
}

bool hasSales(int theater)
{
    QSqlQuery q = Db::query(QStringLiteral("Select count(*) as ada From t_transaksi ") +
                                QStringLiteral("where std = ?"),
                            {theater});
    return (q.next() ? q.value(0).toInt() : 0) >= 1;
}

void deleteTheater(int theater)
{
    Db::statement(QStringLiteral("Delete From t_studio where std = ?"), {theater});
}

void eachPicture(const std::function<void(const TheaterPicture&)>& take)
{
    QSqlQuery q = Db::query(QStringLiteral("SELECT std,layout,gambar FROM t_studio"));
    while (q.next()) {
        const int theater = q.value(0).toInt();
        // Rows of any other number have no place in the console; their pictures are not read.
        if (schema::isTheater(theater))
            take({theater, q.value(1).toString().trimmed(), q.value(2).toByteArray()});
    }
}

} // namespace theaterstore

} // namespace kr
