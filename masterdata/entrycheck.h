#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kr
{

// Why a value entered in an administration window cannot be stored so that a backup carries it
// back unchanged (a text of blanks where one is required, a character outside Windows-1252, "|",
// a line break, a text too long, a number out of range), in the windows' own words and naming the
// box by its label: "Nama Operator Harus Diisi". nullopt when the value fits its column. The
// message never repeats the value, so a password stays unseen.
std::optional<QString> entryRefusal(const QString& table, const QString& column, const QVariant& value,
                                    const QString& label);

} // namespace kr
