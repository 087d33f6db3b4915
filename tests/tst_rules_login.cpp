// The rules of logging in: the Administrator's login on what was typed and on the stored row with
// the hash its password gets, the change of the Administrator's password, and which logins are
// alive and may be cleared.
#include "testenv.h"

#include "core/adminlogin.h"
#include "core/loginrule.h"
#include "core/password.h"
#include "core/schema.h"

using namespace kr;

// Registers the verdict enums with the meta-type system so they can be QTest columns and be read
// with QFETCH.
Q_DECLARE_METATYPE(kr::AdminLoginVerdict::Action)
Q_DECLARE_METATYPE(kr::AdminLoginVerdict::Box)
Q_DECLARE_METATYPE(kr::AdminLoginVerdict::Upgrade)
Q_DECLARE_METATYPE(kr::PasswordChangeVerdict::Box)

class TestRulesLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Typed login and password against the verdict: the action, the message with its blank
    // padding, the box to focus, and whether that box's text gets selected.
    void loginEntry_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<AdminLoginVerdict::Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<AdminLoginVerdict::Box>("focus");
        QTest::addColumn<bool>("select");

        using A = AdminLoginVerdict::Action;
        using B = AdminLoginVerdict::Box;
        // Only when both boxes are empty does the window close, with no message and no focus.
        QTest::newRow("nothing typed closes") << ""
                                              << "" << A::Close << "" << B::None << false;
        QTest::newRow("no login") << ""
                                  << "pw" << A::Refuse << "     Login Harus Diisi !     " << B::Login
                                  << false;
        // A blank login is not treated as missing. Set beside row 141, this shows the emptiness
        // check sees the raw text while the comparison with ADMIN is made on trimmed text.
        QTest::newRow("blank login is a wrong one")
            << " "
            << "pw" << A::Refuse << "     Login Anda Salah     " << B::Login << true;
        QTest::newRow("other login") << "OPERATOR"
                                     << "pw" << A::Refuse << "     Login Anda Salah     " << B::Login << true;
        // A right login with no password is refused on the Password box, and its text is selected.
        QTest::newRow("no password") << "ADMIN"
                                     << "" << A::Refuse << "     Password Anda Salah     " << B::Password
                                     << true;
        // " admin " is accepted, so the login is trimmed and compared with ADMIN regardless of
        // case.
        QTest::newRow("ADMIN in any case, blanks around") << " admin "
                                                          << "pw" << A::Accept << "" << B::None << false;
    }

    void loginEntry()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(AdminLoginVerdict::Action, action);
        QFETCH(QString, message);
        QFETCH(AdminLoginVerdict::Box, focus);
        QFETCH(bool, select);

        const AdminLoginVerdict v = checkLoginEntry(login, password);
        QCOMPARE(v.action, action);
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
    }

    // The stored Administrator row against the typed password, where the default passed in is
    // "deflt ". The expected upgrade says whether the caller must add the row, store a hash, or do
    // nothing.
    void administratorRow_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("stored"); // "#hash:<password>" stands for a hash of the password
        QTest::addColumn<QString>("logon");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<AdminLoginVerdict::Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<AdminLoginVerdict::Upgrade>("upgrade");

        using A = AdminLoginVerdict::Action;
        using U = AdminLoginVerdict::Upgrade;
        const QString wrong = QStringLiteral("     Password Anda Salah     ");
        // With no row, only the default password is accepted, and the row must then be added.
        QTest::newRow("no row, default password: the row is made") << false << ""
                                                                   << ""
                                                                   << "deflt" << A::Accept << "" << U::AddRow;
        // " deflt " still matches the default "deflt ", so both sides are compared trimmed.
        QTest::newRow("no row, default password with blanks") << false << ""
                                                              << ""
                                                              << " deflt " << A::Accept << "" << U::AddRow;
        QTest::newRow("no row, another password") << false << ""
                                                  << ""
                                                  << "other" << A::Refuse << wrong << U::None;
        // A row found with an empty password takes the default, and once accepted the default must
        // be stored as a hash.
        QTest::newRow("row without a password takes the default and gets its hash")
            << true << ""
            << "0"
            << "deflt" << A::Accept << "" << U::HashStored;
        // A password stored in plain text opens the login and is marked to be replaced by its
        // hash.
        QTest::newRow("plain stored password gets its hash") << true << "geheim"
                                                             << "0"
                                                             << "geheim" << A::Accept << "" << U::HashStored;
        QTest::newRow("plain stored password is case-sensitive") << true << "geheim"
                                                                 << "0"
                                                                 << "GEHEIM" << A::Refuse << wrong << U::None;
        // Once the row holds a password, the default no longer opens it.
        QTest::newRow("plain stored password: the default does not open it")
            << true << "geheim"
            << "0"
            << "deflt" << A::Refuse << wrong << U::None;
        // A stored hash that matches needs no upgrade.
        QTest::newRow("hash stays") << true << "#hash:geheim"
                                    << "0"
                                    << "geheim" << A::Accept << "" << U::None;
        QTest::newRow("hash, wrong password") << true << "#hash:geheim"
                                              << "0"
                                              << "falsch" << A::Refuse << wrong << U::None;
        QTest::newRow("logged in elsewhere")
            << true << "#hash:geheim"
            << "1"
            << "geheim" << A::Refuse << "User Administrator Sudah Login di 192.168.1.7" << U::None;
        // A wrong password with logon "1" gives the password message, so the password is checked
        // before the other login.
        QTest::newRow("the password is checked before the other login")
            << true << "#hash:geheim"
            << "1"
            << "falsch" << A::Refuse << wrong << U::None;
    }

    void administratorRow()
    {
        QFETCH(bool, found);
        QFETCH(QString, stored);
        QFETCH(QString, logon);
        QFETCH(QString, typed);
        QFETCH(AdminLoginVerdict::Action, action);
        QFETCH(QString, message);
        QFETCH(AdminLoginVerdict::Upgrade, upgrade);

        userstore::Administrator row;
        row.found = found;
        // "#hash:" is six characters, so mid(6) keeps the password, e.g. "#hash:geheim" becomes
        // hashPassword("geheim"). Any other text is stored as it stands.
        row.passwd = stored.startsWith(QLatin1String("#hash:")) ? hashPassword(stored.mid(6)) : stored;
        row.logon = logon;
        row.ip = QStringLiteral("192.168.1.7");
        const AdminLoginVerdict v = checkAdministrator(row, typed, QStringLiteral("deflt "));
        QCOMPARE(v.action, action);
        QCOMPARE(v.message, message);
        QCOMPARE(v.upgrade, upgrade);
        // The focus expectation is derived from the row: only the wrong-password refusal focuses
        // the Password box with selection, and every other outcome, the logged-in-elsewhere
        // refusal included, focuses nothing.
        if (action == AdminLoginVerdict::Action::Refuse &&
            message == QLatin1String("     Password Anda Salah     ")) {
            QCOMPARE(v.focus, AdminLoginVerdict::Box::Password);
            QVERIFY(v.select);
        } else {
            QCOMPARE(v.focus, AdminLoginVerdict::Box::None);
        }
    }

    // Changing the Administrator password: stored value, old, new and confirmation, checked with
    // the default " deflt". An empty expected message means the change is accepted.
    void passwordChange_data()
    {
        QTest::addColumn<QString>("stored"); // "#hash:<password>" stands for a hash of the password
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<PasswordChangeVerdict::Box>("focus");
        QTest::addColumn<bool>("select");

        using B = PasswordChangeVerdict::Box;
        // The single message shared by every wrong-old-password row.
        const QString wrong = QStringLiteral("Password Administrator Salah");
        // Blanks around the old password and the confirmation still match, so all three entries
        // are compared trimmed.
        QTest::newRow("hash, right old password") << "#hash:lama"
                                                  << " lama "
                                                  << "baru"
                                                  << " baru "
                                                  << "" << B::None << false;
        QTest::newRow("plain stored password") << "lama"
                                               << "lama"
                                               << "baru"
                                               << "baru"
                                               << "" << B::None << false;
        // With no stored password, the default with its leading blank trimmed is the old password.
        QTest::newRow("no stored password: the default") << ""
                                                         << "deflt"
                                                         << "baru"
                                                         << "baru"
                                                         << "" << B::None << false;
        QTest::newRow("no stored password, another old one") << ""
                                                             << "lama"
                                                             << "baru"
                                                             << "baru" << wrong << B::Old << false;
        QTest::newRow("wrong old password") << "#hash:lama"
                                            << "LAMA"
                                            << "baru"
                                            << "baru" << wrong << B::Old << false;
        // A wrong old password is reported even when the new one is missing, so the old password
        // is checked first.
        QTest::newRow("the old password comes first") << "#hash:lama"
                                                      << "x"
                                                      << ""
                                                      << "" << wrong << B::Old << false;
        // A new password of blanks counts as missing.
        QTest::newRow("no new password") << "#hash:lama"
                                         << "lama"
                                         << "   "
                                         << ""
                                         << "Password Administrator Baru Harus Diisi" << B::New << false;
        // The confirmation is compared case-sensitively. Only this refusal selects its box's text.
        QTest::newRow("confirmation differs")
            << "#hash:lama"
            << "lama"
            << "baru"
            << "Baru"
            << "Konfirmasi Password Tidak Sama Dengan Password Baru" << B::Confirm << true;
    }

    void passwordChange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(PasswordChangeVerdict::Box, focus);
        QFETCH(bool, select);

        // Same "#hash:" expansion as in administratorRow.
        const QString kept =
            stored.startsWith(QLatin1String("#hash:")) ? hashPassword(stored.mid(6)) : stored;
        const PasswordChangeVerdict v =
            checkPasswordChange(kept, old, fresh, confirm, QStringLiteral(" deflt"));
        // The verdict's accepted flag must agree with whether a message is expected.
        QCOMPARE(v.accepted, message.isEmpty());
        QCOMPARE(v.message, message);
        QCOMPARE(v.focus, focus);
        QCOMPARE(v.select, select);
    }

    // A heartbeat more than 30 seconds off, behind or ahead, marks a login dead with status "H". A
    // missing heartbeat counts as alive.
    void staleLogins_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("age"); // seconds the heartbeat is behind now; 9999: none
        QTest::addColumn<bool>("alive");
        QTest::addColumn<QString>("status");
        QTest::newRow("fresh") << "op1" << 0 << true << "A";
        QTest::newRow("30 seconds") << "op1" << 30 << true << "A";
        QTest::newRow("31 seconds") << "op1" << 31 << false << "H";
        // A negative age puts the heartbeat ahead of now, and the same 30-second bound applies.
        QTest::newRow("30 seconds ahead") << "op1" << -30 << true << "A";
        QTest::newRow("31 seconds ahead") << "op1" << -31 << false << "H";
        // 9999 becomes a null QDateTime at 335, and loginAlive then reports the login alive.
        QTest::newRow("no heartbeat") << "op1" << 9999 << true << "A";
        // The Administrator's status stays "A" even though loginAlive is false for an hour-old
        // heartbeat.
        QTest::newRow("Administrator, old heartbeat") << "$@&@$" << 3600 << false << "A";
    }

    void staleLogins()
    {
        QFETCH(QString, uid);
        QFETCH(int, age);
        QFETCH(bool, alive);
        QFETCH(QString, status);
        // A fixed now keeps the seconds offsets exact from run to run.
        const QDateTime now(QDate(2026, 12, 12), QTime(10, 0, 0));
        // now.addSecs(-age) puts the heartbeat age seconds before now. A negative age puts it
        // after now.
        const QDateTime curtime = age == 9999 ? QDateTime() : now.addSecs(-age);
        QCOMPARE(loginAlive(curtime, now), alive);
        QCOMPARE(loginStatus(uid, curtime, now), status);
    }

    // Who may have a login cleared, and how the list of logins shows the Administrator's id.
    void clearableLogins_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("clearable");
        // Only a stale operator, status "H", may be cleared. An alive status or an empty one may
        // not.
        QTest::newRow("stale operator") << "op1"
                                        << "H" << true;
        QTest::newRow("alive operator") << "op1"
                                        << "A" << false;
        QTest::newRow("no status") << "op1"
                                   << "" << false;
        // The Administrator is never clearable, even when stale.
        QTest::newRow("stale Administrator") << schema::SuperUid << "H" << false;
        // The uid is trimmed before it is compared with the Administrator's id.
        QTest::newRow("Administrator with blanks around") << " $@&@$ "
                                                          << "H" << false;
    }
    void clearableLogins()
    {
        QFETCH(QString, uid);
        QFETCH(QString, status);
        QFETCH(bool, clearable);
        QCOMPARE(loginClearable(uid, status), clearable);
    }

    // Maps between stored login ids and the ids shown in the login list, in both directions.
    void shownLoginIds()
    {
        // The Administrator's id stays unseen and reads back as the Administrator's.
        QCOMPARE(loginShownId(schema::SuperUid), QStringLiteral(" "));
        // The Administrator shows as a single blank, and reading that back gives the
        // Administrator's id.
        QCOMPARE(loginIdShown(loginShownId(schema::SuperUid)), schema::SuperUid);
        // An empty shown id also reads back as the Administrator, which fits a shown blank that is
        // trimmed to nothing.
        QCOMPARE(loginIdShown(QString()), schema::SuperUid);
        // An operator's id shows as stored and reads back trimmed.
        QCOMPARE(loginShownId(QStringLiteral("op1")), QStringLiteral("op1"));
        // Blanks around an operator's shown id are removed when it is read back.
        QCOMPARE(loginIdShown(QStringLiteral(" op1 ")), QStringLiteral("op1"));
    }
};

KR_TEST_MAIN(TestRulesLogin)
#include "tst_rules_login.moc"
