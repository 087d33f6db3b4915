#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace krtest
{
// The rows of a table on the shared connection as text ("<null>" for null, pictures in hex), in a
// fixed order.
QStringList tableRows(const QString& table);
// The rows of each of the seven tables.
QMap<QString, QStringList> allTableRows();
} // namespace krtest
