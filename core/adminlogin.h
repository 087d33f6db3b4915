#pragma once

#include "core/userstore.h"

#include <QString>

namespace kr
{

// Whether a typed password is the Administrator's: a row without a password still has the default
// one (from the configuration); otherwise the stored hash or plain text decides (see passwordMatches).
bool administratorPasswordMatches(const QString& stored, const QString& typed,
                                  const QString& defaultPassword);

// The verdict of the Administrator's login on what was typed and, once that passes, on the stored row.
struct AdminLoginVerdict {
    enum class Action {
        Close,  // nothing typed at all: the login window closes
        Refuse, // a message, and the focus back to a box
        Accept, // the entry is fit to be compared with the stored row / the login succeeds
    };
    enum class Box { None, Login, Password };
    // What the stored row needs after an accepted login so that it holds a hash of the password.
    enum class Upgrade {
        None,       // it holds a hash already
        AddRow,     // there is no row: it is made with the default password's hash
        HashStored, // the row holds the password in plain text (or none): it gets the hash
    };
    Action action = Action::Refuse;
    QString message;
    Box focus = Box::None;
    bool select = false; // the box's text is selected before it takes the focus
    Upgrade upgrade = Upgrade::None;
    // Refused because the Administrator is logged in already (the password was right).
    bool loggedInElsewhere = false;
};

// The checks of what is typed, before the database is asked: the login name given and "ADMIN" in
// any case, a password given. Accept: read the row and call checkAdministrator.
AdminLoginVerdict checkLoginEntry(const QString& login, const QString& password);
// The checks against the Administrator's row: the password (typed as entered, compared trimmed)
// and no other login of the Administrator. An accepted login says how the row is brought to a hash.
AdminLoginVerdict checkAdministrator(const userstore::Administrator& row, const QString& typed,
                                     const QString& defaultPassword);

// The verdict on a change of the Administrator's password. A refusal names the box to correct;
// select: its whole text is selected as well.
struct PasswordChangeVerdict {
    enum class Box { None, Old, New, Confirm };
    bool accepted = false;
    QString message;
    Box focus = Box::None;
    bool select = false;
};

// The checks of the password window's save, in their order: the old password proves the user
// (against the stored one, see administratorPasswordMatches), the new one is given and typed twice
// alike. Typed texts are compared trimmed.
PasswordChangeVerdict checkPasswordChange(const QString& stored, const QString& oldTyped,
                                          const QString& newTyped, const QString& confirmTyped,
                                          const QString& defaultPassword);

} // namespace kr
