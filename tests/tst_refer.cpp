// The preferences window: loading the row, the save checks in their order, the write, the close
// question, the copies handed to the main window, and the menu entries that open the four windows.
#include "seatfixture.h"
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/globals.h"
#include "core/schema.h"
#include "core/seatcolours.h"
#include "db/db.h"
#include "masterdata/f_refer.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "seatmap/seatmapeditor.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace kr;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// init fixes the clock at this moment, so every chg_dt and date label written by a save can be
// predicted.
const QDateTime Fixed(QDate(2026, 12, 12), QTime(9, 30, 15));
// Appended after each address message; the \r characters break the box text into lines giving the
// expected address form and the range of the first part.
const QString Hint = QStringLiteral("\rFormat : xxx.xxx.xxx.xxx\rxxx dari 1 s/d 224");

// The stored row of t_ref by column name (empty when there is none).
QVariantMap refRow()
{
    // The columns of every row go into one map, so with several rows the last one read wins;
    // callers check refCount when the number of rows matters.
    QVariantMap row;
    QSqlQuery q = Db::query(QStringLiteral("Select * From t_ref"));
    while (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toLower(), q.value(i));
    }
    return row;
}

int refCount()
{
    return TestEnvironment::scalar(QStringLiteral("Select count(*) From t_ref")).toInt();
}

// values must hold 17 entries in the order of the column list, ending with chg_dt.
void insertRef(const QVariantList& values)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_ref (sold_c,chosed_c,else_c,max_chose,lama,buka,tutup,pc1,pc2,pc3,pc4,"
                       "printer,prt1,prt2,prt3,prt4,chg_dt) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        values);
}

// The standard row: sold colour 1, chosen colour 0, other colour 7, maximum 4, lama 60, buka 30,
// tutup 60, addresses for computers 1 and 2, and printing on with printers for those two
// computers.
void insertStandardRef()
{
    insertRef({1, 0, 7, 4, 60, 30, 60, QStringLiteral("192.168.1.10"), QStringLiteral("192.168.1.11"),
               Db::nullText(), Db::nullText(), 1, QStringLiteral("EPSON1"), QStringLiteral("EPSON2"),
               Db::nullText(), Db::nullText(), QDateTime(QDate(2026, 11, 3), QTime(14, 5, 6))});
}

// Any array name other than op_ch or op_sd falls through to op_el; index must lie between 0 and
// 17.
QToolButton* option(FRefer& w, const QString& array, int index)
{
    if (array == QLatin1String("op_ch"))
        return w.op_ch[static_cast<size_t>(index)];
    if (array == QLatin1String("op_sd"))
        return w.op_sd[static_cast<size_t>(index)];
    return w.op_el[static_cast<size_t>(index)];
}

// Returns the index of the one checked button, -1 when none is checked and -2 when more than one
// is.
int optionSet(const std::array<QToolButton*, 18>& options)
{
    int set = -1;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked()) {
            if (set >= 0)
                return -2; // more than one
            set = static_cast<int>(i);
        }
    }
    return set;
}

// Fills the window as the administrator would: colours clicked on the first tab, boxes typed.
// Entries of the form "name=value" override a valid set of preferences; an empty colour stays unset.
void fill(FRefer& w, const QStringList& changes)
{
    // The defaults are a set the save accepts: three different colours, positive numbers and one
    // valid address, with printing off so that no printer box is needed.
    QMap<QString, QString> values = {
        {"op_ch", "0"},    {"op_sd", "1"},    {"op_el", "7"},     {"tx_mch", "4"},
        {"tx_lama", "60"}, {"tx_buka", "30"}, {"tx_tutup", "60"}, {"tx_pc1", "192.168.1.10"},
        {"ck_print", "0"}};
    for (const QString& change : changes) {
        // A change without '=' gives indexOf -1, so key and value both become the whole text;
        // every caller passes name=value.
        const int eq = change.indexOf(QLatin1Char('='));
        values.insert(change.left(eq), change.mid(eq + 1));
    }
    // The first tab is brought to the front so that the colour buttons are shown when they are
    // clicked.
    w.tab_ref->setCurrentIndex(0);
    // QMap walks its keys in sorted order, so ck_print is set first, then the grids op_ch, op_el
    // and op_sd, then the text boxes.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("op_"))) {
            // An empty colour value sends no click, so on a window opened over an empty t_ref that
            // grid stays unset.
            if (!it.value().isEmpty())
                QTest::mouseClick(option(w, it.key(), it.value().toInt()), Qt::LeftButton);
        } else if (it.key() == QLatin1String("ck_print")) {
            w.ck_print->setChecked(it.value() == QLatin1String("1"));
        } else {
            auto* box = w.findChild<QLineEdit*>(it.key());
            // QVERIFY2 returns only from fill: a missing box name is recorded as a failure and the
            // calling slot carries on.
            QVERIFY2(box, qPrintable(it.key()));
            box->setText(it.value());
        }
    }
}

} // namespace

// GUI tests of FRefer against a fresh database with a fixed clock; each message box is scripted
// with the text, title, icon and answer it must have, and allShown confirms that every expected
// box appeared.
class TestRefer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // resetGlobals clears the copies the window hands to the main window, so a value seen in
    // g_max_chose comes from this slot's own save.
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        Clock::setFixed(Fixed);
        resetGlobals();
    }
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    // Pins names, captions, box lengths, colours and accessible names, so a layout change that
    // renames or resizes a control fails here.
    void windowAndControls()
    {
        FRefer w;
        QCOMPARE(w.objectName(), QStringLiteral("f_refer"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Preferensi"));
        QCOMPARE(w.tab_ref->count(), 2);
        QCOMPARE(w.tab_ref->tabText(0), QStringLiteral("Warna"));
        QCOMPARE(w.tab_ref->tabText(1), QStringLiteral("Komputer"));
        QCOMPARE(w.tab_ref->widget(0), w.fr_ref[0]);
        QCOMPARE(w.fr_ref[1]->objectName(), QStringLiteral("fr_ref(1)"));
        QCOMPARE(w.cb_save->text(), QStringLiteral("&Save"));
        QCOMPARE(w.cb_close->text(), QStringLiteral("&Close"));
        // Length limits: the maximum box takes 2 characters, the three other number boxes 3, and
        // an address box 15, the length of the xxx.xxx.xxx.xxx form.
        QCOMPARE(w.tx_mch->maxLength(), 2);
        QCOMPARE(w.tx_lama->maxLength(), 3);
        QCOMPARE(w.tx_buka->maxLength(), 3);
        QCOMPARE(w.tx_tutup->maxLength(), 3);
        QCOMPARE(w.tx_pc[3]->maxLength(), 15);
        QCOMPARE(w.tx_pc[0]->palette().color(QPalette::Base), QColor(230, 230, 255));
        QCOMPARE(w.tx_prt[2]->palette().color(QPalette::Base), QColor(233, 207, 173));
        QCOMPARE(w.ck_print->text(), QStringLiteral("Cetak Tiket"));
        QCOMPARE(krtest::accessibleName(w.tx_mch), QStringLiteral("Maksimum Pilih"));
        QCOMPARE(krtest::accessibleName(w.tx_tutup), QStringLiteral("Loket Ditutup"));
        QCOMPARE(krtest::accessibleName(w.tx_pc[1]), QStringLiteral("Alamat IP Komputer 2"));
        QCOMPARE(krtest::accessibleName(w.tx_prt[3]), QStringLiteral("Printer Tiket Komputer 4"));
        QCOMPARE(krtest::accessibleName(w.op_sd[13]), QStringLiteral("Jingga"));
        QCOMPARE(krtest::accessibleName(w.ck_print), QStringLiteral("Cetak Tiket"));
        QCOMPARE(w.cb_save->parentWidget(), &w);
    }

    // Each of the three grids holds 18 equally sized buttons in two rows of nine, placed with a
    // 400-twip step converted at 15 twips per pixel.
    void colourGrids()
    {
        FRefer w;
        for (const auto* options : {&w.op_ch, &w.op_sd, &w.op_el}) {
            const QPoint origin = (*options)[0]->pos();
            for (int i = 0; i < 18; ++i) {
                // Integer division sets the steps: column 4 of the first row sits 1600 / 15 = 106
                // pixels right of the origin, and the second row 400 / 15 = 26 pixels below it.
                QToolButton* b = (*options)[static_cast<size_t>(i)];
                // Two rows of nine, 400 twips apart.
                QCOMPARE(b->pos(), origin + QPoint((400 * (i % 9)) / 15, (400 * (i / 9)) / 15));
                QCOMPARE(b->size(), (*options)[0]->size());
                // The icon is a solid 15 by 15 square: its centre pixel and its bottom-left corner
                // both carry the seat colour of that index.
                const QImage square = b->icon().pixmap(15, 15).toImage();
                QCOMPARE(square.size(), QSize(15, 15));
                QCOMPARE(QColor(square.pixel(7, 7)), seatColour(i));
                QCOMPARE(QColor(square.pixel(0, 14)), seatColour(i));
            }
        }
        QCOMPARE(w.op_ch[0]->objectName(), QStringLiteral("op_ch(0)"));
        QCOMPARE(w.op_el[17]->objectName(), QStringLiteral("op_el(17)"));
        QCOMPARE(w.op_sd[9]->pos().y() - w.op_sd[0]->pos().y(), 400 / 15);
    }

    // A screen reader names every colour in the console's language, each differently, and Tab enters
    // each group at the colour that is set (the first one while none is); the arrows walk the others.
    void colourChoicesForTheKeyboard()
    {
        insertStandardRef(); // chosen 0, sold 1, other 7
        ScriptedMessageBox boxes;
        {
            // A separate window is built just to read the names before the active one is opened.
            FRefer named;
            QSet<QString> names;
            for (int i = 0; i < 18; ++i) {
                const QString name = krtest::accessibleName(named.op_el[static_cast<size_t>(i)]);
                // A name must not merely repeat the internal key, and the 18 names must contain no
                // duplicates.
                QVERIFY2(!name.isEmpty() && name != seatColourKey(i), qPrintable(name));
                names.insert(name);
            }
            QCOMPARE(names.size(), 18);
        }
        auto w = krtest::openActive<FRefer>();
        w->op_ch[0]->setFocus(Qt::TabFocusReason);
        // From the chosen grid, Tab lands on the sold grid's checked button, 1 in the standard
        // row, and then on the other grid's checked button 7, passing over the unchecked buttons
        // of each grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->op_sd[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->op_el[7]);
        // Another colour chosen with the keyboard becomes the group's way in.
        QTest::keyClick(w->op_el[7], Qt::Key_Right);
        // The right arrow only moves the focus to the next button; it does not check it.
        QCOMPARE(QApplication::focusWidget(), w->op_el[8]);
        // Space checks the focused button, and from then on Tab enters this grid at 8.
        QTest::keyClick(w->op_el[8], Qt::Key_Space);
        QCOMPARE(optionSet(w->op_el), 8);
        w->op_sd[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->op_sd[1], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->op_el[8]);
    }

    // Clicking a second colour in a grid unchecks the first, leaves the other grids alone and
    // marks the window as changed.
    void oneOptionPerGrid()
    {
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QTest::mouseClick(w.op_sd[3], Qt::LeftButton);
        QTest::mouseClick(w.op_sd[12], Qt::LeftButton);
        QCOMPARE(optionSet(w.op_sd), 12);
        QCOMPARE(optionSet(w.op_ch), -1);
        QVERIFY(w.isChanged());
    }

    // With no row in t_ref every control is empty, the window counts as unchanged and it opens on
    // the first tab.
    void emptyRowOpensEmpty()
    {
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QCOMPARE(optionSet(w.op_ch), -1);
        QCOMPARE(optionSet(w.op_sd), -1);
        QCOMPARE(optionSet(w.op_el), -1);
        for (QLineEdit* box : {w.tx_mch, w.tx_lama, w.tx_buka, w.tx_tutup, w.tx_pc[0], w.tx_prt[0]})
            QVERIFY(box->text().isEmpty());
        QVERIFY(!w.ck_print->isChecked());
        QCOMPARE(w.lb_date->text(), QStringLiteral("Diubah Terakhir : "));
        QVERIFY(!w.isChanged());
        QCOMPARE(w.tab_ref->currentIndex(), 0);
        // Save tells the first thing missing.
        boxes.expect(QStringLiteral("Warna Kursi Dipilih Belum Dipilih"), QStringLiteral("Perhatian"),
                     MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The refused save leaves t_ref without a row.
        QCOMPARE(refCount(), 0);
    }

    // Loading puts the stored indexes on the grids, the numbers and addresses into the boxes,
    // printer 1 into a ticked box, and chg_dt into the label as day-month-year followed by the
    // time.
    void storedRowIsShown()
    {
        insertStandardRef();
        ScriptedMessageBox boxes;
        FRefer w;
        QCOMPARE(optionSet(w.op_ch), 0);
        QCOMPARE(optionSet(w.op_sd), 1);
        QCOMPARE(optionSet(w.op_el), 7);
        QCOMPARE(w.tx_mch->text(), QStringLiteral("4"));
        QCOMPARE(w.tx_lama->text(), QStringLiteral("60"));
        QCOMPARE(w.tx_buka->text(), QStringLiteral("30"));
        QCOMPARE(w.tx_tutup->text(), QStringLiteral("60"));
        QCOMPARE(w.tx_pc[0]->text(), QStringLiteral("192.168.1.10"));
        QCOMPARE(w.tx_pc[1]->text(), QStringLiteral("192.168.1.11"));
        // A NULL address shows as an empty box.
        QCOMPARE(w.tx_pc[2]->text(), QString());
        QCOMPARE(w.tx_prt[1]->text(), QStringLiteral("EPSON2"));
        QVERIFY(w.ck_print->isChecked());
        QCOMPARE(w.lb_date->text(), QStringLiteral("Diubah Terakhir : 03-11-2026 14:05:06"));
        QVERIFY(!w.isChanged());
    }

    void nullsAndStrayColoursOpenQuietly()
    {
        // A restore may leave printer and lama empty; a colour index may lie outside the table.
        insertRef({25, 3, -1, 6, Db::nullInt(), 10, 20, QStringLiteral("10.0.0.1"), Db::nullText(),
                   Db::nullText(), Db::nullText(), Db::nullInt(), Db::nullText(), Db::nullText(),
                   Db::nullText(), Db::nullText(), Db::nullDateTime()});
        ScriptedMessageBox boxes;
        FRefer w;
        // Sold colour 25 and other colour -1 lie outside 0 to 17, so those grids stay unset
        // without any message; the NULL lama, printer and chg_dt show as an empty box, an unticked
        // box and a bare label.
        QCOMPARE(optionSet(w.op_sd), -1);
        QCOMPARE(optionSet(w.op_ch), 3);
        QCOMPARE(optionSet(w.op_el), -1);
        QCOMPARE(w.tx_lama->text(), QString());
        QCOMPARE(w.tx_mch->text(), QStringLiteral("6"));
        QVERIFY(!w.ck_print->isChecked());
        QCOMPARE(w.lb_date->text(), QStringLiteral("Diubah Terakhir : "));
    }

    // Clicking the second tab shows the frame with the computer boxes and hides the colour frame.
    void tabsSwitchFrames()
    {
        FRefer w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.fr_ref[0]->isVisible());
        // The click goes to the centre of tab 1's rectangle on the tab bar itself, where a mouse
        // user would hit it.
        QTest::mouseClick(w.tab_ref->tabBar(), Qt::LeftButton, {}, w.tab_ref->tabBar()->tabRect(1).center());
        QCOMPARE(w.tab_ref->currentIndex(), 1);
        QVERIFY(w.fr_ref[1]->isVisible());
        QVERIFY(!w.fr_ref[0]->isVisible());
        QVERIFY(w.tx_pc[0]->isVisible());
    }

    // Rows are numbered in the order the save runs its checks. Each row changes fill's valid
    // defaults so that one check fails, and gives the tab and box that must be shown afterwards,
    // whether the box text must be selected, and the message.
    void saveChecks_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("focus"); // empty: the focus stays on Save
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("message");

        const QString W = QStringLiteral("Warna");
        const QString K = QStringLiteral("Komputer");
        // The trailing blanks are part of the message and must match exactly.
        const QString same = QStringLiteral("Alamat IP Tidak Boleh Sama     ");
        QTest::newRow("1 no chosen colour")
            << QStringList{"op_ch="} << W << "" << false << "Warna Kursi Dipilih Belum Dipilih";
        QTest::newRow("2 no sold colour")
            << QStringList{"op_sd="} << W << "" << false << "Warna Kursi Terjual Belum Dipilih";
        QTest::newRow("3 no other colour")
            << QStringList{"op_el="} << W << "" << false << "Warna Dipilih Operator Lain Belum Dipilih";
        QTest::newRow("4 chosen = sold") << QStringList{"op_sd=0"} << W << "" << false
                                         << "Warna Kursi Dipilih Tidak Boleh Sama Dengan Warna Kursi Terjual";
        QTest::newRow("5 chosen = other")
            << QStringList{"op_el=0"} << W << "" << false
            << "Warna Kursi Dipilih Tidak Boleh Sama Dengan Warna Dipilih Operator Lain";
        QTest::newRow("6 sold = other")
            << QStringList{"op_sd=4", "op_el=4"} << W << "" << false
            << "Warna Kursi Terjual Tidak Boleh Sama Dengan Warna Dipilih Operator Lain";
        QTest::newRow("7 maximum empty")
            << QStringList{"tx_mch="} << W << "tx_mch" << false << "Maksimum Dipilih Harus Diisi Angka";
        QTest::newRow("7 maximum blanks")
            << QStringList{"tx_mch=  "} << W << "tx_mch" << false << "Maksimum Dipilih Harus Diisi Angka";
        // A maximum of 0 would fail check 10, yet the empty lama is what gets reported: the
        // emptiness checks 7 and 8 run before the checks for a value above 0.
        QTest::newRow("8 lama empty before maximum 0")
            << QStringList{"tx_mch=0", "tx_lama="} << W << "tx_lama" << false
            << "Lama Dipilih Harus Diisi Angka";
        // Letters count as filled, so they pass the emptiness check and are caught by the number
        // check, which selects the box text where the emptiness check does not.
        QTest::newRow("9 maximum letters")
            << QStringList{"tx_mch=ab"} << W << "tx_mch" << true << "Maksimum Dipilih Harus Diisi Angka";
        QTest::newRow("10 maximum 0")
            << QStringList{"tx_mch=0"} << W << "tx_mch" << true << "Maksimum Dipilih Harus Diisi Angka > 0";
        QTest::newRow("10 maximum negative")
            << QStringList{"tx_mch=-1"} << W << "tx_mch" << true << "Maksimum Dipilih Harus Diisi Angka > 0";
        QTest::newRow("11 lama letters")
            << QStringList{"tx_lama=1x"} << W << "tx_lama" << true << "Lama Dipilih Harus Diisi Angka";
        QTest::newRow("12 lama 0") << QStringList{"tx_lama=0"} << W << "tx_lama" << true
                                   << "Lama Dipilih Harus Diisi Angka > 0";
        QTest::newRow("13 buka empty")
            << QStringList{"tx_buka="} << W << "tx_buka" << true << "Loket Dibuka Harus Diisi Angka";
        QTest::newRow("13 buka decimal")
            << QStringList{"tx_buka=1.5"} << W << "tx_buka" << true << "Loket Dibuka Harus Diisi Angka";
        QTest::newRow("14 buka 0") << QStringList{"tx_buka=0"} << W << "tx_buka" << true
                                   << "Loket Dibuka Harus Diisi Angka > 0";
        QTest::newRow("14 buka negative")
            << QStringList{"tx_buka=-5"} << W << "tx_buka" << true << "Loket Dibuka Harus Diisi Angka > 0";
        QTest::newRow("15 tutup empty")
            << QStringList{"tx_tutup="} << W << "tx_tutup" << true << "Loket Ditutup Harus Diisi Angka";
        QTest::newRow("16 tutup 0") << QStringList{"tx_tutup=0"} << W << "tx_tutup" << true
                                    << "Loket Ditutup Harus Diisi Angka > 0";
        // A single blank counts as empty for computer 1, while addresses 2 to 4 may stay empty, as
        // the defaults show.
        QTest::newRow("17 computer 1 empty")
            << QStringList{"tx_pc1= "} << K << "tx_pc1" << false
            << QStringLiteral("Alamat IP Komputer 1 Harus Diisi !         ") + Hint;
        // Address rows end on the second tab; each wrong address is one that tesip's own table
        // refuses.
        QTest::newRow("18 computer 1 wrong") << QStringList{"tx_pc1=224.1.1.1"} << K << "tx_pc1" << true
                                             << QStringLiteral("Alamat IP Salah !         ") + Hint;
        QTest::newRow("19 computer 2 wrong") << QStringList{"tx_pc2=192.168.1.255"} << K << "tx_pc2" << true
                                             << QStringLiteral("Alamat IP salah !         ") + Hint;
        QTest::newRow("20 computer 3 wrong") << QStringList{"tx_pc3=192.168..1"} << K << "tx_pc3" << true
                                             << QStringLiteral("Alamat IP salah !         ") + Hint;
        QTest::newRow("21 computer 4 wrong") << QStringList{"tx_pc4=0.1.1.1"} << K << "tx_pc4" << true
                                             << QStringLiteral("Alamat IP salah !         ") + Hint;
        QTest::newRow("22 computer 2 = 1")
            << QStringList{"tx_pc2=192.168.1.10"} << K << "tx_pc2" << true << same;
        // The blanks around the address are trimmed before the comparison, so it still matches
        // computer 1.
        QTest::newRow("23 computer 3 = 1")
            << QStringList{"tx_pc3= 192.168.1.10 "} << K << "tx_pc3" << true << same;
        QTest::newRow("24 computer 4 = 1")
            << QStringList{"tx_pc4=192.168.1.10"} << K << "tx_pc4" << true << same;
        QTest::newRow("25 computer 3 = 2")
            << QStringList{"tx_pc2=10.0.0.2", "tx_pc3=10.0.0.2"} << K << "tx_pc3" << true << same;
        QTest::newRow("26 computer 4 = 2")
            << QStringList{"tx_pc2=10.0.0.2", "tx_pc4=10.0.0.2"} << K << "tx_pc4" << true << same;
        QTest::newRow("27 computer 4 = 3")
            << QStringList{"tx_pc3=10.0.0.3", "tx_pc4=10.0.0.3"} << K << "tx_pc4" << true << same;
        // Printer boxes are checked only while printing is ticked, and only for computers with an
        // address: row 29 asks for printer 2 once computer 2 has one, and row 31 passes over
        // computer 3, which has none, to ask for printer 4.
        QTest::newRow("28 printer 1") << QStringList{"ck_print=1", "tx_prt1= "} << K << "tx_prt1" << false
                                      << "Printer Tiket Komputer 1 Harus Diisi !  ";
        QTest::newRow("29 printer 2") << QStringList{"ck_print=1", "tx_prt1=P1", "tx_pc2=10.0.0.2"} << K
                                      << "tx_prt2" << false << "Printer Tiket Komputer 2 Harus Diisi !  ";
        QTest::newRow("30 printer 3") << QStringList{"ck_print=1", "tx_prt1=P1", "tx_pc3=10.0.0.3"} << K
                                      << "tx_prt3" << false << "Printer Tiket Komputer 3 Harus Diisi !  ";
        QTest::newRow("31 printer 4")
            << QStringList{"ck_print=1", "tx_prt1=P1", "tx_pc2=10.0.0.2", "tx_prt2=P2", "tx_pc4=10.0.0.4"}
            << K << "tx_prt4" << false << "Printer Tiket Komputer 4 Harus Diisi !  ";
    }
    // Opens a window over an empty t_ref, applies the row's changes and presses Save, then checks
    // the message, the tab and focus, the selection, that nothing was written and that the change
    // is kept.
    void saveChecks()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, tab);
        QFETCH(QString, focus);
        QFETCH(bool, selected);
        QFETCH(QString, message);

        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        fill(w, changes);
        const int tabIndex = tab == QLatin1String("Warna") ? 0 : 1;
        // The printer messages come before the tab switch; every other one after the focus is placed.
        const bool messageFirst = message.startsWith(QLatin1String("Printer"));
        // The then callback runs while the message box is up, so it sees the tab and focus as they
        // stood when the message appeared.
        boxes.expect(message, QStringLiteral("Perhatian"), MsgIcon::Exclamation).then([&]() {
            QCOMPARE(w.tab_ref->currentIndex(), messageFirst ? 0 : tabIndex);
            if (!messageFirst && !focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        });
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // Once the box is gone the window is on the row's tab in every case, which means the
        // printer checks switch tabs only after their message.
        QCOMPARE(w.tab_ref->currentIndex(), tabIndex);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), focus.isEmpty() ? QStringLiteral("cb_save") : focus);
        // Only a line edit can hold a selection; when Save keeps the focus there is nothing to
        // compare.
        if (auto* box = qobject_cast<QLineEdit*>(focused)) {
            // An empty box has no text to select, so the selected flag is tested only on boxes
            // that hold text.
            if (selected && !box->text().isEmpty())
                QCOMPARE(box->selectedText(), box->text());
            else
                QVERIFY(!box->hasSelectedText());
        }
        // A refused save writes nothing and keeps the change to be saved.
        QCOMPARE(refCount(), 0);
        QVERIFY(w.isChanged());
    }

    // Addresses near the edges of tesip's accepted range, each typed with blanks around it.
    void validAddressesAreSaved_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("192.168.1.10") << "192.168.1.10";
        QTest::newRow("10.0.0.254") << "10.0.0.254";
        QTest::newRow("223.255.255.0") << "223.255.255.0";
    }
    void validAddressesAreSaved()
    {
        QFETCH(QString, address);
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        fill(w, {QStringLiteral("tx_pc1= ") + address + QStringLiteral(" ")});
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        // The stored address is the trimmed text.
        QCOMPARE(refRow().value("pc1").toString(), address);
    }

    // Starts from the standard row, changes every kind of field and checks how each one reaches
    // t_ref.
    void saveWritesTheRow()
    {
        insertStandardRef();
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The administrator changes the colours and types new values.
        QTest::mouseClick(w.op_ch[5], Qt::LeftButton);
        QTest::mouseClick(w.op_sd[2], Qt::LeftButton);
        QTest::mouseClick(w.op_el[17], Qt::LeftButton);
        for (QLineEdit* box : {w.tx_mch, w.tx_lama, w.tx_buka, w.tx_tutup})
            box->clear();
        QTest::keyClicks(w.tx_mch, QStringLiteral("12"));
        QTest::keyClicks(w.tx_lama, QStringLiteral("90"));
        QTest::keyClicks(w.tx_buka, QStringLiteral("45"));
        QTest::keyClicks(w.tx_tutup, QStringLiteral("15"));
        w.tab_ref->setCurrentIndex(1);
        w.tx_pc[1]->clear();
        QTest::keyClicks(w.tx_pc[3], QStringLiteral(" 10.0.0.4 "));
        QTest::keyClicks(w.tx_prt[3], QStringLiteral("  LX-300 "));
        QVERIFY(w.isChanged());
        // Clock::advance moves the fixed clock 100 seconds, so chg_dt and the label go from
        // 09:30:15 to 09:31:55.
        Clock::advance(100);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.shown().isEmpty());

        QCOMPARE(refCount(), 1);
        const QVariantMap row = refRow();
        QCOMPARE(row.value("chosed_c").toInt(), 5);
        QCOMPARE(row.value("sold_c").toInt(), 2);
        QCOMPARE(row.value("else_c").toInt(), 17);
        QCOMPARE(row.value("max_chose").toInt(), 12);
        QCOMPARE(row.value("lama").toInt(), 90);
        QCOMPARE(row.value("buka").toInt(), 45);
        QCOMPARE(row.value("tutup").toInt(), 15);
        QCOMPARE(row.value("pc1").toString(), QStringLiteral("192.168.1.10"));
        // Cleared and never-filled addresses are stored as NULL, not as empty strings.
        QVERIFY(row.value("pc2").isNull());
        QVERIFY(row.value("pc3").isNull());
        QCOMPARE(row.value("pc4").toString(), QStringLiteral("10.0.0.4"));
        // Printing stays on and the untouched printer names are kept; the new one is stored
        // trimmed.
        QCOMPARE(row.value("printer").toInt(), 1);
        QCOMPARE(row.value("prt1").toString(), QStringLiteral("EPSON1"));
        QCOMPARE(row.value("prt2").toString(), QStringLiteral("EPSON2"));
        QVERIFY(row.value("prt3").isNull());
        QCOMPARE(row.value("prt4").toString(), QStringLiteral("LX-300"));
        QCOMPARE(toDateTime(row.value("chg_dt")), Fixed.addSecs(100));
        QCOMPARE(w.lb_date->text(), QStringLiteral("Diubah Terakhir : 12-12-2026 09:31:55"));
        QVERIFY(!w.isChanged());
        // A successful save keeps the window open and clears its changed state.
        QVERIFY(w.isVisible());
    }

    // Unticking printing and saving stores printer 0 and NULL in all four printer columns, even
    // for a printer name typed after the untick.
    void printersDroppedWhenNotPrinting()
    {
        insertStandardRef();
        {
            ScriptedMessageBox boxes;
            FRefer w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.tab_ref->setCurrentIndex(1);
            QVERIFY(w.ck_print->isChecked());
            // The box itself, at the left of its caption.
            QTest::mouseClick(w.ck_print, Qt::LeftButton, {}, QPoint(8, w.ck_print->height() / 2));
            QVERIFY(!w.ck_print->isChecked());
            QVERIFY(w.isChanged());
            QTest::keyClicks(w.tx_prt[2], QStringLiteral("LQ"));
            QTest::mouseClick(w.cb_save, Qt::LeftButton);
            QVERIFY(boxes.shown().isEmpty());
        }
        const QVariantMap row = refRow();
        QCOMPARE(row.value("printer").toInt(), 0);
        for (const char* column : {"prt1", "prt2", "prt3", "prt4"})
            QVERIFY2(row.value(QString::fromLatin1(column)).isNull(), column);
        // Opened again, the printer boxes are empty.
        FRefer again;
        for (QLineEdit* box : again.tx_prt)
            QVERIFY(box->text().isEmpty());
        QVERIFY(!again.ck_print->isChecked());
    }

    // preferencesSaved is emitted once for a save that writes, and not at all for a save a check
    // refuses.
    void aSaveIsSignalledARefusalIsNot()
    {
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QSignalSpy saved(&w, &FRefer::preferencesSaved);
        fill(w, {QStringLiteral("tx_mch=6")});
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QCOMPARE(saved.count(), 1);
        // The copies hold the new values by the time the signal is heard.
        QCOMPARE(int(g_max_chose), 6);
        // The earlier save left the window valid, so lama 0 is the only check that fails.
        w.tx_lama->setText(QStringLiteral("0"));
        boxes.expect(QStringLiteral("Lama Dipilih Harus Diisi Angka > 0"), QStringLiteral("Perhatian"),
                     MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(saved.count(), 1);
    }

    // A save through the window opened from the main window's menu must update the global copies
    // and the seat map editor's number font straight away. The five cases give 10 points for a
    // maximum of 4 or 1, 9 for 5 and 8 for 6 or 99.
    void copiesAndFontFollowTheSave()
    {
        TestEnvironment& env = TestEnvironment::instance();
        env.useDatabase(QStringLiteral("KarcisaTest"), env.newDatabase());
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        QCOMPARE(FStdAdmin::instance(), main);
        QCOMPARE(krtest::EditorControls(main->seatMap).tx_nomor->font().pointSize(), 10);
        struct Case {
            int maximum;
            int points;
        };
        // Chosen, sold and other become colour + 2, + 3 and + 4: three different indexes that move
        // on each case, so every save is a real change that passes the colour checks.
        int colour = 0;
        for (const Case c : {Case{5, 9}, Case{6, 8}, Case{4, 10}, Case{99, 8}, Case{1, 10}}) {
            ScriptedMessageBox boxes;
            // Opened from the main window's menu, as the user opens it: the main window hears of the save.
            bool opened = false;
            krtest::whenModal([&](QWidget* modal) {
                auto* w = qobject_cast<FRefer*>(modal);
                if (!w)
                    return;
                opened = true;
                // buka and tutup are derived from the maximum, so every case stores new values for
                // them as well.
                fill(*w,
                     {QStringLiteral("tx_mch=%1").arg(c.maximum), QStringLiteral("op_ch=%1").arg(colour + 2),
                      QStringLiteral("op_sd=%1").arg(colour + 3), QStringLiteral("op_el=%1").arg(colour + 4),
                      QStringLiteral("tx_buka=%1").arg(c.maximum + 10),
                      QStringLiteral("tx_tutup=%1").arg(c.maximum + 20)});
                QTest::mouseClick(w->cb_save, Qt::LeftButton);
                // reject closes the window after the save; the copies stay as the save left them.
                w->reject();
            });
            // trigger returns only after the modal window has been closed by the callback.
            main->m_references->trigger();
            QVERIFY(opened);
            QVERIFY(boxes.shown().isEmpty());
            QCOMPARE(int(g_max_chose), c.maximum);
            QCOMPARE(int(g_chosed_c), colour + 2);
            QCOMPARE(int(g_sold_c), colour + 3);
            QCOMPARE(int(g_else_c), colour + 4);
            QCOMPARE(int(g_buka), c.maximum + 10);
            QCOMPARE(int(g_tutup), c.maximum + 20);
            QCOMPARE(krtest::EditorControls(main->seatMap).tx_nomor->font().pointSize(), c.points);
            ++colour;
        }
        // A refused save changes neither.
        {
            // A window opened directly with an invalid lama: the copies keep the last case's
            // maximum of 1, and the font stays at the 10 points that maximum gave.
            ScriptedMessageBox boxes;
            FRefer w;
            w.show();
            w.tx_mch->setText(QStringLiteral("7"));
            w.tx_lama->setText(QStringLiteral("0"));
            boxes.expect(QStringLiteral("Lama Dipilih Harus Diisi Angka > 0"), QStringLiteral("Perhatian"),
                         MsgIcon::Exclamation);
            QTest::mouseClick(w.cb_save, Qt::LeftButton);
            QCOMPARE(int(g_max_chose), 1);
            QCOMPARE(krtest::EditorControls(main->seatMap).tx_nomor->font().pointSize(), 10);
        }
        main->close();
        // qWait(0) lets pending events, deferred deletion included, run before the next slot
        // starts.
        QTest::qWait(0);
    }

    // Rows type into one box of a window loaded from the standard row, answer the save question,
    // and say whether the window closes and which maximum t_ref holds afterwards.
    void closeQuestion_data()
    {
        QTest::addColumn<QString>("edit"); // the box typed into
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("refusal"); // the message of a refused save, or empty
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("storedMaximum");
        QTest::newRow("No closes, keeps the old row") << "tx_mch"
                                                      << "9" << int(MsgNo) << "" << true << 4;
        QTest::newRow("Yes saves and closes") << "tx_mch"
                                              << "9" << int(MsgYes) << "" << true << 9;
        // Yes runs the save; its refusal keeps the window open with the focus on the bad box, and
        // t_ref keeps the old maximum of 4.
        QTest::newRow("Yes refused stays open")
            << "tx_buka"
            << "x" << int(MsgYes) << "Loket Dibuka Harus Diisi Angka" << false << 4;
        // An edit of "Lama Dipilih" alone is a change too.
        QTest::newRow("lama alone asks") << "tx_lama"
                                         << "5" << int(MsgNo) << "" << true << 4;
    }
    void closeQuestion()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, refusal);
        QFETCH(bool, closes);
        QFETCH(int, storedMaximum);
        insertStandardRef();
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* box = w.findChild<QLineEdit*>(edit);
        box->clear();
        QTest::keyClicks(box, text);
        QVERIFY(w.isChanged());
        // The question must come first and is answered with the row's button.
        boxes.expect(QStringLiteral("Data Telah Berubah, Simpan ?"), QStringLiteral("Perhatian"),
                     MsgIcon::Question, MsgButton(answer));
        if (!refusal.isEmpty())
            boxes.expect(refusal, QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        QTest::mouseClick(w.cb_close, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // No is the default button, so pressing Enter on the question throws the change away
        // rather than saving it.
        QCOMPARE(boxes.shown().first().defaultButton, MsgNo);
        QCOMPARE(boxes.shown().first().buttons, MsgYes | MsgNo);
        QCOMPARE(w.isVisible(), !closes);
        if (!closes)
            QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(refRow().value("max_chose").toInt(), storedMaximum);
    }

    // With nothing changed, Escape closes the window without any question.
    void unchangedClosesAtOnce()
    {
        insertStandardRef();
        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(boxes.shown().isEmpty());
    }

    // A trigger makes every insert into t_ref fail, so the save's replacement of the row fails
    // after its delete has run.
    void failedInsertKeepsTheOldRow()
    {
        insertStandardRef();
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_ref BEFORE INSERT ON t_ref BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The error as the database layer reports it for an insert into t_ref.
        QString expected;
        // The expected text comes from Db::insert on t_ref, so the message matches however the
        // backend words the error.
        try {
            Db::insert(QStringLiteral("t_ref"), {{QStringLiteral("sold_c"), 1}});
        } catch (const AppError& e) {
            expected = e.text();
        }
        QVERIFY(expected.contains(QLatin1String("disk full")));

        ScriptedMessageBox boxes;
        FRefer w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tx_mch->setText(QStringLiteral("8"));
        // Database errors appear in a box titled KRAdmin with no icon.
        boxes.expect(expected, QStringLiteral("KRAdmin"), MsgIcon::None);
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The delete went back with the failed insert.
        QCOMPARE(refCount(), 1);
        QCOMPARE(refRow().value("max_chose").toInt(), 4);
        QVERIFY(w.isVisible());
        QVERIFY(w.isChanged());
        // The window is still usable: once the database takes rows again, the same save goes through.
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_ref"));
        QTest::mouseClick(w.cb_save, Qt::LeftButton);
        // The count stays at 1: the save replaces the row rather than adding a second one.
        QCOMPARE(refCount(), 1);
        QCOMPARE(refRow().value("max_chose").toInt(), 8);
        QVERIFY(!w.isChanged());
    }

    // The table is dropped so that the window's load query fails; the window must report the error
    // while it is being built and still open, empty and unchanged.
    void loadErrorIsReported()
    {
        TestEnvironment::exec(QStringLiteral("DROP TABLE t_ref"));
        QString expected;
        try {
            Db::query(QStringLiteral("Select sold_c From t_ref"));
        } catch (const AppError& e) {
            expected = e.text();
        }
        QVERIFY(!expected.isEmpty());
        // The same failure as the window's own statement meets.
        QVERIFY2(expected.startsWith(QStringLiteral("-2147467259 : ")), qPrintable(expected));
        // The text is a fixed prefix followed by the driver's own wording, which differs between
        // the server and SQLite.
        QVERIFY2(expected.contains(TestEnvironment::onServer()
                                       ? QLatin1String("relation \"t_ref\" does not exist")
                                       : QLatin1String("no such table: t_ref")),
                 qPrintable(expected));
        ScriptedMessageBox boxes;
        boxes.expect(expected, QStringLiteral("KRAdmin"), MsgIcon::None);
        // The scripted box is armed before construction because the error box appears inside the
        // constructor, before show is called.
        auto* w = new FRefer;
        QVERIFY(boxes.allShown());
        w->show();
        QVERIFY(w->isVisible());
        QCOMPARE(optionSet(w->op_ch), -1);
        QVERIFY(!w->isChanged());
        delete w;
    }

    // Each of the four menu actions opens its window modally, and closing that window leaves no
    // modal widget behind.
    void menuOpensTheWindowsModally()
    {
        TestEnvironment& env = TestEnvironment::instance();
        env.useDatabase(QStringLiteral("KarcisaTest"), env.newDatabase());
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        const QList<QPair<QAction*, QString>> entries = {{main->m_references, QStringLiteral("f_refer")},
                                                         {main->m_login, QStringLiteral("f_user")},
                                                         {main->m_admpass, QStringLiteral("f_admpass")},
                                                         {main->m_list, QStringLiteral("f_listusr")}};
        for (const auto& [action, name] : entries) {
            QString seen;
            bool modal = false;
            // The callback records the window's name and modality and then closes it, so that
            // trigger can return.
            krtest::whenModal([&](QWidget* window) {
                seen = window->objectName();
                modal = window->isModal();
                window->close();
            });
            action->trigger();
            QCOMPARE(seen, name);
            QVERIFY(modal);
            QVERIFY(!QApplication::activeModalWidget());
        }
        main->close();
        QTest::qWait(0);
    }
};

// The moc include after this line supplies the Q_OBJECT code for a class declared in this source
// file.
KR_TEST_MAIN(TestRefer)
#include "tst_refer.moc"
