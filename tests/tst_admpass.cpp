// The Administrator's password window: its states, the checks, and the new password stored as a hash
// that the login accepts.
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/password.h"
#include "core/schema.h"
#include "db/db.h"
#include "masterdata/f_admpass.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QLineEdit>
#include <QPushButton>

using namespace kr;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// The moment Clock is held at for every test. newPasswordStoredAsHash expects a saved change to
// stamp chg_dt with exactly this value, so the window must take its time from Clock and not from
// the machine's own clock.
const QDateTime Fixed(QDate(2026, 12, 12), QTime(12, 0, 0));

// Puts the Administrator's row into the fresh database under schema::SuperUid and
// schema::SuperName. passwd goes in as given: a hash, a plain text of an older form, or a null
// QVariant for a row with no password yet. prive '2' and logon '0' are fixed. chg_dt lies well
// before Fixed, so a save that stamps the row can be told apart from one that leaves it alone.
void insertAdministrator(const QVariant& passwd)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon,chg_dt) "
                       "values (?,?,?,'2','1','0',?)"),
        {schema::SuperUid, schema::SuperName, passwd, QDateTime(QDate(2026, 1, 1), QTime(1, 0))});
}

// Reads the Administrator's passwd by uid, the row the window is expected to change. Tests read it
// before and after an action and compare the two, which proves that a refused or cancelled change
// wrote nothing.
QString storedPassword()
{
    return TestEnvironment::scalar(QStringLiteral("Select passwd From t_user where uid = ?"),
                                   {schema::SuperUid})
        .toString();
}

// Types each text into its box with real key events, in the order a user fills them. The boxes
// hold at most ten characters (browsingAndEditing checks this), so every value the tests pass
// fits. For example, " Rahasia1 " is exactly ten characters with its blanks and arrives whole.
void type(FAdmPass& w, const QString& old, const QString& fresh, const QString& confirm)
{
    QTest::keyClicks(w.tx_oldpass, old);
    QTest::keyClicks(w.tx_pass, fresh);
    QTest::keyClicks(w.tx_conf, confirm);
}

// Shows the window, waits until it is active and starts editing.
void startEditing(FAdmPass& w)
{
    w.show();
    // On failure QVERIFY returns only from this helper. The framework has already recorded the
    // failure, so the caller goes on running but the test is marked failed.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // In browsing the left button reads "&Edit". One click on it unlocks the boxes, and type()
    // needs them unlocked.
    QTest::mouseClick(w.cb_save, Qt::LeftButton);
    QVERIFY(w.isEditing());
}

// Browsing, with nothing typed left in the boxes.
void checkBrowsing(const FAdmPass& w)
{
    QVERIFY(!w.isEditing());
    QCOMPARE(w.cb_save->text(), QStringLiteral("&Edit"));
    QCOMPARE(w.cb_close->text(), QStringLiteral("&Close"));
    // After a save or a cancel, all three boxes must be locked and empty again, so no typed
    // password is left in a widget.
    for (QLineEdit* box : {w.tx_oldpass, w.tx_pass, w.tx_conf}) {
        QVERIFY(!box->isEnabled());
        QVERIFY(box->text().isEmpty());
    }
}

} // namespace

// Each private slot is one Qt Test function. init and cleanup run around every function and around
// every data row, so each one starts with an empty database and the clock at Fixed.
class TestAdmPass : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        Clock::setFixed(Fixed);
    }
    void cleanup()
    {
        // Lifts the fixed moment set in init by passing an invalid QDateTime, then empties the
        // store, so no test sees what an earlier one left.
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    // Walks the window through its whole life: browsing as first shown, the switch to editing, a
    // cancel that throws the typed text away, and a close from browsing.
    void browsingAndEditing()
    {
        insertAdministrator(hashPassword(QStringLiteral("vqzrt")));
        FAdmPass w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.objectName(), QStringLiteral("f_admpass"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Setting Password Administrator"));
        QCOMPARE(w.cb_save->text(), QStringLiteral("&Edit"));
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Close"));
        for (QLineEdit* box : {w.tx_oldpass, w.tx_pass, w.tx_conf}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(box->text().isEmpty());
            // Every box limits its text to ten characters and shows it masked.
            QCOMPARE(box->maxLength(), 10);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }
        // The old-password box has a base colour of its own; the two boxes for the new password
        // share a second colour.
        QCOMPARE(w.tx_oldpass->palette().color(QPalette::Base), QColor(255, 217, 254));
        QCOMPARE(w.tx_pass->palette().color(QPalette::Base), QColor(217, 254, 255));
        QCOMPARE(w.tx_conf->palette().color(QPalette::Base), QColor(217, 254, 255));
        QCOMPARE(krtest::accessibleName(w.tx_oldpass), QStringLiteral("Password Lama"));
        QCOMPARE(krtest::accessibleName(w.tx_pass), QStringLiteral("Password Baru"));

        // Edit turns the buttons into Save and Cancel, unlocks the boxes and puts the focus in the
        // old-password box, where typing starts.
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(w.isEditing());
        QCOMPARE(w.cb_save->text(), QStringLiteral("&Save"));
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Cancel"));
        QVERIFY(w.tx_conf->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.tx_oldpass);
        // Three different texts, none of them right. Cancel must drop them without any check and
        // without any message.
        type(w, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        // Cancel: boxes cleared and locked again, nothing stored.
        QTest::mouseClick(w.cb_close, Qt::LeftButton);
        QVERIFY(!w.isEditing());
        QVERIFY(w.isVisible());
        QCOMPARE(w.cb_save->text(), QStringLiteral("&Edit"));
        for (QLineEdit* box : {w.tx_oldpass, w.tx_pass, w.tx_conf}) {
            QVERIFY(!box->isEnabled());
            QVERIFY(box->text().isEmpty());
        }
        // The same button closes the window once it reads Close again; the click before it only
        // cancelled the edit.
        QTest::mouseClick(w.cb_close, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // Escape while editing cancels, as the Cancel button does, and leaves the password alone; in
    // browsing it closes, as Close does.
    void escapeCancelsBeforeItCloses_data()
    {
        QTest::addColumn<QString>("from"); // the box that has the focus when Escape is pressed
        QTest::newRow("old password") << "tx_oldpass";
        QTest::newRow("confirmation") << "tx_conf";
    }
    // The typed change is a valid one: the old password matches the stored hash and the new
    // password matches its confirmation. A stored value still equal to stored therefore proves
    // that Escape cancelled and did not save.
    void escapeCancelsBeforeItCloses()
    {
        QFETCH(QString, from);
        const QString stored = hashPassword(QStringLiteral("vqzrt"));
        insertAdministrator(stored);
        ScriptedMessageBox boxes;
        FAdmPass w;
        startEditing(w);
        type(w, QStringLiteral("vqzrt"), QStringLiteral("baru"), QStringLiteral("baru"));
        // from names a box by its objectName. The focus is moved there so that the Escape key is
        // delivered from that box.
        auto* box = w.findChild<QLineEdit*>(from);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        checkBrowsing(w);
        QCOMPARE(storedPassword(), stored);
        // In browsing Escape closes.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // No message box appeared in either step, so Escape neither validated the typed text nor
        // asked anything.
        QVERIFY(boxes.shown().isEmpty());
    }

    // One row per refusal. Each row gives what is typed in each box, the message expected under
    // the "Perhatian" caption, the box that takes the focus afterwards, and whether that box's
    // text is selected.
    void refusals_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("selected");
        QTest::newRow("wrong old") << "vqzrx"
                                   << "baru"
                                   << "baru"
                                   << "Password Administrator Salah"
                                   << "tx_oldpass" << false;
        // The old password is compared letter case for letter case, so the same letters in
        // capitals are wrong.
        QTest::newRow("old in other case") << "VQZRT"
                                           << "baru"
                                           << "baru"
                                           << "Password Administrator Salah"
                                           << "tx_oldpass" << false;
        // An empty old password is wrong too, and it is reported with the same message as a wrong
        // one.
        QTest::newRow("old empty") << ""
                                   << "baru"
                                   << "baru"
                                   << "Password Administrator Salah"
                                   << "tx_oldpass" << false;
        // Here the confirmation differs as well, yet the message about an empty new password is
        // the one shown. So the new password's emptiness is checked before it is compared with the
        // confirmation, and blanks alone count as empty.
        QTest::newRow("new of blanks") << "vqzrt"
                                       << "    "
                                       << ""
                                       << "Password Administrator Baru Harus Diisi"
                                       << "tx_pass" << false;
        // Only this row leaves the focused box's text selected, so the user can type the
        // confirmation again at once.
        QTest::newRow("confirmation differs") << "vqzrt"
                                              << "baru"
                                              << "Baru"
                                              << "Konfirmasi Password Tidak Sama Dengan Password Baru"
                                              << "tx_conf" << true;
    }
    // Each refusal shows exactly one scripted box; boxes.allShown() fails if that box never came.
    void refusals()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, selected);
        const QString hash = hashPassword(QStringLiteral("vqzrt"));
        insertAdministrator(hash);
        ScriptedMessageBox boxes;
        FAdmPass w;
        startEditing(w);
        type(w, old, fresh, confirm);
        boxes.expect(message, QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QCOMPARE(box->hasSelectedText(), selected);
        // Still editing with what was typed; the stored password is the old one.
        QVERIFY(w.isEditing());
        QCOMPARE(w.tx_pass->text(), fresh);
        QCOMPARE(w.tx_conf->text(), confirm);
        QCOMPARE(storedPassword(), hash);
    }

    // The other row carries the Administrator's name but not its uid. Typing that row's password
    // must be refused, which shows the window checks against the row of schema::SuperUid and not
    // against a row found by its name.
    void anotherAdministratorNameDoesNotCount()
    {
        // An operator may be called "Administrator": its password is not the Administrator's.
        insertAdministrator(hashPassword(QStringLiteral("vqzrt")));
        TestEnvironment::exec(QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon) "
                                             "values ('OP9','Administrator','opw','0','1','0')"));
        const QString before = storedPassword();
        ScriptedMessageBox boxes;
        FAdmPass w;
        w.show();
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        type(w, QStringLiteral("opw"), QStringLiteral("baru"), QStringLiteral("baru"));
        boxes.expect(QStringLiteral("Password Administrator Salah"), QStringLiteral("Perhatian"),
                     MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(storedPassword(), before);
    }

    // The stored forms a save must accept as the old password. With a hash, blanks typed around
    // the old password do not count. A plain-text value of an older form is compared the same way,
    // with its trailing blank ignored. With no password at all, the old password to type is the
    // default the login accepts.
    void newPasswordStoredAsHash_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("old");
        QTest::newRow("hash") << QVariant(hashPassword(QStringLiteral("lama1"))) << " lama1 ";
        QTest::newRow("legacy plain text") << QVariant(QStringLiteral("lama1 ")) << "lama1";
        // The login lets the default in while no password is stored: it is the old one to give.
        QTest::newRow("no password yet") << QVariant(QVariant(QMetaType::fromType<QString>())) << "vqzrt";
    }
    // Every form of the old password ends in the same place: a salted hash of the new password,
    // the change stamped at Fixed, and browsing again.
    void newPasswordStoredAsHash()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, old);
        insertAdministrator(stored);
        ScriptedMessageBox boxes;
        FAdmPass w;
        startEditing(w);
        // The new password carries a blank on each side and the confirmation carries none. The
        // save still goes through, so the two are compared without their outer blanks.
        type(w, old, QStringLiteral(" Rahasia1 "), QStringLiteral("Rahasia1"));
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());

        const QString passwd = storedPassword();
        // The stored value is a hash in the format isPasswordHash recognises, and it never
        // contains the typed text.
        QVERIFY2(isPasswordHash(passwd), qPrintable(passwd));
        QVERIFY(!passwd.contains(QLatin1String("Rahasia1")));
        QVERIFY(passwordMatches(passwd, QStringLiteral("Rahasia1")));
        // passwordMatches ignores leading blanks in the text it is given, but not letter case, and
        // the former old password no longer matches.
        QVERIFY(passwordMatches(passwd, QStringLiteral("  Rahasia1")));
        QVERIFY(!passwordMatches(passwd, QStringLiteral("rahasia1")));
        QVERIFY(!passwordMatches(passwd, QStringLiteral("lama1")));
        QCOMPARE(toDateTime(TestEnvironment::scalar(QStringLiteral("Select chg_dt From t_user where uid = ?"),
                                                    {schema::SuperUid})),
                 Fixed);
        // Back to browsing; nothing typed is left in the boxes.
        checkBrowsing(w);
        // A second change starts from the new password; the salt makes every hash new.
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        // The same new password typed a second time, this time as old, new and confirmation all at
        // once.
        type(w, QStringLiteral("Rahasia1"), QStringLiteral("Rahasia1"), QStringLiteral("Rahasia1"));
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());
        // The same password gives a different stored value, yet it still matches.
        QVERIFY(storedPassword() != passwd);
        QVERIFY(passwordMatches(storedPassword(), QStringLiteral("Rahasia1")));
    }

    // Runs against a database built by newDatabase and registered as KarcisaTest, the data source
    // the login opens. The password changed here is therefore the one the real login reads.
    void loginTakesTheNewPassword()
    {
        TestEnvironment& env = TestEnvironment::instance();
        env.useDatabase(QStringLiteral("KarcisaTest"), env.newDatabase());
        // Logs in with the default password of the new database. main is the main window the login
        // opens.
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        {
            ScriptedMessageBox boxes;
            FAdmPass w;
            w.show();
            QTest::mouseClick(w.cb_save, Qt::LeftButton);
            type(w, QStringLiteral("vqzrt"), QStringLiteral("ganti7"), QStringLiteral("ganti7"));
            QTest::mouseClick(w.cb_save, Qt::LeftButton);
            QVERIFY(boxes.shown().isEmpty());
        }
        main->close();
        // qWait(0) lets the events queued by the close run before the next login is tried.
        QTest::qWait(0);
        {
            // The old password no longer lets anyone in.
            ScriptedMessageBox boxes;
            // The old password now fails with the login's own message and caption.
            boxes.expect(QStringLiteral("     Password Anda Salah     "), QStringLiteral("KRAdmin Login"),
                         MsgIcon::Exclamation);
            QVERIFY(!krtest::loginAsAdministrator(QStringLiteral("vqzrt")));
        }
        // The successful login below starts from a closed database connection.
        Db::close();
        // Blanks typed around the password are ignored at login, as they are in the window.
        main = krtest::loginAsAdministrator(QStringLiteral(" ganti7 "));
        QVERIFY(main);
        main->close();
        QTest::qWait(0);
    }

    // A trigger aborts every update of t_user, so the window's save fails inside the database
    // itself.
    void databaseErrorKeepsEditing()
    {
        insertAdministrator(hashPassword(QStringLiteral("vqzrt")));
        TestEnvironment::exec(QStringLiteral("CREATE TRIGGER refuse_user BEFORE UPDATE ON t_user BEGIN "
                                             "SELECT RAISE(ABORT, 'read only'); END"));
        // The expected text comes from a failing update of the same kind made through Db::update,
        // rather than being written out here. The check then matches whatever words the engine and
        // Db give.
        QString expected;
        try {
            Db::update(QStringLiteral("t_user"), {{QStringLiteral("name"), schema::SuperName}},
                       QStringLiteral("uid = ?"), {schema::SuperUid});
        } catch (const AppError& e) {
            expected = e.text();
        }
        QVERIFY(expected.contains(QLatin1String("read only")));
        const QString before = storedPassword();
        ScriptedMessageBox boxes;
        FAdmPass w;
        w.show();
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        type(w, QStringLiteral("vqzrt"), QStringLiteral("baru"), QStringLiteral("baru"));
        // The window shows the database error as it comes, under "KRAdmin" and with no icon,
        // unlike the validation messages.
        boxes.expect(expected, QStringLiteral("KRAdmin"), MsgIcon::None);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // After the failure the window stays in editing with the typed text still in place, so the
        // user can try again; the stored password is untouched.
        QVERIFY(w.isEditing());
        QCOMPARE(w.tx_pass->text(), QStringLiteral("baru"));
        QCOMPARE(storedPassword(), before);
    }
};

KR_TEST_MAIN(TestAdmPass)
#include "tst_admpass.moc"
