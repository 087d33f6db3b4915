/*
 * Fills the test database with theaters, seats and sold tickets through Db::insert, writes floor
 * plan files for the editor, and opens the seat map editor alone for a test. A plan is one
 * flat-colour image encoded in memory: addTheater stores those bytes, and writeLayoutFiles writes
 * them to files that showEditorAlone hands to setLayoutFiles. Ticket numbers come from a single
 * counter in this file, and resetTicketNumbers sets it back so that a test's tickets start again
 * at T1. EditorControls looks up each control by object name, and a missing control ends the run
 * with qFatal.
 */
#include "seatfixture.h"

#include "testenv.h"

#include "db/db.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapeditor.h"
#include "seatmap/seatpicturearea.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace krtest
{

QColor planColour()
{
    return {222, 210, 190};
}

QByteArray planBytes(const QSize& size, const char* format)
{
    QImage plan(size, QImage::Format_RGB32);
    plan.fill(planColour());
    QByteArray bytes;
    // QBuffer writes into bytes, so the encoded picture is left in bytes once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plan.save(&buffer, format);
    return bytes;
}

void addTheater(int std, const QByteArray& plan)
{
    kr::Db::insert(QStringLiteral("t_studio"),
                   {{QStringLiteral("std"), std},
                    {QStringLiteral("layout"), QStringLiteral("C:\\denah\\theater%1.BMP").arg(std)},
                    {QStringLiteral("gambar"), plan},
                    {QStringLiteral("jam1"), QStringLiteral("13:00")}});
}

// The corners are stored exactly as given; SlotModel::load makes no seat from a row with a zero or
// missing coordinate.
void addSeat(int std, int idx, int x1, int y1, int x2, int y2, const QString& nomor)
{
    kr::Db::insert(QStringLiteral("t_seat"), {{QStringLiteral("std"), std},
                                              {QStringLiteral("idx"), idx},
                                              {QStringLiteral("x1"), x1},
                                              {QStringLiteral("y1"), y1},
                                              {QStringLiteral("x2"), x2},
                                              {QStringLiteral("y2"), y2},
                                              {QStringLiteral("nomor"), nomor},
                                              {QStringLiteral("status"), QStringLiteral("1")}});
}

namespace
{
// Counts the tickets sold since the last resetTicketNumbers and is shared by every test in the
// program.
int g_ticketNumber = 0;
} // namespace

void sellTicket(int std, const QString& seat, const QDateTime& sold, const QString& showTime)
{
    // Each call takes the next number, so after a reset the first ticket is T1 and the second T2;
    // chg_dt is the sale time that readSoldTickets treats as the show's day.
    kr::Db::insert(QStringLiteral("t_transaksi"),
                   {{QStringLiteral("notiket"), QStringLiteral("T%1").arg(++g_ticketNumber)},
                    {QStringLiteral("std"), std},
                    {QStringLiteral("kursi"), seat},
                    {QStringLiteral("urutan"), 1},
                    {QStringLiteral("showtime"), showTime},
                    {QStringLiteral("operator"), QStringLiteral("op1")},
                    {QStringLiteral("pc"), QStringLiteral("10.0.0.1")},
                    {QStringLiteral("noprt"), 1},
                    {QStringLiteral("status"), QStringLiteral("1")},
                    {QStringLiteral("chg_dt"), sold},
                    {QStringLiteral("nofilm"), 1}});
}

void resetTicketNumbers()
{
    g_ticketNumber = 0;
}

void addSeat(int std, int idx, const QRect& twips, const QString& nomor)
{
    // The far corner is left + width and top + height rather than right() and bottom(), which are
    // one less: QRect(100, 200, 300, 150) is stored as 100, 200, 400, 350.
    addSeat(std, idx, twips.left(), twips.top(), twips.left() + twips.width(), twips.top() + twips.height(),
            nomor);
}

QStringList writeLayoutFiles(const QByteArray& plan, const QString& suffix, int theaters)
{
    // The counter persists across calls, so each call gets its own folder (layout-1, layout-2 ...)
    // and never overwrites files from an earlier call.
    static int folders = 0;
    const QString folder = TestEnvironment::instance().root() + QStringLiteral("/layout-%1").arg(++folders);
    if (!QDir().mkpath(folder))
        return {};
    QStringList files;
    // The answer always holds four entries, one for each of theaters 1 to 4: with theaters = 2 it
    // is two paths followed by two empty strings.
    for (int std = 1; std <= 4; ++std) {
        if (std > theaters) {
            files << QString();
            continue;
        }
        const QString path = folder + QStringLiteral("/krstudio%1.").arg(std) + suffix;
        QFile file(path);
        // A failed open, or a write of no bytes (an empty plan included), makes the whole answer
        // empty even when earlier files were written.
        if (!file.open(QIODevice::WriteOnly) || file.write(plan) <= 0)
            return {};
        files << path;
    }
    return files;
}

kr::SeatMapEditor* showEditorAlone(const QStringList& layoutFiles)
{
    // The caller owns the editor and must delete it; when the answer is null, the editor has
    // already been deleted here.
    auto* editor = new kr::SeatMapEditor;
    editor->setLayoutFiles(layoutFiles);
    editor->applyNomorFontSize();
    editor->startBlinking();
    editor->resize(900, 642);
    editor->show();
    // Keyboard and mouse events go to the active window, so the editor must become active before a
    // test drives it; if waiting times out, the caller gets null.
    QApplication::setActiveWindow(editor);
    if (!QTest::qWaitForWindowActive(editor)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

namespace
{
template <class T> T* named(const kr::SeatMapEditor* editor, const QString& name)
{
    // The lookup matches both object name and type, so a control with the right name but another
    // class counts as missing and ends the program through qFatal.
    T* found = editor->findChild<T*>(name);
    if (!found)
        qFatal("the seat map editor has no %s", qPrintable(name));
    return found;
}
} // namespace

EditorControls::EditorControls(const kr::SeatMapEditor* editor)
    : pc_tool(named<QWidget>(editor, QStringLiteral("pc_tool"))),
      im_add(named<kr::PaletteButton>(editor, QStringLiteral("im_add"))),
      im_cut(named<kr::PaletteButton>(editor, QStringLiteral("im_cut"))),
      im_dup(named<kr::PaletteButton>(editor, QStringLiteral("im_dup"))),
      tx_nomor(named<QLineEdit>(editor, QStringLiteral("tx_nomor"))),
      pc_main(named<kr::SeatPictureArea>(editor, QStringLiteral("pc_main"))),
      Timer1(named<QTimer>(editor, QStringLiteral("Timer1"))),
      m_save(named<QAction>(editor, QStringLiteral("m_save"))),
      m_design(named<QAction>(editor, QStringLiteral("m_design"))),
      m_show(named<QAction>(editor, QStringLiteral("m_show"))),
      m_map(named<QMenu>(editor, QStringLiteral("m_map"))),
      m_zoomin(named<QAction>(editor, QStringLiteral("m_zoomin"))),
      m_zoomout(named<QAction>(editor, QStringLiteral("m_zoomout"))),
      m_zoom100(named<QAction>(editor, QStringLiteral("m_zoom100"))),
      m_zoomfit(named<QAction>(editor, QStringLiteral("m_zoomfit"))),
      m_undo(named<QAction>(editor, QStringLiteral("m_undo"))),
      m_redo(named<QAction>(editor, QStringLiteral("m_redo"))),
      m_copyMap(named<QAction>(editor, QStringLiteral("m_copyMap"))),
      m_row(named<QAction>(editor, QStringLiteral("m_row"))),
      m_check(named<QAction>(editor, QStringLiteral("m_check")))
{
    // The theater buttons and menu items carry an index from 0 to 3 in parentheses, as in
    // im_studio(0).
    for (int i = 0; i < 4; ++i) {
        im_studio[static_cast<size_t>(i)] =
            named<kr::PaletteButton>(editor, QStringLiteral("im_studio(%1)").arg(i));
        m_theater[static_cast<size_t>(i)] = named<QAction>(editor, QStringLiteral("m_theater(%1)").arg(i));
    }
}

} // namespace krtest
