/*
 * Dumps tables as sorted text lines so that a test can compare a database's whole contents before
 * and after an action. Each row joins its column values with '|', and allTableRows does this for
 * every table listed in schema::Tables.
 */
#include "tablerows.h"

#include "core/schema.h"
#include "db/db.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace krtest
{

QStringList tableRows(const QString& table)
{
    QSqlQuery q = kr::Db::query(QStringLiteral("Select * From ") + table);
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            values << (v.isNull()                            ? QStringLiteral("<null>")
                       : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                             : v.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    // Sorting removes the database's own row order, so two dumps match whenever they hold the same
    // rows.
    rows.sort();
    return rows;
}

QMap<QString, QStringList> allTableRows()
{
    QMap<QString, QStringList> all;
    for (const QString& table : kr::schema::Tables)
        all[table] = tableRows(table);
    return all;
}

} // namespace krtest
