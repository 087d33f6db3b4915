/*
 * Turns what the Administrator typed into verdicts that the login and password windows act on,
 * without reading the database itself. checkLoginEntry screens the typed name and password first.
 * Only on its Accept does the caller read the Administrator's row and hand it to
 * checkAdministrator, which compares the password, looks at the logged-on flag and says how the
 * stored password is brought to a hash. checkPasswordChange screens the password window's save.
 * Both row checks go through administratorPasswordMatches, where a row with an empty password
 * still takes the configured default.
 */
#include "core/adminlogin.h"

#include "core/password.h"

namespace kr
{

namespace
{

// Builds a Refuse verdict; upgrade and loggedInElsewhere keep their defaults, so a caller can tell
// the logged-in-elsewhere case only by the flag set afterwards.
AdminLoginVerdict refuse(const QString& message, AdminLoginVerdict::Box focus, bool select)
{
    AdminLoginVerdict v;
    v.action = AdminLoginVerdict::Action::Refuse;
    v.message = message;
    v.focus = focus;
    v.select = select;
    return v;
}

// An empty password at entry and a wrong one against the row give the same message, with the focus
// on the password box and its text selected.
AdminLoginVerdict wrongPassword()
{
    return refuse(QStringLiteral("     Password Anda Salah     "), AdminLoginVerdict::Box::Password, true);
}

} // namespace

// With no stored password, typed must equal the trimmed default exactly; typed itself is not
// trimmed here, which is why the callers trim it first. For example, a default of " abc " matches
// a typed "abc".
bool administratorPasswordMatches(const QString& stored, const QString& typed, const QString& defaultPassword)
{
    return stored.isEmpty() ? typed == defaultPassword.trimmed() : passwordMatches(stored, typed);
}

// The checks run in order and the first failure wins. For example, "admin " passes the name check
// after trimming and upper-casing, and an empty password then gets the wrong-password refusal.
AdminLoginVerdict checkLoginEntry(const QString& login, const QString& password)
{
    using Box = AdminLoginVerdict::Box;
    // Enter on two empty boxes is the way out.
    if (login.isEmpty() && password.isEmpty()) {
        AdminLoginVerdict close;
        close.action = AdminLoginVerdict::Action::Close;
        return close;
    }
    // A login of blanks only is not empty here, so it reaches the name check and is refused as a
    // wrong login, with its text selected.
    if (login.isEmpty())
        return refuse(QStringLiteral("     Login Harus Diisi !     "), Box::Login, false);
    // The console knows one login name only.
    if (login.trimmed().toUpper() != QLatin1String("ADMIN"))
        return refuse(QStringLiteral("     Login Anda Salah     "), Box::Login, true);
    // Only emptiness is checked at entry; the password itself is compared only in
    // checkAdministrator.
    if (password.isEmpty())
        return wrongPassword();
    AdminLoginVerdict accepted;
    accepted.action = AdminLoginVerdict::Action::Accept;
    return accepted;
}

AdminLoginVerdict checkAdministrator(const userstore::Administrator& row, const QString& typed,
                                     const QString& defaultPassword)
{
    const QString password = typed.trimmed();
    if (!administratorPasswordMatches(row.passwd, password, defaultPassword))
        return wrongPassword();
    // One console at a time: another one logged in keeps the row.
    if (row.logon == QLatin1String("1")) {
        // The password is checked first, so loggedInElsewhere is set only when the password was
        // right; the message ends with the row's ip.
        AdminLoginVerdict elsewhere = refuse(QStringLiteral("User Administrator Sudah Login di ") + row.ip,
                                             AdminLoginVerdict::Box::None, false);
        elsewhere.loggedInElsewhere = true;
        return elsewhere;
    }
    // AddRow only when no row was found and its password is empty; a found row with an empty or
    // plain password gets HashStored, and a stored hash needs nothing.
    AdminLoginVerdict accepted;
    accepted.action = AdminLoginVerdict::Action::Accept;
    // The typed password is never kept in clear: a missing row is made with its hash, a plain or
    // empty stored password is replaced by it.
    if (row.passwd.isEmpty() && !row.found)
        accepted.upgrade = AdminLoginVerdict::Upgrade::AddRow;
    else if (!isPasswordHash(row.passwd))
        accepted.upgrade = AdminLoginVerdict::Upgrade::HashStored;
    return accepted;
}

PasswordChangeVerdict checkPasswordChange(const QString& stored, const QString& oldTyped,
                                          const QString& newTyped, const QString& confirmTyped,
                                          const QString& defaultPassword)
{
    using Box = PasswordChangeVerdict::Box;
    // This local refuse leaves accepted false, so any refusal reads as not accepted.
    const auto refuse = [](const QString& message, Box focus, bool select) {
        PasswordChangeVerdict v;
        v.message = message;
        v.focus = focus;
        v.select = select;
        return v;
    };
    // Old, new and confirmation texts are all trimmed, so a new password of blanks only is refused
    // as empty.
    if (!administratorPasswordMatches(stored, oldTyped.trimmed(), defaultPassword))
        return refuse(QStringLiteral("Password Administrator Salah"), Box::Old, false);
    const QString fresh = newTyped.trimmed();
    if (fresh.isEmpty())
        return refuse(QStringLiteral("Password Administrator Baru Harus Diisi"), Box::New, false);
    if (confirmTyped.trimmed() != fresh)
        return refuse(QStringLiteral("Konfirmasi Password Tidak Sama Dengan Password Baru"), Box::Confirm,
                      true);
    PasswordChangeVerdict accepted;
    accepted.accepted = true;
    return accepted;
}

} // namespace kr
