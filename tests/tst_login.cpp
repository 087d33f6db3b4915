// The Administrator's login window: the check in its order, the row made at the first login,
// hashed passwords, the refusal of a second login.
#include "testenv.h"

#include "app/f_admlogin.h"
#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "core/password.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/clock.h"
#include "platform/singleinstance.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace kr;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Title that every login box carries; each expectation checks it along with the message and the
// icon.
const QString LoginTitle = QStringLiteral("KRAdmin Login");

// Snapshot of the rows named Administrator: how many there are, and the passwd of the last row the
// query returned.
struct StoredAdmin {
    int rows = 0;
    QString passwd;
};

// Counts every t_user row named Administrator, whatever its uid or prive, so that tests can check
// that no second row appeared. passwd keeps the value of the last row read, which is that row's
// own value when only one row exists.
StoredAdmin storedAdmin()
{
    StoredAdmin admin;
    QSqlQuery q = Db::query(QStringLiteral("Select passwd, uid, prive, status, logon, name From t_user where "
                                           "name = 'Administrator'"));
    while (q.next()) {
        ++admin.rows;
        admin.passwd = q.value(0).toString();
    }
    return admin;
}

// Inserts an Administrator row under schema::SuperUid with prive 2 and status 1, the way an
// existing database would hold it. logon defaults to "0", and an empty ip is stored as the
// database null text rather than as an empty string. Calling it twice gives two rows with the same
// uid, which oldestAdministratorRowCounts relies on.
void addAdministrator(const QString& passwd, const QString& logon = QStringLiteral("0"),
                      const QString& ip = QString())
{
    Db::insert(QStringLiteral("t_user"),
               {{QStringLiteral("uid"), schema::SuperUid},
                {QStringLiteral("name"), QStringLiteral("Administrator")},
                {QStringLiteral("passwd"), passwd},
                {QStringLiteral("prive"), QStringLiteral("2")},
                {QStringLiteral("status"), QStringLiteral("1")},
                {QStringLiteral("logon"), logon},
                {QStringLiteral("ip"), ip.isEmpty() ? Db::nullText() : QVariant(ip)}});
}

} // namespace

// Drives the login window through its line edits and buttons. It checks the boxes scripted through
// ScriptedMessageBox, the widget left with focus, and the t_user rows the window reads and writes.
class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<FAdmLogin> m_login;

    // Each call gives a fresh database registered as LoginTest, so no test sees another test's
    // rows. It returns null when load fails, and every test catches that with QVERIFY before
    // touching the widgets. The window is shown and made active so that focusWidget and text
    // selection behave as they do for a user.
    FAdmLogin* openLogin()
    {
        const QString path = TestEnvironment::instance().newDatabase();
        TestEnvironment::instance().useDatabase(QStringLiteral("LoginTest"), path);
        m_login = std::make_unique<FAdmLogin>();
        if (!m_login->load())
            return nullptr;
        m_login->show();
        QApplication::setActiveWindow(m_login.get());
        return m_login.get();
    }

private Q_SLOTS:
    // Runs after every test function and data row. It closes any main window a successful login
    // opened and flushes pending deferred deletes before the login window is released. It then
    // unfixes the clock, deletes any SingleInstance left on qApp and empties the store, so the
    // next test starts without them.
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<FStdAdmin*>(w))
                main->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_login.reset();
        Clock::setFixed(QDateTime());
        delete qApp->findChild<SingleInstance*>();
        TestEnvironment::instance().clearStore();
    }

    // Each row gives the typed login and password, the one box expected, the line edit that must
    // then hold focus, and whether its whole text is selected. Empty entries get focus without a
    // selection, while wrong entries are selected for retyping. On an empty database "vqzrt" is
    // the accepted default, so "vqzrt1" and "VQZRT" show that only an exact, case-sensitive match
    // passes.
    void refusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("selected");
        QTest::newRow("login empty") << QString() << QStringLiteral("vqzrt")
                                     << QStringLiteral("     Login Harus Diisi !     ")
                                     << QStringLiteral("tx_login") << false;
        QTest::newRow("login wrong") << QStringLiteral("boss") << QStringLiteral("vqzrt")
                                     << QStringLiteral("     Login Anda Salah     ")
                                     << QStringLiteral("tx_login") << true;
        QTest::newRow("password empty")
            << QStringLiteral("admin") << QString() << QStringLiteral("     Password Anda Salah     ")
            << QStringLiteral("tx_passwd") << false;
        QTest::newRow("password wrong")
            << QStringLiteral("admin") << QStringLiteral("vqzrt1")
            << QStringLiteral("     Password Anda Salah     ") << QStringLiteral("tx_passwd") << true;
        QTest::newRow("password case")
            << QStringLiteral("admin") << QStringLiteral("VQZRT")
            << QStringLiteral("     Password Anda Salah     ") << QStringLiteral("tx_passwd") << true;
    }
    // In every refusal on an empty database, the window stays visible, no main window opens and no
    // Administrator row is written.
    void refusals()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, selected);
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        QTest::keyClicks(w->tx_login, login);
        QTest::keyClicks(w->tx_passwd, password);
        ScriptedMessageBox boxes;
        boxes.expect(message, LoginTitle, MsgIcon::Exclamation);
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        // Looked up by object name, so the focus column must match the line edits' object names.
        auto* box = w->findChild<QLineEdit*>(focus);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->hasSelectedText(), selected);
        // The selected text must equal the whole text, so the full entry is highlighted and not
        // only part of it.
        if (selected)
            QCOMPARE(box->selectedText(), box->text());
        QVERIFY(w->isVisible());
        QVERIFY(!w->mainWindow());
        // Nothing was written.
        QCOMPARE(storedAdmin().rows, 0);
    }

    // With both boxes empty, OK ends like cancel: the window hides, no main window opens and no
    // box appears. The script is still installed, so any box that did appear would be recorded and
    // would fail the emptiness check.
    void bothEmptyEndsWithoutMessage()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        ScriptedMessageBox boxes;
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->mainWindow());
        QVERIFY(boxes.shown().isEmpty());
    }

    // Typed letters are forced to upper case, but leading and trailing blanks stay in the box. The
    // trimming seen in other tests therefore happens at OK and not while typing. The password box
    // masks its echo.
    void loginBoxHoldsUpperCaseOnly()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        QTest::keyClicks(w->tx_login, QStringLiteral("  aDmIn "));
        QCOMPARE(w->tx_login->text(), QStringLiteral("  ADMIN "));
        QCOMPARE(w->tx_passwd->echoMode(), QLineEdit::Password);
    }

    // On an empty database the default password creates the single Administrator row. The blanks
    // typed around the login and the password show that both are trimmed before the check, and the
    // stored hash verifies only the trimmed password in its exact case. The clock is fixed before
    // OK so that chg_dt can be compared with Clock::now exactly.
    void firstLoginCreatesHashedRow()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        QTest::keyClicks(w->tx_login, QStringLiteral("  admin  "));
        QTest::keyClicks(w->tx_passwd, QStringLiteral(" vqzrt "));
        ScriptedMessageBox boxes;
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(w->mainWindow());
        QVERIFY(w->mainWindow()->isVisible());
        QVERIFY(!w->isVisible());
        // A successful login sets g_login to "1".
        QCOMPARE(g_login, QStringLiteral("1"));

        QSqlQuery q =
            Db::query(QStringLiteral("Select uid,name,passwd,prive,status,logon,chg_dt From t_user"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("$@&@$"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Administrator"));
        const QString stored = q.value(2).toString();
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
        QVERIFY(passwordMatches(stored, QStringLiteral("vqzrt")));
        QVERIFY(!passwordMatches(stored, QStringLiteral("vqzrT")));
        QCOMPARE(q.value(3).toString(), QStringLiteral("2"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("1"));
        // The main window's load marks the login at once.
        QCOMPARE(q.value(5).toString(), QStringLiteral("1"));
        QCOMPARE(toDateTime(q.value(6)), Clock::now());
        // Exactly one row exists after the first login.
        QVERIFY(!q.next());
        Clock::setFixed(QDateTime());
    }

    // Each row pairs a stored passwd with the typed text. Legacy plain text is compared
    // case-sensitively after trimming on both sides, so " rahasia  " accepts " rahasia". Once a
    // row exists, the default no longer opens it. An empty stored password still accepts the
    // default.
    void storedPasswords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("legacy plain text") << QStringLiteral("rahasia") << QStringLiteral("rahasia") << true;
        QTest::newRow("legacy plain text with blanks")
            << QStringLiteral(" rahasia  ") << QStringLiteral(" rahasia") << true;
        QTest::newRow("legacy plain text, other case")
            << QStringLiteral("rahasia") << QStringLiteral("Rahasia") << false;
        QTest::newRow("legacy row, default refused")
            << QStringLiteral("rahasia") << QStringLiteral("vqzrt") << false;
        QTest::newRow("hash") << hashPassword(QStringLiteral("Bioskop1")) << QStringLiteral("Bioskop1")
                              << true;
        QTest::newRow("empty password takes the default") << QString() << QStringLiteral("vqzrt") << true;
    }
    // The row is added after the window has loaded, so the password check reads the database at OK
    // and not at load. An accepted login rewrites whatever was stored, whether plain or empty,
    // into a hash that verifies the typed text. A refused login leaves passwd exactly as it was.
    void storedPasswords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        addAdministrator(stored);
        QTest::keyClicks(w->tx_login, QStringLiteral("ADMIN"));
        QTest::keyClicks(w->tx_passwd, typed);
        ScriptedMessageBox boxes;
        if (!accepted)
            boxes.expect(QStringLiteral("     Password Anda Salah     "), LoginTitle, MsgIcon::Exclamation);
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QCOMPARE(w->mainWindow() != nullptr, accepted);
        const StoredAdmin after = storedAdmin();
        // Never a second Administrator row.
        QCOMPARE(after.rows, 1);
        if (accepted) {
            // Whatever it was, the password is now a hash that verifies.
            QVERIFY(isPasswordHash(after.passwd));
            QVERIFY(passwordMatches(after.passwd, typed));
        } else {
            QCOMPARE(after.passwd, stored);
        }
    }

    // A row named Administrator with another uid and prive 0 is ignored. Its password is refused,
    // and its logon of "1" brings no second-login refusal. Because no row under SuperUid exists,
    // the default password opens the program and creates one. The operator's row keeps its plain
    // password, and exactly one SuperUid row results.
    void operatorNamedAdministratorLendsNoPassword()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), QStringLiteral("OP1")},
                                              {QStringLiteral("name"), QStringLiteral("Administrator")},
                                              {QStringLiteral("passwd"), QStringLiteral("op1")},
                                              {QStringLiteral("prive"), QStringLiteral("0")},
                                              {QStringLiteral("logon"), QStringLiteral("1")}});
        QTest::keyClicks(w->tx_login, QStringLiteral("admin"));
        QTest::keyClicks(w->tx_passwd, QStringLiteral("op1"));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("     Password Anda Salah     "), LoginTitle, MsgIcon::Exclamation);
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(!w->mainWindow());
        w->tx_passwd->clear();
        QTest::keyClicks(w->tx_passwd, QStringLiteral("vqzrt"));
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(w->mainWindow());
        QCOMPARE(
            TestEnvironment::scalar(QStringLiteral("Select passwd from t_user where uid = 'OP1'")).toString(),
            QStringLiteral("op1"));
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) from t_user where uid = ?"),
                                         {schema::SuperUid})
                     .toInt(),
                 1);
    }

    // A database with several Administrator rows (another program added one): the login reads
    // only the oldest, so a later row's plain password opens nothing.
    void oldestAdministratorRowCounts()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        // Both rows share schema::SuperUid. The hashed row is inserted first, so it is the oldest
        // and the one that decides.
        addAdministrator(hashPassword(QStringLiteral("Asli1")));
        addAdministrator(QStringLiteral("terbuka"));
        QTest::keyClicks(w->tx_login, QStringLiteral("admin"));
        QTest::keyClicks(w->tx_passwd, QStringLiteral("terbuka"));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("     Password Anda Salah     "), LoginTitle, MsgIcon::Exclamation);
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(!w->mainWindow());
        w->tx_passwd->clear();
        QTest::keyClicks(w->tx_passwd, QStringLiteral("Asli1"));
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(w->mainWindow());
    }

    // A row with logon "1" refuses even the right password, with a box naming the recorded ip, and
    // the window stays open. With no curtime written, the plain refusal appears rather than the
    // offer to clear the login.
    void secondLoginRefused()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        addAdministrator(QStringLiteral("rahasia"), QStringLiteral("1"), QStringLiteral("192.168.7.21"));
        QTest::keyClicks(w->tx_login, QStringLiteral("admin"));
        QTest::keyClicks(w->tx_passwd, QStringLiteral("rahasia"));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("User Administrator Sudah Login di 192.168.7.21"), LoginTitle,
                     MsgIcon::Exclamation);
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(!w->mainWindow());
        QVERIFY(w->isVisible());
        // A refused login changes nothing, not even the legacy password.
        QCOMPARE(storedAdmin().passwd, QStringLiteral("rahasia"));
    }

    // After a crash the Administrator's login stays behind; once its sign of life is older than a
    // living console's, the login offers to clear it (the right password first).
    void staleAdministratorLogin_data()
    {
        // age is the number of seconds from the beat stored in curtime back to the fixed clock.
        // answer is the button the script presses, or -1 where no question is expected. The limit
        // lies between 30 and 31 s: a beat 30 s old counts as alive and one 31 s old as stale. A
        // beat 3600 s ahead of the clock (negative age) also counts as stale. beatsMeanwhile
        // writes a fresh beat while the question is open.
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("beatsMeanwhile");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("31 s old, cleared") << 31 << "rahasia" << int(MsgYes) << false << true;
        QTest::newRow("an hour ahead of the clock, cleared")
            << -3600 << "rahasia" << int(MsgYes) << false << true;
        QTest::newRow("31 s old, kept") << 31 << "rahasia" << int(MsgNo) << false << false;
        QTest::newRow("31 s old, came alive before the answer")
            << 31 << "rahasia" << int(MsgYes) << true << false;
        QTest::newRow("30 s old: alive, no question") << 30 << "rahasia" << -1 << false << false;
        QTest::newRow("31 s old, wrong password: no question") << 31 << "salah" << -1 << false << false;
    }
    void staleAdministratorLogin()
    {
        QFETCH(int, age);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, beatsMeanwhile);
        QFETCH(bool, loggedIn);
        // Fixed before openLogin, so the window and the expected texts share the same now.
        const QDateTime now(QDate(2026, 12, 13), QTime(9, 0, 0));
        Clock::setFixed(now);
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        addAdministrator(QStringLiteral("rahasia"), QStringLiteral("1"), QStringLiteral("192.168.7.21"));
        // A negative age puts the beat after now.
        const QDateTime lastBeat = now.addSecs(-age);
        TestEnvironment::exec(QStringLiteral("Update t_user set curtime = ? where uid = ?"),
                              {lastBeat, schema::SuperUid});
        QTest::keyClicks(w->tx_login, QStringLiteral("admin"));
        QTest::keyClicks(w->tx_passwd, typed);
        ScriptedMessageBox boxes;
        const QString refused = QStringLiteral("User Administrator Sudah Login di 192.168.7.21");
        // The password is judged before the logon state, so a wrong password gets only the
        // password box and never the question.
        if (typed != QLatin1String("rahasia")) {
            boxes.expect(QStringLiteral("     Password Anda Salah     "), LoginTitle, MsgIcon::Exclamation);
        } else if (answer < 0) {
            boxes.expect(refused, LoginTitle, MsgIcon::Exclamation);
        } else {
            // The question appends the last beat as day-month-year with CRLF line breaks, under
            // its own title and with the question icon. MsgButton(answer) is the reply the script
            // gives to it.
            boxes.expect(refused + QStringLiteral(",\r\nTetapi Tidak Aktif Sejak ") +
                             lastBeat.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) +
                             QStringLiteral(".\r\nHapus Login Tersebut dan Masuk ?"),
                         QStringLiteral("Perhatian"), MsgIcon::Question, MsgButton(answer));
            if (beatsMeanwhile) {
                // Runs once the question box returns, so the login, checking again after Yes,
                // finds the Administrator alive and shows the plain refusal instead of clearing.
                boxes.then([now]() {
                    TestEnvironment::exec(QStringLiteral("Update t_user set curtime = ? where uid = ?"),
                                          {now, schema::SuperUid});
                });
                boxes.expect(refused, LoginTitle, MsgIcon::Exclamation);
            }
        }
        QTest::mouseClick(w->cb_ok, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The question's default button is No.
        if (answer >= 0)
            QCOMPARE(boxes.shown().first().defaultButton, MsgNo);
        QCOMPARE(bool(w->mainWindow()), loggedIn);
        const QString ip =
            TestEnvironment::scalar(QStringLiteral("Select ip from t_user where uid = ?"), {schema::SuperUid})
                .toString();
        // logon is "1" in both outcomes, since either the other login is kept or this login
        // replaces it, so only ip tells clearing from keeping.
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select logon from t_user where uid = ?"),
                                         {schema::SuperUid})
                     .toString(),
                 QStringLiteral("1"));
        // Cleared and logged in again from here, or the other login kept as it was.
        QCOMPARE(ip == QLatin1String("192.168.7.21"), !loggedIn);
    }

    // Cancel hides the window and opens no main window, even with a login already typed.
    void cancelEndsTheProgram()
    {
        FAdmLogin* w = openLogin();
        QVERIFY(w);
        QTest::keyClicks(w->tx_login, QStringLiteral("admin"));
        QTest::mouseClick(w->cb_cancel, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(!w->mainWindow());
    }
};

KR_TEST_MAIN(TestLogin)
#include "tst_login.moc"
