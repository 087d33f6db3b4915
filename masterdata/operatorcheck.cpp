#include "masterdata/operatorcheck.h"

#include "core/schema.h"
#include "masterdata/entrycheck.h"

#include <algorithm>

namespace kr
{

namespace
{

OperatorVerdict refuse(const QString& message, OperatorVerdict::Box focus, bool select)
{
    OperatorVerdict v;
    v.message = message;
    v.focus = focus;
    v.select = select;
    return v;
}

} // namespace

OperatorVerdict checkOperator(const OperatorEntry& entry)
{
    using Box = OperatorVerdict::Box;
    const QString table = QStringLiteral("t_user");

    // A new operator needs an id of its own; an edited one keeps the id it has.
    if (entry.adding) {
        if (entry.id.isEmpty())
            return refuse(QStringLiteral("ID Operator Harus Diisi"), Box::Id, false);
        if (entry.listedIds.contains(entry.id) || entry.id == schema::SuperUid)
            return refuse(QStringLiteral("ID Operator : ") + entry.id + QStringLiteral(" Sudah Ada"), Box::Id,
                          true);
        if (const auto refusal =
                entryRefusal(table, QStringLiteral("uid"), entry.id, QStringLiteral("ID Operator")))
            return refuse(*refusal, Box::Id, true);
    }
    // The name as stored: not blanks alone, nothing a backup cannot carry.
    if (entry.name.isEmpty())
        return refuse(QStringLiteral("Nama Operator Harus Diisi"), Box::Name, false);
    if (const auto refusal = entryRefusal(table, QStringLiteral("name"), entry.name.trimmed(),
                                          QStringLiteral("Nama Operator")))
        return refuse(*refusal, Box::Name, true);
    // The password, and the same text typed a second time.
    if (entry.password.isEmpty())
        return refuse(QStringLiteral("Password Operator Harus Diisi"), Box::Password, false);
    if (const auto refusal = entryRefusal(table, QStringLiteral("passwd"), entry.password,
                                          QStringLiteral("Password Operator")))
        return refuse(*refusal, Box::Password, true);
    if (entry.password != entry.confirm.trimmed())
        return refuse(QStringLiteral("Konfirmasi Password Tidak Sama Dengan Password"), Box::Confirm, true);
    // An operator sells for at least one theater.
    if (std::none_of(entry.theaters.begin(), entry.theaters.end(), [](bool ticked) { return ticked; }))
        return refuse(QStringLiteral("Theater Harus Ada Yang Dipilih"), Box::FirstTheater, false);
    OperatorVerdict accepted;
    accepted.accepted = true;
    return accepted;
}

} // namespace kr
