/*
 * Looks up the description of the table's column, asks it for a verdict on the value, and turns
 * each problem into a message that starts with the box's label. The result is nullopt only when
 * the verdict reports no problem.
 */
#include "masterdata/entrycheck.h"

#include "core/columns.h"

namespace kr
{

std::optional<QString> entryRefusal(const QString& table, const QString& column, const QVariant& value,
                                    const QString& label)
{
    const columns::Description* described = columns::find(table, column);
    // A table and column that the descriptions do not know refuse every value with the plain
    // "Salah".
    if (!described)
        return label + QStringLiteral(" Salah");
    const columns::Verdict verdict = columns::verdict(*described, value);
    switch (verdict.problem) {
    case columns::Problem::None:
        return std::nullopt;
    case columns::Problem::Missing:
        return label + QStringLiteral(" Harus Diisi");
    case columns::Problem::Character:
        return label + QStringLiteral(" Tidak Boleh Berisi \"|\", Ganti Baris") +
               QStringLiteral("\ratau Karakter di Luar Windows-1252");
    case columns::Problem::TooLong:
        return label + QStringLiteral(" Maksimum %1 Karakter").arg(described->width);
    case columns::Problem::OutOfRange:
        return label + QStringLiteral(" Di Luar Batas");
    // NotValid, like any problem the switch does not name, ends in the plain "Salah" below.
    case columns::Problem::NotValid:
        break;
    }
    return label + QStringLiteral(" Salah");
}

} // namespace kr
