/*
 * Builds the text of insert statements with one "?" mark per value, and the value lists to bind to
 * them. insertText writes one "(?,…)" group per row, and insertStatement splits named fields into
 * column names and values kept in the same order, so each value lines up with its mark.
 */
#include "db/sqltext.h"

namespace kr
{

QString insertText(const QString& table, const QStringList& columns, int rows)
{
    QString marks(QLatin1Char('('));
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            marks += QLatin1Char(',');
        marks += QLatin1Char('?');
    }
    marks += QLatin1Char(')');
    QString sql = QStringLiteral("Insert into %1 (%2) values ").arg(table, columns.join(QLatin1Char(',')));
    // Room for each group plus a comma: with columns a,b and rows 2, marks is "(?,?)" (5
    // characters), so 12 are reserved for "(?,?),(?,?)".
    sql.reserve(sql.size() + rows * (marks.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += marks;
    }
    return sql;
}

InsertStatement insertStatement(const QString& table, const Fields& fields)
{
    QStringList names;
    QVariantList values;
    for (const auto& field : fields) {
        names << field.first;
        values << field.second;
    }
    return {insertText(table, names), values};
}

QVariantList textValues(const QStringList& texts)
{
    QVariantList values;
    values.reserve(texts.size());
    for (const QString& text : texts)
        values << text;
    return values;
}

} // namespace kr
