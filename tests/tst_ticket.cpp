// The show window: the grid, selection, Add, Edit, Cancel, the save checks with the run rules,
// show numbers, the price box and Delete, driven as the Administrator meets them.
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "core/schema.h"
#include "db/db.h"
#include "masterdata/f_ticket.h"
#include "platform/apperror.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <memory>

using namespace kr;
using krtest::RecordingBox;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Title expected on every warning and delete question that the window shows in these tests.
const QString Perhatian = QStringLiteral("Perhatian");
// Theater and show number of existing shows.
using ShowNumbers = QList<QPair<int, int>>;
// Fixed clock time set before each test, so each show saved through the window gets exactly this
// value in chg_dt and the "last changed" label can be compared as text.
const QDateTime Now(QDate(2026, 12, 12), QTime(9, 8, 7));
// The chg_dt written for seeded shows. A test that still reads it after a refused save or a Cancel
// shows that the row was never rewritten.
const QDateTime Earlier(QDate(2025, 1, 2), QTime(3, 4, 5));

// Parses the dd-MM-yyyy form that the seeding calls and the grid use, so test data can be written
// as the user sees it.
QDate day(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("dd-MM-yyyy"));
}

// Seeds one show straight into t_film, without the window. The title goes to judul, the price to
// tiket, the run to dari_tgl and sampai_tgl, and the show number to nofilm. Status is 1 and chg_dt
// is Earlier.
void addShow(int std, const QString& title, double price, const QString& first, const QString& last,
             int nofilm)
{
    // Each seeded row gets status 1, so the null status after an edit in
    // editChecksItsNeighboursOnly shows that the row came from the window's save.
    Db::insert(QStringLiteral("t_film"), {{QStringLiteral("std"), std},
                                          {QStringLiteral("judul"), title},
                                          {QStringLiteral("tiket"), price},
                                          {QStringLiteral("dari_tgl"), day(first)},
                                          {QStringLiteral("sampai_tgl"), day(last)},
                                          {QStringLiteral("status"), 1},
                                          {QStringLiteral("chg_dt"), Earlier},
                                          {QStringLiteral("nofilm"), nofilm}});
}

// Theater 1: three runs with a gap between the first two; theater 2: one run over all of them.
void addStandardShows()
{
    // The gap between the first and second runs is where "add into a gap" and "edit into previous
    // run" aim. The third run's last day is the latest in theater 1, and a new theater-1 run is
    // measured against it.
    addShow(1, QStringLiteral("Laskar Pelangi"), 15000, "01-03-2006", "10-03-2006", 1);
    addShow(1, QStringLiteral("Ayat-Ayat Cinta"), 20000, "20-03-2006", "31-03-2006", 2);
    addShow(1, QStringLiteral("Naga Bonar"), 17500, "05-04-2006", "10-04-2006", 3);
    // Theater 2's long run covers the theater-1 dates, so a test that saves into theater 4 on the
    // same days shows that only the chosen theater's runs are compared.
    addShow(2, QStringLiteral("Petualangan Sherina"), 12500, "01-01-2006", "30-06-2006", 4);
}

// One t_film row as read back by storedShows, in the column order of its select.
struct StoredShow {
    int std = 0;
    QString title;
    double price = 0;
    QDate first;
    QDate last;
    QDateTime changed;
    int nofilm = 0;
    // Kept as a QVariant so a test can tell a null status from a stored value.
    QVariant status;
};

// Reads t_film directly, bypassing the window. The optional where text is prefixed with "where"
// and its "?" placeholders are filled from binds in order. Rows always come sorted by theater and
// then first day, so index 1 is the second theater-1 run in the standard data.
QList<StoredShow> storedShows(const QString& where = QString(), const QVariantList& binds = {})
{
    // With an empty where, no where clause is added and every row is returned.
    QSqlQuery q = Db::query(QStringLiteral("Select std,judul,tiket,dari_tgl,sampai_tgl,chg_dt,nofilm,status "
                                           "From t_film ") +
                                (where.isEmpty() ? QString() : QStringLiteral("where ") + where) +
                                QStringLiteral(" order by std, dari_tgl"),
                            binds);
    QList<StoredShow> shows;
    // The three date columns go through toDateTime. The two run days keep only their date part,
    // and chg_dt keeps its time so it can be compared with Now or Earlier.
    while (q.next())
        shows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble(),
                      toDateTime(q.value(3)).date(), toDateTime(q.value(4)).date(), toDateTime(q.value(5)),
                      q.value(6).toInt(), q.value(7)});
    return shows;
}

// Counts table rows whatever the grid shows, so a test can check the database and the window
// separately.
int showRows()
{
    return TestEnvironment::scalar(QStringLiteral("Select count(*) from t_film")).toInt();
}

// The tests open the window here; tabLeavesTheGrid calls openActive directly instead.
std::unique_ptr<FTicket> openWindow()
{
    return krtest::openActive<FTicket>();
}

// Clicks a grid row counted from 1 (the header row is 0).
void clickRow(FTicket& w, int row)
{
    // Row 1 maps to model row 0. The click lands in the centre of the title column, and
    // selectedRow reports the same 1-based number.
    QTableWidget* grid = w.flx_grid1;
    // Clicking the row after the last show hits the grid's trailing empty row, which the tests use
    // to check that an empty row loads nothing.
    const QRect rect = grid->visualRect(grid->model()->index(row - 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// Returns the five column texts of a 1-based grid row.
QStringList rowTexts(const FTicket& w, int row)
{
    QStringList texts;
    for (int c = 0; c < 5; ++c) {
        const QTableWidgetItem* item = w.flx_grid1->item(row - 1, c);
        // A missing cell reads as an empty string, so the trailing empty row compares equal to
        // five empty strings.
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// Title, price, first day and last day, in the order fill takes them.
QStringList inputs(const FTicket& w)
{
    return {w.tx_judul->text(), w.tx_harga->text(), w.tx_dari->text(), w.tx_sampai->text()};
}

// True only when the theater box is locked and all four line edits are read-only. This is the
// browsing state between Add or Edit and Save or Cancel.
bool inputsLocked(const FTicket& w)
{
    return w.theaterLocked() && w.tx_judul->isReadOnly() && w.tx_harga->isReadOnly() &&
           w.tx_dari->isReadOnly() && w.tx_sampai->isReadOnly();
}

// Enabled state of Add, Edit, Delete, Save, Close, and the caption of the last one.
QString buttons(const FTicket& w)
{
    QString s;
    // Two examples: "10001 &Close" means only Add and Close are enabled, and "00011 &Cancel" is
    // the add or edit state, in which the Close button is enabled, captioned Cancel, and cancels.
    for (const QPushButton* b : {w.cb_add, w.cb_edit, w.cb_del, w.cb_save, w.cb_close})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s + QLatin1Char(' ') + w.cb_close->text();
}

// Moves the theater box by keyboard, as a user would, until its text reaches the wanted number.
void pickTheater(FTicket& w, int theater)
{
    w.cbx_std->setFocus();
    // Only steps down, so it can only move to a higher number than the current one. The add tests
    // start from theater 1.
    while (w.cbx_std->currentText().toInt() < theater)
        QTest::keyClick(w.cbx_std, Qt::Key_Down);
}

// Fills the four boxes, leaving the price box with Tab so that it is reformatted.
void fill(FTicket& w, const QStringList& texts)
{
    // A missing entry in texts reads as an empty string, which is how the refusal rows leave one
    // box blank.
    krtest::retype(w.tx_judul, texts.value(0));
    krtest::retype(w.tx_harga, texts.value(1));
    // The date boxes get no Tab, so the price box is the only one whose leaving is tested here.
    QTest::keyClick(w.tx_harga, Qt::Key_Tab);
    krtest::retype(w.tx_dari, texts.value(2));
    krtest::retype(w.tx_sampai, texts.value(3));
}

// True when the selection covers the whole text. After a refused save the tests use it to check
// that the offending box is highlighted for retyping.
bool wholeTextSelected(const QLineEdit* box)
{
    return box->hasSelectedText() && box->selectedText() == box->text();
}

} // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it. A slot ending
// in _data supplies the rows that the slot of the same name fetches with QFETCH.
class TestTicket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test starts from an empty database, so seeded rows and show numbers never leak between
    // tests.
    void init()
    {
        TestEnvironment::instance().openFreshDatabase();
        // Freezing the clock makes the saved chg_dt and the "last changed" label exact.
        Clock::setFixed(Now);
    }
    // Undoes what a test may have changed globally, whether or not it failed.
    void cleanup()
    {
        // priceBoxReformats changes the default locale. Without this reset, later tests would see
        // its digit grouping in the price texts.
        QLocale::setDefault(QLocale::c());
        // A null time ends the fixed clock.
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    // The shows are seeded out of order and across theaters 1 to 4. The grid must list them sorted
    // by theater and then by first day, with one extra empty row under the last show.
    void opensWithSortedColouredGrid()
    {
        // The highest show number here is 6, and some are unused, but the grid does not depend on
        // show numbers.
        addShow(2, QStringLiteral("Petualangan Sherina"), 12500, "01-01-2006", "30-06-2006", 4);
        addShow(1, QStringLiteral("Naga Bonar"), 17500, "05-04-2006", "10-04-2006", 3);
        addShow(4, QStringLiteral("Opera Jawa"), 1500000, "02-02-2007", "03-02-2007", 6);
        addShow(1, QStringLiteral("Laskar Pelangi"), 15000, "01-03-2006", "10-03-2006", 1);
        addShow(3, QStringLiteral("Gie"), 0, "07-07-2006", "07-07-2006", 5);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(w->objectName(), QStringLiteral("f_ticket"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Administrasi Tiket & Judul Pertunjukan"));

        // The grid has five fixed columns. The other checks go by column index: 0 is the theater,
        // 1 the title, 2 the price, 3 and 4 the run days.
        QTableWidget* grid = w->flx_grid1;
        QCOMPARE(grid->columnCount(), 5);
        const QStringList headers{"Theater ", "Judul Film / Pertunjukan ", "Harga Tiket ",
                                  "Tgl. Pertunjukan ", "Sampai Dengan "};
        const QList<int> widths{40, 160, 67, 100, 100};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(grid->horizontalHeaderItem(c)->text(), headers[c]);
            QCOMPARE(Qt::Alignment(grid->horizontalHeaderItem(c)->textAlignment()),
                     Qt::Alignment(Qt::AlignCenter));
            // At least the designed width; wider where a title or a price needs it.
            QVERIFY(grid->columnWidth(c) >= widths[c]);
        }
        // An empty list means no header or cell text is cut off.
        QCOMPARE(krtest::clippedGridTexts(grid), QStringList());
        QCOMPARE(w->showCount(), 5);
        // Five shows plus the empty row below them.
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(rowTexts(*w, 1), (QStringList{"1", "Laskar Pelangi", "15,000", "01-03-2006", "10-03-2006"}));
        QCOMPARE(rowTexts(*w, 2), (QStringList{"1", "Naga Bonar", "17,500", "05-04-2006", "10-04-2006"}));
        QCOMPARE(rowTexts(*w, 3),
                 (QStringList{"2", "Petualangan Sherina", "12,500", "01-01-2006", "30-06-2006"}));
        QCOMPARE(rowTexts(*w, 4), (QStringList{"3", "Gie", "0", "07-07-2006", "07-07-2006"}));
        QCOMPARE(rowTexts(*w, 5), (QStringList{"4", "Opera Jawa", "1,500,000", "02-02-2007", "03-02-2007"}));
        // The row after the last show exists but has only empty texts.
        QCOMPARE(rowTexts(*w, 6), QStringList(5, QString()));

        // Each theater's colour sits at index theater minus 1, so theaters 1 to 4 each have their
        // own colour. Every cell of a row takes the colour of its theater.
        const QList<QColor> colours{QColor(233, 240, 255), QColor(233, 207, 173), QColor(219, 255, 226),
                                    QColor(255, 219, 226)};
        const QList<Qt::Alignment> alignments{Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                              Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
                                              Qt::AlignCenter};
        // The theater number is read back from column 0 of each row to pick the expected colour.
        // For row 4, the theater-3 show, that is colour index 2.
        for (int row = 1; row <= 5; ++row) {
            const int theater = rowTexts(*w, row).at(0).toInt();
            for (int c = 0; c < 5; ++c) {
                QCOMPARE(grid->item(row - 1, c)->background().color(), colours[theater - 1]);
                QCOMPARE(Qt::Alignment(grid->item(row - 1, c)->textAlignment()), alignments[c]);
            }
        }

        // Nothing is selected at opening: the theater box shows its first entry, and everything is
        // locked.
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));
        QVERIFY(inputsLocked(*w));
        // Edit and Delete need a selected show, and Save needs an add or an edit in progress.
        QCOMPARE(buttons(*w), QStringLiteral("10001 &Close"));
        // The "last changed" label stays hidden until a show is selected.
        QVERIFY(w->lb_date->isHidden());
        QCOMPARE(w->cb_add->text(), QStringLiteral("&Add"));
        QCOMPARE(w->cb_edit->text(), QStringLiteral("&Edit"));
        QCOMPARE(w->cb_del->text(), QStringLiteral("&Delete"));
        QCOMPARE(w->cb_save->text(), QStringLiteral("&Save"));
        const QList<QPair<QString, QString>> labels{{"Label1", "Theater"},
                                                    {"Label2", "Judul Film / Pertunjukan"},
                                                    {"Label3", "Harga Tiket (Rp)"},
                                                    {"Label4", "Tanggal Awal Pertunjukan"},
                                                    {"Label5", "Tanggal Akhir Pertunjukan"},
                                                    {"Label6", "[ dd-mm-yyyy ]"},
                                                    {"Label7", "[ dd-mm-yyyy ]"}};
        for (const auto& [name, text] : labels)
            QCOMPARE(w->findChild<QLabel*>(name)->text(), text);
        QCOMPARE(krtest::accessibleName(w->tx_judul), QStringLiteral("Judul Film / Pertunjukan"));
        QCOMPARE(krtest::accessibleName(w->tx_harga), QStringLiteral("Harga Tiket (Rp)"));
        QCOMPARE(krtest::accessibleName(w->tx_dari), QStringLiteral("Tanggal Awal Pertunjukan"));
        QCOMPARE(krtest::accessibleName(w->tx_sampai), QStringLiteral("Tanggal Akhir Pertunjukan"));
        QCOMPARE(w->cbx_std->accessibleName(), QStringLiteral("Theater"));
    }

    // Every header and every cell shows whole at the default font, also a long title and a large
    // price, and the window opens with room for a dozen shows; a show added later fits as well.
    void gridFitsItsTexts()
    {
        addStandardShows();
        addShow(4, QStringLiteral("Opera Jawa: Sebuah Pertunjukan Panjang Sekali"), 1234567890, "02-02-2007",
                "03-02-2007", 6);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTableWidget* grid = w->flx_grid1;
        // Includes the long seeded title and the ten-digit price, which make their columns wider
        // than designed.
        QCOMPARE(krtest::clippedGridTexts(grid), QStringList());
        // The columns show side by side, and a dozen rows below the header.
        int total = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            total += grid->columnWidth(c);
        // The message prints both widths if the columns do not fit side by side without scrolling.
        QVERIFY2(grid->viewport()->width() >= total,
                 qPrintable(QStringLiteral("%1 < %2").arg(grid->viewport()->width()).arg(total)));
        // Row 0's height serves as the height of every row.
        QVERIFY2(grid->viewport()->height() >= 12 * grid->rowHeight(0),
                 qPrintable(
                     QStringLiteral("%1 < 12 x %2").arg(grid->viewport()->height()).arg(grid->rowHeight(0))));

        // Saves a longer title and an eleven-digit price through the window, to check that the
        // grid widens its columns again after a save.
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        fill(*w, {QStringLiteral("Judul Yang Lebih Panjang Lagi Dari Yang Sudah Ada Di Daftar"),
                  QStringLiteral("98765432109"), QStringLiteral("01-01-2008"), QStringLiteral("02-01-2008")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // A new show is appended after the last listed show, not sorted in. Its 0-based row is
        // showCount minus 1. 98765432109 is shown grouped as "98,765,432,109" in the C locale.
        QCOMPARE(grid->item(w->showCount() - 1, 2)->text(), QStringLiteral("98,765,432,109"));
        QCOMPARE(krtest::clippedGridTexts(grid), QStringList());
    }

    void selectingRowLoadsShow()
    {
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        // Row 4 is the theater-2 show. Selecting it moves the theater box to 2 and fills every box
        // from that row.
        clickRow(*w, 4);
        QCOMPARE(w->selectedRow(), 4);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("2"));
        QCOMPARE(inputs(*w), (QStringList{"Petualangan Sherina", "12,500", "01-01-2006", "30-06-2006"}));
        QVERIFY(w->lb_date->isVisible());
        // The seeded chg_dt shown as dd-MM-yyyy hh:mm:ss after a fixed prefix.
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 02-01-2025 03:04:05"));
        // Add, Edit, Delete and Close are enabled. Save waits for an add or an edit.
        QCOMPARE(buttons(*w), QStringLiteral("11101 &Close"));
        QVERIFY(inputsLocked(*w));

        // The empty row below the last show does nothing.
        clickRow(*w, 5);
        // Clicking the empty row keeps both the selection and the loaded texts.
        QCOMPARE(w->selectedRow(), 4);
        QCOMPARE(inputs(*w), (QStringList{"Petualangan Sherina", "12,500", "01-01-2006", "30-06-2006"}));

        clickRow(*w, 2);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));
        QCOMPARE(inputs(*w), (QStringList{"Ayat-Ayat Cinta", "20,000", "20-03-2006", "31-03-2006"}));

        // A locked theater box keeps its value.
        w->cbx_std->setFocus();
        // The box is locked while browsing, so Down does not move it from 1 to 2.
        QTest::keyClick(w->cbx_std, Qt::Key_Down);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));
    }

    void addStoresShow()
    {
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        clickRow(*w, 1);
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        // Add starts from an earlier selection here, to show that it clears the loaded show.
        QCOMPARE(buttons(*w), QStringLiteral("00011 &Cancel"));
        QVERIFY(!w->flx_grid1->isEnabled());
        // Only Add unlocks the theater box. Edit keeps it locked.
        QVERIFY(!w->theaterLocked());
        QCOMPARE(inputs(*w), QStringList(4, QString()));
        // Add puts the focus on the theater box, which keeps the value it had when Add was
        // pressed.
        QCOMPARE(QApplication::focusWidget(), w->cbx_std);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("1"));

        pickTheater(*w, 3);
        QCOMPARE(w->cbx_std->currentText(), QStringLiteral("3"));
        // The title has blanks on both sides, and the dates use one-digit day and month parts.
        // Both must be normalised on save.
        fill(*w, {QStringLiteral("  Berbagi Suami  "), QStringLiteral("25000"), QStringLiteral("5-1-2006"),
                  QStringLiteral("10-1-2006")});
        // Tabbing out of the price box in fill groups 25000 as "25,000".
        QCOMPARE(w->tx_harga->text(), QStringLiteral("25,000"));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        // No message box means every check passed.
        QCOMPARE(boxes.shown().size(), 0);

        const QList<StoredShow> stored = storedShows(QStringLiteral("std = 3"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].title, QStringLiteral("Berbagi Suami"));
        QCOMPARE(stored[0].price, 25000.0);
        QCOMPARE(stored[0].first, QDate(2006, 1, 5));
        QCOMPARE(stored[0].last, QDate(2006, 1, 10));
        // The frozen clock proves that the save wrote the current time.
        QCOMPARE(stored[0].changed, Now);
        // The new number is one above the highest existing number: the seeded shows use 1 to 4, so
        // this one gets 5.
        QCOMPARE(stored[0].nofilm, 5);

        QCOMPARE(w->showCount(), 5);
        // The saved show stays selected in the appended row 5, just above a new empty row.
        QCOMPARE(w->selectedRow(), 5);
        QCOMPARE(rowTexts(*w, 5), (QStringList{"3", "Berbagi Suami", "25,000", "05-01-2006", "10-01-2006"}));
        // The colour of theater 3 is applied to the appended row straight away.
        QCOMPARE(w->flx_grid1->item(4, 0)->background().color(), QColor(219, 255, 226));
        QCOMPARE(rowTexts(*w, 6), QStringList(5, QString()));
        QCOMPARE(w->tx_dari->text(), QStringLiteral("05-01-2006"));
        QCOMPARE(w->tx_sampai->text(), QStringLiteral("10-01-2006"));
        // The label is refreshed from the save time, not left at an older value.
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 12-12-2026 09:08:07"));
        QCOMPARE(buttons(*w), QStringLiteral("11101 &Close"));
        QVERIFY(w->flx_grid1->isEnabled());
        QVERIFY(inputsLocked(*w));

        // The new show is the selected one: Edit works on it.
        QTest::mouseClick(w->cb_edit, Qt::LeftButton);
        krtest::retype(w->tx_sampai, QStringLiteral("12-01-2006"));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        // The second save updates the row just added. The theater-3 show still exists once, with
        // the new last day.
        QCOMPARE(storedShows(QStringLiteral("std = 3")).at(0).last, QDate(2006, 1, 12));
        // An edit keeps the show number, and the row count stays at 5.
        QCOMPARE(storedShows(QStringLiteral("std = 3")).at(0).nofilm, 5);
        QCOMPARE(showRows(), 5);
    }

    // Adds that the save checks must accept. Each row gives the theater, the four typed texts, and
    // the title and days expected in the table.
    void addAccepted_data()
    {
        QTest::addColumn<int>("theater");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The new run starts on the day the latest theater-1 run ends. A shared day with the
        // latest run is allowed, while one day earlier is refused in saveRefusals.
        QTest::newRow("shares the last day of the latest run")
            << 1 << QStringList{"Berikutnya", "10000", "10-04-2006", "20-04-2006"} << "Berikutnya"
            << QDate(2006, 4, 10) << QDate(2006, 4, 20);
        // A run may start and end on the same day.
        QTest::newRow("one day run") << 1 << QStringList{"Sehari", "10000", "11-04-2006", "11-04-2006"}
                                     << "Sehari" << QDate(2006, 4, 11) << QDate(2006, 4, 11);
        // Theater 4 has no runs, so these days are accepted even though theater 2's run covers
        // them.
        QTest::newRow("other theater's runs do not count")
            << 4 << QStringList{"Lain", "10000", "01-01-2006", "02-01-2006"} << "Lain" << QDate(2006, 1, 1)
            << QDate(2006, 1, 2);
        // Single and double quotes must reach the table unchanged.
        QTest::newRow("title with quotes")
            << 1 << QStringList{"Ini 'Film' \"Kita\"", "10000", "01-05-2006", "02-05-2006"}
            << "Ini 'Film' \"Kita\"" << QDate(2006, 5, 1) << QDate(2006, 5, 2);
        // Characters inside Windows-1252 are accepted. A character outside it is refused in
        // saveRefusals.
        QTest::newRow("title in Windows-1252")
            << 1 << QStringList{"Caf\u00E9 \u20AC5", "10000", "01-05-2006", "02-05-2006"}
            << "Caf\u00E9 \u20AC5" << QDate(2006, 5, 1) << QDate(2006, 5, 2);
        // One-digit day and month parts are read as dates, as in addStoresShow.
        QTest::newRow("short date parts") << 1 << QStringList{"Pendek", "10000", "5-5-2006", "6-5-2006"}
                                          << "Pendek" << QDate(2006, 5, 5) << QDate(2006, 5, 6);
    }
    // Each accepted row is found again by theater and first day. It must appear in the appended
    // grid row 5, and in its sorted place after the window is reopened.
    void addAccepted()
    {
        QFETCH(int, theater);
        QFETCH(QStringList, typed);
        QFETCH(QString, title);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        pickTheater(*w, theater);
        fill(*w, typed);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        // Theater and first day identify the added row, because the standard data has no other run
        // with these values.
        const QList<StoredShow> stored =
            storedShows(QStringLiteral("std = ? and dari_tgl = ?"), {theater, QVariant(first)});
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].title, title);
        QCOMPARE(stored[0].last, last);
        // Row 5 is the appended row, for theater 1 as well as for theater 4.
        QCOMPARE(rowTexts(*w, 5).at(1), title);

        // Opened again, the grid lists it in order and selecting it loads it.
        w.reset();
        // A new window reloads the grid from the table in sorted order.
        w = openWindow();
        // Stays 0 unless some row shows the added theater and first day. The later check then
        // fails.
        int row = 0;
        for (int r = 1; r <= w->showCount(); ++r) {
            if (rowTexts(*w, r).at(0) == QString::number(theater) &&
                rowTexts(*w, r).at(3) == first.toString(QStringLiteral("dd-MM-yyyy")))
                row = r;
        }
        // The search found the reopened row, and clicking it must load the same title and first
        // day.
        QVERIFY(row > 0);
        clickRow(*w, row);
        QCOMPARE(w->tx_judul->text(), title);
        QCOMPARE(w->tx_dari->text(), first.toString(QStringLiteral("dd-MM-yyyy")));
    }

    // Saves that must be refused. Each row gives the expected warning text and the box that then
    // gets the focus. "selected" says whether that box's whole text is highlighted; rows whose box
    // is empty carry false, and the test skips the check for them.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("mode"); // "add" into theater 1, or "edit" of its second show
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("selected");
        // The \r in these messages splits them over two lines.
        const QString startEarly = QStringLiteral("Tanggal Mulai Pertunjukan Harus Lebih Besar atau\r"
                                                  "Sama Dengan Tanggal Akhir Pertunjukan Sebelumnya");
        const QString endLate = QStringLiteral("Tanggal Akhir Pertunjukan Harus Lebih Kecil atau\r"
                                               "Sama Dengan Tanggal Awal Pertunjukan Berikutnya");
        QTest::newRow("no title") << "add" << QStringList{"", "1000", "01-05-2006", "02-05-2006"}
                                  << "Judul Film / Pertunjukan Harus Diisi"
                                  << "tx_judul" << false;
        QTest::newRow("no price") << "add" << QStringList{"Judul", "", "01-05-2006", "02-05-2006"}
                                  << "Harga Tiket Harus Diisi"
                                  << "tx_harga" << false;
        QTest::newRow("no first day") << "add" << QStringList{"Judul", "1000", "", "02-05-2006"}
                                      << "Tanggal Mulai Pertunjukan Harus Diisi"
                                      << "tx_dari" << false;
        QTest::newRow("no last day") << "add" << QStringList{"Judul", "1000", "01-05-2006", ""}
                                     << "Tanggal Akhir Pertunjukan Harus Diisi"
                                     << "tx_sampai" << false;
        // Text with anything besides the number is refused with its own message, not the one for
        // an empty box.
        QTest::newRow("price not a number")
            << "add" << QStringList{"Judul", "Rp 1000", "01-05-2006", "02-05-2006"}
            << "Harga Tiket Harus Diisi Angka"
            << "tx_harga" << true;
        // Blanks in the price box count as not a number, unlike blanks in the title box, which
        // count as empty.
        QTest::newRow("price of blanks") << "add" << QStringList{"Judul", "   ", "01-05-2006", "02-05-2006"}
                                         << "Harga Tiket Harus Diisi Angka"
                                         << "tx_harga" << true;
        // Negative prices are refused for an edit as well as for an add.
        QTest::newRow("negative price") << "add" << QStringList{"Judul", "-1000", "01-05-2006", "02-05-2006"}
                                        << "Harga Tiket Tidak Boleh Negatif"
                                        << "tx_harga" << true;
        QTest::newRow("negative price on edit")
            << "edit" << QStringList{"Ayat", "-25000", "20-03-2006", "31-03-2006"}
            << "Harga Tiket Tidak Boleh Negatif"
            << "tx_harga" << true;
        // A title of blanks would be stored empty; a backup cannot carry a show without a title, nor
        // a title or a price it cannot write.
        const QString chars =
            QStringLiteral(" Tidak Boleh Berisi \"|\", Ganti Baris\ratau Karakter di Luar Windows-1252");
        // Blanks count as an empty title, but the blanks stay in the box and are selected.
        QTest::newRow("title of blanks") << "add" << QStringList{"   ", "1000", "01-05-2006", "02-05-2006"}
                                         << "Judul Film / Pertunjukan Harus Diisi"
                                         << "tx_judul" << true;
        QTest::newRow("title with a bar")
            << "add" << QStringList{"Satu | Dua", "1000", "01-05-2006", "02-05-2006"}
            << QStringLiteral("Judul Film / Pertunjukan") + chars << "tx_judul" << true;
        QTest::newRow("title outside Windows-1252")
            << "edit" << QStringList{"Ayat \u4E2D", "1000", "20-03-2006", "31-03-2006"}
            << QStringLiteral("Judul Film / Pertunjukan") + chars << "tx_judul" << true;
        // The cap lies between the 13-digit 1234567890123, which priceBoxReformats stores, and
        // 1e14, which is refused here.
        QTest::newRow("price beyond what is stored")
            << "add" << QStringList{"Judul", "1e14", "01-05-2006", "02-05-2006"}
            << "Harga Tiket Di Luar Batas"
            << "tx_harga" << true;
        // Text that does not have the dd-mm-yyyy shape gets the format message, which shows the
        // expected pattern.
        QTest::newRow("first day with slashes")
            << "add" << QStringList{"Judul", "1000", "05/01/2006", "02-05-2006"}
            << "Format Tanggal Mulai Pertunjukan Salah\rFormat [dd-mm-yyyy]"
            << "tx_dari" << true;
        // Text with the right shape but an unreadable date gets the plain "wrong date" message,
        // not the format one.
        QTest::newRow("first day two-digit year")
            << "add" << QStringList{"Judul", "1000", "5-1-06", "02-05-2006"}
            << "Tanggal Mulai Pertunjukan Salah"
            << "tx_dari" << true;
        // The 31st of February fits the shape but is not in the calendar.
        QTest::newRow("first day not in calendar")
            << "add" << QStringList{"Judul", "1000", "31-02-2006", "02-05-2006"}
            << "Tanggal Mulai Pertunjukan Salah"
            << "tx_dari" << true;
        QTest::newRow("last day year first")
            << "add" << QStringList{"Judul", "1000", "01-05-2006", "2006-05-02"}
            << "Format Tanggal Akhir Pertunjukan Salah\rFormat [dd-mm-yyyy]"
            << "tx_sampai" << true;
        QTest::newRow("last day month 13") << "add" << QStringList{"Judul", "1000", "01-05-2006", "5-13-2006"}
                                           << "Tanggal Akhir Pertunjukan Salah"
                                           << "tx_sampai" << true;
        // A last day before the first day is refused. The one-day runs in addAccepted show that
        // equal days pass.
        QTest::newRow("last day before first day")
            << "add" << QStringList{"Judul", "1000", "02-05-2006", "01-05-2006"}
            << "Tanggal Akhir Pertunjukan Harus Lebih Besar\rDari Tanggal Awal Pertunjukan"
            << "tx_sampai" << true;
        // A new run is checked only against the latest run of its theater, so even a gap between
        // older runs is refused. Its start must not come before that run's last day.
        QTest::newRow("add into a gap") << "add" << QStringList{"Judul", "1000", "12-03-2006", "15-03-2006"}
                                        << startEarly << "tx_dari" << true;
        // One day before the latest last day is refused. The same last day is accepted in
        // addAccepted.
        QTest::newRow("add before the latest last day")
            << "add" << QStringList{"Judul", "1000", "09-04-2006", "15-04-2006"} << startEarly << "tx_dari"
            << true;
        // An edited run may not start before the previous run's last day.
        QTest::newRow("edit into previous run")
            << "edit" << QStringList{"Ayat", "1000", "09-03-2006", "31-03-2006"} << startEarly << "tx_dari"
            << true;
        // An edited run may not end after the next run's first day.
        QTest::newRow("edit into next run")
            << "edit" << QStringList{"Ayat", "1000", "20-03-2006", "06-04-2006"} << endLate << "tx_sampai"
            << true;
        // Moving the whole run beyond the next run is caught by the end check, because the new
        // last day lies after the next run's first day.
        QTest::newRow("edit moved past next run")
            << "edit" << QStringList{"Ayat", "1000", "11-04-2006", "12-04-2006"} << endLate << "tx_sampai"
            << true;
        // The days both fall in the previous run and are reversed. The reversed-days message wins,
        // so the day-order check comes before the checks against other runs.
        QTest::newRow("edit checks dates before runs")
            << "edit" << QStringList{"Ayat", "1000", "09-03-2006", "01-03-2006"}
            << "Tanggal Akhir Pertunjukan Harus Lebih Besar\rDari Tanggal Awal Pertunjukan"
            << "tx_sampai" << true;
    }
    // Edit rows select the second theater-1 run; add rows keep theater 1. After the warning, the
    // window must still be in its add or edit state, with nothing written.
    void saveRefusals()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(bool, selected);
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        // Row 2 is the middle theater-1 run, so an edit has a run on each side.
        if (mode == QLatin1String("edit")) {
            clickRow(*w, 2);
            QTest::mouseClick(w->cb_edit, Qt::LeftButton);
        } else {
            QTest::mouseClick(w->cb_add, Qt::LeftButton);
        }
        fill(*w, typed);
        // The expectation is set before Save so the scripted box can match the warning when it
        // appears.
        boxes.expect(message, Perhatian, MsgIcon::Exclamation);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        auto* box = w->findChild<QLineEdit*>(focus);
        QCOMPARE(QApplication::focusWidget(), box);
        // An empty box has nothing to select, so its selection is not checked.
        if (!box->text().isEmpty())
            QCOMPARE(wholeTextSelected(box), selected);
        QCOMPARE(w->cb_close->text(), QStringLiteral("&Cancel"));
        QVERIFY(w->cb_save->isEnabled());
        QVERIFY(!w->tx_judul->isReadOnly());
        // A refused add adds no row.
        QCOMPARE(showRows(), 4);
        // Index 1 in theater and first-day order is the edited run, which keeps its title and its
        // chg_dt.
        QCOMPARE(storedShows().at(1).title, QStringLiteral("Ayat-Ayat Cinta"));
        QCOMPARE(storedShows().at(1).changed, Earlier);
    }

    // Edits of the middle theater-1 run that touch or fill the gaps to its neighbours, all of
    // which must be accepted.
    void editChecksItsNeighboursOnly_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Theater 1 runs 01-03..10-03, 20-03..31-03 (edited), 05-04..10-04.
        QTest::newRow("starts on the previous last day") << "10-03-2006"
                                                         << "31-03-2006";
        // The end bound is inclusive: the edited run may end on the day the next run starts.
        QTest::newRow("ends on the next first day") << "20-03-2006"
                                                    << "05-04-2006";
        // The run may take up the whole gap on both sides.
        QTest::newRow("fills the gap") << "11-03-2006"
                                       << "04-04-2006";
        // Shrinking inside its own old days must not clash with the run's own stored row.
        QTest::newRow("shrinks inside its old run") << "22-03-2006"
                                                    << "25-03-2006";
    }
    // Edit keeps the theater locked and puts the focus on the title. The save must update the same
    // show number, leave the row count at 4 and keep the grid selection.
    void editChecksItsNeighboursOnly()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        clickRow(*w, 2);
        QTest::mouseClick(w->cb_edit, Qt::LeftButton);
        QCOMPARE(buttons(*w), QStringLiteral("00011 &Cancel"));
        QVERIFY(w->theaterLocked());
        QVERIFY(!w->tx_judul->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), w->tx_judul);
        QVERIFY(!w->flx_grid1->isEnabled());
        // The price is changed too, so the test checks that it is stored as 22500.
        krtest::retype(w->tx_harga, QStringLiteral("22500"));
        krtest::retype(w->tx_dari, first);
        krtest::retype(w->tx_sampai, last);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);

        QCOMPARE(showRows(), 4);
        const QList<StoredShow> stored = storedShows(QStringLiteral("nofilm = 2"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].std, 1);
        QCOMPARE(stored[0].title, QStringLiteral("Ayat-Ayat Cinta"));
        QCOMPARE(stored[0].price, 22500.0);
        QCOMPARE(stored[0].first, day(first));
        QCOMPARE(stored[0].last, day(last));
        QCOMPARE(stored[0].changed, Now);
        // Seeded rows have status 1, so a null here shows that an edit writes the row without a
        // status.
        QVERIFY(stored[0].status.isNull());
        // The edited show stays selected in its own row. The grid does not re-sort after the save.
        QCOMPARE(w->selectedRow(), 2);
        QCOMPARE(rowTexts(*w, 2), (QStringList{"1", "Ayat-Ayat Cinta", "22,500", first, last}));
        QCOMPARE(w->lb_date->text(), QStringLiteral("Diubah Terakhir : 12-12-2026 09:08:07"));
        QCOMPARE(buttons(*w), QStringLiteral("11101 &Close"));

        // The edited show is selected under its new first day: a second edit finds it.
        Clock::advance(5);
        // The edit after the first save must act on the same show, which the unchanged row count
        // and the new title confirm.
        QTest::mouseClick(w->cb_edit, Qt::LeftButton);
        krtest::retype(w->tx_judul, QStringLiteral("Ayat-Ayat Cinta 2"));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(showRows(), 4);
        QCOMPARE(storedShows(QStringLiteral("nofilm = 2")).at(0).title, QStringLiteral("Ayat-Ayat Cinta 2"));
    }

    // Show numbers handed out by Add. Each row gives the existing theater and number pairs, the
    // theater to add into, and the expected new number.
    void showNumbers_data()
    {
        QTest::addColumn<ShowNumbers>("existing"); // theater, show number
        QTest::addColumn<int>("theater");
        QTest::addColumn<int>("expected");
        // With no rows at all, numbering starts at 1.
        QTest::newRow("first show ever") << ShowNumbers{} << 1 << 1;
        // The highest number over every theater counts, whatever theater the new show goes to:
        // among 3, 9 and 5 the highest is 9, so theater 2 gets 10.
        QTest::newRow("highest over all theaters") << ShowNumbers{{1, 3}, {4, 9}, {2, 5}} << 2 << 10;
        // Unused numbers below the highest are not reused: after 1 and 7 comes 8.
        QTest::newRow("gaps are not filled") << ShowNumbers{{1, 1}, {1, 7}} << 1 << 8;
    }
    // Seeds each existing show as a one-day run, then adds a show named "Baru" and reads back its
    // number.
    void showNumbers()
    {
        QFETCH(ShowNumbers, existing);
        QFETCH(int, theater);
        QFETCH(int, expected);
        // Each seeded show gets its own month of the year before the new show, so no run overlaps
        // another or the new one.
        int month = 1;
        for (const auto& [std, nofilm] : existing) {
            // Gives 01-01 for the first show, 01-02 for the second, and so on.
            const QString first = QStringLiteral("01-%1-2005").arg(month, 2, 10, QLatin1Char('0'));
            addShow(std, QStringLiteral("Film %1").arg(nofilm), 1000, first, first, nofilm);
            ++month;
        }
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        pickTheater(*w, theater);
        fill(*w, {QStringLiteral("Baru"), QStringLiteral("1000"), QStringLiteral("01-01-2006"),
                  QStringLiteral("02-01-2006")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        // The title is unique, so at(0) is the added show.
        QCOMPARE(storedShows(QStringLiteral("judul = ?"), {QStringLiteral("Baru")}).at(0).nofilm, expected);
    }

    // Numbering goes by the highest number still stored. After show 2 is deleted the highest is 1,
    // so the next add gets 2 again.
    void deletedTopNumberIsGivenAgain()
    {
        addShow(1, QStringLiteral("Satu"), 1000, "01-01-2006", "02-01-2006", 1);
        addShow(1, QStringLiteral("Dua"), 1000, "03-01-2006", "04-01-2006", 2);
        ScriptedMessageBox boxes;
        // The delete question quotes the title after a line break and ends with " ? ".
        boxes.expect(QStringLiteral("Hapus Judul Pertunjukan :\r\nDua ? "), Perhatian, MsgIcon::Question,
                     MsgYes);
        auto w = openWindow();
        clickRow(*w, 2);
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        // Add is pressed straight after the delete, with the selection cleared by it.
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        fill(*w, {QStringLiteral("Tiga"), QStringLiteral("1000"), QStringLiteral("05-01-2006"),
                  QStringLiteral("06-01-2006")});
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        // The re-used number equals the number of the deleted show.
        QCOMPARE(storedShows(QStringLiteral("judul = ?"), {QStringLiteral("Tiga")}).at(0).nofilm, 2);
    }

    // Cancel after editing a selected show, and Cancel after Add.
    void cancelRestores_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("cancel an edit") << false;
        QTest::newRow("cancel an add") << true;
    }
    // Row 3 is the third theater-1 run. Its texts are kept to compare after the Cancel.
    void cancelRestores()
    {
        QFETCH(bool, adding);
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        clickRow(*w, 3);
        const QStringList selected = inputs(*w);
        // Different texts are typed in, so the test can see whether the Cancel restores the boxes.
        QTest::mouseClick(adding ? w->cb_add : w->cb_edit, Qt::LeftButton);
        fill(*w, {QStringLiteral("Lain"), QStringLiteral("1"), QStringLiteral("01-01-2001"),
                  QStringLiteral("01-01-2001")});
        // While adding or editing, the Close button is captioned Cancel and cancels without
        // closing.
        QTest::mouseClick(w->cb_close, Qt::LeftButton);
        // The window is still open after the Cancel.
        QVERIFY(w->isVisible());
        QVERIFY(inputsLocked(*w));
        QVERIFY(w->flx_grid1->isEnabled());
        if (adding) {
            // Cancelling an add also drops the earlier selection, which leaves Add and Close only.
            QCOMPARE(inputs(*w), QStringList(4, QString()));
            QCOMPARE(buttons(*w), QStringLiteral("10001 &Close"));
        } else {
            // Cancelling an edit reloads the selected show's stored texts.
            QCOMPARE(inputs(*w), selected);
            QCOMPARE(buttons(*w), QStringLiteral("11101 &Close"));
        }
        QCOMPARE(showRows(), 4);
        // Index 2 is the same third theater-1 run, and its chg_dt shows that nothing was written.
        QCOMPARE(storedShows().at(2).changed, Earlier);
        // Back in browsing, the same button closes the window.
        QTest::mouseClick(w->cb_close, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    }

    // Escape acts like the Close button: during an edit it cancels, and while browsing it closes
    // the window.
    void escapeCancelsBeforeItCloses()
    {
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = openWindow();
        clickRow(*w, 1);
        QTest::mouseClick(w->cb_edit, Qt::LeftButton);
        krtest::retype(w->tx_judul, QStringLiteral("Lain"));
        // The first Escape ends the edit and restores the stored title, and the window stays
        // visible.
        QTest::keyClick(w->tx_judul, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(w->tx_judul->text(), QStringLiteral("Laskar Pelangi"));
        QCOMPARE(buttons(*w), QStringLiteral("11101 &Close"));
        // Also from the locked theater box.
        w->cbx_std->setFocus();
        // The theater box is locked, yet Escape from it still reaches the window and closes it.
        QTest::keyClick(w->cbx_std, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // The price box groups digits by the default QLocale on Tab. The number stored is the same
    // whatever the grouping.
    void priceBoxReformats_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::newRow("plain") << QLocale::c() << "1500000"
                               << "1,500,000" << 1500000.0;
        QTest::newRow("already grouped") << QLocale::c() << "12,500"
                                         << "12,500" << 12500.0;
        // The Indonesian locale groups with dots, so 1500000 shows as "1.500.000".
        QTest::newRow("regional grouping") << QLocale(QLocale::Indonesian, QLocale::Indonesia) << "1500000"
                                           << "1.500.000" << 1500000.0;
        // Thirteen digits fill the box's limit, and the grouped text is longer than the box.
        QTest::newRow("longer than the box") << QLocale::c() << "1234567890123"
                                             << "1,234,567,890,123" << 1234567890123.0;
    }
    // Adds one show with the typed price, then checks the box, the table, the grid and the
    // reloaded box.
    void priceBoxReformats()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        // cleanup resets this default after the test.
        QLocale::setDefault(locale);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        fill(*w,
             {QStringLiteral("Harga"), typed, QStringLiteral("01-01-2006"), QStringLiteral("01-01-2006")});
        // fill has already tabbed out of the box, so its text is the reformatted one.
        QCOMPARE(w->tx_harga->text(), shown);
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(storedShows().at(0).price, stored);
        QCOMPARE(rowTexts(*w, 1).at(2), shown);
        // Selected again, the full price comes back into the box.
        w.reset();
        // Reopening reads the price back from the table, not from what was typed.
        w = openWindow();
        clickRow(*w, 1);
        // The full grouped price returns into the box and is not cut to the box width.
        QCOMPARE(w->tx_harga->text(), shown);
    }

    // A price that cannot be read as a number is left exactly as typed when the box is left. The
    // save checks refuse it later.
    void notANumberIsLeftInPriceBox()
    {
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        krtest::retype(w->tx_harga, QStringLiteral("seribu"));
        QTest::keyClick(w->tx_harga, Qt::Key_Tab);
        // No grouping and no clearing happen on Tab.
        QCOMPARE(w->tx_harga->text(), QStringLiteral("seribu"));
    }

    // The most characters each box accepts from typing.
    void typingIsLimited_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::newRow("title") << "tx_judul" << 50;
        // Thirteen is the digit count used by the "longer than the box" price row.
        QTest::newRow("price") << "tx_harga" << 13;
        QTest::newRow("first day") << "tx_dari" << 10;
        QTest::newRow("last day") << "tx_sampai" << 10;
    }
    // Types three characters too many into the chosen box after Add.
    void typingIsLimited()
    {
        QFETCH(QString, box);
        QFETCH(int, limit);
        auto w = openWindow();
        QTest::mouseClick(w->cb_add, Qt::LeftButton);
        auto* edit = w->findChild<QLineEdit*>(box);
        // Typing 53 ones into the title box, for example, leaves exactly 50.
        krtest::retype(edit, QString(limit + 3, QLatin1Char('1')));
        // The extra characters are dropped, not the first ones.
        QCOMPARE(edit->text(), QString(limit, QLatin1Char('1')));
    }

    // Tables whose rows block the deletion of a show.
    void deleteRefusedWhenUsed_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("sales journal") << "t_jurtrn";
        QTest::newRow("sold ticket") << "t_transaksi";
        QTest::newRow("show of a theater") << "t_studio";
    }
    // A row in any of the three tables that names the selected show stops the delete with a
    // warning and no question first, and leaves the table, the grid and the selection as they
    // were.
    void deleteRefusedWhenUsed()
    {
        QFETCH(QString, table);
        addStandardShows();
        // The blocking row has show number 2 but theater 2, while show 2 is in theater 1. A match
        // on the show number alone is enough to refuse.
        TestEnvironment::exec(
            QStringLiteral("Insert into ") + table + QStringLiteral(" (std, nofilm) values (?, ?)"), {2, 2});
        ScriptedMessageBox boxes;
        // The warning names the selected show's title.
        boxes.expect(QStringLiteral("Judul Pertunjukan Ayat-Ayat Cinta ada dalam tabel transaksi.\r\n"
                                    "Data tidak dapat dihapus !"),
                     Perhatian, MsgIcon::Exclamation);
        auto w = openWindow();
        clickRow(*w, 2);
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(showRows(), 4);
        // The grid still lists all four shows.
        QCOMPARE(w->showCount(), 4);
        // The refused show stays selected.
        QCOMPARE(w->selectedRow(), 2);
    }

    // The delete question answered No, then Yes.
    void deleteAsks_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the show") << false;
        QTest::newRow("Yes deletes it") << true;
    }
    // A sales row for show 1 must not block show 2. The answer to the question decides what
    // happens.
    void deleteAsks()
    {
        QFETCH(bool, yes);
        addStandardShows();
        // Sales of other shows do not count.
        TestEnvironment::exec(QStringLiteral("Insert into t_transaksi (std, nofilm) values (1, 1)"));
        ScriptedMessageBox boxes;
        // The scripted box answers with Yes or No as the data row says.
        boxes.expect(QStringLiteral("Hapus Judul Pertunjukan :\r\nAyat-Ayat Cinta ? "), Perhatian,
                     MsgIcon::Question, yes ? MsgYes : MsgNo);
        auto w = openWindow();
        clickRow(*w, 2);
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        // The question offers Yes and No, with No as the default, so pressing Enter would keep the
        // show.
        QCOMPARE(boxes.shown().at(0).buttons, MsgYes | MsgNo);
        QCOMPARE(boxes.shown().at(0).defaultButton, MsgNo);
        // No leaves the table, the selection and the loaded texts as they were.
        if (!yes) {
            QCOMPARE(showRows(), 4);
            QCOMPARE(w->selectedRow(), 2);
            QCOMPARE(inputs(*w).at(0), QStringLiteral("Ayat-Ayat Cinta"));
            return;
        }
        // Yes removes show 2 from the table.
        QCOMPARE(showRows(), 3);
        QCOMPARE(storedShows(QStringLiteral("nofilm = 2")).size(), 0);
        QCOMPARE(w->showCount(), 3);
        // Three shows plus the empty row.
        QCOMPARE(w->flx_grid1->rowCount(), 4);
        QCOMPARE(rowTexts(*w, 2).at(1), QStringLiteral("Naga Bonar"));
        // The rows below move up: row 2 now holds the third theater-1 run, and no row is selected.
        QCOMPARE(w->selectedRow(), 0);
        QCOMPARE(inputs(*w), QStringList(4, QString()));
        QVERIFY(inputsLocked(*w));
        QCOMPARE(buttons(*w), QStringLiteral("10001 &Close"));
        QVERIFY(w->flx_grid1->isEnabled());
    }

    // With the only show deleted, the grid keeps just its empty row and is disabled, so there is
    // nothing left to click.
    void deletingLastShowDisablesGrid()
    {
        addShow(3, QStringLiteral("Satu-satunya"), 5000, "01-01-2006", "02-01-2006", 1);
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Hapus Judul Pertunjukan :\r\nSatu-satunya ? "), Perhatian,
                     MsgIcon::Question, MsgYes);
        auto w = openWindow();
        clickRow(*w, 1);
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QCOMPARE(showRows(), 0);
        QCOMPARE(w->showCount(), 0);
        // The empty row is all that remains.
        QCOMPARE(w->flx_grid1->rowCount(), 1);
        QVERIFY(!w->flx_grid1->isEnabled());
    }

    // Two theater-1 shows share a first day: a one-day run, and a run that starts on that same
    // day.
    void oneDayRunsSharingTheirDayStayApart_data()
    {
        QTest::addColumn<QString>("action"); // "delete" or "edit"
        QTest::addColumn<QString>("target"); // title of the show acted on
        QTest::newRow("delete the one-day run") << "delete"
                                                << "Sehari";
        QTest::newRow("delete the run after it") << "delete"
                                                 << "Sesudahnya";
        QTest::newRow("edit the one-day run") << "edit"
                                              << "Sehari";
        QTest::newRow("edit the run after it") << "edit"
                                               << "Sesudahnya";
    }
    // Both shows are added through the window. After reopening, acting on one of them must touch
    // only that one.
    void oneDayRunsSharingTheirDayStayApart()
    {
        QFETCH(QString, action);
        QFETCH(QString, target);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        // A one-day run, then a run that starts on the same day: both allowed.
        for (const QStringList& show : {QStringList{"Sehari", "1000", "10-04-2006", "10-04-2006"},
                                        QStringList{"Sesudahnya", "2000", "10-04-2006", "12-04-2006"}}) {
            // The theater box is left at 1 for both adds. The second run starts on the latest
            // run's last day, which is allowed.
            QTest::mouseClick(w->cb_add, Qt::LeftButton);
            fill(*w, show);
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
        }
        // Both saves passed without a message.
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(showRows(), 2);

        // Reopened, both are listed; the clicked one is loaded, whatever the order of the two.
        w.reset();
        w = openWindow();
        // Both rows have the same theater and first day, so their order is not fixed. The target
        // is looked for in the first row and taken to be in the second otherwise.
        const int row = rowTexts(*w, 1).at(1) == target ? 1 : 2;
        QCOMPARE(rowTexts(*w, row).at(1), target);
        clickRow(*w, row);
        QCOMPARE(w->tx_judul->text(), target);
        const QString other =
            target == QLatin1String("Sehari") ? QStringLiteral("Sesudahnya") : QStringLiteral("Sehari");
        if (action == QLatin1String("delete")) {
            // The question names the clicked show, and only that show may go.
            boxes.expect(QStringLiteral("Hapus Judul Pertunjukan :\r\n") + target + QStringLiteral(" ? "),
                         Perhatian, MsgIcon::Question, MsgYes);
            QTest::mouseClick(w->cb_del, Qt::LeftButton);
            QVERIFY(boxes.allShown());
            QCOMPARE(showRows(), 1);
            QCOMPARE(storedShows().at(0).title, other);
        } else {
            // The renamed show and the untouched one must both remain, each exactly once.
            QTest::mouseClick(w->cb_edit, Qt::LeftButton);
            krtest::retype(w->tx_judul, target + QStringLiteral(" (baru)"));
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QCOMPARE(boxes.shown().size(), 0);
            QCOMPARE(showRows(), 2);
            QCOMPARE(storedShows(QStringLiteral("judul = ?"), {other}).size(), 1);
            QCOMPARE(storedShows(QStringLiteral("judul = ?"), {target + QStringLiteral(" (baru)")}).size(),
                     1);
        }
    }

    // A show stored with a null number is loaded, edited and deleted like any other. The edit does
    // not give it a number.
    void showWithoutNumberCanBeEditedAndDeleted()
    {
        // chg_dt and status are left out, so this row differs from those that addShow seeds.
        Db::insert(QStringLiteral("t_film"), {{QStringLiteral("std"), 2},
                                              {QStringLiteral("judul"), QStringLiteral("Tanpa Nomor")},
                                              {QStringLiteral("tiket"), 3000},
                                              {QStringLiteral("dari_tgl"), QDate(2006, 2, 1)},
                                              {QStringLiteral("sampai_tgl"), QDate(2006, 2, 3)},
                                              {QStringLiteral("nofilm"), Db::nullInt()}});
        ScriptedMessageBox boxes;
        auto w = openWindow();
        clickRow(*w, 1);
        QCOMPARE(inputs(*w), (QStringList{"Tanpa Nomor", "3,000", "01-02-2006", "03-02-2006"}));
        QTest::mouseClick(w->cb_edit, Qt::LeftButton);
        krtest::retype(w->tx_sampai, QStringLiteral("04-02-2006"));
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(showRows(), 1);
        QCOMPARE(storedShows().at(0).last, QDate(2006, 2, 4));
        // After the edit the number is still null: an edit keeps the number the show has.
        QVERIFY(TestEnvironment::scalar(QStringLiteral("Select nofilm from t_film")).isNull());
        boxes.expect(QStringLiteral("Hapus Judul Pertunjukan :\r\nTanpa Nomor ? "), Perhatian,
                     MsgIcon::Question, MsgYes);
        QTest::mouseClick(w->cb_del, Qt::LeftButton);
        QCOMPARE(showRows(), 0);
    }

    // Every insert into t_film is aborted by a trigger. Saving an edit then fails, and the window
    // must keep both the old row and the edit in progress.
    void failedEditKeepsOldRow()
    {
        addStandardShows();
        // The trigger fires only on insert, so the failing edit save reaches the table through an
        // insert.
        TestEnvironment::exec(QStringLiteral(
            "CREATE TRIGGER refuse_film BEFORE INSERT ON t_film BEGIN SELECT RAISE(ABORT, 'ditolak'); END"));
        auto w = openWindow();
        {
            // The scripted box is scoped to the selection and the typing and is closed before
            // Save, so the recording box takes the error.
            ScriptedMessageBox none;
            clickRow(*w, 2);
            QTest::mouseClick(w->cb_edit, Qt::LeftButton);
            krtest::retype(w->tx_judul, QStringLiteral("Judul Baru"));
        }
        {
            // Records whatever box the failed save shows, without scripting it.
            RecordingBox boxes;
            QTest::mouseClick(w->cb_save, Qt::LeftButton);
            QCOMPARE(boxes.shown.size(), 1);
            // The database error text appears after a number prefix, and the message is printed if
            // the check fails.
            QVERIFY2(boxes.shown[0].text.startsWith(QStringLiteral("-2147467259 : ")),
                     qPrintable(boxes.shown[0].text));
            QVERIFY(boxes.shown[0].text.contains(QStringLiteral("ditolak")));
            QCOMPARE(boxes.shown[0].title, QStringLiteral("KRAdmin"));
        }
        // The table still holds four rows and the old title, so nothing the edit changed before
        // the insert failed was kept.
        QCOMPARE(showRows(), 4);
        QCOMPARE(storedShows(QStringLiteral("nofilm = 2")).at(0).title, QStringLiteral("Ayat-Ayat Cinta"));
        // The window stays in its edit state with the typed title, so the user can retry or
        // cancel.
        QCOMPARE(w->cb_close->text(), QStringLiteral("&Cancel"));
        // The grid keeps the stored title, not the one typed.
        QCOMPARE(rowTexts(*w, 2).at(1), QStringLiteral("Ayat-Ayat Cinta"));

        // Still usable: once the database takes it, the same save goes through.
        TestEnvironment::exec(QStringLiteral("DROP TRIGGER refuse_film"));
        // No box is expected for the retried save.
        ScriptedMessageBox none;
        // The same Save, without retyping, now stores the title typed before the failure.
        QTest::mouseClick(w->cb_save, Qt::LeftButton);
        QCOMPARE(storedShows(QStringLiteral("nofilm = 2")).at(0).title, QStringLiteral("Judul Baru"));
        QCOMPARE(showRows(), 4);
    }

    // Theater 7 is listed in the grid, but clicking its row selects nothing and leaves only Add
    // and Close enabled.
    void showOfOtherTheaterNumberCannotBeSelected()
    {
        // The only show, so it sits in row 1.
        addShow(7, QStringLiteral("Salah Theater"), 1000, "01-01-2006", "02-01-2006", 1);
        ScriptedMessageBox boxes;
        auto w = openWindow();
        QCOMPARE(rowTexts(*w, 1).at(0), QStringLiteral("7"));
        clickRow(*w, 1);
        // The selection stays at 0, as before any click.
        QCOMPARE(w->selectedRow(), 0);
        QCOMPARE(buttons(*w), QStringLiteral("10001 &Close"));
    }

    // The keyboard leaves the grid with Tab, and comes back with Shift+Tab.
    void tabLeavesTheGrid()
    {
        // Tab moves the focus out of the grid instead of walking its cells, Shift+Tab brings it
        // back, and the arrow keys still move between rows.
        addStandardShows();
        ScriptedMessageBox boxes;
        auto w = krtest::openActive<FTicket>();
        // The focus is given as by tabbing in, the way a keyboard user reaches the grid.
        w->flx_grid1->setFocus(Qt::TabFocusReason);
        QVERIFY(w->flx_grid1->hasFocus());
        QTest::keyClick(w->flx_grid1, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next);
        QVERIFY2(next != w->flx_grid1, qPrintable(next->objectName()));
        // Shift+Tab from the next widget returns to the grid.
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(w->flx_grid1->hasFocus());
        // The arrows still walk the rows.
        const int row = w->flx_grid1->currentRow();
        // Down moves one row from the current one.
        QTest::keyClick(w->flx_grid1, Qt::Key_Down);
        QCOMPARE(w->flx_grid1->currentRow(), row + 1);
        QCOMPARE(boxes.shown().size(), 0);
    }

    // Opens the window from the main window's menu as the Administrator and closes it with its
    // Close button.
    void opensFromMenu()
    {
        // The test owns the returned main window and deletes it at the end.
        FStdAdmin* main = krtest::loginAsAdministrator();
        QVERIFY(main);
        bool seen = false;
        // The handler runs while the window is open modally: it checks the window's name and
        // title, then presses Close to end the modal run.
        krtest::whenModal([&](QWidget* modal) {
            seen = true;
            QCOMPARE(modal->objectName(), QStringLiteral("f_ticket"));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Administrasi Tiket & Judul Pertunjukan"));
            // The button is found by its object name.
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cb_close")), Qt::LeftButton);
        });
        // The ampersand marks the menu entry's mnemonic letter.
        QCOMPARE(main->m_ticket->text(), QStringLiteral("Ti&ket dan Judul"));
        // Triggering the entry opens the window modally; the handler has closed it by the time
        // trigger returns.
        main->m_ticket->trigger();
        QVERIFY(seen);
        // No modal window remains after Close.
        QVERIFY(!QApplication::activeModalWidget());
        // Closed and deleted here because the test owns the main window.
        main->close();
        delete main;
    }
};

KR_TEST_MAIN(TestTicket)
#include "tst_ticket.moc"
