/*
 * Reads, adds, replaces and removes rows of t_film, finding a show by theater, first day and an
 * optional number. Adding takes the next number from max(nofilm) in the same transaction as the
 * insert. Replacing deletes and re-inserts in one transaction, so the show keeps its number. The
 * date queries answer an invalid date when no row matches. showInUse looks for the number in three
 * other tables.
 */
#include "core/showstore.h"

#include "core/schema.h"
#include "db/db.h"

namespace kr
{

namespace showstore
{

namespace
{

// The condition that finds the show of a key, with its values.
QString where(const ShowKey& key, QVariantList& binds)
{
    // binds is overwritten, so its order always follows the question marks of the returned
    // condition: theater, first day, then number.
    binds = {key.theater, key.first};
    // A key without a number matches every show of the theater that starts that day, so a replace
    // or delete through it can reach several rows.
    if (key.number.isNull())
        return QStringLiteral("where std = ? and dari_tgl = ?");
    binds << key.number;
    return QStringLiteral("where std = ? and dari_tgl = ? and nofilm = ?");
}

// The date a max() or min() of a date column answers; invalid when it found no row.
QDate dateOf(QSqlQuery& q)
{
    QDate found;
    // max() or min() over no rows still answers one row holding Null; toDateTime turns Null into
    // an invalid value, so its date is invalid as well.
    while (q.next())
        found = toDateTime(q.value(0)).date();
    return found;
}

void insert(const ShowValues& v, const QVariant& number)
{
    Db::insert(QStringLiteral("t_film"),
               {{QStringLiteral("std"), v.theater},
                {QStringLiteral("judul"), v.title},
                {QStringLiteral("tiket"), v.price},
                {QStringLiteral("dari_tgl"), v.first},
                {QStringLiteral("sampai_tgl"), v.last},
                {QStringLiteral("chg_dt"), v.stamp},
                {QStringLiteral("nofilm"), number.isNull() ? Db::nullInt() : number}});
}

} // namespace

std::vector<Show> readShows()
{
    std::vector<Show> shows;
    QSqlQuery q = Db::query(
        QStringLiteral("Select std,judul,tiket,dari_tgl,sampai_tgl,chg_dt,status,nofilm From t_film ") +
        QStringLiteral("order by std, dari_tgl"));
    while (q.next()) {
        // Columns go into Show in its field order; column 6 (status) has no field there.
        shows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(),
                         toDateTime(q.value(3)).date(), toDateTime(q.value(4)).date(), toDateTime(q.value(5)),
                         q.value(7)});
    }
    return shows;
}

std::optional<Show> readShow(const ShowKey& key)
{
    std::optional<Show> found;
    QVariantList binds;
    const QString condition = where(key, binds);
    QSqlQuery q = Db::query(
        QStringLiteral("Select judul,tiket,dari_tgl,sampai_tgl,chg_dt,nofilm From t_film ") + condition,
        binds);
    while (q.next()) {
        // Each row overwrites found, so of several matches the last one read is answered; a
        // non-Null number is kept as an int.
        found = Show{key.theater,
                     q.value(0).toString(),
                     q.value(1).toDouble(),
                     toDateTime(q.value(2)).date(),
                     toDateTime(q.value(3)).date(),
                     toDateTime(q.value(4)),
                     q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toInt())};
    }
    return found;
}

QDate latestEnd(int theater)
{
    QSqlQuery q = Db::query(QStringLiteral("Select max(sampai_tgl) as maks From t_film ") +
                                QStringLiteral("where std = ?"),
                            {theater});
    return dateOf(q);
}

QDate previousEnd(int theater, const QDate& first)
{
    QSqlQuery q = Db::query(QStringLiteral("Select max(sampai_tgl) as maks From t_film ") +
                                QStringLiteral("where std = ? and dari_tgl < ?"),
                            {theater, first});
    return dateOf(q);
}

QDate nextStart(int theater, const QDate& first)
{
    QSqlQuery q = Db::query(QStringLiteral("Select min(dari_tgl) as maks From t_film ") +
                                QStringLiteral("where std = ? and dari_tgl > ?"),
                            {theater, first});
    return dateOf(q);
}

int addShow(const ShowValues& values)
{
    Transaction transaction;
    // Starting at 1 covers an empty table, whose max() is Null; a highest stored number of 7 gives
    // 8.
    int number = 1;
    {
        QSqlQuery q = Db::query(QStringLiteral("Select max(nofilm) as makno From t_film "));
        while (q.next()) {
            if (!q.value(0).isNull())
                number = q.value(0).toInt() + 1;
        }
    }
    insert(values, number);
    // Reading the maximum and inserting share one transaction; if the insert throws, commit is
    // never reached.
    transaction.commit();
    return number;
}

void replaceShow(const ShowKey& key, const ShowValues& values)
{
    Transaction transaction;
    QVariantList binds;
    const QString condition = where(key, binds);
    // The delete and the insert share the transaction, and commit is reached only when both have
    // succeeded.
    Db::statement(QStringLiteral("Delete from t_film ") + condition, binds);
    // The key's number is reused as it is, so a show stored without a number stays without one.
    insert(values, key.number);
    transaction.commit();
}

bool showInUse(const QVariant& number)
{
    for (const char* table : {"t_jurtrn", "t_transaksi", "t_studio"}) {
        QSqlQuery q = Db::query(QStringLiteral("Select count(*) as ada From ") + QLatin1String(table) +
                                    QStringLiteral(" where nofilm = ?"),
                                {number.isNull() ? Db::nullInt() : number});
        // Tables are checked in the order listed, and the first one with a count above 0 ends the
        // search.
        const int uses = q.next() ? q.value(0).toInt() : 0;
        if (uses > 0)
            return true;
    }
    return false;
}

void deleteShow(const ShowKey& key)
{
    QVariantList binds;
    const QString condition = where(key, binds);
    Db::statement(QStringLiteral("Delete from t_film ") + condition, binds);
}

} // namespace showstore

} // namespace kr
