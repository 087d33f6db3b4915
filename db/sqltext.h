#pragma once

#include "db/db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace kr
{

// The statement that adds rows of the named columns, every value a "?" mark:
// "Insert into t (a,b) values (?,?)", with rows value lists where more than one row goes at once.
QString insertText(const QString& table, const QStringList& columns, int rows = 1);

// One row of named values as its statement and the values in the order of their marks.
struct InsertStatement {
    QString sql;
    QVariantList values;
};
InsertStatement insertStatement(const QString& table, const Fields& fields);

// Texts as values to bind.
QVariantList textValues(const QStringList& texts);

} // namespace kr
