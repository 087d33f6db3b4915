// The sales report window on a real database: opened from the main window's menu without blocking
// it, driven through its tabs, refreshing itself while its period includes today (keeping tab,
// scroll position and sort), refusing a period that ends before it starts; the printed document
// saved as PDF (pages and texts read back with pdfinfo and pdftotext) and printed through the
// print dialog; a target that cannot be written told plainly with nothing left behind.
#include "testenv.h"

#include "app/f_stdadmin.h"
#include "platform/clock.h"
#include "platform/ownfiles.h"
#include "platform/printdialog.h"
#include "platform/singleinstance.h"
#include "reports/displayrules.h"
#include "reports/f_laporan.h"
#include "reports/reportpainters.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace kr;
using krtest::ScriptedFileDialog;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

const QDate Today(2026, 3, 10);

// Adds one line to t_jurtrn for a show. The ticket count is a QVariant so a caller can store a
// null count. Every line claims a capacity of 6 seats, is stamped 18:00 on its day, and uses the
// operator name for both uid and opr.
void journal(int theater, int show, const QString& time, const QDate& day, const QVariant& tickets,
             const QVariant& amount, const QString& op)
{
    TestEnvironment::exec(
        QStringLiteral("Insert into t_jurtrn (std,showtime,tgl,nofilm,tiket,jumlah,chg_dt,uid,totseat,opr) "
                       "values (?,?,?,?,?,?,?,?,?,?)"),
        {theater, time, day, show, tickets, amount, QDateTime(day, QTime(18, 0)), op, 6, op});
}

void ticket(int theater, int show, const QString& time, const QDate& day, const QString& seat,
            const QString& op)
{
    // The counter is static, so ticket numbers T1, T2, … stay unique across the whole run. It
    // keeps counting when fillCinema runs again on the second database.
    static int number = 0;
    // Each printed ticket is stamped 18:30 on its day, half an hour after the journal line. It
    // always records one seat (urutan 1) from 'pc1' with status '1'.
    TestEnvironment::exec(
        QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,noprt,status,"
                       "chg_dt,nofilm) values (?,?,?,1,?,?,'pc1',1,'1',?,?)"),
        {QStringLiteral("T%1").arg(++number), theater, seat, time, op, QDateTime(day, QTime(18, 30)), show});
}

QByteArray floorPlanBytes()
{
    // A solid 240 by 120 image, saved as PNG bytes. tabsShowTheWeek relies on this width when it
    // checks that the shown pixmap is at least 240 pixels wide.
    QImage plan(240, 120, QImage::Format_RGB32);
    plan.fill(QColor(0xdd, 0xdd, 0xee));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plan.save(&buffer, "PNG");
    return bytes;
}

// A cinema of two theaters with a week of sales: theater 1 has six seats on its map and a floor
// plan; one show's journal says more than was printed; one printed seat is no longer on the map;
// one journal line has no ticket count.
void fillCinema()
{
    // Only theater 1 gets a layout name and the PNG blob. Theater 2 has an empty layout and no
    // picture, and it gets no rows in t_seat below.
    TestEnvironment::exec(
        QStringLiteral("Insert into t_studio (std,layout,gambar,jam1) values (1,'d1.png',?,'19:00')"),
        {floorPlanBytes()});
    TestEnvironment::exec(QStringLiteral("Insert into t_studio (std,layout,jam1) values (2,'',?)"),
                          {"21:00"});
    TestEnvironment::exec(
        QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (1,'Laskar Pelangi',35000,1)"));
    TestEnvironment::exec(
        QStringLiteral("Insert into t_film (std,judul,tiket,nofilm) values (2,'Gundala',40000,2)"));
    // Six seats, A1 to A6, spaced 525 apart. For example, i = 0 spans x 150 to 600 and i = 5 spans
    // x 2775 to 3225, all within y 300 to 750. Seats B9, C1 and C2, sold below, match none of
    // these rows.
    for (int i = 0; i < 6; ++i)
        TestEnvironment::exec(
            QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor) values (1,?,?,300,?,750,?)"),
            {i + 1, 150 + i * 525, 600 + i * 525, QStringLiteral("A%1").arg(i + 1)});

    // Monday 09-03: theater 1 sold 3 (A3 twice over the week), theater 2 sold 2.
    journal(1, 1, "19:00", Today.addDays(-1), 3, 105000, "ani");
    ticket(1, 1, "19:00", Today.addDays(-1), "A3", "ani");
    ticket(1, 1, "19:00", Today.addDays(-1), "A4", "ani");
    ticket(1, 1, "19:00", Today.addDays(-1), "B9", "ani");
    journal(2, 2, "21:00", Today.addDays(-1), 2, 80000, "budi");
    ticket(2, 2, "21:00", Today.addDays(-1), "C1", "budi");
    ticket(2, 2, "21:00", Today.addDays(-1), "C2", "budi");
    // Tuesday 10-03 (today): the journal says 4, three were printed; a line without a count.
    journal(1, 1, "19:00", Today, 4, 140000, "ani");
    ticket(1, 1, "19:00", Today, "A3", "ani");
    ticket(1, 1, "19:00", Today, "A2", "ani");
    ticket(1, 1, "19:00", Today, "A5", "ani");
    // The null count is the "1 tiket kosong" the note reports. Its amount of 0 leaves the takings
    // unchanged.
    journal(1, 1, "19:00", Today, QVariant(), 0, "ani");
    // Last week, outside the period of the last seven days.
    journal(1, 1, "19:00", Today.addDays(-20), 9, 315000, "ani");
}

QStringList column(QTableWidget* grid, int c)
{
    // A missing item gives an empty string rather than being skipped, so each index still matches
    // its row.
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

QStringList headers(QTableWidget* grid)
{
    QStringList list;
    // Assumes every column has a header item, because the result is dereferenced without a check.
    for (int c = 0; c < grid->columnCount(); ++c)
        list << grid->horizontalHeaderItem(c)->text();
    return list;
}

QString tool(const QString& name)
{
    // An empty result only warns. run then starts an empty program and reads no output, so
    // pdfPages answers -1 and the text checks fail on their own.
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("%s is missing: scripts/install-deps.sh installs poppler-utils", qPrintable(name));
    return path;
}

QString run(const QString& program, const QStringList& arguments)
{
    // Waits up to 60 seconds and returns only standard output; standard error is dropped.
    QProcess process;
    process.start(tool(program), arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& path)
{
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // Reads the count from pdfinfo's "Pages:" line. Any output without that line gives -1.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& path)
{
    // With "-layout", pdftotext keeps the columns; "-" sends the text to standard output for run
    // to capture.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QStringList folderEntries(const QString& folder)
{
    // Hidden entries are included, so a temporary or dot file left by a failed save still shows up
    // in the listing comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Prints to a PDF file instead of asking; or declines.
class FilePrinting : public PrintDialogService
{
public:
    // The object registers itself as the print dialog service only while it lives, so each test
    // that needs it sets it up on its own stack.
    FilePrinting() { setPrintDialogService(this); }
    ~FilePrinting() override { setPrintDialogService(nullptr); }
    // Every call records the title it was given. An empty target declines, as a user cancelling
    // would. Otherwise the printer is pointed at a PDF file at the target.
    bool choose(QWidget*, QPrinter& printer, const QString& title) override
    {
        asked << title;
        if (target.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    }
    QString target;
    QStringList asked;
};

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT

    QString m_folder;

    // The window is shown and refreshed before it is returned. The unique_ptr closes it when the
    // test function ends, so no window carries over to the next test.
    std::unique_ptr<FLaporan> openWindow()
    {
        auto w = std::make_unique<FLaporan>();
        w->show();
        w->refresh();
        return w;
    }

    void choosePeriod(FLaporan& w, reportrules::QuickPeriod choice)
    {
        // Index 0 of the quick choice is kept for dates typed by hand, so each QuickPeriod value
        // sits one place later. activated is emitted by hand because setCurrentIndex only emits
        // currentIndexChanged, not the user signal.
        const int index = 1 + static_cast<int>(choice);
        w.cbx_periode->setCurrentIndex(index);
        Q_EMIT w.cbx_periode->activated(index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Pins the clock at Today 20:00. Every default period, the self-refresh check and the
        // "Dibuat 10-03-2026 20:00:00" line in the PDF depend on it.
        Clock::setFixed(QDateTime(Today, QTime(20, 0)));
        TestEnvironment::instance().openFreshDatabase(QStringLiteral("ReportTest"));
        fillCinema();
        // Every saved file goes under this folder. pdfHoldsTheWholeReport expects it to hold only
        // its own PDF at that point, so the save tests must keep their order.
        m_folder = TestEnvironment::instance().root() + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanupTestCase() { Clock::setFixed(QDateTime()); }

    // Every tab of the week up to today, theater filter "Semua", seat picture of theater 1.
    void tabsShowTheWeek()
    {
        auto w = openWindow();
        // Seven days ending today runs from 04-03 to 10-03, so the journal line of 18-02 (Today
        // minus 20) is left out.
        QCOMPARE(w->tx_dari->date(), Today.addDays(-6));
        QCOMPARE(w->tx_sampai->date(), Today);
        QCOMPARE(w->cbx_periode->currentText(), QStringLiteral("7 Hari Terakhir"));
        QVERIFY(w->report());

        // Summary: journal tickets 3 + 2 + 4 (+ a line without a count), takings in rupiah,
        // 8 printed of capacity 6 (theater 1, twice) + 0 (theater 2 has no map).
        QCOMPARE(w->lb_tiket->text(), QStringLiteral("9"));
        QCOMPARE(w->lb_jumlah->text(), QStringLiteral("325,000"));
        // Takings divided by tickets: 325000 / 9 = 36111.1, shown as 36,111 with a thousands comma
        // and no decimals.
        QCOMPARE(w->lb_rata->text(), QStringLiteral("36,111"));
        // Following the summary comment, 8 printed over 6 + 6 + 0 seats is 8 / 12, about 66.7 %.
        QCOMPARE(w->lb_terisi->text(), QStringLiteral("66.7 %"));

        w->tab_laporan->setCurrentIndex(FLaporan::TabShows);
        QTableWidget* shows = w->flx_pertunjukan;
        QCOMPARE(headers(shows).mid(0, 6),
                 (QStringList{"Tanggal", "Theater", "No Film", "Judul", "Jam", "Tiket"}));
        // Only three rows appear, so the line without a count of 10-03 does not add a row of its
        // own. The rows run in date order.
        QCOMPARE(column(shows, 0), (QStringList{"09-03-2026", "09-03-2026", "10-03-2026"}));
        QCOMPARE(column(shows, 3), (QStringList{"Laskar Pelangi", "Gundala", "Laskar Pelangi"}));
        // Only the 10-03 show differs: its journal says 4 and 3 were printed, which gives "+1".
        QCOMPARE(column(shows, 10), (QStringList{"", "", "+1"}));
        // The line that differs is marked; the others are not.
        QVERIFY(shows->item(2, 0)->background().color() != shows->item(0, 0)->background().color());
        QVERIFY(w->lb_catatan->text().contains(QStringLiteral("1 baris pertunjukan ditandai")));
        QVERIFY(w->lb_catatan->text().contains(QStringLiteral("1 tiket kosong")));

        w->tab_laporan->setCurrentIndex(FLaporan::TabFilms);
        QCOMPARE(headers(w->flx_film).first(), QStringLiteral("No Film"));
        QCOMPARE(headers(w->flx_film).last(), QStringLiteral("Total"));
        // No Film and Judul, one column for each of the seven days in the period, then Total. This
        // is why the total is column 9.
        QCOMPARE(w->flx_film->columnCount(), 2 + 7 + 1);
        QCOMPARE(column(w->flx_film, 1), (QStringList{"Laskar Pelangi", "Gundala"}));
        // Laskar Pelangi's total is 105000 on 09-03 plus 140000 on 10-03, which makes 245000.
        QCOMPARE(column(w->flx_film, 9), (QStringList{"245,000", "80,000"}));

        w->tab_laporan->setCurrentIndex(FLaporan::TabOperators);
        // One row per operator per day. Ani's two lines on 10-03 come to 140000 because the line
        // without a count carries 0.
        QCOMPARE(column(w->flx_operator, 1), (QStringList{"ani", "budi", "ani"}));
        QCOMPARE(column(w->flx_operator, 3), (QStringList{"105,000", "80,000", "140,000"}));

        w->tab_laporan->setCurrentIndex(FLaporan::TabChart);
        QCOMPARE(column(w->flx_grafik, 0), (QStringList{"09-03-2026", "10-03-2026"}));
        const QImage chart = w->pc_grafik->grab().toImage();
        bool theater1 = false, theater2 = false;
        // Only the right two thirds are scanned, every second pixel. The test passes once both
        // theaters' exact colours are found anywhere in that area.
        for (int y = 0; y < chart.height(); y += 2)
            for (int x = chart.width() / 3; x < chart.width(); x += 2) {
                theater1 = theater1 || chart.pixelColor(x, y) == reportpaint::theaterColour(1);
                theater2 = theater2 || chart.pixelColor(x, y) == reportpaint::theaterColour(2);
            }
        QVERIFY(theater1 && theater2);

        w->tab_laporan->setCurrentIndex(FLaporan::TabSeats);
        // With the filter on "Semua", the seat tab starts on theater 1, the only theater with
        // seats on its map.
        QCOMPARE(w->cbx_peta->currentText(), QStringLiteral("1"));
        QVERIFY(!w->im_peta->pixmap().isNull());
        QVERIFY(w->im_peta->pixmap().width() >= 240);
        // A3 is top with 2 because it was sold on both 09-03 and 10-03. Every other seat sold
        // once.
        QCOMPARE(column(w->flx_terlaris, 0).first(), QStringLiteral("A3"));
        QCOMPARE(column(w->flx_terlaris, 1).first(), QStringLiteral("2"));
        QCOMPARE(column(w->flx_luarpeta, 0), QStringList{"B9"});
        // The most sold seat wears the scale's end colour on the picture.
        const QImage seats = w->im_peta->pixmap().toImage();
        bool topColour = false;
        for (int y = 0; y < seats.height() && !topColour; ++y)
            for (int x = 0; x < seats.width() && !topColour; ++x)
                topColour = seats.pixelColor(x, y) == reportrules::seatScaleColour(2, 2);
        QVERIFY(topColour);
    }

    // The theater filter narrows every figure; the seat picture follows the chosen theater.
    void theaterFilter()
    {
        auto w = openWindow();
        // Index 2 is asserted below to mean theater 2. activated is emitted by hand so the window
        // reacts as it would to a user's choice.
        w->cbx_std->setCurrentIndex(2);
        Q_EMIT w->cbx_std->activated(2);
        QCOMPARE(w->report()->period.theater, 2);
        QCOMPARE(w->lb_tiket->text(), QStringLiteral("2"));
        QCOMPARE(column(w->flx_pertunjukan, 3), QStringList{"Gundala"});
        QCOMPARE(w->cbx_peta->currentText(), QStringLiteral("2"));
        QCOMPARE(w->report()->seats.theater, 2);
        // Theater 2 has no seats on its map, so both of its sold seats land in the off-map list.
        QCOMPARE(column(w->flx_luarpeta, 0), (QStringList{"C1", "C2"}));
    }

    void quickChoicesAndSelfRefresh()
    {
        auto w = openWindow();
        // The default period ends today, so self-refresh starts on. Each quick choice below checks
        // that it switches on only when the period reaches today.
        QVERIFY(w->refreshesItself());
        choosePeriod(*w, reportrules::QuickPeriod::Yesterday);
        QCOMPARE(w->tx_dari->date(), Today.addDays(-1));
        QCOMPARE(w->tx_sampai->date(), Today.addDays(-1));
        QVERIFY(!w->refreshesItself());
        // Yesterday, 09-03, holds 3 + 2 = 5 tickets.
        QCOMPARE(w->lb_tiket->text(), QStringLiteral("5"));
        choosePeriod(*w, reportrules::QuickPeriod::ThisMonth);
        QCOMPARE(w->tx_dari->date(), QDate(2026, 3, 1));
        QVERIFY(w->refreshesItself());
        // This month runs from 01-03 and holds the same 9 tickets as the week, because the only
        // other line is dated 18-02.
        QCOMPARE(w->lb_tiket->text(), QStringLiteral("9"));
        choosePeriod(*w, reportrules::QuickPeriod::LastMonth);
        QCOMPARE(w->tx_dari->date(), QDate(2026, 2, 1));
        // February 2026 has 28 days. The 18-02 line alone gives 9 tickets in one show row.
        QCOMPARE(w->tx_sampai->date(), QDate(2026, 2, 28));
        QVERIFY(!w->refreshesItself());
        QCOMPARE(w->lb_tiket->text(), QStringLiteral("9"));
        QCOMPARE(w->flx_pertunjukan->rowCount(), 1);
        // Dates typed by hand say so in the quick choice.
        w->tx_dari->setDate(QDate(2026, 2, 2));
        // Typing a date by hand moves the quick choice back to index 0.
        QCOMPARE(w->cbx_periode->currentIndex(), 0);
    }

    // The self-refresh picks up new sales and keeps what the user was looking at.
    void selfRefreshKeepsTabScrollAndSort()
    {
        // Enough operators for the grid to scroll.
        for (int i = 0; i < 40; ++i)
            journal(2, 2, "21:00", Today, 1, 40000, QStringLiteral("op%1").arg(i, 2, 10, QLatin1Char('0')));
        // Forty extra operators op00 to op39 in theater 2 today. With the period's 9 tickets this
        // makes 49 before the new sale.
        auto w = openWindow();
        w->resize(900, 600);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->tab_laporan->setCurrentIndex(FLaporan::TabOperators);
        QTableWidget* grid = w->flx_operator;
        // A descending sort on the operator column puts op39 first. After the refresh, "zed" sorts
        // above it, which shows that the sort was applied again to the new rows.
        grid->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("op39"));
        QVERIFY(grid->verticalScrollBar()->maximum() > 5);
        grid->verticalScrollBar()->setValue(5);
        // Commas are stripped from the label before parsing. The expected text is then built with
        // countText, so the format matches whatever the label uses.
        const qint64 before = w->lb_tiket->text().remove(QLatin1Char(',')).toLongLong();

        journal(2, 2, "21:00", Today, 7, 280000, QStringLiteral("zed"));
        // A 20 ms interval lets QTRY_COMPARE see a refresh quickly. The normal interval is put
        // back straight after.
        w->tm_refresh->setInterval(20);
        QTRY_COMPARE(w->lb_tiket->text(), reportrules::countText(before + 7));
        w->tm_refresh->setInterval(reportrules::AutoRefreshSeconds * 1000);
        QCOMPARE(w->tab_laporan->currentIndex(), int(FLaporan::TabOperators));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("zed"));
        QCOMPARE(grid->verticalScrollBar()->value(), 5);
        // Removes the extra lines so later tests on this database see the original week again.
        TestEnvironment::exec(QStringLiteral("Delete from t_jurtrn where opr like 'op%' or opr = 'zed'"));
    }

    void periodEndingBeforeItStartsIsRefused()
    {
        // The start date is set after the end date: Today to Today minus 1.
        auto w = openWindow();
        w->tx_dari->setDate(Today);
        w->tx_sampai->setDate(Today.addDays(-1));
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("Tanggal Sampai Harus Sama Dengan atau Sesudah Tanggal Dari"),
                     QStringLiteral("Perhatian"), MsgIcon::Exclamation);
        // The refresh button shows the exclamation box that the scripted box expects, and
        // self-refresh turns off.
        QTest::mouseClick(w->cb_refresh, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QVERIFY(!w->refreshesItself());
        // The figures shown stay those of the last good period.
        QCOMPARE(w->report()->period.to, Today);
    }

    // The main window's menu opens the report beside it; the seat map stays usable.
    void openedFromTheMenuWithoutBlocking()
    {
        // This test runs on a separate new database, so the logins and menus it uses do not touch
        // the report data.
        const QString path = TestEnvironment::instance().newDatabase();
        TestEnvironment::instance().useDatabase(QStringLiteral("MenuTest"), path);
        FStdAdmin* main = nullptr;
        {
            // The box is only in scope during login, so it absorbs whatever login shows.
            ScriptedMessageBox boxes;
            main = krtest::loginAsAdministrator();
        }
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->activateWindow();
        // Ctrl+L opens the report as a child of the main window under the object name "f_laporan".
        // It must be a separate top-level window, not modal, and must leave the main window
        // enabled.
        QTest::keyClick(main, Qt::Key_L, Qt::ControlModifier);
        auto* report = main->findChild<FLaporan*>(QStringLiteral("f_laporan"));
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QVERIFY(report->isWindow());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(main->isEnabled());
        // A second request brings the same window forward.
        main->m_penjualan->trigger();
        // Triggering the menu action again must not create a second report window.
        QCOMPARE(main->findChildren<FLaporan*>().size(), 1);
        {
            krtest::RecordingBox closing;
            main->close();
        }
        // Deferred deletes are run so the closed windows are destroyed before the SingleInstance
        // object under qApp is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete qApp->findChild<SingleInstance*>();
        // A fresh database with the same cinema is made for the tests that follow. The ticket
        // counter keeps counting, so ticket numbers stay unique.
        TestEnvironment::instance().openFreshDatabase(QStringLiteral("ReportTest2"));
        fillCinema();
    }

    // The whole report in a PDF: A4 pages, numbered, every part, long tables over several pages
    // with their header repeated.
    void pdfHoldsTheWholeReport()
    {
        // Many shows: the table of shows needs more than a page.
        for (int d = 0; d < 7; ++d)
            for (int t = 0; t < 12; ++t)
                journal(2, 2, QStringLiteral("%1:30").arg(10 + t), Today.addDays(-d), 1, 40000, "budi");
        // The loop above added 84 lines, 12 a day from 10:30 to 21:30, in theater 2. The shows
        // table spreads over several pages with its header repeated.
        auto w = openWindow();
        const QString path = m_folder + QStringLiteral("/laporan.pdf");
        ScriptedFileDialog files;
        files.answer(path);
        ScriptedMessageBox boxes;
        QTest::mouseClick(w->cb_pdf, Qt::LeftButton);
        QVERIFY(boxes.allShown());
        QCOMPARE(files.asked.size(), 1);
        QCOMPARE(files.asked.first().filter, QStringLiteral("PDF (*.pdf)|*.pdf"));
        QVERIFY(QFileInfo(path).isFile());
        // The saved file must have no read bit for group or others.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());

        const int pages = pdfPages(path);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        // A4 is 595 by 841 or 842 points. The pattern allows either height, with or without
        // decimals.
        QVERIFY2(info.contains(QRegularExpression(
                     QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
                 qPrintable(info));
        const QString text = pdfText(path);
        for (const QString& part :
             {QStringLiteral("Laporan Penjualan"), QStringLiteral("04-03-2026 s/d 10-03-2026, Semua Theater"),
              QStringLiteral("Pendapatan (Rp)"), QStringLiteral("Per Pertunjukan"),
              QStringLiteral("Per Film"), QStringLiteral("Per Operator"), QStringLiteral("Grafik"),
              QStringLiteral("Peta Kursi, Theater 1"), QStringLiteral("Kursi Terlaris"),
              QStringLiteral("Terjual, Tidak Ada di Peta"), QStringLiteral("Laskar Pelangi"),
              QStringLiteral("baris pertunjukan ditandai"), QStringLiteral("Dibuat 10-03-2026 20:00:00"),
              QStringLiteral("Halaman 1 dari %1").arg(pages), QStringLiteral("Halaman %1 dari %1").arg(pages),
              QStringLiteral("Per Pertunjukan (lanjutan)")})
            QVERIFY2(text.contains(part), qPrintable(part));
        // "Halaman 1 dari N" and "Halaman N dari N" must both appear, where N is pdfinfo's count.
        // No page may name a larger total.
        QVERIFY(!text.contains(QStringLiteral("Halaman %1 dari").arg(pages + 1)));
        // The shows' header is printed again on the page the table goes on to.
        QVERIFY(text.count(QStringLiteral("Tercetak")) >= 2);
        // Only the PDF may be left in the folder; any leftover temporary file would show up here.
        QCOMPARE(folderEntries(m_folder), QStringList{"laporan.pdf"});
        // Only the added lines end in ":30", so the cinema's own 19:00 and 21:00 lines stay.
        TestEnvironment::exec(QStringLiteral("Delete from t_jurtrn where showtime like '%:30'"));
    }

    // A target that cannot be written is told plainly; the name keeps what it held and nothing is
    // left beside it.
    void unwritableTargetIsTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("failAt");
        // The first row's folder does not exist. The other rows ask ownfiles to fail at the step
        // their row names describe.
        QTest::newRow("folder missing") << "missing/laporan.pdf" << 0;
        QTest::newRow("disk fails while writing") << "kept.pdf" << 2;
        QTest::newRow("disk fails when switching") << "kept.pdf" << 4;
    }
    void unwritableTargetIsTold()
    {
        QFETCH(QString, name);
        QFETCH(int, failAt);
        // Each row gets its own folder, named by its failAt value, so no row sees files left by
        // another.
        const QString folder = m_folder + QStringLiteral("/fail-") + QString::number(failAt);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + name;
        // Only a name without a folder part gets an old file to protect. The missing folder row
        // has nothing to keep.
        if (!name.contains(QLatin1Char('/'))) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old report");
        }
        // The listing is taken after the old file is written, so a later difference can only come
        // from the failed save.
        const QStringList before = folderEntries(folder);
        auto w = openWindow();
        ScriptedFileDialog files;
        files.answer(path);
        krtest::RecordingBox boxes;
        ownfiles::failOperation(failAt);
        QTest::mouseClick(w->cb_pdf, Qt::LeftButton);
        // Failure injection is switched off right after the click, before any check, so a failing
        // comparison cannot leave it on for later tests.
        ownfiles::failOperation(0);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown.first().title, QStringLiteral("Perhatian"));
        QVERIFY2(boxes.shown.first().text.startsWith(QStringLiteral("File ") + path +
                                                     QStringLiteral(" tidak dapat ditulis: ")),
                 qPrintable(boxes.shown.first().text));
        QCOMPARE(folderEntries(folder), before);
        if (!name.contains(QLatin1Char('/'))) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old report"));
        }
    }

    // "Simpan CSV..." saves the lines of the tab shown; the chart's are the shows' lines.
    void csvOfTheShownTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("line");
        // The 10-03 show: 4 in the journal, 3 printed, 6 seats, 3 / 6 = 50.0 percent, and 140000.
        QTest::newRow("shows")
            << int(FLaporan::TabShows)
            << "tanggal,theater,nofilm,judul,jam,tiket,tercetak,kapasitas,terisi_persen,jumlah"
            << "2026-03-10,1,1,Laskar Pelangi,19:00,4,3,6,50.0,140000";
        // Films are written one line per film per day, not in the grid's one column per day.
        QTest::newRow("films") << int(FLaporan::TabFilms) << "nofilm,judul,tanggal,tiket,jumlah"
                               << "2,Gundala,2026-03-09,2,80000";
        QTest::newRow("operators") << int(FLaporan::TabOperators) << "tanggal,operator,tiket,jumlah"
                                   << "2026-03-09,budi,2,80000";
        // On the chart tab the shows' lines are written. Theater 2 has capacity 0, so its percent
        // field is left empty.
        QTest::newRow("chart")
            << int(FLaporan::TabChart)
            << "tanggal,theater,nofilm,judul,jam,tiket,tercetak,kapasitas,terisi_persen,jumlah"
            << "2026-03-09,2,2,Gundala,21:00,2,2,0,,80000";
        // B9 was sold once and has no place on theater 1's map, so di_peta is 0.
        QTest::newRow("seats") << int(FLaporan::TabSeats) << "theater,kursi,terjual,di_peta"
                               << "1,B9,1,0";
    }
    void csvOfTheShownTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, header);
        QFETCH(QString, line);
        auto w = openWindow();
        w->tab_laporan->setCurrentIndex(tab);
        // The tab number goes into the file name, so each data row writes and reads its own file.
        const QString path = m_folder + QStringLiteral("/tab%1.csv").arg(tab);
        ScriptedFileDialog files;
        files.answer(path);
        ScriptedMessageBox boxes;
        QTest::mouseClick(w->cb_csv, Qt::LeftButton);
        QCOMPARE(files.asked.size(), 1);
        QCOMPARE(files.asked.first().filter, QStringLiteral("CSV (*.csv)|*.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines are split on CRLF, so a file written with bare newlines would give one long first
        // line and fail the header check.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), header);
        QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('|'))));
    }

    // "Cetak..." prints the same document through the print dialog; declining prints nothing.
    void printsThroughTheDialog()
    {
        auto w = openWindow();
        FilePrinting printing;
        // The first click has no target, so the dialog declines. Only its title is recorded and no
        // file is made.
        QTest::mouseClick(w->cb_cetak, Qt::LeftButton);
        QCOMPARE(printing.asked, QStringList{"Cetak Laporan Penjualan"});

        printing.target = m_folder + QStringLiteral("/printed.pdf");
        QTest::mouseClick(w->cb_cetak, Qt::LeftButton);
        QVERIFY(QFileInfo(printing.target).isFile());
        const QString path = m_folder + QStringLiteral("/saved.pdf");
        ScriptedFileDialog files;
        files.answer(path);
        QTest::mouseClick(w->cb_pdf, Qt::LeftButton);
        // The printed file and the saved PDF must have the same page count, as both come from one
        // document.
        QCOMPARE(pdfPages(printing.target), pdfPages(path));
        const QString printed = pdfText(printing.target);
        QVERIFY(printed.contains(QStringLiteral("Per Operator")));
        QVERIFY(printed.contains(QStringLiteral("Halaman 1 dari")));
    }

    // Every control is named for assistive technology.
    void controlsAreNamed()
    {
        auto w = openWindow();
        for (QWidget* child : w->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QPushButton*>(child) || qobject_cast<QComboBox*>(child) ||
                                 qobject_cast<QDateEdit*>(child) || qobject_cast<QTableWidget*>(child) ||
                                 qobject_cast<QTabWidget*>(child);
            // Qt's internal children, whose names start with "qt_", are skipped. Every other
            // control needs both an object name and an accessible name.
            if (!control || child->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QVERIFY2(!child->objectName().isEmpty(), child->metaObject()->className());
            QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
        }
        // Access keys differ across the window.
        QStringList keys;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            // Takes the character after the first '&' of each button, in lower case, as its access
            // key.
            const int amp = b->text().indexOf(QLatin1Char('&'));
            if (amp >= 0)
                keys << b->text().mid(amp + 1, 1).toLower();
        }
        for (QLabel* l : w->findChildren<QLabel*>()) {
            const int amp = l->text().indexOf(QLatin1Char('&'));
            // A label's key only counts when it has a buddy to pass focus to.
            if (amp >= 0 && l->buddy())
                keys << l->text().mid(amp + 1, 1).toLower();
        }
        // The set is as large as the list only when no key appears twice.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
};

KR_TEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
