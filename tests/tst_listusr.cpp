// The logged-in operators window: the grid, the 30-second rule, the row colours, the click rule for
// Delete, clearing a stale login, and the Administrator who can never be cleared.
#include "testenv.h"

#include "core/globals.h"
#include "core/schema.h"
#include "db/db.h"
#include "masterdata/f_listusr.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

using namespace kr;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Now is the fixed clock and LoggedIn the base login time. Each insertLogin adds its offset, so
// the rows list as Administrator 08:15:30, OP1 08:15:40, OP2 08:15:50 and OP3 08:16:00.
const QDateTime Now(QDate(2026, 12, 12), QTime(13, 0, 0));
const QDateTime LoggedIn(QDate(2026, 12, 12), QTime(8, 15, 30));

// Writes a t_user row with chg_dt as the login time and curtime as the last heartbeat; logon '1'
// lists the operator, '0' does not.
void insertLogin(const QString& uid, const QString& name, const QString& logon, const QString& ip,
                 int loginOffset, const QVariant& curtime)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_user (uid,name,passwd,prive,status,logon,ip,chg_dt,curtime,std) "
                       "values (?,?,'pw','0','1',?,?,?,?,15)"),
        {uid, name, logon, ip, LoggedIn.addSecs(loginOffset), curtime});
}

// Returns an empty map when no row has the uid.
QVariantMap userRow(const QString& uid)
{
    QVariantMap row;
    QSqlQuery q =
        Db::query(QStringLiteral("Select logon,ip,chg_dt,curtime,name From t_user where uid = ?"), {uid});
    while (q.next()) {
        row.insert("logon", q.value(0));
        row.insert("ip", q.value(1));
        row.insert("chg_dt", q.value(2));
        row.insert("curtime", q.value(3));
        row.insert("name", q.value(4));
    }
    return row;
}

QStringList rowTexts(const FListUsr& w, int row)
{
    QStringList cells;
    for (int c = 0; c < FListUsr::ColumnCount; ++c) {
        const QTableWidgetItem* item = w.flx_user->item(row, c);
        cells.append(item ? item->text() : QStringLiteral("<none>"));
    }
    return cells;
}

QStringList column(const FListUsr& w, int c)
{
    QStringList cells;
    for (int r = 0; r < w.flx_user->rowCount(); ++r)
        cells.append(w.flx_user->item(r, c) ? w.flx_user->item(r, c)->text() : QString());
    return cells;
}

// Clicks the centre of the name cell in viewport coordinates; the grid must be shown for
// visualRect to give a place to click.
void clickRow(FListUsr& w, int row)
{
    const QRect cell = w.flx_user->visualRect(w.flx_user->model()->index(row, 2));
    QTest::mouseClick(w.flx_user->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestListUsr : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        Clock::setFixed(Now);
        // A non-empty g_login stands for a logged-in user; nothingBeforeTheLogin clears it, and
        // Delete then stays off.
        g_login = QStringLiteral("1");
        // The Administrator's own heartbeat is old: it is listed alive all the same.
        insertLogin(schema::SuperUid, schema::SuperName, QStringLiteral("1"), QStringLiteral("10.0.0.9"), 0,
                    Now.addSecs(-600));
        // OP1's heartbeat is exactly 30 seconds old, the last age still alive; OP2's is 31 seconds
        // old, stale.
        insertLogin(QStringLiteral("OP1"), QStringLiteral("Ani"), QStringLiteral("1"),
                    QStringLiteral("192.168.1.21"), 10, Now.addSecs(-30));
        insertLogin(QStringLiteral("OP2"), QStringLiteral("Bayu"), QStringLiteral("1"),
                    QStringLiteral("192.168.1.22"), 20, Now.addSecs(-31));
        // OP3 has never reported a heartbeat.
        insertLogin(QStringLiteral("OP3"), QStringLiteral("Citra"), QStringLiteral("1"),
                    QStringLiteral("192.168.1.23"), 30, Db::nullDateTime());
        // OP4 is logged out and must not be listed at all.
        insertLogin(QStringLiteral("OP4"), QStringLiteral("Dedi"), QStringLiteral("0"), QString(), 40,
                    Now.addSecs(-5000));
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    void gridShowsTheLogins()
    {
        FListUsr w;
        QCOMPARE(w.objectName(), QStringLiteral("f_listusr"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Operator yang Login"));
        QCOMPARE(w.cb_del->text(), QStringLiteral("&Delete"));
        QCOMPARE(w.cb_ok->text(), QStringLiteral("&Close"));
        QVERIFY(!w.cb_del->isEnabled());
        QCOMPARE(w.flx_user->columnCount(), 7);
        const QStringList titles = {"No ",         "ID Op. ",    "Nama ",  "Alamat IP ",
                                    "Tgl. Login ", "Jam Login ", "Status "};
        // Designed widths are divided by 15 with integer division, so Nama's 2000 needs at least
        // 133 pixels.
        const QList<int> widths = {400, 600, 2000, 1300, 1500, 1500, 600};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(w.flx_user->horizontalHeaderItem(c)->text(), titles.at(c));
            // At least the designed width; wider where a title, a name or an address needs it.
            QVERIFY(w.flx_user->columnWidth(c) >= widths.at(c) / 15);
        }
        // No cell text may be clipped at these widths.
        QCOMPARE(krtest::clippedGridTexts(w.flx_user), QStringList());
        QCOMPARE(w.flx_user->horizontalHeader()->defaultAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // In login order, the Administrator with a blank id; one empty row below.
        QCOMPARE(w.userRows(), 4);
        QCOMPARE(w.flx_user->rowCount(), 5);
        // Dates read dd-MM-yyyy and times hh:mm:ss, both from chg_dt.
        QCOMPARE(rowTexts(w, 0),
                 (QStringList{"1", " ", "Administrator", "10.0.0.9", "12-12-2026", "08:15:30", "A"}));
        QCOMPARE(rowTexts(w, 1),
                 (QStringList{"2", "OP1", "Ani", "192.168.1.21", "12-12-2026", "08:15:40", "A"}));
        QCOMPARE(rowTexts(w, 2),
                 (QStringList{"3", "OP2", "Bayu", "192.168.1.22", "12-12-2026", "08:15:50", "H"}));
        QCOMPARE(rowTexts(w, 3),
                 (QStringList{"4", "OP3", "Citra", "192.168.1.23", "12-12-2026", "08:16:00", "A"}));
        QCOMPARE(rowTexts(w, 4), (QStringList{"", "", "", "", "", "", ""}));
        // The grid cannot be edited by the user; the tests below that tamper with cells set their
        // texts in code.
        QVERIFY(w.flx_user->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    void statusBy30Seconds_data()
    {
        QTest::addColumn<QVariant>("curtime");
        QTest::addColumn<QString>("status");
        // A heartbeat up to 30 seconds from Now is A, one 31 seconds old or ahead is H, and a
        // missing heartbeat is A.
        QTest::newRow("now") << QVariant(Now) << "A";
        QTest::newRow("30 seconds old") << QVariant(Now.addSecs(-30)) << "A";
        QTest::newRow("31 seconds old") << QVariant(Now.addSecs(-31)) << "H";
        QTest::newRow("an hour old") << QVariant(Now.addSecs(-3600)) << "H";
        QTest::newRow("31 seconds ahead") << QVariant(Now.addSecs(31)) << "H";
        QTest::newRow("Null") << Db::nullDateTime() << "A";
    }
    void statusBy30Seconds()
    {
        QFETCH(QVariant, curtime);
        QFETCH(QString, status);
        // Only the Administrator stays logged in, so T1 is the second row whatever its login time.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '0' where uid <> ?"),
                              {schema::SuperUid});
        insertLogin(QStringLiteral("T1"), QStringLiteral("Tina"), QStringLiteral("1"),
                    QStringLiteral("10.1.1.1"), 5, curtime);
        FListUsr w;
        QCOMPARE(w.userRows(), 2);
        QCOMPARE(w.flx_user->item(1, FListUsr::ColId)->text(), QStringLiteral("T1"));
        QCOMPARE(w.flx_user->item(1, FListUsr::ColStatus)->text(), status);
    }

    void rowColours()
    {
        FListUsr w;
        for (int r = 0; r < w.userRows(); ++r) {
            // In every cell, alive rows get a pale blue background and stale rows a pale red one;
            // the status text is blue or red to match.
            const bool alive = w.flx_user->item(r, FListUsr::ColStatus)->text() == QLatin1String("A");
            for (int c = 0; c < 7; ++c)
                QCOMPARE(w.flx_user->item(r, c)->background().color(),
                         alive ? QColor(240, 240, 255) : QColor(255, 235, 235));
            QCOMPARE(w.flx_user->item(r, FListUsr::ColStatus)->foreground().color(),
                     alive ? QColor(Qt::blue) : QColor(Qt::red));
        }
        // The empty last row has items, but no background brush.
        QCOMPARE(w.flx_user->item(4, 0)->background().style(), Qt::NoBrush);
    }

    void clickRule_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("enabled");
        // Only the stale OP2 row enables Delete; the Administrator, the alive operator, the row
        // without a heartbeat and the empty row do not.
        QTest::newRow("Administrator") << 0 << false;
        QTest::newRow("alive operator") << 1 << false;
        QTest::newRow("stale operator") << 2 << true;
        QTest::newRow("no heartbeat") << 3 << false;
        QTest::newRow("empty last row") << 4 << false;
    }
    void clickRule()
    {
        QFETCH(int, row);
        QFETCH(bool, enabled);
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // From an enabled button, every other row disables it again.
        clickRow(w, 2);
        QVERIFY(w.cb_del->isEnabled());
        clickRow(w, row);
        QCOMPARE(w.cb_del->isEnabled(), enabled);
    }

    // The titles, the longest addresses and names show whole at the default font, and the window
    // opens wide enough for all seven columns.
    void gridFitsItsTexts()
    {
        // With offset 50, OP5 lists after OP3 as row 4 and pushes the empty row down; its address
        // is the longest IPv4 form.
        insertLogin(QStringLiteral("OP5"), QStringLiteral("Bambang Sutrisno"), QStringLiteral("1"),
                    QStringLiteral("192.168.100.200"), 50, Now.addSecs(-2));
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(rowTexts(w, 4).at(3), QStringLiteral("192.168.100.200"));
        QCOMPARE(krtest::clippedGridTexts(w.flx_user), QStringList());
        int total = 0;
        for (int c = 0; c < w.flx_user->columnCount(); ++c)
            total += w.flx_user->columnWidth(c);
        // The seven columns together must fit the viewport, so no horizontal scrolling is needed.
        QVERIFY2(w.flx_user->viewport()->width() >= total,
                 qPrintable(QStringLiteral("%1 < %2").arg(w.flx_user->viewport()->width()).arg(total)));
    }

    void clickBelowTheRowsDisables()
    {
        FListUsr w;
        // At 400 pixels tall there is space below the rows, where a click 3 pixels above the
        // viewport's bottom edge hits no row.
        w.resize(w.width(), 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickRow(w, 2);
        QVERIFY(w.cb_del->isEnabled());
        QTest::mouseClick(w.flx_user->viewport(), Qt::LeftButton, {},
                          QPoint(20, w.flx_user->viewport()->height() - 3));
        QVERIFY(!w.cb_del->isEnabled());
    }

    void keyboardFollowsTheRows()
    {
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.flx_user->setFocus();
        clickRow(w, 1);
        QVERIFY(!w.cb_del->isEnabled());
        // Moving the current row with Down applies the same rule as a click.
        QTest::keyClick(w.flx_user, Qt::Key_Down);
        QCOMPARE(w.flx_user->currentRow(), 2);
        QVERIFY(w.cb_del->isEnabled());
    }

    // A stale login listed first: the grid that takes the focus as the window opens chooses
    // nothing, so Alt+D clears no login; Tab goes on to the buttons.
    void deleteWaitsForAChosenRow()
    {
        // Everyone but OP2 is logged out, the Administrator too, so the stale OP2 is the only row
        // and the first.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '0' where uid <> 'OP2'"));
        ScriptedMessageBox boxes; // no box at all
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.flx_user->setFocus(Qt::TabFocusReason);
        QVERIFY(w.flx_user->hasFocus());
        QCOMPARE(w.flx_user->item(0, 6)->text(), QStringLiteral("H"));
        QVERIFY(!w.cb_del->isEnabled());
        // Alt+D is the &Delete mnemonic; with the button disabled it clears nothing, and the login
        // stays '1'.
        QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(
            TestEnvironment::scalar(QStringLiteral("Select logon from t_user where uid = 'OP2'")).toString(),
            QStringLiteral("1"));
        QTest::keyClick(w.flx_user, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.cb_ok);
        // Back in the grid, Space chooses the row it stands on.
        QTest::keyClick(w.cb_ok, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w.flx_user->hasFocus());
        QVERIFY(!w.cb_del->isEnabled());
        QTest::keyClick(w.flx_user, Qt::Key_Space);
        QVERIFY(w.cb_del->isEnabled());
        // None of these keys brought up a message box.
        QCOMPARE(boxes.shown().size(), 0);
    }

    void nothingBeforeTheLogin()
    {
        g_login.clear();
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 2 is stale, yet without a login it does not enable Delete.
        clickRow(w, 2);
        QVERIFY(!w.cb_del->isEnabled());
    }

    void clearingAStaleLogin()
    {
        {
            // The window and the scripted boxes live in this block, so both are destroyed before a
            // new window reads the table again.
            ScriptedMessageBox boxes;
            FListUsr w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            clickRow(w, 2);
            // Four seconds pass before Delete, so chg_dt takes the clearing time, 13:00:04, not
            // the login time.
            Clock::advance(4);
            boxes.expect(QStringLiteral("Hapus Operator : Bayu ?"), QStringLiteral("Perhatian"),
                         MsgIcon::Question, MsgYes);
            QTest::mouseClick(w.cb_del, Qt::LeftButton);
            QVERIFY(boxes.allShown());
            // The confirmation offers both Yes and No.
            QCOMPARE(boxes.shown().first().buttons, MsgYes | MsgNo);
            // The operator's row stays; only its login is gone.
            const QVariantMap row = userRow(QStringLiteral("OP2"));
            QCOMPARE(row.value("name").toString(), QStringLiteral("Bayu"));
            QCOMPARE(row.value("logon").toString(), QStringLiteral("0"));
            QVERIFY(row.value("ip").isNull());
            QVERIFY(row.value("curtime").isNull());
            QCOMPARE(toDateTime(row.value("chg_dt")), Now.addSecs(4));
            // The grid loses the row and numbers the rest again; the empty row stays.
            QCOMPARE(w.userRows(), 3);
            QCOMPARE(column(w, FListUsr::ColNo), (QStringList{"1", "2", "3", ""}));
            QCOMPARE(column(w, FListUsr::ColId), (QStringList{" ", "OP1", "OP3", ""}));
            QVERIFY(!w.cb_del->isEnabled());
            // Nothing else changed.
            QCOMPARE(userRow(QStringLiteral("OP1")).value("logon").toString(), QStringLiteral("1"));
            QCOMPARE(userRow(schema::SuperUid).value("logon").toString(), QStringLiteral("1"));
        }
        // The next opening no longer lists it.
        FListUsr again;
        QCOMPARE(column(again, FListUsr::ColId), (QStringList{" ", "OP1", "OP3", ""}));
    }

    void answerNoKeepsTheLogin()
    {
        ScriptedMessageBox boxes;
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickRow(w, 2);
        boxes.expect(QStringLiteral("Hapus Operator : Bayu ?"), QStringLiteral("Perhatian"),
                     MsgIcon::Question, MsgNo);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(userRow(QStringLiteral("OP2")).value("logon").toString(), QStringLiteral("1"));
        // Answering No leaves the row in the grid and the login in the database.
        QCOMPARE(w.userRows(), 4);
    }

    void administratorIsNeverCleared_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("id"); // what the tampered id cell reads
        // The id and status cells are rewritten after loading, so the grid shows a stale row.
        // Whatever the id cell then reads, the Administrator stays logged in with its address.
        QTest::newRow("own row marked stale") << 0 << " ";
        QTest::newRow("own row with its id") << 0 << "$@&@$";
        QTest::newRow("operator row naming the Administrator") << 2 << "$@&@$";
        QTest::newRow("operator row with a blank id") << 2 << "";
    }
    void administratorIsNeverCleared()
    {
        QFETCH(int, row);
        QFETCH(QString, id);
        ScriptedMessageBox boxes;
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.flx_user->item(row, FListUsr::ColId)->setText(id);
        w.flx_user->item(row, FListUsr::ColStatus)->setText(QStringLiteral("H"));
        clickRow(w, row);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        // No confirmation is shown, the button ends disabled and all four rows stay.
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(!w.cb_del->isEnabled());
        const QVariantMap admin = userRow(schema::SuperUid);
        QCOMPARE(admin.value("logon").toString(), QStringLiteral("1"));
        QCOMPARE(admin.value("ip").toString(), QStringLiteral("10.0.0.9"));
        QCOMPARE(w.userRows(), 4);
    }

    void onlyAStaleLoginIsCleared_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uid");
        // The grid says stale, the database says alive: it has reported itself since, or never did.
        QTest::newRow("alive operator marked stale") << 1 << "Ani"
                                                     << "OP1";
        QTest::newRow("no heartbeat marked stale") << 3 << "Citra"
                                                   << "OP3";
    }
    void onlyAStaleLoginIsCleared()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, uid);
        ScriptedMessageBox boxes;
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Delete follows the grid's status; after Yes the login is checked again in the database,
        // and the refusal comes instead of a clearing.
        w.flx_user->item(row, FListUsr::ColStatus)->setText(QStringLiteral("H"));
        clickRow(w, row);
        // Marking the row H in the grid is enough to enable the button.
        QVERIFY(w.cb_del->isEnabled());
        boxes.expect(QStringLiteral("Hapus Operator : ") + name + QStringLiteral(" ?"),
                     QStringLiteral("Perhatian"), MsgIcon::Question, MsgYes);
        boxes.expect(QStringLiteral("Operator '") + name +
                         QStringLiteral("' Masih Aktif, Login Tidak Dapat Dihapus"),
                     QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(userRow(uid).value("logon").toString(), QStringLiteral("1"));
        QCOMPARE(w.userRows(), 4);
        QVERIFY(!w.cb_del->isEnabled());
    }

    void heartbeatAfterOpeningKeepsTheLogin()
    {
        ScriptedMessageBox boxes;
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickRow(w, 2);
        // The sales program reports Bayu alive while the list is open.
        TestEnvironment::exec(QStringLiteral("Update t_user set curtime = ? where uid = 'OP2'"), {Now});
        // The expectations queue in order: first the confirmation, then the refusal, because the
        // check after Yes reads the heartbeat written after opening.
        boxes
            .expect(QStringLiteral("Hapus Operator : Bayu ?"), QStringLiteral("Perhatian"), MsgIcon::Question,
                    MsgYes)
            .expect(QStringLiteral("Operator 'Bayu' Masih Aktif, Login Tidak Dapat Dihapus"),
                    QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(userRow(QStringLiteral("OP2")).value("logon").toString(), QStringLiteral("1"));
    }

    void databaseErrorKeepsTheRow()
    {
        // The trigger makes every update of t_user abort with the message busy.
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_user BEFORE UPDATE ON t_user BEGIN SELECT RAISE(ABORT, 'busy'); END"));
        // The same failure through Db::update gives the exact error text the window must show,
        // under the KRAdmin title with no icon.
        QString expected;
        try {
            Db::update(QStringLiteral("t_user"), {{QStringLiteral("ip"), QStringLiteral("x")}},
                       QStringLiteral("uid = ?"), {QStringLiteral("OP4")});
        } catch (const AppError& e) {
            expected = e.text();
        }
        QVERIFY(expected.contains(QLatin1String("busy")));
        ScriptedMessageBox boxes;
        FListUsr w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickRow(w, 2);
        boxes
            .expect(QStringLiteral("Hapus Operator : Bayu ?"), QStringLiteral("Perhatian"), MsgIcon::Question,
                    MsgYes)
            .expect(expected, QStringLiteral("KRAdmin"), MsgIcon::None);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The failed update leaves the grid and the login as they were.
        QCOMPARE(w.userRows(), 4);
        QCOMPARE(userRow(QStringLiteral("OP2")).value("logon").toString(), QStringLiteral("1"));
        // Still usable: once the database takes the change, the same row is cleared.
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_user"));
        // The row chosen before the error is still chosen, so Delete works again without another
        // click on it.
        boxes.expect(QStringLiteral("Hapus Operator : Bayu ?"), QStringLiteral("Perhatian"),
                     MsgIcon::Question, MsgYes);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QCOMPARE(w.userRows(), 3);
        QCOMPARE(userRow(QStringLiteral("OP2")).value("logon").toString(), QStringLiteral("0"));
    }

    void closeButtonCloses()
    {
        FListUsr w;
        w.show();
        QTest::mouseClick(w.cb_ok, Qt::LeftButton);
        // Close hides the window.
        QVERIFY(!w.isVisible());
    }
};

KR_TEST_MAIN(TestListUsr)
#include "tst_listusr.moc"
