#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace kr
{

// What the operators window holds when Save is clicked.
struct OperatorEntry {
    bool adding = false;            // a new operator: its id is checked too
    QString id;                     // trimmed
    QStringList listedIds;          // the ids the window lists
    QString name;                   // as typed
    QString password;               // trimmed
    QString confirm;                // as typed
    std::array<bool, 4> theaters{}; // ticked theaters, index 0 is theater 1
};

// The verdict on an operator's save. A refusal names the box to correct; select: its whole text is
// selected as well.
struct OperatorVerdict {
    enum class Box { None, Id, Name, Password, Confirm, FirstTheater };
    bool accepted = false;
    QString message;
    Box focus = Box::None;
    bool select = false;
};

// The checks of an operator's save, in their order: a new id given and not yet taken (the
// Administrator's id is always taken), the name, the password and its confirmation, a theater.
// Every value must also fit its column so that a backup carries it back unchanged.
OperatorVerdict checkOperator(const OperatorEntry& entry);

} // namespace kr
