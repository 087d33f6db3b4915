// The main window's frame: menu, titles, banner, heartbeat, hover rule, help and About.
#include "seatfixture.h"
#include "testenv.h"

#include "about/f_about2.h"
#include "app/f_stdadmin.h"
#include "core/schema.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/helpviewer.h"
#include "platform/odbcsetup.h"
#include "platform/singleinstance.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QTimer>

using namespace kr;
using krtest::ScriptedMessageBox;
using krtest::TestEnvironment;

namespace
{

// Captions of a menu's entries in order; a separator shows as "-" followed by its name.
QStringList entries(QMenu* menu)
{
    // Each action is listed by object name, so a renamed object fails the test even if its caption
    // stays. An enabled item reads "name=caption", and a disabled one adds " (off)", for example
    // "m_save=&Save (off)".
    QStringList list;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            list << QStringLiteral("-") + action->objectName();
        else
            list << action->objectName() + QLatin1Char('=') + action->text() +
                        (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return list;
}

// Returns an empty array when the file cannot be opened. This covers a deleted file, so the caller
// gets a value it can compare instead of an error.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a SQLite database file holds as a program that opens it next finds it: SQLite's check of the
// file, then each user's id, login mark and heartbeat. Read through a connection of its own.
QStringList sqliteContents(const QString& path)
{
    // The connection gets a name of its own so that addDatabase does not replace the default
    // connection. The name is released again at the end.
    const QString name = QStringLiteral("inspect");
    QStringList contents;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // NoCreat=1 keeps the SQLite ODBC driver from making a new empty file. A missing path then
        // becomes an error line in the result instead of a fresh database.
        db.setDatabaseName(QStringLiteral("DRIVER=SQLite3;NoCreat=1;Database=") + path);
        // When the file cannot be opened, the list holds only the driver's error text. A
        // comparison with the contents of a good file then still fails visibly.
        if (!db.open()) {
            contents << db.lastError().text();
        } else {
            QSqlQuery q(db);
            // On a sound file SQLite's integrity check yields the single row "ok". That is why the
            // caller checks entry 0 against "ok".
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
                contents << q.lastError().text();
            while (q.next())
                contents << q.value(0).toString();
            // Each user becomes one line "uid|logon|curtime". Ordering by uid makes two reads of
            // equal files produce equal lists.
            if (!q.exec(QStringLiteral("select uid, logon, curtime from t_user order by uid")))
                contents << q.lastError().text();
            while (q.next())
                contents << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                                QLatin1Char('|') + q.value(2).toString();
            // The query is finished and the connection closed before the scope ends, so nothing
            // holds the file when removeDatabase runs.
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return contents;
}

// The four ways the database file is taken away or replaced. Each is one data row of
// databaseFileDeletedOrReplaced, carried through the data table as an int and cast back.
enum class Replacement { Deleted, MovedOver, DeletedAndCopiedBack, CopiedOver };

// The box around every pixel of the banner's blue.
QRect blueBounds(const QImage& image)
{
    // The rectangle starts empty, and uniting an empty QRect with a 1x1 rectangle gives that
    // rectangle. Only exact (0,0,255) pixels count, so blended edge pixels are left out. An image
    // with no such pixel yields an empty rectangle.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(0, 0, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Each test function gets a freshly logged-in main window in m_main, made by init() and torn down
// by cleanup().
class TestMainWindow : public QObject
{
    Q_OBJECT

    FStdAdmin* m_main = nullptr;

private Q_SLOTS:
    // Every test starts on a new database file registered under the data source name "MainTest".
    // The scripted box object lives only through the administrator login.
    void init()
    {
        const QString path = TestEnvironment::instance().newDatabase();
        TestEnvironment::instance().useDatabase(QStringLiteral("MainTest"), path);
        ScriptedMessageBox boxes;
        m_main = krtest::loginAsAdministrator();
        QVERIFY(m_main);
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    // The teardown order matters. The help window and the main window are closed first. Posted
    // deferred deletes are then delivered so the window is really destroyed before the clock and
    // the store are reset.
    void cleanup()
    {
        if (QWidget* help = HelpViewer::window())
            help->close();
        if (m_main) {
            // A test that failed half way leaves its window to close here: a box its close sequence
            // shows (a write refused) is recorded, not left waiting for an answer.
            krtest::RecordingBox closing;
            m_main->close();
        }
        // Windows closed above may be deleted through deleteLater. This delivers those deletions
        // now instead of in a later test's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_main = nullptr;
        // Deletes any SingleInstance object left as a child of the application object. The next
        // init() then starts without it.
        delete qApp->findChild<SingleInstance*>();
        // A null QDateTime resets the fixed time set by the heartbeat and database tests.
        Clock::setFixed(QDateTime());
        TestEnvironment::instance().clearStore();
    }

    // Checks the menu bar's top-level captions in order, then each menu's entries through
    // entries(). Both object names and enabled states are therefore pinned.
    void menuAsTabled()
    {
        QMenuBar* bar = m_main->menuBar();
        QStringList top;
        for (QAction* a : bar->actions())
            top << a->text();
        // The seat map's own menu and the reports sit between Edit and Help; the tabled menus keep
        // their items.
        QCOMPARE(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Peta"),
                                   QStringLiteral("&Laporan"), QStringLiteral("&Help")}));
        QCOMPARE(entries(m_main->m_laporan), (QStringList{QStringLiteral("m_penjualan=&Penjualan...")}));
        // Penjualan is reached with Ctrl+L.
        QCOMPARE(m_main->m_penjualan->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(
            entries(m_main->m_file),
            (QStringList{QStringLiteral("m_save=&Save (off)"), QStringLiteral("m_backup=&Backup / Restore"),
                         QStringLiteral("-m_1"), QStringLiteral("m_exit=E&xit")}));
        QCOMPARE(
            entries(m_main->m_edit),
            (QStringList{QStringLiteral("m_ticket=Ti&ket dan Judul"), QStringLiteral("m_users=&Operator"),
                         QStringLiteral("m_studio=&Theater"), QStringLiteral("m_references=P&referensi"),
                         QStringLiteral("-m_3"), QStringLiteral("m_design=&Design (off)"),
                         QStringLiteral("m_show=Sho&w All (off)")}));
        QCOMPARE(entries(m_main->m_users),
                 (QStringList{QStringLiteral("m_login=&Data Operator"),
                              QStringLiteral("m_admpass=Password Ad&ministrator"), QStringLiteral("-m_2"),
                              QStringLiteral("m_list=Operator yang &Login")}));
        QCOMPARE(entries(m_main->m_help),
                 (QStringList{QStringLiteral("m_content=&Contents..."), QStringLiteral("-m_4"),
                              QStringLiteral("m_about=&About...")}));
        QCOMPARE(m_main->windowTitle(), QStringLiteral("KRAdmin"));
    }

    // The banner must stay horizontally centred in the picture area's viewport at three window
    // sizes, including one smaller than the first.
    void bannerCentredAfterResize()
    {
        QCOMPARE(krtest::EditorControls(m_main->seatMap).pc_main->banner(), FStdAdmin::bannerLines());
        for (const QString& line : FStdAdmin::bannerLines())
            QCOMPARE(line.size(), 12);
        for (const QSize size : {QSize(900, 640), QSize(1200, 760), QSize(640, 480)}) {
            m_main->resize(size);
            QCoreApplication::processEvents();
            // The picture area follows the window: 180 twips narrower and 1320 twips lower.
            QCOMPARE(krtest::EditorControls(m_main->seatMap).pc_main->width(), size.width() - 12);
            QCOMPARE(krtest::EditorControls(m_main->seatMap).pc_main->height(), size.height() - 88);
            QWidget* area = krtest::EditorControls(m_main->seatMap).pc_main->viewport();
            const QRect blue = blueBounds(area->grab().toImage());
            QVERIFY2(!blue.isEmpty(), "the banner is printed");
            // Allows 3 pixels of rounding between the blue's centre and the viewport's middle, for
            // example a centre at 441 in a viewport 880 wide.
            QVERIFY2(qAbs(blue.center().x() - area->width() / 2) <= 3,
                     qPrintable(QStringLiteral("centre %1 in %2").arg(blue.center().x()).arg(area->width())));
            // Line 1 ends at the middle, line 2 below it.
            QVERIFY(blue.top() < area->height() / 2 && blue.bottom() > area->height() / 2);
        }
    }

    // QFontInfo reports the face the system actually matched, not the one requested. A substituted
    // family therefore fails here, at both 32 and 24 points.
    void bannerFaceIsComicOrItsFreeTwin()
    {
        // Without either face (fonts-comic-neue not installed) the system puts some other face in
        // their place, as it did with a calligraphic italic: that fails here.
        for (const int size : {32, 24}) {
            const QFontInfo face(SeatPictureArea::bannerFont(size));
            QVERIFY2(face.family() == QStringLiteral("Comic Sans MS") ||
                         face.family() == QStringLiteral("Comic Neue"),
                     qPrintable(face.family()));
            QVERIFY(face.bold());
            QVERIFY(!face.italic());
            QCOMPARE(face.pointSize(), size);
        }
    }

    // The heartbeat timer ticks every 5000 ms. The clock is fixed so the curtime it writes for the
    // super user can be compared exactly with a known value.
    void heartbeatWritesCurtime()
    {
        QCOMPARE(m_main->Timer2->interval(), 5000);
        QVERIFY(m_main->Timer2->isActive());
        const QDateTime beat(QDate(2026, 12, 12), QTime(23, 1, 5));
        Clock::setFixed(beat);
        // The tick itself, sooner than five seconds.
        m_main->Timer2->setInterval(20);
        QTRY_COMPARE(toDateTime(TestEnvironment::scalar(
                         QStringLiteral("Select curtime from t_user where uid = ?"), {schema::SuperUid})),
                     beat);
    }

    void databaseFileDeletedOrReplaced_data()
    {
        QTest::addColumn<int>("replacement");
        QTest::newRow("deleted") << int(Replacement::Deleted);
        QTest::newRow("another database moved over it") << int(Replacement::MovedOver);
        QTest::newRow("deleted and a copy put back") << int(Replacement::DeletedAndCopiedBack);
        QTest::newRow("another database copied over the same file") << int(Replacement::CopiedOver);
    }
    // Removes or replaces the SQLite file under a running window. It then checks that the window
    // reports this once, refuses further writes, and closes without touching whatever now lies at
    // the path.
    void databaseFileDeletedOrReplaced()
    {
        QFETCH(int, replacement);
        const auto how = static_cast<Replacement>(replacement);
        if (TestEnvironment::onServer())
            QSKIP("a server data source has no file");
        const QString path = dataSourceFile(QStringLiteral("MainTest"));
        // SQLite keeps its write-ahead log beside the database under the same name plus "-wal".
        const QString log = path + QStringLiteral("-wal");
        QVERIFY(QFileInfo(path).isFile());
        // A few heartbeats go by first.
        m_main->Timer2->setInterval(20);
        const QDateTime beat(QDate(2026, 12, 12), QTime(23, 1, 5));
        Clock::setFixed(beat);
        QTRY_COMPARE(toDateTime(TestEnvironment::scalar(
                         QStringLiteral("Select curtime from t_user where uid = ?"), {schema::SuperUid})),
                     beat);
        // The timer is stopped while the file is swapped, so no tick falls between the removal and
        // the copy.
        m_main->Timer2->stop();
        // The clock moves on 60 seconds, so a heartbeat written after this point would carry a
        // curtime different from the one already in the file.
        Clock::setFixed(beat.addSecs(60));
        // What takes the database's place, as a user's shell puts it there.
        QString other;
        // Moved-over and copied-over rows use a second, fresh database. The
        // deleted-and-copied-back row copies the current file before deleting it. The plain
        // deleted row leaves other empty.
        if (how == Replacement::MovedOver || how == Replacement::CopiedOver)
            other = TestEnvironment::instance().newDatabase(QStringLiteral("other"));
        if (how == Replacement::DeletedAndCopiedBack) {
            other = path + QStringLiteral(".copy");
            QVERIFY(QFile::copy(path, other));
        }
        // The expected contents are read from the replacement before it is put in place. Any later
        // write by the window would then show up as a difference.
        const QStringList expected = other.isEmpty() ? QStringList() : sqliteContents(other);
        if (!other.isEmpty())
            QCOMPARE(expected.value(0), QStringLiteral("ok"));
        switch (how) {
        case Replacement::Deleted:
            QVERIFY(QFile::remove(path));
            break;
        case Replacement::MovedOver:
            // External mv and cp are used as a shell would use them. mv swaps in a different file
            // at the path, while cp onto an existing path rewrites the same file in place. That
            // gives the window both kinds of change to detect.
            QCOMPARE(QProcess::execute(QStringLiteral("mv"), {other, path}), 0);
            break;
        case Replacement::DeletedAndCopiedBack:
            QVERIFY(QFile::remove(path));
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {other, path}), 0);
            break;
        case Replacement::CopiedOver:
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {other, path}), 0);
            break;
        }
        // A snapshot of the bytes right after the swap. It is compared again after the window has
        // closed.
        const QByteArray replaced = fileBytes(path);
        // Between its writes the console keeps nothing in a log beside the file for the next opener
        // to replay.
        QCOMPARE(QFileInfo(log).exists() ? QFileInfo(log).size() : 0, qint64(0));
        // The next heartbeat finds it and says so, once.
        ScriptedMessageBox boxes;
        boxes.expect(QStringLiteral("File Database Sudah Dihapus atau Diganti Sejak KRAdmin Dibuka.\r\n"
                                    "Tidak Ada Lagi Data yang Disimpan. Tutup KRAdmin dan Jalankan Kembali."),
                     QStringLiteral("Perhatian"), MsgIcon::Critical);
        m_main->Timer2->start(20);
        QTRY_VERIFY(boxes.allShown());
        // After the box appears, 200 ms of waiting at 20 ms ticks allows roughly ten more
        // heartbeats. The count of one proves the message does not repeat.
        QTest::qWait(200);
        QCOMPARE(boxes.shown().size(), 1);
        // A save asked for now writes nothing either, and says so in the same words.
        QVERIFY(Db::databaseFileChanged());
        // Both a direct update and the start of a Transaction must throw AppError once the file
        // has changed.
        QVERIFY_THROWS_EXCEPTION(AppError, Db::update(QStringLiteral("t_user"),
                                                      {{QStringLiteral("curtime"), changeStamp()}},
                                                      QStringLiteral("uid = ?"), {schema::SuperUid}));
        QVERIFY_THROWS_EXCEPTION(AppError, Transaction());
        // The Administrator closes the window: no question, nothing written, the window goes.
        m_main->seatMap->document().setDirty(true);
        // The QPointer becomes null when the window object is destroyed. After the deferred
        // deletes are delivered, !main shows the window is gone, not merely hidden.
        QPointer<FStdAdmin> main = m_main;
        QVERIFY(m_main->close());
        // m_main is cleared so cleanup() does not close a destroyed window again.
        m_main = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main);
        QVERIFY(!Db::isOpen());
        QCOMPARE(QFileInfo(log).exists() ? QFileInfo(log).size() : 0, qint64(0));
        // For the plain deletion nothing may have recreated a file at the path.
        if (how == Replacement::Deleted) {
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        // The file in the database's place is as it was put there, also for the next program that
        // opens it.
        QCOMPARE(fileBytes(path), replaced);
        QCOMPARE(sqliteContents(path), expected);
    }

    // Every theater button is highlighted and theater 2 made current. Then the mouse moves over
    // the central widget near the window's right edge. Afterwards only the button at index 1 may
    // stay highlighted.
    void frameMouseResetsTheaterButtons()
    {
        for (PaletteButton* b : krtest::EditorControls(m_main->seatMap).im_studio)
            b->setLook(PaletteButton::Look::Highlighted);
        m_main->seatMap->document().setCurrentTheater(2);
        QTest::mouseMove(m_main->centralWidget(), QPoint(m_main->width() - 3, m_main->height() - 30));
        // A MouseMove with no buttons is also sent straight to the central widget, so the handler
        // sees a move event whatever QTest::mouseMove delivered.
        QMouseEvent move(QEvent::MouseMove, QPointF(m_main->width() - 3, 60), QPointF(), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_main->centralWidget(), &move);
        QCOMPARE(krtest::EditorControls(m_main->seatMap).im_studio[0]->look(), PaletteButton::Look::Normal);
        QCOMPARE(krtest::EditorControls(m_main->seatMap).im_studio[1]->look(),
                 PaletteButton::Look::Highlighted);
        QCOMPARE(krtest::EditorControls(m_main->seatMap).im_studio[2]->look(), PaletteButton::Look::Normal);
        QCOMPARE(krtest::EditorControls(m_main->seatMap).im_studio[3]->look(), PaletteButton::Look::Normal);
        // Puts the current theater back to 0.
        m_main->seatMap->document().setCurrentTheater(0);
    }

    // The first trigger opens the help window. The second must reuse and restore that same window,
    // even when it was minimized, and not open another one.
    void helpRaisedInsteadOfOpenedTwice()
    {
        QVERIFY(!HelpViewer::window());
        m_main->m_content->trigger();
        QPointer<QWidget> first = HelpViewer::window();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QStringLiteral("KRAdmin Help"));
        QVERIFY(first->isVisible());
        first->showMinimized();
        m_main->m_content->trigger();
        QCOMPARE(HelpViewer::window(), first.data());
        QVERIFY(!first->isMinimized());
        int helpWindows = 0;
        // Counts visible top-level widgets with the help title, so a second window opened beside
        // the first is caught even if HelpViewer::window() returns the old one.
        for (QWidget* w : QApplication::topLevelWidgets())
            helpWindows += (w->windowTitle() == QStringLiteral("KRAdmin Help") && w->isVisible()) ? 1 : 0;
        QCOMPARE(helpWindows, 1);
        auto* browser = qobject_cast<QTextBrowser*>(first.data());
        QVERIFY(browser);
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Denah kursi")));
    }

    void aboutIsOvalAndDraggable()
    {
        // checked is set only on the callback's last line. The check after trigger() fails if the
        // callback never ran or if a failed check inside it returned early.
        bool checked = false;
        krtest::whenModal([&](QWidget* modal) {
            auto* about = qobject_cast<FAbout2*>(modal);
            QVERIFY(about);
            QCOMPARE(about->windowTitle(), QStringLiteral("About"));
            QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(about->Label1->text(), QStringLiteral("KRAdmin"));
            QCOMPARE(about->Label2->text(), QStringLiteral("Version 1.1"));
            QVERIFY(about->Image1->isHidden());
            QVERIFY(!about->Image2->isHidden());
            // The mask must hold the oval's centre and a point 2 pixels inside its left edge on
            // the middle row. It must leave out the corner points at (8,8) and 4 pixels inside the
            // bottom-right corner.
            const QRegion mask = about->mask();
            QVERIFY(mask.contains(FAbout2::ovalBounds().center()));
            QVERIFY(!mask.contains(QPoint(8, 8)));
            QVERIFY(!mask.contains(QPoint(about->width() - 4, about->height() - 4)));
            QVERIFY(
                mask.contains(QPoint(FAbout2::ovalBounds().left() + 2, FAbout2::ovalBounds().center().y())));

            // Dragging by a label and by the background move the window alike; a right drag does not.
            for (QWidget* handle : {static_cast<QWidget*>(about->Label1), static_cast<QWidget*>(about)}) {
                const QPoint start = about->pos();
                const QPoint grab =
                    handle == about ? FAbout2::ovalBounds().center() + QPoint(0, 60) : QPoint(5, 5);
                QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grab);
                QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, -12)), QPointF(), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(handle, &move);
                QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grab + QPoint(30, -12));
                QCOMPARE(about->pos(), start + QPoint(30, -12));
            }
            const QPoint before = about->pos();
            // A right-button press and move over the version label must leave the position
            // unchanged.
            QTest::mousePress(about->Label2, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
            QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), QPointF(), Qt::NoButton, Qt::RightButton,
                             Qt::NoModifier);
            QApplication::sendEvent(about->Label2, &move);
            QCOMPARE(about->pos(), before);
            // Clicking OK ends the modal dialog so trigger() returns.
            QTest::mouseClick(about->cb_ok, Qt::LeftButton);
            checked = true;
        });
        m_main->m_about->trigger();
        QVERIFY(checked);
    }
};

KR_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
