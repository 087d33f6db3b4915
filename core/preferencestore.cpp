/*
 * Reads and rewrites the preference row of t_ref. read returns every column, with optionals and
 * changedKnown keeping Null apart from a value. readCopies returns only the six numbers that the
 * program-wide copies hold. write replaces the whole table with one new row. With several rows,
 * read keeps the last one, while readCopies lets each later row's non-null columns overwrite the
 * earlier ones.
 */
#include "core/preferencestore.h"

#include "core/schema.h"
#include "db/db.h"

namespace kr
{

namespace preferencestore
{

namespace
{

// A 16-bit integer column as read; nullopt for Null or anything that is no such number.
std::optional<qint16> intColumn(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // Going through text accepts a number whether the driver hands it over as text or as an
    // integer. For example " 12 " gives 12, while 40000 or "1.5" gives nullopt.
    const int n = value.toString().trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767)
        return std::nullopt;
    return static_cast<qint16>(n);
}

QString textOrEmpty(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

std::optional<StoredPreferences> read()
{
    std::optional<StoredPreferences> found;
    QSqlQuery q =
        Db::query(QStringLiteral("Select sold_c,chosed_c,max_chose,chg_dt") +
                  QStringLiteral(",else_c,buka,tutup,pc1,pc2,pc3,pc4,printer,lama,prt1,prt2,prt3,prt4 "
                                 "From t_ref"));
    while (q.next()) {
        StoredPreferences p;
        p.sold = intColumn(q.value(0));
        p.chosen = intColumn(q.value(1));
        p.maxChose = intColumn(q.value(2));
        p.changedKnown = !q.value(3).isNull();
        p.changed = toDateTime(q.value(3));
        p.other = intColumn(q.value(4));
        p.buka = intColumn(q.value(5));
        p.tutup = intColumn(q.value(6));
        // Columns 7 to 10 are pc1 to pc4, and columns 13 to 16 are prt1 to prt4; printer and lama
        // sit between them at 11 and 12.
        for (size_t i = 0; i < 4; ++i) {
            p.pc[i] = textOrEmpty(q.value(7 + static_cast<int>(i)));
            p.prt[i] = textOrEmpty(q.value(13 + static_cast<int>(i)));
        }
        p.printer = intColumn(q.value(11));
        p.lama = intColumn(q.value(12));
        found = p;
    }
    return found;
}

PreferenceCopies readCopies()
{
    PreferenceCopies copies;
    QSqlQuery q = Db::query(QStringLiteral("Select sold_c,chosed_c,else_c,max_chose,buka,tutup From t_ref"));
    while (q.next()) {
        const auto take = [&q](int column, std::optional<qint16>& target) {
            // Unlike intColumn, this converts without checking: a value that is not a number
            // becomes 0, and one beyond 16 bits is cut by the cast.
            if (!q.value(column).isNull())
                target = static_cast<qint16>(q.value(column).toInt());
        };
        take(0, copies.sold);
        take(1, copies.chosen);
        take(2, copies.other);
        take(3, copies.maxChose);
        take(4, copies.buka);
        take(5, copies.tutup);
    }
    return copies;
}

void write(const PreferenceValues& v, const QDateTime& stamp)
{
    Fields fields = {{QStringLiteral("sold_c"), v.sold},        {QStringLiteral("chosed_c"), v.chosen},
                     {QStringLiteral("max_chose"), v.maxChose}, {QStringLiteral("else_c"), v.other},
                     {QStringLiteral("buka"), v.buka},          {QStringLiteral("tutup"), v.tutup},
                     {QStringLiteral("lama"), v.lama},          {QStringLiteral("pc1"), v.pc[0]}};
    // pc1 is always written, even when empty. pc2 to pc4 are written only when not empty, so an
    // empty one is left out of the insert.
    for (size_t i = 1; i < 4; ++i) {
        if (!v.pc[i].isEmpty())
            fields.append({QStringLiteral("pc%1").arg(i + 1), v.pc[i]});
    }
    // Printers only when tickets are printed, whatever the boxes show.
    for (size_t i = 0; i < 4; ++i) {
        if (!v.prt[i].isEmpty())
            fields.append({QStringLiteral("prt%1").arg(i + 1), v.prt[i]});
    }
    // The print flag is stored as 1 or 0.
    fields.append({QStringLiteral("printer"), v.print ? 1 : 0});
    fields.append({QStringLiteral("chg_dt"), stamp});

    Transaction transaction;
    // Deleting every row before the insert leaves t_ref with exactly one row; both steps belong to
    // one transaction, which commit ends.
    Db::statement(QStringLiteral("Delete from t_ref"));
    Db::insert(QStringLiteral("t_ref"), fields);
    transaction.commit();
}

} // namespace preferencestore

} // namespace kr
