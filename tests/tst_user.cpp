// The operator window: the id list without the Administrator, the theater boxes, Add, Edit, Save with
// its checks, Delete with the logged-in refusal and the question, Cancel.
#include "testenv.h"

#include "core/schema.h"
#include "db/db.h"
#include "masterdata/f_user.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using namespace kr;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Save stamps chg_dt from Clock, so init fixes the clock to this value and the add and edit tests
// can compare the stored change time with it exactly.
const QDateTime Fixed(QDate(2026, 12, 12), QTime(11, 0, 0));

// Writes one t_user row with all eight columns bound as parameters, in the order of the column
// list. chg_dt gets a time other than Fixed, so a save that stamps the row shows up as a changed
// value. std is a QVariant so that callers can pass a null.
void insertOperator(const QString& uid, const QString& name, const QString& passwd, const QString& prive,
                    const QString& status, const QString& logon, const QVariant& std)
{
    TestEnvironment::exec(
        QStringLiteral(
            "Insert into t_user (uid,name,passwd,prive,status,logon,std,chg_dt) values (?,?,?,?,?,?,?,?)"),
        {uid, name, passwd, prive, status, logon, std, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
}

// The Administrator row takes the schema's own id and name, logon '1' and a null std. The tests
// check that it stays out of the list, that it blocks its id for new operators, and that it keeps
// its logon when another row is saved.
void insertAdministrator()
{
    insertOperator(schema::SuperUid, schema::SuperName, QStringLiteral("vqzrt"), QStringLiteral("2"),
                   QStringLiteral("1"), QStringLiteral("1"), Db::nullInt());
}

// The row of an operator by column.
QVariantMap userRow(const QString& uid)
{
    // Stays empty when no row has the id, which is how the delete test proves a row is gone.
    // Values are keyed by the names in the column list, matched by position to the Select.
    QVariantMap row;
    QSqlQuery q = Db::query(
        QStringLiteral("Select uid,name,passwd,prive,status,logon,std,chg_dt From t_user where uid = ?"),
        {uid});
    const QStringList columns = {"uid", "name", "passwd", "prive", "status", "logon", "std", "chg_dt"};
    while (q.next()) {
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), q.value(i));
    }
    return row;
}

// Counts every row, the Administrator included, so the init fixture gives 3.
int userCount()
{
    return TestEnvironment::scalar(QStringLiteral("Select count(*) From t_user")).toInt();
}

// Returns the ids in the order the combo box lists them, which the tests compare with whole
// expected lists.
QStringList listed(const FUser& w)
{
    QStringList ids;
    for (int i = 0; i < w.cbx_uid->count(); ++i)
        ids.append(w.cbx_uid->itemText(i));
    return ids;
}

// Builds one character per theater check box, in ck_std order: '1' when ticked, else '0'. Theaters
// 1 and 3 ticked read "1010".
QString ticked(const FUser& w)
{
    QString digits;
    for (QCheckBox* box : w.ck_std)
        digits += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return digits;
}

// The focus may sit on the editable combo box itself or on its inner line edit, depending on how
// it got there, so either one counts as the id box.
bool idBoxFocused(const FUser& w)
{
    QWidget* f = QApplication::focusWidget();
    return f == w.cbx_uid || f == w.cbx_uid->lineEdit();
}

// The browse state that every finished, cancelled or refused-then-cancelled action returns to.
// Entry boxes are read-only; level, status and the theater frame are disabled; the id list, Add,
// Edit and Delete are usable; Save is off; the close button reads Close; the mode is None.
void checkBrowseState(const FUser& w)
{
    QVERIFY(w.tx_name->isReadOnly());
    QVERIFY(w.tx_pass->isReadOnly());
    QVERIFY(w.tx_confirm->isReadOnly());
    QVERIFY(!w.cbx_gol->isEnabled());
    QVERIFY(!w.cbx_stat->isEnabled());
    QVERIFY(!w.fr_std->isEnabled());
    QVERIFY(w.cbx_uid->isEnabled());
    QVERIFY(w.cb_add->isEnabled());
    QVERIFY(w.cb_edit->isEnabled());
    QVERIFY(w.cb_del->isEnabled());
    QVERIFY(!w.cb_save->isEnabled());
    QCOMPARE(w.cb_close->text(), QStringLiteral("&Close"));
    QCOMPARE(w.mode(), FUser::Mode::None);
}

} // namespace

class TestUser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so every test starts from the same three
    // rows. A01 is an Operator ('0'), active, not logged in, with std 5 (theaters 1 and 3), and
    // its name keeps a trailing blank. B02 is a Supervisor ('1'), inactive, logged in, with std 8
    // (theater 4).
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        Clock::setFixed(Fixed);
        insertAdministrator();
        insertOperator(QStringLiteral("A01"), QStringLiteral("Budi "), QStringLiteral("rahasia"),
                       QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), 5);
        insertOperator(QStringLiteral("B02"), QStringLiteral("Sari"), QStringLiteral("kunci"),
                       QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"), 8);
    }
    // Pairs with init: the fixed time is reset with an empty QDateTime and the store is cleared,
    // so no test sees another test's time or rows.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    void opensWithFirstOperator()
    {
        // These checks run without show(): the first listed id, A01, is already loaded when the
        // constructor returns.
        FUser w;
        QCOMPARE(w.objectName(), QStringLiteral("f_user"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Administrasi Operator"));
        // The Administrator never shows.
        QCOMPARE(listed(w), (QStringList{"A01", "B02"}));
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("A01"));
        QCOMPARE(w.loadedId(), QStringLiteral("A01"));
        // The name is compared with its trailing blank, so loading shows the stored text
        // unchanged.
        QCOMPARE(w.tx_name->text(), QStringLiteral("Budi "));
        QCOMPARE(w.tx_pass->text(), QStringLiteral("rahasia"));
        // The confirmation box is filled with the stored password on load, so an edit that leaves
        // the password alone passes the confirmation check.
        QCOMPARE(w.tx_confirm->text(), QStringLiteral("rahasia"));
        QCOMPARE(w.tx_pass->echoMode(), QLineEdit::Password);
        QCOMPARE(w.cbx_gol->currentText(), QStringLiteral("Operator"));
        QCOMPARE(w.cbx_stat->currentText(), QStringLiteral("Aktif"));
        // std 5 is binary 101. Bit values 1 and 4 tick theaters 1 and 3.
        QCOMPARE(ticked(w), QStringLiteral("1010"));
        checkBrowseState(w);
        // Only two levels are listed. The add test shows that index 1, Supervisor, stores prive
        // '1'.
        QCOMPARE(w.cbx_gol->count(), 2);
        QCOMPARE(w.cbx_gol->itemText(1), QStringLiteral("Supervisor"));
        QCOMPARE(w.cbx_stat->itemText(0), QStringLiteral("Non Aktif"));
        QCOMPARE(w.tx_name->maxLength(), 15);
        QCOMPARE(w.tx_pass->maxLength(), 10);
        QCOMPARE(w.tx_confirm->maxLength(), 10);
        QCOMPARE(w.fr_std->title(), QStringLiteral("Operator untuk"));
        QCOMPARE(w.ck_std[2]->text(), QStringLiteral("Theater 3"));
        // On Linux a combo box reads its text as its name; the label is its set name.
        QCOMPARE(w.cbx_uid->accessibleName(), QStringLiteral("ID Operator"));
        QCOMPARE(krtest::accessibleName(w.tx_confirm), QStringLiteral("Konfirmasi Password"));
        QCOMPARE(w.cbx_gol->accessibleName(), QStringLiteral("Golongan"));
        QCOMPARE(krtest::accessibleName(w.cb_del), QStringLiteral("Delete"));
    }

    void choosingAnIdLoadsIt()
    {
        FUser w;
        // keyClick needs an active window and focus on the combo box. Down moves from A01 to B02
        // and must load B02's row at once, without a further action.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cbx_uid->setFocus();
        QTest::keyClick(w.cbx_uid, Qt::Key_Down);
        QCOMPARE(w.loadedId(), QStringLiteral("B02"));
        QCOMPARE(w.tx_name->text(), QStringLiteral("Sari"));
        // B02 has prive '1', shown as Supervisor, and status '0', shown as Non Aktif.
        QCOMPARE(w.cbx_gol->currentText(), QStringLiteral("Supervisor"));
        QCOMPARE(w.cbx_stat->currentText(), QStringLiteral("Non Aktif"));
        QCOMPARE(ticked(w), QStringLiteral("0001"));
    }

    void theaterBoxes_data()
    {
        // Each row gives the only operator one std value and lists the expected ticks for theaters
        // 1 to 4. Up to 15 the lowest bit is theater 1: 5 is 101, which ticks theaters 1 and 3.
        // Null and 0 both tick nothing.
        QTest::addColumn<QVariant>("std");
        QTest::addColumn<QString>("boxes"); // theaters 1 to 4
        QTest::newRow("5: theaters 1 and 3") << QVariant(5) << "1010";
        QTest::newRow("15: all") << QVariant(15) << "1111";
        QTest::newRow("8: theater 4") << QVariant(8) << "0001";
        QTest::newRow("Null: none") << Db::nullInt() << "0000";
        QTest::newRow("0: none") << QVariant(0) << "0000";
        // 16 or more has more than four digits: the first four decide (10101 -> 1010).
        QTest::newRow("21: first four digits") << QVariant(21) << "0101";
        // 16 is 10000 in binary. Its leftmost four digits are 1000, read with theater 1 as the
        // last digit, which gives 0001. 21 goes the same way, from 1010 to 0101.
        QTest::newRow("16: first four digits") << QVariant(16) << "0001";
    }
    void theaterBoxes()
    {
        QFETCH(QVariant, std);
        QFETCH(QString, boxes);
        // Only the Administrator is kept, so T1 is the single listed id and is the one loaded when
        // the window opens.
        TestEnvironment::exec(QStringLiteral("Delete from t_user where uid <> ?"), {schema::SuperUid});
        insertOperator(QStringLiteral("T1"), QStringLiteral("Tono"), QStringLiteral("x"), QStringLiteral("0"),
                       QStringLiteral("1"), QStringLiteral("0"), std);
        FUser w;
        QCOMPARE(ticked(w), boxes);
    }

    void emptyListDisablesEditAndDelete()
    {
        // Leaves only the Administrator, whom the list hides, so the window opens with an empty id
        // list.
        TestEnvironment::exec(QStringLiteral("Delete from t_user where uid <> ?"), {schema::SuperUid});
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.cbx_uid->count(), 0);
        QVERIFY(!w.cb_edit->isEnabled());
        QVERIFY(!w.cb_del->isEnabled());
        QVERIFY(w.cb_add->isEnabled());
        QVERIFY(!w.cb_save->isEnabled());
        // The Administrator's id is taken even when no operator exists.
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        QTest::keyClicks(w.cbx_uid->lineEdit(), QStringLiteral("$@&@$"));
        boxes.expect(QStringLiteral("ID Operator : $@&@$ Sudah Ada"), QStringLiteral("Perhatian"),
                     MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // Still only the Administrator's row exists. The refusal returns the focus to the id box
        // so the id can be corrected.
        QCOMPARE(userCount(), 1);
        QVERIFY(idBoxFocused(w));
    }

    // Each row names the check it hits by its number, from 1 for the id to 6 for the theaters, and
    // passes every earlier check, so the expected message is the first refusal. "focus" is the
    // object name of the widget that must get the focus. "selected" says whether that widget's
    // text must end up selected.
    void saveChecks_data()
    {
        // A value the backup file cannot carry.
        const QString chars =
            QStringLiteral(" Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar Windows-1252");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("theaters"); // ticked theaters 1 to 4
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("selected");
        QTest::newRow("1 id empty") << true << "  "
                                    << "Nina"
                                    << "pw"
                                    << "pw"
                                    << "1111"
                                    << "ID Operator Harus Diisi"
                                    << "cbx_uid" << false;
        QTest::newRow("2 id taken") << true << "B02"
                                    << "Nina"
                                    << "pw"
                                    << "pw"
                                    << "1111"
                                    << "ID Operator : B02 Sudah Ada"
                                    << "cbx_uid" << true;
        // The id is trimmed both for the lookup and in the message, so " A01" is reported as A01.
        QTest::newRow("2 id taken with blanks") << true << " A01"
                                                << "Nina"
                                                << "pw"
                                                << "pw"
                                                << "1111"
                                                << "ID Operator : A01 Sudah Ada"
                                                << "cbx_uid" << true;
        QTest::newRow("2 Administrator's id") << true << "$@&@$"
                                              << "Nina"
                                              << "pw"
                                              << "pw"
                                              << "1111"
                                              << "ID Operator : $@&@$ Sudah Ada"
                                              << "cbx_uid" << true;
        // An empty box has no text to select, so "selected" is false.
        QTest::newRow("3 name empty") << true << "N1"
                                      << ""
                                      << "pw"
                                      << "pw"
                                      << "1111"
                                      << "Nama Operator Harus Diisi"
                                      << "tx_name" << false;
        QTest::newRow("2 id with a bar")
            << true << "N|1"
            << "Nina"
            << "pw"
            << "pw"
            << "1111" << QStringLiteral("ID Operator") + chars << "cbx_uid" << true;
        QTest::newRow("2 id outside Windows-1252")
            << true << "N\u4E2D1"
            << "Nina"
            << "pw"
            << "pw"
            << "1111" << QStringLiteral("ID Operator") + chars << "cbx_uid" << true;
        // Blanks count as an empty name, but the box still holds text, and that text must be
        // selected.
        QTest::newRow("3 name blanks") << true << "N1"
                                       << "   "
                                       << "pw"
                                       << "pw"
                                       << "1111"
                                       << "Nama Operator Harus Diisi"
                                       << "tx_name" << true;
        QTest::newRow("3 name with a bar")
            << true << "N1"
            << "Nina | Kasir"
            << "pw"
            << "pw"
            << "1111" << QStringLiteral("Nama Operator") + chars << "tx_name" << true;
        // Edit rows leave the id empty because Edit types none. They work on A01, the operator
        // loaded first.
        QTest::newRow("edit: 3 name outside Windows-1252")
            << false << ""
            << "Budi \u263A"
            << "pw"
            << "pw"
            << "1000" << QStringLiteral("Nama Operator") + chars << "tx_name" << true;
        QTest::newRow("4 password with a bar")
            << true << "N1"
            << "Nina"
            << "p|w"
            << "p|w"
            << "1111" << QStringLiteral("Password Operator") + chars << "tx_pass" << true;
        QTest::newRow("edit: 4 password outside Windows-1252")
            << false << ""
            << "Budi"
            << "kunci\u0101"
            << "kunci\u0101"
            << "1000" << QStringLiteral("Password Operator") + chars << "tx_pass" << true;
        QTest::newRow("4 password blanks") << true << "N1"
                                           << "Nina"
                                           << "   "
                                           << "   "
                                           << "1111"
                                           << "Password Operator Harus Diisi"
                                           << "tx_pass" << false;
        QTest::newRow("5 confirmation differs") << true << "N1"
                                                << "Nina"
                                                << "pw"
                                                << "PW"
                                                << "1111"
                                                << "Konfirmasi Password Tidak Sama Dengan Password"
                                                << "tx_confirm" << true;
        // The confirmation " pw " passes check 5 against "pw", so the two are compared after
        // trimming. The focus goes to ck_std(0), the first theater box; it is no line edit, so no
        // selection is checked.
        QTest::newRow("6 no theater") << true << "N1"
                                      << "Nina"
                                      << "pw"
                                      << " pw "
                                      << "0000"
                                      << "Theater Harus Ada Yang Dipilih"
                                      << "ck_std(0)" << false;
        QTest::newRow("edit: 3 name empty") << false << ""
                                            << ""
                                            << "pw"
                                            << "pw"
                                            << "1000"
                                            << "Nama Operator Harus Diisi"
                                            << "tx_name" << false;
        QTest::newRow("edit: 5 confirmation differs") << false << ""
                                                      << "Budi"
                                                      << "baru"
                                                      << "lama"
                                                      << "1000"
                                                      << "Konfirmasi Password Tidak Sama Dengan Password"
                                                      << "tx_confirm" << true;
        QTest::newRow("edit: 6 no theater") << false << ""
                                            << "Budi"
                                            << "pw"
                                            << "pw"
                                            << "0000"
                                            << "Theater Harus Ada Yang Dipilih"
                                            << "ck_std(0)" << false;
    }
    // Runs one row. It opens the window, notes A01's row, starts Add or Edit, fills the boxes,
    // sets the four theater boxes from the string, and expects exactly one exclamation box titled
    // Perhatian with the row's message.
    void saveChecks()
    {
        QFETCH(bool, adding);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, theaters);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, selected);

        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The snapshot is taken before any input, so the final comparison proves that a refused
        // Edit wrote nothing to A01, chg_dt included.
        const QVariantMap before = userRow(QStringLiteral("A01"));
        QTest::mouseClick(adding ? w.cb_add : w.cb_edit, Qt::LeftButton);
        if (adding)
            krtest::typeText(w.cbx_uid->lineEdit(), id);
        // Edit fills the boxes with A01's data, so they are cleared before the row's text is
        // typed.
        for (QLineEdit* box : {w.tx_name, w.tx_pass, w.tx_confirm})
            box->clear();
        krtest::typeText(w.tx_name, name);
        krtest::typeText(w.tx_pass, password);
        krtest::typeText(w.tx_confirm, confirm);
        // The boxes are set directly instead of clicked. Characters 0 to 3 of the string map to
        // theaters 1 to 4.
        for (int i = 0; i < 4; ++i)
            w.ck_std[static_cast<size_t>(i)]->setChecked(theaters.at(i) == QLatin1Char('1'));
        boxes.expect(message, QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());

        if (focus == QLatin1String("cbx_uid")) {
            QVERIFY(idBoxFocused(w));
            // For the id box, the whole current text must be selected when "selected" is true, and
            // nothing otherwise.
            QCOMPARE(w.cbx_uid->lineEdit()->selectedText(), selected ? w.cbx_uid->currentText() : QString());
        } else {
            // Other widgets are matched by object name. Only line edits have a selection to check,
            // and an empty one cannot have any.
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                QCOMPARE(box->hasSelectedText(), selected && !box->text().isEmpty());
        }
        // Refused: the mode and the entries stay, nothing is written.
        QCOMPARE(w.mode(), adding ? FUser::Mode::Add : FUser::Mode::Edit);
        QCOMPARE(w.tx_name->text(), name);
        QVERIFY(w.cb_save->isEnabled());
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Cancel"));
        // Still the three rows from init: nothing was added.
        QCOMPARE(userCount(), 3);
        QCOMPARE(userRow(QStringLiteral("A01")), before);
    }

    void addStoresTheOperator()
    {
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        // The add form: empty boxes, every theater ticked, "Operator" and "Aktif".
        QCOMPARE(w.mode(), FUser::Mode::Add);
        QVERIFY(w.cbx_uid->currentText().isEmpty());
        QVERIFY(w.tx_name->text().isEmpty());
        QVERIFY(w.tx_pass->text().isEmpty());
        QCOMPARE(ticked(w), QStringLiteral("1111"));
        // Index 0 of cbx_gol is Operator and index 1 of cbx_stat is Aktif, as
        // opensWithFirstOperator shows.
        QCOMPARE(w.cbx_gol->currentIndex(), 0);
        QCOMPARE(w.cbx_stat->currentIndex(), 1);
        QVERIFY(!w.cb_add->isEnabled());
        QVERIFY(!w.cb_edit->isEnabled());
        QVERIFY(!w.cb_del->isEnabled());
        QVERIFY(w.cb_save->isEnabled());
        QVERIFY(!w.tx_name->isReadOnly());
        QVERIFY(w.fr_std->isEnabled());
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Cancel"));
        QVERIFY(idBoxFocused(w));

        // The entries carry surrounding blanks, and the row read back below must hold them
        // trimmed. The confirmation "tiket9" matches the password " tiket9 " only after trimming.
        QTest::keyClicks(w.cbx_uid->lineEdit(), QStringLiteral(" C03"));
        QTest::keyClicks(w.tx_name, QStringLiteral(" Dewi "));
        QTest::keyClicks(w.tx_pass, QStringLiteral(" tiket9 "));
        QTest::keyClicks(w.tx_confirm, QStringLiteral("tiket9"));
        w.cbx_gol->setCurrentIndex(1);
        w.cbx_stat->setCurrentIndex(0);
        // The click lands 6 pixels in from the left at mid height instead of at the widget's
        // centre. Unticking theaters 2 and 4 from the add form's 1111 leaves 1010.
        QTest::mouseClick(w.ck_std[1], Qt::LeftButton, {}, QPoint(6, w.ck_std[1]->height() / 2));
        QTest::mouseClick(w.ck_std[3], Qt::LeftButton, {}, QPoint(6, w.ck_std[3]->height() / 2));
        QCOMPARE(ticked(w), QStringLiteral("1010"));
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());

        const QVariantMap row = userRow(QStringLiteral("C03"));
        QCOMPARE(row.value("name").toString(), QStringLiteral("Dewi"));
        // Operators' passwords are read by the sales program as plain text.
        QCOMPARE(row.value("passwd").toString(), QStringLiteral("tiket9"));
        // Supervisor (index 1) stores prive '1' and Non Aktif (index 0) stores status '0'. A new
        // operator is stored as not logged in. The ticks 1010 give std 1 + 4 = 5.
        QCOMPARE(row.value("prive").toString(), QStringLiteral("1"));
        QCOMPARE(row.value("status").toString(), QStringLiteral("0"));
        QCOMPARE(row.value("logon").toString(), QStringLiteral("0"));
        QCOMPARE(row.value("std").toInt(), 5);
        QCOMPARE(toDateTime(row.value("chg_dt")), Fixed);
        // The new id joins the end of the list and becomes the loaded operator.
        QCOMPARE(listed(w), (QStringList{"A01", "B02", "C03"}));
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("C03"));
        QCOMPARE(w.loadedId(), QStringLiteral("C03"));
        QCOMPARE(w.tx_name->text(), QStringLiteral("Dewi"));
        checkBrowseState(w);
    }

    void editWritesLogonZero()
    {
        // B02 is logged in at a sales computer; saving the row ends that login for the database.
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cbx_uid->setFocus();
        // B02 starts with logon '1' and std 8.
        QTest::keyClick(w.cbx_uid, Qt::Key_Down);
        QCOMPARE(w.loadedId(), QStringLiteral("B02"));
        QTest::mouseClick(w.cb_edit, Qt::LeftButton);
        QCOMPARE(w.mode(), FUser::Mode::Edit);
        // The id box is disabled in Edit, and the focus goes straight to the name box.
        QVERIFY(!w.cbx_uid->isEnabled());
        QVERIFY(!w.tx_name->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), w.tx_name);
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Cancel"));
        w.tx_name->selectAll();
        QTest::keyClicks(w.tx_name, QStringLiteral("Sari Dewi"));
        // Ticking theater 1 on top of std 8 (theater 4) gives 8 + 1 = 9.
        w.ck_std[0]->setChecked(true);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());
        const QVariantMap row = userRow(QStringLiteral("B02"));
        QCOMPARE(row.value("name").toString(), QStringLiteral("Sari Dewi"));
        // The password boxes were not touched, so the loaded password is written back unchanged.
        QCOMPARE(row.value("passwd").toString(), QStringLiteral("kunci"));
        QCOMPARE(row.value("logon").toString(), QStringLiteral("0"));
        QCOMPARE(row.value("std").toInt(), 9);
        QCOMPARE(row.value("prive").toString(), QStringLiteral("1"));
        QCOMPARE(toDateTime(row.value("chg_dt")), Fixed);
        // An edit updates the row in place, so there are still three rows.
        QCOMPARE(userCount(), 3);
        checkBrowseState(w);
        // The Administrator's row is untouched.
        QCOMPARE(userRow(schema::SuperUid).value("logon").toString(), QStringLiteral("1"));
    }

    // A name of blanks would be stored empty, and a backup cannot carry an operator without a name.
    void blankNameIsRefused()
    {
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.cb_edit, Qt::LeftButton);
        // The name is set directly, not typed. Three blanks trim to an empty name.
        w.tx_name->setText(QStringLiteral("   "));
        boxes.expect(QStringLiteral("Nama Operator Harus Diisi"), QStringLiteral("Perhatian"),
                     MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(QApplication::focusWidget(), w.tx_name);
        QCOMPARE(w.mode(), FUser::Mode::Edit);
        // A01's stored name, trailing blank included, is unchanged.
        QCOMPARE(userRow(QStringLiteral("A01")).value("name").toString(), QStringLiteral("Budi "));
    }

    // Keys reach the id box through the combo box (where the keyboard focus is) or straight into its
    // text box; the five-character filter hears both.
    void idBoxTakesFiveCharacters_data()
    {
        QTest::addColumn<bool>("throughCombo");
        QTest::newRow("typed into the combo box") << true;
        QTest::newRow("typed into its text box") << false;
    }
    void idBoxTakesFiveCharacters()
    {
        QFETCH(bool, throughCombo);
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        // The static_cast gives both branches of the conditional the same type, QWidget*.
        QWidget* target = throughCombo ? static_cast<QWidget*>(w.cbx_uid) : w.cbx_uid->lineEdit();
        // Seven keys are sent and only the first five are kept.
        QTest::keyClicks(target, QStringLiteral("ABCDEFG"));
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("ABCDE"));
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("ABCD"));
        // After ABCD only X fits; Y is dropped.
        QTest::keyClicks(target, QStringLiteral("XY"));
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("ABCDX"));
        // Five characters held: a typed key is not heard, even over a selection it would replace.
        w.cbx_uid->lineEdit()->selectAll();
        QTest::keyClicks(target, QStringLiteral("Q"));
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("ABCDX"));
        QTest::keyClick(target, Qt::Key_Backspace);
        // Backspace still works on a full box and removes the whole selection.
        QCOMPARE(w.cbx_uid->currentText(), QString());
    }

    // An id that is the start of a listed one is typed as it is, not completed to the listed one.
    void typedIdIsNotCompleted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("first letter") << "b";
        QTest::newRow("start of the id") << "bud";
        QTest::newRow("other letter case") << "BUD";
        QTest::newRow("start of a fixture id") << "A0";
    }
    void typedIdIsNotCompleted()
    {
        QFETCH(QString, typed);
        // Adds a fourth row whose id starts with "b" and "bud" and, ignoring case, with "BUD". A01
        // and B02 from init cover "A0".
        insertOperator(QStringLiteral("budi"), QStringLiteral("Budi"), QStringLiteral("pw"),
                       QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), 1);
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        QVERIFY(idBoxFocused(w));
        // The keys go to the combo box itself, where any completion would act.
        QTest::keyClicks(w.cbx_uid, typed);
        QCOMPARE(w.cbx_uid->currentText(), typed);
        QCOMPARE(w.cbx_uid->lineEdit()->selectedText(), QString());
        // Enter does not turn it into a listed id either.
        QTest::keyClick(w.cbx_uid, Qt::Key_Return);
        QCOMPARE(w.cbx_uid->currentText(), typed);
        // Leaving the box keeps it too, and Save stores the id as typed.
        QTest::keyClick(w.cbx_uid, Qt::Key_Tab);
        QCOMPARE(w.cbx_uid->currentText(), typed);
        QTest::keyClicks(w.tx_name, QStringLiteral("Baru"));
        QTest::keyClicks(w.tx_pass, QStringLiteral("pw"));
        QTest::keyClicks(w.tx_confirm, QStringLiteral("pw"));
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(userRow(typed).value("name").toString(), QStringLiteral("Baru"));
        QCOMPARE(userRow(QStringLiteral("budi")).value("name").toString(), QStringLiteral("Budi"));
        // Five rows: the Administrator, A01, B02, budi and the typed id.
        QCOMPARE(userCount(), 5);
        // The new id is appended at the end of the list.
        QCOMPARE(listed(w).last(), typed);
    }

    void deleteRefusedWhileLoggedIn()
    {
        // A01, the operator loaded first, is marked as logged in, so Delete acts on it.
        TestEnvironment::exec(QStringLiteral("Update t_user set logon = '1' where uid = 'A01'"));
        // The list shows the rows in the order the database reads them, and a server reads an updated
        // row after the others: touching the second operator as well keeps the order of the fixture.
        if (TestEnvironment::onServer())
            TestEnvironment::exec(QStringLiteral("Update t_user set logon = logon where uid = 'B02'"));
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        // The message quotes the name as stored, trailing blank included.
        boxes.expect(QStringLiteral("Operator 'Budi ' Sedang Login \r\nData tidak dapat dihapus !"),
                     QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(userCount(), 3);
        // Nothing was removed, from either the table or the list.
        QCOMPARE(listed(w), (QStringList{"A01", "B02"}));
    }

    void deleteAsksFirst_data()
    {
        // answer is the button the scripted question returns.
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps") << int(MsgNo);
        QTest::newRow("Yes deletes") << int(MsgYes);
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        // Here the name appears without its trailing blank, unlike in the logged-in refusal.
        boxes.expect(QStringLiteral("     Hapus Operator 'Budi' ?     "), QStringLiteral("Perhatian"),
                     MsgIcon::Question, MsgButton(answer));
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // No is the default button, so accepting the default keeps the operator.
        QCOMPARE(boxes.shown().first().defaultButton, MsgNo);
        QCOMPARE(boxes.shown().first().buttons, MsgYes | MsgNo);
        if (answer == MsgNo) {
            QCOMPARE(userCount(), 3);
            QCOMPARE(listed(w), (QStringList{"A01", "B02"}));
        } else {
            // An empty map means A01's row is gone.
            QVERIFY(userRow(QStringLiteral("A01")).isEmpty());
            QCOMPARE(userCount(), 2);
            QCOMPARE(listed(w), QStringList{"B02"});
            // After the delete, the first remaining id, B02, is loaded.
            QCOMPARE(w.loadedId(), QStringLiteral("B02"));
            QCOMPARE(w.tx_name->text(), QStringLiteral("Sari"));
        }
    }

    void deletingTheLastLeavesAnEmptyForm()
    {
        // Leaves A01 as the only listed operator.
        TestEnvironment::exec(QStringLiteral("Delete from t_user where uid = 'B02'"));
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        boxes.expect(QStringLiteral("     Hapus Operator 'Budi' ?     "), QStringLiteral("Perhatian"),
                     MsgIcon::Question, MsgYes);
        QTest::mouseClick(w.cb_del, Qt::LeftButton);
        // With no id left, the form is cleared and Edit and Delete turn off, as they do when the
        // window opens on an empty list.
        QCOMPARE(w.cbx_uid->count(), 0);
        QVERIFY(w.cbx_uid->currentText().isEmpty());
        QVERIFY(w.tx_name->text().isEmpty());
        QVERIFY(w.tx_pass->text().isEmpty());
        QVERIFY(w.tx_confirm->text().isEmpty());
        QVERIFY(!w.cb_edit->isEnabled());
        QVERIFY(!w.cb_del->isEnabled());
        // Only the Administrator is left.
        QCOMPARE(userCount(), 1);
    }

    void cancelDropsTheEntries()
    {
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // After Edit: the loaded operator comes back.
        QTest::mouseClick(w.cb_edit, Qt::LeftButton);
        // Changes both a text box and a theater, so the check below shows that Cancel restores
        // both from the stored row.
        w.tx_name->setText(QStringLiteral("Lain"));
        w.ck_std[3]->setChecked(true);
        QTest::mouseClick(w.cb_close, Qt::LeftButton);
        QVERIFY(w.isVisible());
        QCOMPARE(w.tx_name->text(), QStringLiteral("Budi "));
        QCOMPARE(ticked(w), QStringLiteral("1010"));
        checkBrowseState(w);
        // After Add: the first operator is loaded.
        QTest::keyClick(w.cbx_uid, Qt::Key_Down);
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        QTest::keyClicks(w.cbx_uid->lineEdit(), QStringLiteral("Z9"));
        QTest::mouseClick(w.cb_close, Qt::LeftButton);
        QCOMPARE(w.loadedId(), QStringLiteral("A01"));
        QCOMPARE(w.cbx_uid->currentText(), QStringLiteral("A01"));
        checkBrowseState(w);
        // Neither cancelled action wrote a row.
        QCOMPARE(userCount(), 3);
        // Close now closes.
        QTest::mouseClick(w.cb_close, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(boxes.shown().isEmpty());
    }

    // Escape in the middle of an add or an edit cancels it, as the Cancel button does; in browsing it
    // closes the window, as Close does.
    void escapeCancelsBeforeItCloses_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("from"); // the box that has the focus when Escape is pressed
        QTest::newRow("add, in the id box") << true << "cbx_uid";
        QTest::newRow("add, in the name box") << true << "tx_name";
        QTest::newRow("edit, in the name box") << false << "tx_name";
        QTest::newRow("edit, in the confirmation box") << false << "tx_confirm";
    }
    void escapeCancelsBeforeItCloses()
    {
        QFETCH(bool, adding);
        QFETCH(QString, from);
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // B02 is loaded first, so the add case can show that Cancel goes to A01 and not back to
        // B02.
        QTest::keyClick(w.cbx_uid, Qt::Key_Down);
        QCOMPARE(w.loadedId(), QStringLiteral("B02"));
        if (adding) {
            QTest::mouseClick(w.cb_add, Qt::LeftButton);
            // Only the add case types an id, because the id box is disabled in Edit.
            QTest::keyClicks(w.cbx_uid, QStringLiteral("Z9"));
        } else {
            QTest::mouseClick(w.cb_edit, Qt::LeftButton);
        }
        krtest::retype(w.tx_name, QStringLiteral("Lain"));
        // The confirmation is made to differ from the password. After the cancel the two must
        // agree again, because both are reloaded from the stored row.
        krtest::retype(w.tx_confirm, QStringLiteral("beda"));
        // from holds an object name, which is looked up among the window's children.
        QWidget* focus = w.findChild<QWidget*>(from);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        checkBrowseState(w);
        // Cancel after Add loads the first operator; after Edit the edited one comes back.
        const QString shown = adding ? QStringLiteral("A01") : QStringLiteral("B02");
        QCOMPARE(w.loadedId(), shown);
        QCOMPARE(w.cbx_uid->currentText(), shown);
        QCOMPARE(w.tx_name->text(), adding ? QStringLiteral("Budi ") : QStringLiteral("Sari"));
        QCOMPARE(w.tx_confirm->text(), w.tx_pass->text());
        QCOMPARE(userCount(), 3);
        // B02's stored name is untouched even after an edit of B02 was cancelled.
        QCOMPARE(userRow(QStringLiteral("B02")).value("name").toString(), QStringLiteral("Sari"));
        // In browsing Escape closes.
        QTest::keyClick(w.tx_name, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(boxes.shown().isEmpty());
    }

    void databaseErrorKeepsTheWindowUsable()
    {
        // A SQLite trigger that aborts every insert into t_user with the text 'locked'.
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_user BEFORE INSERT ON t_user BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        // The exact text is taken from Db::insert's own AppError, so the window must show that
        // text unchanged.
        QString expected;
        try {
            Db::insert(QStringLiteral("t_user"), {{QStringLiteral("uid"), QStringLiteral("x")}});
        } catch (const AppError& e) {
            expected = e.text();
        }
        QVERIFY(expected.contains(QLatin1String("locked")));
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        QTest::keyClicks(w.cbx_uid->lineEdit(), QStringLiteral("D4"));
        QTest::keyClicks(w.tx_name, QStringLiteral("Dodi"));
        QTest::keyClicks(w.tx_pass, QStringLiteral("pw"));
        QTest::keyClicks(w.tx_confirm, QStringLiteral("pw"));
        // The database error is shown with this title and no icon, unlike the Perhatian messages
        // from the checks.
        boxes.expect(expected, QStringLiteral("KRAdmin"), MsgIcon::None);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The Add mode and the entries stay after the failed save, so the second Save below works
        // with no retyping.
        QCOMPARE(w.mode(), FUser::Mode::Add);
        QCOMPARE(listed(w), (QStringList{"A01", "B02"}));
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_user"));
        // The same entries are saved again with the trigger gone. The insert goes through and the
        // list gains D4.
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QCOMPARE(userRow(QStringLiteral("D4")).value("name").toString(), QStringLiteral("Dodi"));
        QCOMPARE(listed(w), (QStringList{"A01", "B02", "D4"}));
    }

    void quotesAreStoredAsTyped()
    {
        ScriptedMessageBox boxes;
        FUser w;
        w.show();
        QTest::mouseClick(w.cb_add, Qt::LeftButton);
        // Single quotes go into the id, the name and the password. The row must be found by the
        // quoted id and must hold the quoted name.
        QTest::keyClicks(w.cbx_uid->lineEdit(), QStringLiteral("O'K"));
        QTest::keyClicks(w.tx_name, QStringLiteral("D'Arcy"));
        QTest::keyClicks(w.tx_pass, QStringLiteral("a'b"));
        QTest::keyClicks(w.tx_confirm, QStringLiteral("a'b"));
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(userRow(QStringLiteral("O'K")).value("name").toString(), QStringLiteral("D'Arcy"));
        // The form reloads the saved row with the quote intact.
        QCOMPARE(w.tx_name->text(), QStringLiteral("D'Arcy"));
    }
};

KR_TEST_MAIN(TestUser)
#include "tst_user.moc"
