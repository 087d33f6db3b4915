// The theater window: opening, loading, the save checks, the stored row and picture, Browse,
// Cancel and Delete, driven as the Administrator meets them.
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/schema.h"
#include "db/db.h"
#include "masterdata/f_studio.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>

using namespace kr;
using krtest::RecordingBox;
using krtest::ScriptedFileDialog;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Title expected on every refusal and delete message box below, so a box with the right text but a
// different title still fails the test.
const QString Perhatian = QStringLiteral("Perhatian");
// Fixed clock that init installs before each test; a save stamps chg_dt from it, so lb_date and
// the stored chg_dt can be compared exactly, and it lies after the chg_dt that addTheater seeds,
// which tells a saved row from a seeded one.
const QDateTime Now(QDate(2026, 12, 12), QTime(10, 20, 30));

// Builds a repeatable byte pattern from the index, the index divided by 7, and the seed, masked to
// 0..255; for length 3 and seed 1 it gives 17, 148 (131+17) and 23 (262+17=279, masked). Different
// seeds give different contents of the same length.
QByteArray pictureBytes(qsizetype length, int seed = 1)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 17 + i / 7) & 0xff);
    return bytes;
}

// Writes the bytes under the test environment's root, truncating any earlier file of the same
// name, since several tests reuse names such as denah.bmp. Failing to open aborts the whole run
// with qFatal, because every later step needs the file; the QFile closes when it leaves scope,
// before the window reads it.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(TestEnvironment::instance().root()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// Counts t_studio rows, appending " where " and the condition only when one is given; rows("std =
// 2") runs "Select count(*) from t_studio where std = 2", and binds fill any placeholders.
int rows(const QString& where = QString(), const QVariantList& binds = {})
{
    return TestEnvironment::scalar(QStringLiteral("Select count(*) from t_studio") +
                                       (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                                   binds)
        .toInt();
}

// Seeds a t_studio row directly, without the window. chg_dt, showdate, showtime and nofilm get
// fixed values so tests can check that a save carries them over and that lb_date shows the seeded
// chg_dt.
void addTheater(int std, const QString& layout, const QStringList& times,
                const QByteArray& picture = "GIF89a")
{
    Fields fields{{QStringLiteral("std"), std},
                  {QStringLiteral("layout"), layout},
                  {QStringLiteral("gambar"), picture},
                  {QStringLiteral("chg_dt"), QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7))},
                  {QStringLiteral("showdate"), QDateTime(QDate(2025, 3, 1), QTime(0, 0))},
                  {QStringLiteral("showtime"), QStringLiteral("13:00")},
                  {QStringLiteral("nofilm"), 7}};
    // Times go to jam1, jam2, … in order; {"10:00","14:00"} adds jam1=10:00 and jam2=14:00, and
    // jam columns past the list are left out of the insert.
    for (int i = 0; i < times.size(); ++i)
        fields.append({QStringLiteral("jam%1").arg(i + 1), times.at(i)});
    Db::insert(QStringLiteral("t_studio"), fields);
}

// Returns the window as an owning pointer, so each test's window is destroyed when the test
// returns.
std::unique_ptr<FStudio> openWindow()
{
    return krtest::openActive<FStudio>();
}

// Nine strings: index 0 is the layout box, 1 to 8 are the tx_jam boxes in order; so QStringList(9,
// QString()) means every box is empty.
QStringList boxTexts(const FStudio& w)
{
    QStringList texts{w.tx_layout->text()};
    for (const QLineEdit* box : w.tx_jam)
        texts << box->text();
    return texts;
}

// True only when something is selected and the selection is the box's whole text; an empty box
// always gives false.
bool wholeTextSelected(const QLineEdit* box)
{
    return box->hasSelectedText() && box->selectedText() == box->text();
}

// The window counts as in view mode only if all nine boxes are read-only, the theater combo is
// enabled, Browse is disabled, the buttons read "&Edit" and "&Close", and Delete is enabled; any
// single mismatch gives false.
bool inViewMode(const FStudio& w)
{
    bool locked = w.tx_layout->isReadOnly();
    for (const QLineEdit* box : w.tx_jam)
        locked = locked && box->isReadOnly();
    return locked && w.cbx_std->isEnabled() && !w.cb_select->isEnabled() && w.cb_save->text() == "&Edit" &&
           w.cb_close->text() == "&Close" && w.cb_del->isEnabled();
}

// Exact mirror of inViewMode: every box writable, the combo and Delete disabled, Browse enabled,
// buttons reading "&Save" and "&Cancel".
bool inEditMode(const FStudio& w)
{
    bool open = !w.tx_layout->isReadOnly();
    for (const QLineEdit* box : w.tx_jam)
        open = open && !box->isReadOnly();
    return open && !w.cbx_std->isEnabled() && w.cb_select->isEnabled() && w.cb_save->text() == "&Save" &&
           w.cb_close->text() == "&Cancel" && !w.cb_del->isEnabled();
}

// Fills the layout and time boxes of a window in edit mode.
void fill(FStudio& w, const QString& layout, const QStringList& times)
{
    // All eight time boxes are retyped; times.value(i) yields an empty string past the list's end,
    // so boxes beyond the given times are cleared rather than keeping earlier text.
    krtest::retype(w.tx_layout, layout);
    for (int i = 0; i < 8; ++i)
        krtest::retype(w.tx_jam[static_cast<size_t>(i)], times.value(i));
}

// Reads the gambar column of one theater as raw bytes for byte-for-byte comparison with the file
// written.
QByteArray storedPicture(int std)
{
    return TestEnvironment::scalar(QStringLiteral("Select gambar from t_studio where std = ?"), {std})
        .toByteArray();
}

} // namespace

// Each private slot is one test; QtTest runs init before and cleanup after every one, so each test
// starts on an empty database and the fixed clock.
class TestStudio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh database per test keeps rows from one test out of the next; the clock is fixed
    // before any window opens, so load and save both see Now.
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        Clock::setFixed(Now);
    }
    // Passes a null QDateTime to Clock::setFixed and clears the environment's store, so nothing
    // set here survives into the next test.
    void cleanup()
    {
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    // With no t_studio rows the window opens on theater 1 with all boxes blank and lb_date showing
    // only its prefix.
    void opensEmptyOnTheaterOne()
    {
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(w->objectName(), QStringLiteral("f_studio"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Administrasi Theater"));
        // The combo offers exactly the items "1" to "4" and is not editable, so no other theater
        // number can be chosen.
        QCOMPARE(w->cbx_std->count(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w->cbx_std->itemText(i), QString::number(i + 1));
        QVERIFY(!w->cbx_std->isEditable());
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));
        QCOMPARE(boxTexts(*w), QStringList(9, QString()));
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : "));
        QVERIFY(inViewMode(*w));
        QCOMPARE(w->cb_select->text(), QStringLiteral("Bro&wse"));
        QCOMPARE(w->cb_del->text(), QStringLiteral("&Delete"));
        QCOMPARE(w->fr_jam->title(), QStringLiteral("Jam pertunjukan [hh:mm]"));
        // A combo box is read out by its label and its current item.
        QCOMPARE(w->cbx_std->accessibleName(), QStringLiteral("Theater"));
        // lb_std is the combo's buddy, which is how the label's text reaches the combo as its
        // accessible name.
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lb_std"))->buddy(), w->cbx_std);
        QCOMPARE(krtest::accessibleName(w->tx_layout), QStringLiteral("File Layout"));
        QCOMPARE(krtest::accessibleName(w->cb_save), QStringLiteral("Edit"));
        // Each box's objectName tx_jamN must match index i+1, because typingIsLimited and
        // saveRefusals find the boxes by that name.
        for (int i = 0; i < 8; ++i) {
            QLineEdit* box = w->tx_jam[static_cast<size_t>(i)];
            QCOMPARE(box->objectName(), QStringLiteral("tx_jam%1").arg(i + 1));
            QCOMPARE(krtest::accessibleName(box), QStringLiteral("Jam %1").arg(i + 1));
            QCOMPARE(box->palette().color(QPalette::Base), QColor(219, 255, 226));
        }
    }

    // Each row names a box and its maximum length: 50 for the layout, 5 for the time boxes.
    void typingIsLimited_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::newRow("layout") << "tx_layout" << 50;
        QTest::newRow("time 1") << "tx_jam1" << 5;
        QTest::newRow("time 8") << "tx_jam8" << 5;
    }
    // Edit is clicked first because view mode keeps the boxes read-only; typing limit+7 sevens
    // keeps only the first limit, so a time box ends with "77777".
    void typingIsLimited()
    {
        QFETCH(QString, box);
        QFETCH(int, limit);
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        auto* edit = w->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        krtest::retype(edit, QString(limit + 7, QLatin1Char('7')));
        QCOMPARE(edit->text(), QString(limit, QLatin1Char('7')));
    }

    // Each row lists the theater numbers stored before opening and the number the combo should
    // show.
    void opensOnFirstStoredTheater_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QString>("shown");
        // The lowest stored number wins whatever the insert order ({3,2} shows 2); a stored 0 or 9
        // is not a combo item, so the window falls back to theater 1.
        QTest::newRow("lowest number") << QList<int>{3, 2} << "2";
        QTest::newRow("only theater 4") << QList<int>{4} << "4";
        QTest::newRow("number outside 1 to 4") << QList<int>{0} << "1";
        QTest::newRow("number above 4 first") << QList<int>{9} << "1";
    }
    void opensOnFirstStoredTheater()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QString, shown);
        // Each row gets layout /plans/stdN.bmp and jam1 "1N:00", so the boxes show which row was
        // loaded.
        for (int std : stored)
            addTheater(std, QStringLiteral("/plans/std%1.bmp").arg(std), {QStringLiteral("1%1:00").arg(std)});
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(w->cbx_std->currentText(), shown);
        const int n = shown.toInt();
        // Only a stored shown number has a row to load; when 0 or 9 was stored, theater 1 has no
        // row and everything stays blank.
        if (stored.contains(n)) {
            QCOMPARE(w->tx_layout->text(), QStringLiteral("/plans/std%1.bmp").arg(n));
            QCOMPARE(w->tx_jam[0]->text(), QStringLiteral("1%1:00").arg(n));
            QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 04-03-2025 05:06:07"));
        } else {
            QCOMPARE(boxTexts(*w), QStringList(9, QString()));
            QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : "));
        }
    }

    // Loaded values are shown trimmed: "  /plans/two.gif  " becomes "/plans/two.gif" and " 9:00"
    // becomes "9:00". Each Down key switches theater and reloads; theater 4 has no row, so every
    // box and lb_date are cleared instead of keeping theater 3's values.
    void pickingTheaterLoadsIt()
    {
        addTheater(2, QStringLiteral("  /plans/two.gif  "),
                   {QStringLiteral(" 9:00"), QStringLiteral("12:00"), QStringLiteral("15:30")});
        addTheater(3, QStringLiteral("/plans/three.jpg"), {QStringLiteral("10:00")});
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("2"));
        QCOMPARE(boxTexts(*w), (QStringList{"/plans/two.gif", "9:00", "12:00", "15:30", "", "", "", "", ""}));
        w->cbx_std->setFocus();
        QTest::keyClick(w->cbx_std, Qt::Key_Down);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("3"));
        QCOMPARE(boxTexts(*w), (QStringList{"/plans/three.jpg", "10:00", "", "", "", "", "", "", ""}));
        QTest::keyClick(w->cbx_std, Qt::Key_Down);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("4"));
        QCOMPARE(boxTexts(*w), QStringList(9, QString()));
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : "));
    }

    // After a save the time boxes show padded times ("9:00" to "09:00", "13:5" to "13:05"), while
    // the layout box keeps its blanks and the column gets the trimmed path. Unused jam columns and
    // showdate, showtime and nofilm of a new row are stored as Null, and gambar holds the file's
    // bytes.
    void saveStoresNormalisedTimes()
    {
        const QByteArray picture = pictureBytes(4000);
        const QString path = writeFile(QStringLiteral("denah.bmp"), picture);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(inEditMode(*w));
        fill(*w, QStringLiteral(" ") + path + QStringLiteral(" "),
             {QStringLiteral("9:00"), QStringLiteral("13:5"), QStringLiteral("21:30")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        // A valid save shows no message box at all.
        QCOMPARE(boxes.shown().size(), 0);
        QVERIFY(inViewMode(*w));
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 12-12-2026 10:20:30"));
        QCOMPARE(boxTexts(*w), (QStringList{QStringLiteral(" ") + path + QStringLiteral(" "), "09:00",
                                            "13:05", "21:30", "", "", "", "", ""}));

        QCOMPARE(rows(), 1);
        QSqlQuery q =
            Db::query(QStringLiteral("Select std,layout,jam1,jam2,jam3,jam4,jam5,jam6,jam7,jam8,chg_dt,"
                                     "showdate,showtime,nofilm from t_studio"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), path);
        QCOMPARE(q.value(2).toString(), QStringLiteral("09:00"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("13:05"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("21:30"));
        // Columns 5 to 9 are jam4 to jam8, hence c - 1 in the failure text: c = 5 reports jam4.
        for (int c = 5; c <= 9; ++c)
            QVERIFY2(q.value(c).isNull(), qPrintable(QStringLiteral("jam%1 is not Null").arg(c - 1)));
        QCOMPARE(toDateTime(q.value(10)), Now);
        QVERIFY(q.value(11).isNull());
        QVERIFY(q.value(12).isNull());
        QVERIFY(q.value(13).isNull());
        // finish releases the query's active result before storedPicture runs its own query on the
        // database.
        q.finish();
        QCOMPARE(storedPicture(1), picture);
    }

    // Blanks inside a typed time never reach the five-character column.
    void timesWithBlanksAreStoredPlain_data()
    {
        // typed is what goes into jam1, shown what the box holds after the save, stored what ends
        // up in the jam1 column.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // Blanks around the colon are dropped and both parts padded: "1 : 5" gives "01:05".
        QTest::newRow("blank before colon") << "21 :5"
                                            << "21:05"
                                            << "21:05";
        QTest::newRow("blank after colon") << "9: 05"
                                           << "09:05"
                                           << "09:05";
        QTest::newRow("blanks around colon") << "1 : 5"
                                             << "01:05"
                                             << "01:05";
        QTest::newRow("blank after minute") << "9:5 "
                                            << "09:05"
                                            << "09:05";
        // With a blank only before the hour the box keeps " 9:30" unchanged, while the column gets
        // "9:30" without padding.
        QTest::newRow("blank before hour") << " 9:30"
                                           << " 9:30"
                                           << "9:30";
    }
    void timesWithBlanksAreStoredPlain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        const QString path = writeFile(QStringLiteral("denah.bmp"), pictureBytes(100));
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, {typed, QStringLiteral("23:00")});
        // Before saving the box still holds the text as typed; normalising happens only on the
        // save.
        QCOMPARE(w->tx_jam[0]->text(), typed);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        QVERIFY(inViewMode(*w));
        QCOMPARE(w->tx_jam[0]->text(), shown);
        // jam2 is checked too, so a normal second time next to the blank-laden first one is stored
        // unchanged.
        QCOMPARE(
            TestEnvironment::scalar(QStringLiteral("Select jam1 from t_studio where std = 1")).toString(),
            stored);
        QCOMPARE(
            TestEnvironment::scalar(QStringLiteral("Select jam2 from t_studio where std = 1")).toString(),
            QStringLiteral("23:00"));
    }

    // Two Edit–Save rounds on theater 2 retype only the layout and jam2; jam1 and the seeded
    // showdate, showtime and nofilm must survive, and theater 3 stays untouched. The clock
    // advances 60 s per round, so chg_dt ends at 10:20:30 + 120 s = 10:22:30.
    void savingTwiceLeavesOneRowWithCarriedColumns()
    {
        addTheater(2, QStringLiteral("/old/plan.gif"), {QStringLiteral("10:00")});
        addTheater(3, QStringLiteral("/old/other.gif"), {QStringLiteral("11:00")});
        // A file name with a blank and an upper-case .JPG extension is accepted.
        const QString path = writeFile(QStringLiteral("Plan Two.JPG"), pictureBytes(777, 2));
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("2"));
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            krtest::retype(w->tx_layout, path);
            krtest::retype(w->tx_jam[1], round == 0 ? QStringLiteral("12:00") : QStringLiteral("14:00"));
            Clock::advance(60);
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QVERIFY(inViewMode(*w));
        }
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(rows(QStringLiteral("std = 2")), 1);
        QCOMPARE(rows(QStringLiteral("std = 3")), 1);
        QSqlQuery q = Db::query(QStringLiteral(
            "Select layout,jam1,jam2,showdate,showtime,nofilm,chg_dt from t_studio where std = 2"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), path);
        QCOMPARE(q.value(1).toString(), QStringLiteral("10:00"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("14:00"));
        QCOMPARE(toDateTime(q.value(3)), QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
        QCOMPARE(q.value(4).toString(), QStringLiteral("13:00"));
        QCOMPARE(q.value(5).toInt(), 7);
        QCOMPARE(toDateTime(q.value(6)), Now.addSecs(120));
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 12-12-2026 10:22:30"));
    }

    // Another console stores the theater while this window shows it without a row: the save
    // replaces that row rather than adding a second one.
    void saveOfTheaterStoredMeanwhileLeavesOneRow()
    {
        const QString path = writeFile(QStringLiteral("plan.gif"), pictureBytes(50, 4));
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, {QStringLiteral("10:00")});
        // The row appears after the window entered edit mode for a theater it loaded without a
        // row; the save must still leave exactly one row, holding the window's layout.
        addTheater(1, QStringLiteral("/other/console.gif"), {QStringLiteral("09:00")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(inViewMode(*w));
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(rows(QStringLiteral("std = 1")), 1);
        QCOMPARE(
            TestEnvironment::scalar(QStringLiteral("Select layout from t_studio where std = 1")).toString(),
            path);
    }

    // Lengths sit at and around 500 and 501, at multiples of 501 and at one large odd size; each
    // must come back byte for byte.
    void pictureStoredByteForByte_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("1 byte") << 1;
        QTest::newRow("500 bytes") << 500;
        QTest::newRow("501 bytes") << 501;
        QTest::newRow("502 bytes") << 502;
        QTest::newRow("3 x 501 bytes") << 1503;
        QTest::newRow("200 x 501 bytes") << 100200;
        QTest::newRow("large odd") << 250001;
    }
    void pictureStoredByteForByte()
    {
        QFETCH(int, length);
        // Using the length as seed gives every row different contents.
        const QByteArray picture = pictureBytes(length, length);
        const QString path = writeFile(QStringLiteral("plan%1.gif").arg(length), picture);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, {QStringLiteral("10:00")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(inViewMode(*w));
        const QByteArray stored = storedPicture(1);
        // Comparing sizes first makes a length mismatch show up as such before the byte
        // comparison.
        QCOMPARE(stored.size(), picture.size());
        QVERIFY(stored == picture);
    }

    // Each row gives the layout, the times, the expected message, the box that must get focus,
    // whether its text must be fully selected, and the time boxes' texts after the refusal.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("layout"); // "%ok" stands for an existing picture file
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("message"); // "%path" stands for the layout path
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("timesAfter"); // times left in the boxes (normalised ones kept)

        const QString ok = QStringLiteral("%ok");
        // Time-format messages carry this hint after a carriage return.
        const QString hint = QStringLiteral("\rFormat(HH:MM)");
        const QString wrong = QStringLiteral("Format Jam Pertunjukan Salah") + hint;
        const QStringList one{QStringLiteral("9:00")};
        // The layout refusals leave "9:00" unpadded, which shows the layout is checked before any
        // time is normalised.
        const QStringList oneAfter{QStringLiteral("9:00")};
        // An empty or blank layout gets focus without selection, unlike the later layout refusals.
        QTest::newRow("no layout") << "" << one << "File Layout Harus Diisi"
                                   << "tx_layout" << false << oneAfter;
        QTest::newRow("blank layout") << "   " << one << "File Layout Harus Diisi"
                                      << "tx_layout" << false << oneAfter;
        // Paths a backup cannot carry.
        const QString chars = QStringLiteral(
            "File Layout Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar Windows-1252");
        // %dir is replaced by the test root; a bar and a character outside Windows-1252 both give
        // the same message.
        QTest::newRow("layout with a bar")
            << "%dir/plan|1.bmp" << one << chars << "tx_layout" << true << oneAfter;
        QTest::newRow("layout outside Windows-1252")
            << "%dir/denah\u4E2D.bmp" << one << chars << "tx_layout" << true << oneAfter;
        // Only the extension is at fault here: saveRefusals writes plan.jpeg and plan.png, yet
        // .jpeg and .png are refused while .jpg is accepted.
        QTest::newRow("jpeg") << "%dir/plan.jpeg" << one
                              << "File Layout Harus Dengan Format BMP, JPG atau GIF !"
                              << "tx_layout" << true << oneAfter;
        QTest::newRow("png") << "%dir/plan.png" << one
                             << "File Layout Harus Dengan Format BMP, JPG atau GIF !"
                             << "tx_layout" << true << oneAfter;
        // A missing file and a folder named folder.gif give the same message with %path replaced,
        // so the layout must be an existing regular file.
        QTest::newRow("missing file")
            << "%dir/nowhere/plan.BMP" << one << "         File Layout : %path Tidak Ada !"
            << "tx_layout" << true << oneAfter;
        QTest::newRow("folder, not a file")
            << "%dir/folder.gif" << one << "         File Layout : %path Tidak Ada !"
            << "tx_layout" << true << oneAfter;
        QTest::newRow("time 1 empty")
            << ok << QStringList{"", "10:00"} << QStringLiteral("Jam Pertunjukan 1 Harus Diisi") + hint
            << "tx_jam1" << true << QStringList{"", "10:00"};
        // "24:00" counts as a wrong format, not as a time after 23:59.
        QTest::newRow("time 1 is 24:00")
            << ok << QStringList{"24:00"} << wrong << "tx_jam1" << true << QStringList{"24:00"};
        // A gap before a later time names the empty box, focuses it without selection, and the
        // times already checked are left padded ("09:00"); a box of blanks counts as empty.
        QTest::newRow("time 3 without time 2")
            << ok << QStringList{"9:00", "", "13:00"} << "Jam Pertunjukan 2 Harus Diisi !"
            << "tx_jam2" << false << QStringList{"09:00", "", "13:00"};
        QTest::newRow("time 2 blank only")
            << ok << QStringList{"9:00", "   ", "13:00"} << "Jam Pertunjukan 2 Harus Diisi !"
            << "tx_jam2" << false << QStringList{"09:00", "   ", "13:00"};
        // Each time must be strictly greater than the one before; equal times are refused, and
        // "0:30" after "23:00" does not count as the next day.
        QTest::newRow("time 2 equals time 1") << ok << QStringList{"9:00", "09:00"}
                                              << "Jam Pertunjukan 2 Harus Lebih Besar Dari Jam Pertunjukan 1"
                                              << "tx_jam2" << true << QStringList{"09:00", "09:00"};
        QTest::newRow("no wrap past midnight") << ok << QStringList{"23:00", "0:30"}
                                               << "Jam Pertunjukan 2 Harus Lebih Besar Dari Jam Pertunjukan 1"
                                               << "tx_jam2" << true << QStringList{"23:00", "00:30"};
        // A wrong separator and minute 60 both give the format message on the box at fault, the
        // earlier times already padded.
        QTest::newRow("time 2 is 9-30") << ok << QStringList{"8:00", "9-30"} << wrong << "tx_jam2" << true
                                        << QStringList{"08:00", "9-30"};
        QTest::newRow("time 5 is 9:60")
            << ok << QStringList{"1:00", "2:00", "3:00", "4:00", "9:60"} << wrong << "tx_jam5" << true
            << QStringList{"01:00", "02:00", "03:00", "04:00", "9:60"};
        // The order check reaches the last box: 14:59 after 15:00 is refused on jam8.
        QTest::newRow("time 8 before time 7")
            << ok << QStringList{"8:00", "9:00", "10:00", "11:00", "12:00", "13:00", "15:00", "14:59"}
            << "Jam Pertunjukan 8 Harus Lebih Besar Dari Jam Pertunjukan 7"
            << "tx_jam8" << true
            << QStringList{"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "15:00", "14:59"};
        QTest::newRow("time 7 missing before 8")
            << ok << QStringList{"8:00", "9:00", "10:00", "11:00", "12:00", "13:00", "", "22:00"}
            << "Jam Pertunjukan 7 Harus Diisi !"
            << "tx_jam7" << false
            << QStringList{"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "", "22:00"};
    }
    // Each row clicks Edit, fills the boxes and clicks Save, then checks the one message, the
    // focus and selection, that edit mode remains and that nothing was stored.
    void saveRefusals()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, times);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, selected);
        QFETCH(QStringList, timesAfter);

        // folder.gif is made as a directory, and plan.jpeg, plan.png and ok.bmp as real files, so
        // each row fails only for the reason it names.
        const QString dir = TestEnvironment::instance().root();
        QDir(dir).mkpath(QStringLiteral("folder.gif"));
        writeFile(QStringLiteral("plan.jpeg"), pictureBytes(10));
        writeFile(QStringLiteral("plan.png"), pictureBytes(10));
        const QString okPath = writeFile(QStringLiteral("ok.bmp"), pictureBytes(10));
        // "%ok" maps to the valid ok.bmp; otherwise %dir becomes the root, on a copy because
        // QString::replace changes the string in place.
        const QString path = layout == QLatin1String("%ok") ? okPath : QString(layout).replace("%dir", dir);
        message.replace(QStringLiteral("%path"), path);

        ScriptedMessageBox boxes;
        // The message must appear exactly as built, with Perhatian and the exclamation icon.
        boxes.expect(message, Perhatian, MsgIcon::Exclamation);
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, times);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(boxes.shown().size(), 1);
        auto* box = w->findChild<QLineEdit*>(focus);
        QVERIFY(box);
        QCOMPARE(QApplication::focusWidget(), box);
        // An empty box shows no selection either way.
        if (!box->text().isEmpty())
            QCOMPARE(wholeTextSelected(box), selected);
        // The window stays in edit mode so the entry can be corrected.
        QVERIFY(inEditMode(*w));
        // mid(1) drops the layout; trailing empty boxes are removed only down to timesAfter's
        // size, so a row's own empty entries remain. For "time 1 empty", {"", "10:00", six
        // empties} shrinks to {"", "10:00"}.
        QStringList after = boxTexts(*w).mid(1);
        while (after.size() > timesAfter.size() && after.last().isEmpty())
            after.removeLast();
        QCOMPARE(after, timesAfter);
        // A refused save stores nothing.
        QCOMPARE(rows(), 0);
    }

    // With the layout empty and only blanks in one time box, Save shows no message, stays in edit
    // mode and stores no row, unlike the "blank layout" row above, which has a time.
    void allEmptySaveDoesNothing()
    {
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        krtest::retype(w->tx_jam[2], QStringLiteral("   "));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        QVERIFY(inEditMode(*w));
        QCOMPARE(rows(), 0);
    }

    // Answers are queued in order: a path first, then an empty string for a cancelled dialog.
    void browseFillsLayout()
    {
        ScriptedFileDialog dialogs;
        dialogs.answer(QStringLiteral("/pictures/theater one/denah.BMP"));
        dialogs.answer(QString()); // cancelled
        ScriptedMessageBox boxes;
        auto w = openWindow();
        // Browse is disabled until Edit is clicked.
        QVERIFY(!w->cb_select->isEnabled());
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QTest::mouseClick(w->cb_select, Qt::LeftButton);
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Pilih File Layout"));
        // The filter is one pipe-separated string of name and pattern pairs.
        QCOMPARE(dialogs.asked[0].filter,
                 QStringLiteral("All Files (*.*)|*.*|BMP Files (*.bmp)|*.bmp|JPG Files "
                                "(*.jpg)|*.jpg|GIF Files (*.gif)|*.gif"));
        QCOMPARE(dialogs.asked[0].selectedFilter, 2);
        QVERIFY(!dialogs.asked[0].save);
        QCOMPARE(w->tx_layout->text(), QStringLiteral("/pictures/theater one/denah.BMP"));
        // The cancelled second dialog leaves the layout from the first one unchanged.
        QTest::mouseClick(w->cb_select, Qt::LeftButton);
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(w->tx_layout->text(), QStringLiteral("/pictures/theater one/denah.BMP"));
    }

    void browsedLongPathKeptWhole()
    {
        // A 64-character file name under the root makes a path longer than the 50-character typing
        // limit.
        const QString longPath = QDir(TestEnvironment::instance().root())
                                     .filePath(QString(60, QLatin1Char('p')) + QStringLiteral(".gif"));
        writeFile(QFileInfo(longPath).fileName(), pictureBytes(33));
        ScriptedFileDialog dialogs;
        dialogs.answer(longPath);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QTest::mouseClick(w->cb_select, Qt::LeftButton);
        // The browsed path is shown whole, and the save stores it whole.
        QCOMPARE(w->tx_layout->text(), longPath);
        krtest::retype(w->tx_jam[0], QStringLiteral("10:00"));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select layout from t_studio")).toString(), longPath);
    }

    // In edit mode the close button cancels: the loaded texts come back, the window stays open and
    // the row is unchanged; the next click, now as Close, hides the window.
    void cancelRestoresLoadedValues()
    {
        addTheater(1, QStringLiteral("/plans/one.bmp"), {QStringLiteral("10:00"), QStringLiteral("14:00")});
        ScriptedMessageBox boxes;
        auto w = openWindow();
        const QStringList loaded = boxTexts(*w);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, QStringLiteral("/elsewhere.gif"), {QStringLiteral("1:00"), QStringLiteral("2:00"), "3:00"});
        QTest::mouseClick(w->cb_close, Qt::LeftButton);
        QVERIFY(inViewMode(*w));
        QCOMPARE(boxTexts(*w), loaded);
        QVERIFY(w->isVisible());
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select layout from t_studio")).toString(),
                 QStringLiteral("/plans/one.bmp"));
        QTest::mouseClick(w->cb_close, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    }

    // Escape follows the same two steps: the first press cancels and restores "10:00", the second
    // closes.
    void escapeCancelsBeforeItCloses()
    {
        addTheater(1, QStringLiteral("/plans/one.bmp"), {QStringLiteral("10:00")});
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        krtest::retype(w->tx_jam[0], QStringLiteral("11:00"));
        QTest::keyClick(w->tx_jam[0], Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QVERIFY(inViewMode(*w));
        QCOMPARE(w->tx_jam[0]->text(), QStringLiteral("10:00"));
        QTest::keyClick(w->tx_jam[0], Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // A t_transaksi row for theater 1 blocks its deletion: the message appears, and both the row
    // and the shown values remain.
    void deleteRefusedWithSale()
    {
        addTheater(1, QStringLiteral("/plans/one.bmp"), {QStringLiteral("10:00")});
        Db::insert(QStringLiteral("t_transaksi"), {{QStringLiteral("notiket"), QStringLiteral("T1")},
                                                   {QStringLiteral("std"), 1},
                                                   {QStringLiteral("nofilm"), 3}});
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Theater 1 ada dalam tabel transaksi.\r\nData tidak dapat dihapus !"),
                     Perhatian, MsgIcon::Exclamation);
        auto w = openWindow();
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(rows(), 1);
        QCOMPARE(w->tx_layout->text(), QStringLiteral("/plans/one.bmp"));
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the theater") << false;
        QTest::newRow("Yes deletes it") << true;
    }
    void deleteAsks()
    {
        QFETCH(bool, yes);
        // The window opens on theater 3, the lowest stored number.
        addTheater(3, QStringLiteral("/plans/three.bmp"), {QStringLiteral("10:00")});
        // A sale of another theater does not count.
        Db::insert(QStringLiteral("t_transaksi"),
                   {{QStringLiteral("notiket"), QStringLiteral("T1")}, {QStringLiteral("std"), 1}});
        // The t_seat row for theater 3 is still counted after the delete, so deleting removes only
        // the t_studio row.
        Db::insert(QStringLiteral("t_seat"), {{QStringLiteral("std"), 3}, {QStringLiteral("idx"), 1}});
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Data Theater 3 ?"), Perhatian, MsgIcon::Question,
                     yes ? MsgYes : MsgNo);
        auto w = openWindow();
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The question offers Yes and No with No as default.
        QCOMPARE(boxes.shown().at(0).buttons, MsgYes | MsgNo);
        QCOMPARE(boxes.shown().at(0).defaultButton, MsgNo);
        QCOMPARE(rows(), yes ? 0 : 1);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select count(*) from t_seat")).toInt(), 1);
        if (!yes) {
            QCOMPARE(w->tx_layout->text(), QStringLiteral("/plans/three.bmp"));
            return;
        }
        // After Yes, the window clears every box and lb_date and returns to view mode.
        QCOMPARE(boxTexts(*w), QStringList(9, QString()));
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : "));
        QVERIFY(inViewMode(*w));

        // Saved again, the theater gets a new row.
        const QString path = writeFile(QStringLiteral("again.gif"), pictureBytes(99));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, {QStringLiteral("11:00")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(rows(QStringLiteral("std = 3")), 1);
        // The new row's showtime is Null: the seeded "13:00" went with the deleted row.
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select showtime from t_studio")), QVariant());
    }

    // Theater 1 has no row, so Delete shows no message at all.
    void deleteOfEmptyTheaterAsksNothing()
    {
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
    }

    // The trigger aborts every insert into t_studio, so saving theater 1 fails after the window
    // has seen its seeded row.
    void failedInsertKeepsPreviousRow()
    {
        addTheater(1, QStringLiteral("/plans/one.bmp"), {QStringLiteral("10:00")});
        // RAISE(ABORT) cancels the insert and returns 'tidak boleh' as the error text, which the
        // message must contain.
        TestEnvironment::exec(QStringLiteral("CREATE TRIGGER refuse_studio BEFORE INSERT ON t_studio BEGIN "
                                             "SELECT RAISE(ABORT, 'tidak boleh'); END"));
        const QString path = writeFile(QStringLiteral("new.bmp"), pictureBytes(600));
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, {QStringLiteral("9:00")});
        {
            RecordingBox boxes;
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QCOMPARE(boxes.shown.size(), 1);
            // The error box shows a numeric code, " : ", then the database text, with KRAdmin as
            // title and no icon.
            QVERIFY2(boxes.shown[0].text.startsWith(QStringLiteral("-2147467259 : ")),
                     qPrintable(boxes.shown[0].text));
            QVERIFY2(boxes.shown[0].text.contains(QStringLiteral("tidak boleh")),
                     qPrintable(boxes.shown[0].text));
            QCOMPARE(boxes.shown[0].title, QStringLiteral("KRAdmin"));
            QCOMPARE(boxes.shown[0].icon, MsgIcon::None);
        }
        QVERIFY(inEditMode(*w));
        // The earlier row survives unchanged, so nothing the save did before the failing insert
        // remains.
        QCOMPARE(rows(), 1);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select layout from t_studio")).toString(),
                 QStringLiteral("/plans/one.bmp"));
        // lb_date keeps the seeded chg_dt, since nothing was stored.
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 04-03-2025 05:06:07"));

        // The window stays usable: once the database takes it, the same save goes through.
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_studio"));
        // No message is expected for the retry; the boxes still hold the same values, so one click
        // saves them.
        ScriptedMessageBox none;
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(inViewMode(*w));
        QCOMPARE(rows(), 1);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select layout from t_studio")).toString(), path);
    }

    // The save must report a picture file that exists but cannot be read, and leave the stored row
    // alone.
    void unreadablePictureIsReported()
    {
        addTheater(1, QStringLiteral("/plans/one.bmp"), {QStringLiteral("10:00")});
        // A file that exists but cannot be opened: no read permission, or (for root, who may read
        // anything) a write-only kernel attribute behind a link.
        const QString path = writeFile(QStringLiteral("locked.bmp"), pictureBytes(50));
        // With only owner write permission an ordinary user cannot open the file; if it still
        // opens, a link to a write-only sysfs file is tried instead.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly)) {
            QFile::remove(path);
            // The test is skipped if the link cannot be made, still opens for reading, or does not
            // lead to a regular file.
            if (!QFile::link(QStringLiteral("/sys/bus/pci/rescan"), path) ||
                QFile(path).open(QIODevice::ReadOnly) || !QFileInfo(path).isFile())
                QSKIP("no unreadable file can be made here");
        }
        auto w = openWindow();
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        fill(*w, path, {QStringLiteral("9:00")});
        {
            RecordingBox boxes;
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QCOMPARE(boxes.shown.size(), 1);
            // The report starts with a numeric code and " : " and ends with the path, under
            // KRAdmin and no icon.
            QVERIFY2(boxes.shown[0].text.startsWith(QStringLiteral("75 : ")),
                     qPrintable(boxes.shown[0].text));
            QVERIFY2(boxes.shown[0].text.endsWith(path), qPrintable(boxes.shown[0].text));
            QCOMPARE(boxes.shown[0].title, QStringLiteral("KRAdmin"));
            QCOMPARE(boxes.shown[0].icon, MsgIcon::None);
        }
        QVERIFY(inEditMode(*w));
        QCOMPARE(rows(), 1);
        QCOMPARE(TestEnvironment::scalar(QStringLiteral("Select layout from t_studio")).toString(),
                 QStringLiteral("/plans/one.bmp"));
        // The file is removed here, since it was left write-only or is a link.
        QFile::remove(path);
    }

    // With t_studio dropped, loading fails; the window shows the database error (same code prefix
    // as a failed insert) yet opens on theater 1 in view mode.
    void databaseErrorOnLoadIsShown()
    {
        TestEnvironment::exec(QStringLiteral("DROP TABLE t_studio"));
        RecordingBox boxes;
        auto w = openWindow();
        QVERIFY(!boxes.shown.isEmpty());
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral("-2147467259 : ")));
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));
        QVERIFY(inViewMode(*w));
    }

    // Logs in as Administrator and opens the window from the main window's menu action instead of
    // directly.
    void opensFromMenu()
    {
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        bool seen = false;
        // The callback runs once the window is shown modally: it checks the name and title, then
        // clicks Close (view mode), which ends the modal loop.
        krtest::whenModal([&](QWidget* modal) {
            seen = true;
            QCOMPARE(modal->objectName(), QStringLiteral("f_studio"));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Administrasi Theater"));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cb_close")), Qt::LeftButton);
        });
        // trigger returns only after the modal window has closed; afterwards no modal widget may
        // remain.
        main->m_studio->trigger();
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
        main->close();
        // The main window comes as a raw pointer, so it is closed and deleted here.
        delete main;
    }
};

KR_TEST_MAIN(TestStudio)
#include "tst_studio.moc"
