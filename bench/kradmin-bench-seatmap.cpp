// kradmin-bench-seatmap: speed and memory of the seat map editor on a theater of 32767 seats and
// one of 500, in a real database through the ODBC driver, the editor shown as its own window
// (offscreen). Run by hand; prints its figures.
#include "seatfixture.h"
#include "testenv.h"

#include "core/globals.h"
#include "core/schema.h"
#include "db/db.h"
#include "seatmap/mapcheck.h"
#include "seatmap/palettebutton.h"
#include "seatmap/rowdialog.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"
#include "seatmap/seatstore.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <tuple>

using namespace kr;

namespace
{

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A figure of /proc/self/status in MiB (VmRSS, RssFile ...); -1 where the system does not tell it.
double statusMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// A figure beside its target and their ratio (below 1 within the target).
QString withTarget(double figure, double target)
{
    return QStringLiteral("target <= %1, ratio %2").arg(target).arg(figure / target, 0, 'f', 2);
}

// A floor plan as large as seat coordinates reach (32767 twips is 2184 pixels), as a JPEG file.
QByteArray planBytes()
{
    QImage plan(2184, 2184, QImage::Format_RGB32);
    plan.fill(QColor(225, 220, 205));
    for (int y = 0; y < plan.height(); y += 60)
        for (int x = 0; x < plan.width(); ++x)
            plan.setPixelColor(x, y, QColor(150, 150, 150));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plan.save(&buffer, "JPG", 80);
    return bytes;
}

// Seats on a 12-pixel grid: 10 by 10 pixels (150 twips) with a 2-pixel gap, 181 to a row.
constexpr int Columns = 181;
constexpr int Pitch = 180;
constexpr int Size = 150;

void addTheater(int std, int seats, const QByteArray& plan)
{
    Db::insert(QStringLiteral("t_studio"),
               {{QStringLiteral("std"), std},
                {QStringLiteral("layout"), QStringLiteral("C:\\denah\\bench.JPG")},
                {QStringLiteral("gambar"), plan},
                {QStringLiteral("jam1"), QStringLiteral("13:00")}});
    Transaction transaction;
    QSqlQuery insert(Db::connection());
    insert.prepare(QStringLiteral("Insert into t_seat (std,idx,x1,y1,x2,y2,nomor,status,chg_dt) "
                                  "values (?,?,?,?,?,?,?,?,?)"));
    const QDateTime stamp = changeStamp();
    for (int i = 0; i < seats; ++i) {
        const int x = 15 + (i % Columns) * Pitch;
        const int y = 15 + (i / Columns) * Pitch;
        insert.bindValue(0, std);
        insert.bindValue(1, i + 1);
        insert.bindValue(2, x);
        insert.bindValue(3, y);
        insert.bindValue(4, x + Size);
        insert.bindValue(5, y + Size);
        insert.bindValue(6, QStringLiteral("R%1-%2").arg(i / Columns + 1).arg(i % Columns + 1));
        insert.bindValue(7, QStringLiteral("1"));
        insert.bindValue(8, stamp);
        if (!insert.exec())
            qFatal("insert failed: %s", qPrintable(insert.lastError().text()));
    }
    transaction.commit();
}

double ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    int seats = 0;
    double read = 0;
    double switchMs = 0;
    double showAll = 0;
    double clearAll = 0;
    double enterDesign = 0;
    double leaveDesign = 0;
    double dragMean = 0;
    double dragWorst = 0;
    double save = 0;
    int stored = 0;
    // Zoom steps with their repaint, in test mode with every seat coloured and in design mode.
    double zoomShownMean = 0;
    double zoomShownWorst = 0;
    double zoomDesignMean = 0;
    double zoomDesignWorst = 0;
    // The peak resident memory (VmHWM) since the editor was shown, as it stood after the switch and
    // after the save: where the figure below comes from.
    double peakAfterSwitch = 0;
    double peakAfterSave = 0;
    // The floor plan as the area holds it.
    int planDepth = 0;
    double planMiB = 0;
};

// Every zoom step from 100% up to 400%, down to 25% and back to 100% with Ctrl+0, each with the
// area repainted; the mean and the worst step in milliseconds.
std::pair<double, double> zoomSteps(SeatMapEditor* main)
{
    const krtest::EditorControls c(main);
    QWidget* area = c.pc_main->viewport();
    QElapsedTimer t;
    double total = 0;
    double worst = 0;
    int steps = 0;
    const auto step = [&](QAction* item) {
        t.start();
        item->trigger();
        area->repaint();
        const double took = ms(t);
        total += took;
        worst = std::max(worst, took);
        ++steps;
    };
    while (c.pc_main->zoom() < SeatPictureArea::MaxZoom)
        step(c.m_zoomin);
    while (c.pc_main->zoom() > SeatPictureArea::MinZoom)
        step(c.m_zoomout);
    step(c.m_zoom100);
    if (c.pc_main->zoom() != 100 || steps != 16)
        qFatal("the zoom steps went wrong (%d steps, at %d%%)", steps, c.pc_main->zoom());
    return {total / steps, worst};
}

Figures measure(SeatMapEditor* main, int theater, int seats)
{
    const krtest::EditorControls c(main);
    Figures f;
    f.seats = seats;
    QWidget* area = c.pc_main->viewport();
    QElapsedTimer t;

    // The rows read alone, as the switch reads them; let go at once, so that the figures of memory
    // below are the editor's.
    t.start();
    std::vector<SeatRow> rows = readSeatRows(theater);
    f.read = ms(t);
    std::vector<SeatRow>().swap(rows);

    // The switch: rows read with Get_xy, seats shown, the area painted once.
    t.start();
    QTest::mouseClick(c.im_studio[static_cast<size_t>(theater - 1)], Qt::LeftButton);
    area->repaint();
    // The scene indexes its new items when the event loop next runs; that belongs to the switch.
    QCoreApplication::processEvents();
    f.switchMs = ms(t);
    if (main->model().seatCount() != seats)
        qFatal("theater %d shows %d seats, not %d", theater, main->model().seatCount(), seats);
    f.peakAfterSwitch = krtest::peakMemoryMiB();
    {
        // The pixmap's own picture, not a copy.
        const QImage plan = c.pc_main->floorPlan().toImage();
        f.planDepth = plan.depth();
        f.planMiB = static_cast<double>(plan.sizeInBytes()) / (1024.0 * 1024.0);
    }

    t.start();
    c.m_show->trigger();
    area->repaint();
    f.showAll = ms(t);
    std::tie(f.zoomShownMean, f.zoomShownWorst) = zoomSteps(main);
    t.start();
    c.m_show->trigger();
    area->repaint();
    f.clearAll = ms(t);

    t.start();
    c.m_design->trigger();
    area->repaint();
    f.enterDesign = ms(t);
    std::tie(f.zoomDesignMean, f.zoomDesignWorst) = zoomSteps(main);

    // One seat dragged: a press on seat 1, steps across the plan, a drop on the floor between seats.
    const QPoint grab(5, 5);
    QTest::mousePress(area, Qt::LeftButton, {}, grab);
    QCoreApplication::processEvents();
    constexpr int Steps = 60;
    double total = 0;
    // The outline (the seat's 10 pixels, grabbed 4 pixels inside its corner) follows the mouse;
    // a step is the move handled and the outline's old and new places painted.
    const auto outline = [](const QPoint& mouse) { return QRect(mouse - QPoint(4, 4), QSize(10, 10)); };
    QPoint from = grab;
    for (int i = 1; i <= Steps; ++i) {
        const QPoint to(5 + i * 7, 5 + i * 5);
        t.start();
        QTest::mouseMove(area, to);
        area->repaint(QRegion(outline(from).adjusted(-2, -2, 2, 2)) + outline(to).adjusted(-2, -2, 2, 2));
        const double step = ms(t);
        from = to;
        total += step;
        f.dragWorst = std::max(f.dragWorst, step);
    }
    f.dragMean = total / Steps;
    const QPoint drop(11 + 12 * 20, 11 + 12 * 14);
    QTest::mouseMove(area, drop);
    QTest::mouseRelease(area, Qt::LeftButton, {}, drop);
    QCoreApplication::processEvents();
    // Grabbed 60 twips inside its corner, dropped at 3765 twips: the seat's corner goes to 3705.
    if (main->model().seat(1).Left != 3705.0f || !main->isDirty())
        qFatal("the seat was not moved");

    t.start();
    c.m_save->trigger();
    f.save = ms(t);
    f.stored = krtest::TestEnvironment::scalar(QStringLiteral("Select count(*) from t_seat where std = ?"),
                                               {theater})
                   .toInt();
    if (f.stored != seats || main->isDirty())
        qFatal("the save stored %d rows of %d", f.stored, seats);
    f.peakAfterSave = krtest::peakMemoryMiB();

    t.start();
    c.m_design->trigger();
    area->repaint();
    f.leaveDesign = ms(t);
    return f;
}

// ---- Undo of a row of seats ----

struct RowUndoFigures {
    double add = 0;
    double undo = 0;
    double redo = 0;
};

// On the 32767-seat theater: 100 seats of its first line are taken out (directly in the model, as
// setup, to make room on the floor and in the slots), a band is drawn there and the row tool lays 100
// seats in one step; that step is undone and redone, each with its repaint.
RowUndoFigures measureRowUndo(SeatMapEditor* main, int theater, int seats)
{
    const krtest::EditorControls c(main);
    RowUndoFigures f;
    QWidget* area = c.pc_main->viewport();
    QTest::mouseClick(c.im_studio[static_cast<size_t>(theater - 1)], Qt::LeftButton);
    QCoreApplication::processEvents();
    c.m_design->trigger();
    for (int slot = 1; slot <= 100; ++slot)
        main->document().model().remove(slot);
    QCoreApplication::processEvents();
    // A band of 8 by 8 pixels on the floor the seats left.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(area, QPoint(6, 6));
    QTest::mouseMove(area, QPoint(10, 10));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, 10));
    // The row window answered as soon as it opens: 100 seats, 30 twips apart, to the right.
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&answer]() {
        auto* dialog = qobject_cast<RowDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answer.stop();
        dialog->tx_awal->setText(QStringLiteral("Q1"));
        dialog->tx_jumlah->setText(QStringLiteral("100"));
        dialog->tx_jarak->setText(QStringLiteral("30"));
        dialog->cb_ok->click();
    });
    answer.start();
    // A menu item triggered and the area repainted, timed; the seats it leaves are checked.
    const auto timed = [main, area](QAction* item, int expected, const char* what) {
        QElapsedTimer t;
        t.start();
        item->trigger();
        area->repaint();
        QCoreApplication::processEvents();
        const double took = ms(t);
        if (main->model().seatCount() != expected)
            qFatal("%s left %d seats, not %d", what, main->model().seatCount(), expected);
        return took;
    };
    f.add = timed(c.m_row, seats, "the row");
    f.undo = timed(c.m_undo, seats - 100, "the undo");
    f.redo = timed(c.m_redo, seats, "the redo");
    // Back to test mode with the changes let go: the stored map stays as it was.
    main->document().setDirty(false);
    c.m_design->trigger();
    return f;
}

// ---- Map checks on the 32767-seat theater

struct CheckFigures {
    double mean = 0;
    double worst = 0;
    double withTickets = 0;
    size_t findings = 0;
    size_t strandedFindings = 0;
};

// The checks of the shown map, timed alone (every kind, the ticket query skipped while no stored
// number is gone), then with 100 seats removed and 1000 tickets of today to read.
CheckFigures measureChecks(SeatMapEditor* main, int theater)
{
    const krtest::EditorControls c(main);
    CheckFigures f;
    // The theater's stored seats, whatever the figures before left shown: test mode, read afresh.
    main->document().setDirty(false);
    if (main->designMode())
        c.m_design->trigger();
    if (main->currentTheater() == theater)
        main->Get_xy(theater);
    else
        QTest::mouseClick(c.im_studio[static_cast<size_t>(theater - 1)], Qt::LeftButton);
    QCoreApplication::processEvents();
    if (main->model().seatCount() != 32767)
        qFatal("theater %d shows %d seats", theater, main->model().seatCount());
    constexpr int Runs = 5;
    QElapsedTimer t;
    for (int i = 0; i < Runs; ++i) {
        t.start();
        f.findings = main->checkFindings().size();
        const double run = ms(t);
        f.mean += run / Runs;
        f.worst = std::max(f.worst, run);
    }
    {
        Transaction transaction;
        for (int i = 0; i < 1000; ++i) {
            krtest::TestEnvironment::exec(
                QStringLiteral("Insert into t_transaksi (notiket,std,kursi,urutan,showtime,operator,pc,noprt,"
                               "status,chg_dt,nofilm) values (?,?,?,?,?,?,?,?,?,?,?)"),
                {QStringLiteral("B%1").arg(i), theater, main->model().seat(i + 1).nomor, 1,
                 QStringLiteral("19:00"), QStringLiteral("op1"), QStringLiteral("10.0.0.1"), 1,
                 QStringLiteral("1"), changeStamp(), 1});
        }
        transaction.commit();
    }
    for (int slot = 1; slot <= 100; ++slot)
        main->document().model().remove(slot);
    t.start();
    f.strandedFindings = main->checkFindings().size();
    f.withTickets = ms(t);
    if (f.strandedFindings != 100)
        qFatal("%zu findings for 100 seats removed", f.strandedFindings);
    main->document().setDirty(false);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    krtest::TestEnvironment environment;
    QApplication app(argc, argv);
    setUpApplication();
    app.setAttribute(Qt::AA_Use96Dpi, true);

    out() << "kradmin-bench-seatmap: seat map editor, SQLite through the ODBC driver, offscreen window\n";
    QElapsedTimer t;
    t.start();
    environment.openFreshDatabase();
    const QByteArray plan = planBytes();
    addTheater(1, 32767, plan);
    addTheater(2, 500, plan);
    out() << "database built in " << ms(t) << " ms (floor plan " << plan.size() / 1024
          << " KiB JPEG, 2184 x 2184)\n";
    out().flush();

    // The connection is opened afresh, as at the start of the program: what building the database
    // left in its journal is then in the file, and the saves below do not carry it.
    Db::close();
    Db::open(g_dsn);

    // The floor plan as the main window's load leaves it: a file for each theater.
    const QString folder = environment.root() + QStringLiteral("/layout");
    QDir().mkpath(folder);
    QStringList files;
    for (int std = 1; std <= 2; ++std) {
        files << folder + QStringLiteral("/krstudio%1.JPG").arg(std);
        QFile file(files.last());
        if (!file.open(QIODevice::WriteOnly) || file.write(plan) != plan.size())
            qFatal("cannot write %s", qPrintable(files.last()));
    }
    files << QString() << QString();
    resetPreferenceCopies();
    auto* main = new SeatMapEditor;
    main->setLayoutFiles(files);
    main->applyNomorFontSize();
    main->startBlinking();
    // The size the main window of 1280 x 1024 gives its editor, under the menu bar.
    main->resize(1280, 1024 - 38);
    main->show();
    QCoreApplication::processEvents();
    const QWidget* pictureArea = main->pictureArea()->viewport();
    out() << "picture area " << pictureArea->width() << " x " << pictureArea->height() << " pixels\n";
    // The seat map's own peak is counted from here on (the database built above is not its).
    const double atStart = peakMiB();
    const bool reset = krtest::resetPeakMemory();
    const double shownRss = statusMiB("VmRSS");
    out() << "peak memory up to the editor shown (getrusage): " << QString::number(atStart, 'f', 1)
          << " MiB\n";
    out() << "memory in use with the editor shown (VmRSS): " << QString::number(shownRss, 'f', 1)
          << " MiB, of which pages of files (the libraries' code) "
          << QString::number(statusMiB("RssFile"), 'f', 1) << " MiB\n\n";

    QList<Figures> all;
    all << measure(main, 1, 32767);
    // The small theater after the large one: the switch also removes the 32767 seats.
    all << measure(main, 2, 500);

    out() << qSetFieldWidth(38) << Qt::left << "seats" << qSetFieldWidth(12) << Qt::right;
    for (const Figures& f : all)
        out() << f.seats;
    out() << qSetFieldWidth(0) << "\n";
    // A target of both theaters is compared with the larger figure; one "for 32767" with the large
    // theater's alone (the first column).
    enum class Of { Both, Large };
    const auto line = [&](const char* name, double Figures::*field, double target = 0, Of of = Of::Both) {
        out() << qSetFieldWidth(38) << Qt::left << name << qSetFieldWidth(12) << Qt::right;
        double compared = 0;
        for (const Figures& f : all) {
            out() << QString::number(f.*field, 'f', 2);
            if (of == Of::Both || &f == &all.front())
                compared = std::max(compared, f.*field);
        }
        out() << qSetFieldWidth(0);
        if (target > 0)
            out() << "   " << withTarget(compared, target) << (of == Of::Large ? " for 32767" : "");
        out() << "\n";
    };
    line("rows read (ms, alone)", &Figures::read);
    line("theater switch (ms)", &Figures::switchMs, 100, Of::Large);
    line("Show All + repaint (ms)", &Figures::showAll, 5);
    line("Clear All + repaint (ms)", &Figures::clearAll, 50);
    line("enter design mode + repaint (ms)", &Figures::enterDesign);
    line("leave design mode + repaint (ms)", &Figures::leaveDesign);
    line("drag step, mean (ms)", &Figures::dragMean, 16);
    line("drag step, worst (ms)", &Figures::dragWorst, 16);
    line("save (ms)", &Figures::save, 1000, Of::Large);
    line("zoom step + repaint, Show All, mean", &Figures::zoomShownMean);
    line("zoom step + repaint, Show All, worst", &Figures::zoomShownWorst, 30, Of::Large);
    line("zoom step + repaint, design, mean", &Figures::zoomDesignMean);
    line("zoom step + repaint, design, worst", &Figures::zoomDesignWorst, 30, Of::Large);
    // The switch beside the rows it reads: what showing them adds to reading them.
    out() << "theater switch / rows read alone (32767): "
          << QString::number(all.front().switchMs / all.front().read, 'f', 2) << "\n";
    // The process's peak resident memory (VmHWM) since the editor was shown, when the kernel was told
    // to start the peak over from the memory in use then: the libraries and everything the process
    // held at that moment count, and so does all the editor took after it (two theaters shown, Show
    // All, zoom, design mode, a drag and a save each), whether it was let go by the end or not.
    if (reset) {
        // The system adds up the resident pages it counts for each thread (or processor) in batches,
        // so that a reading of VmHWM can fall a little short of one taken before it: the highest
        // reading is the figure.
        double peak = krtest::peakMemoryMiB();
        for (const Figures& f : all)
            peak = std::max({peak, f.peakAfterSwitch, f.peakAfterSave});
        out() << "peak memory from the editor shown on (VmHWM, in use then included): "
              << QString::number(peak, 'f', 1) << " MiB   " << withTarget(peak, 64) << "\n";
        out() << "  of which taken after the editor was shown (peak - VmRSS then): "
              << QString::number(peak - shownRss, 'f', 1) << " MiB\n";
        // Where it was reached, and the floor plan's share (held as the area keeps it).
        for (const Figures& f : all) {
            out() << "  " << f.seats << " seats: peak so far after the switch "
                  << QString::number(f.peakAfterSwitch, 'f', 1) << " MiB, after the save "
                  << QString::number(f.peakAfterSave, 'f', 1) << " MiB; floor plan held in " << f.planDepth
                  << " bits a pixel, " << QString::number(f.planMiB, 'f', 1) << " MiB\n";
        }
    } else {
        out() << "peak memory from the editor shown on: not told by this system\n";
    }

    // Undo of a row of seats (its own block: the row tool and the history).
    const RowUndoFigures row = measureRowUndo(main, 1, 32767);
    out() << qSetFieldWidth(34) << Qt::left << "row of 100 seats added (ms)" << qSetFieldWidth(12)
          << Qt::right << QString::number(row.add, 'f', 2) << qSetFieldWidth(0)
          << "   (32767 seats; the row window included)\n";
    out() << qSetFieldWidth(34) << Qt::left << "undo of a 100-seat row (ms)" << qSetFieldWidth(12)
          << Qt::right << QString::number(row.undo, 'f', 2) << qSetFieldWidth(0) << "   "
          << withTarget(row.undo, 30) << " for 32767\n";
    out() << qSetFieldWidth(34) << Qt::left << "redo of a 100-seat row (ms)" << qSetFieldWidth(12)
          << Qt::right << QString::number(row.redo, 'f', 2) << qSetFieldWidth(0) << "\n";
    out().flush();

    // Map checks.
    const CheckFigures checks = measureChecks(main, 1);
    out() << "checks on 32767 seats (ms): mean " << QString::number(checks.mean, 'f', 2) << ", worst "
          << QString::number(checks.worst, 'f', 2) << " (" << checks.findings << " findings)   "
          << withTarget(checks.worst, 200) << "\n";
    out() << "checks on 32767 seats, 100 removed, 1000 tickets read (ms): "
          << QString::number(checks.withTickets, 'f', 2) << " (" << checks.strandedFindings << " findings)   "
          << withTarget(checks.withTickets, 200) << "\n";
    if (reset)
        out() << "peak memory from the editor shown on, the row, its undo and the checks included (VmHWM): "
              << QString::number(krtest::peakMemoryMiB(), 'f', 1) << " MiB\n";
    out().flush();

    delete main;
    QCoreApplication::processEvents();
    return 0;
}
