#include "seatmap/seatmapeditor.h"

#include "app/f_stdadmin.h"
#include "core/columns.h"
#include "core/globals.h"
#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/db.h"
#include "platform/messagebox.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatcolours.h"
#include "seatmap/seatpicturearea.h"
#include "seatmap/seatstore.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>
#include <array>

namespace kr
{

namespace
{

const QString ShowAllCaption = QStringLiteral("Sho&w All");
const QString ClearAllCaption = QStringLiteral("&Clear All");
const QString DesignCaption = QStringLiteral("&Design");
const QString TestCaption = QStringLiteral("&Test");
// What the user is told about a picture file that cannot be read.
const QString InvalidPicture = QStringLiteral("Invalid picture");

// Twips to whole pixels of the window.
int px(double twips)
{
    return static_cast<int>(twips / TwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

// The pointer seats show in test mode: an arrow over a small seat.
QCursor makeTestPointer()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 128, 255));
    p.drawRect(12, 14, 14, 12);
    p.drawLine(14, 26, 14, 30);
    p.drawLine(24, 26, 24, 30);
    p.setBrush(Qt::white);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19), QPoint(9, 18),
                          QPoint(6, 11), QPoint(11, 11)});
    p.drawPolygon(arrow);
    p.end();
    return QCursor(picture, 0, 0);
}

// A tool click: ActiveTool goes back to "" when it ends, whatever its outcome.
class ToolClick
{
public:
    explicit ToolClick(FStdAdmin& window) : m_window(window) {}
    ~ToolClick() { m_window.ActiveTool.clear(); }
    ToolClick(const ToolClick&) = delete;
    ToolClick& operator=(const ToolClick&) = delete;

private:
    FStdAdmin& m_window;
};

} // namespace

SeatMapEditor::SeatMapEditor(FStdAdmin* window)
    : QObject(window), w(*window), m_testPointer(makeTestPointer())
{
    setObjectName(QStringLiteral("seatMapEditor"));
    // The box keeps its width; it is placed by the theater switch and the mode switch.
    w.tx_nomor->setFixedWidth(px(3000));
    w.tx_nomor->setVisible(false);
    w.tx_nomor->setMouseTracking(true);
    // Mouse moves over the box and the strip, and the Delete key wherever the focus is.
    qApp->installEventFilter(this);

    for (int i = 0; i < 4; ++i) {
        PaletteButton* button = w.im_studio[static_cast<size_t>(i)];
        connect(button, &PaletteButton::clicked, this, [this, i]() { im_studio_click(i); });
        connect(button, &PaletteButton::hovered, this, [this, i, button]() {
            if (i + 1 != w.CurrentTheater)
                button->setLook(PaletteButton::Look::Highlighted);
        });
    }
    connect(w.im_add, &PaletteButton::clicked, this, &SeatMapEditor::im_add_click);
    connect(w.im_cut, &PaletteButton::clicked, this, &SeatMapEditor::im_cut_click);
    connect(w.im_dup, &PaletteButton::clicked, this, &SeatMapEditor::im_dup_click);
    for (PaletteButton* tool : {w.im_add, w.im_cut, w.im_dup})
        connect(tool, &PaletteButton::hovered, this, [this, tool]() { toolHovered(tool); });
    connect(w.tx_nomor, &QLineEdit::textChanged, this, &SeatMapEditor::tx_nomor_change);
    connect(w.pc_main, &SeatPictureArea::mousePressed, this, &SeatMapEditor::pc_main_mouseDown);
    connect(w.pc_main, &SeatPictureArea::mouseMoved, this, &SeatMapEditor::pc_main_mouseMove);
    connect(w.pc_main, &SeatPictureArea::mouseReleased, this, &SeatMapEditor::pc_main_mouseUp);
    connect(w.Timer1, &QTimer::timeout, this, &SeatMapEditor::Timer1_timer);
}

// ---- Theater switching and test mode ----

void SeatMapEditor::im_studio_click(int index)
{
    // 1.
    if (index + 1 == w.CurrentTheater)
        return;
    // 2.
    if (w.SeatMapDirty) {
        const bool save = askYesNo(QStringLiteral("Data Theater ") + QString::number(w.CurrentTheater) +
                                       QStringLiteral(" Telah Berubah, Simpan Data ?"),
                                   MsgIcon::Question, MsgNo, &w);
        // A save that failed has said so; the unsaved map stays shown for another try.
        if (save && !saveSeatMap())
            return;
    }
    // 3.
    w.SeatMapDirty = false;
    w.m_save->setEnabled(false);
    // 4.
    BusyPointer busy;
    w.m_design->setEnabled(true);
    w.m_show->setEnabled(true);
    // 5.
    placeNomor(0);
    w.tx_nomor->setVisible(true);
    w.tx_nomor->clear();
    // 6.
    for (PaletteButton* button : w.im_studio)
        button->setLook(PaletteButton::Look::Normal);
    // 7.
    w.CurrentTheater = index + 1;
    // 8.
    setTitle(QStringLiteral("Test Mode"));
    // 9.
    w.im_studio[static_cast<size_t>(index)]->setLook(PaletteButton::Look::Pressed);
    ChosenCount = 0;
    // 10. The theater's seats are read while its floor plan is decoded; they are shown only with
    // their floor plan.
    const QString path = w.LayoutFiles.value(index);
    std::vector<SeatRow> rows;
    const auto readRows = [this, &rows]() { rows = quietlyReadRows(w.CurrentTheater); };
    if (path.isEmpty()) {
        w.pc_main->setFloorPlan(QPixmap());
        readRows();
    } else {
        const bool missing = !QFile::exists(path);
        // The plan shown goes before the new one is read (a large plan is tens of megabytes).
        if (missing || !w.pc_main->loadFloorPlan(path, readRows)) {
            busy.done();
            w.m_design->setEnabled(false);
            w.m_show->setEnabled(false);
            forgetSeats();
            if (missing) {
                w.pc_main->setFloorPlan(QPixmap());
                w.pc_main->setBannerShown(true);
                messageBox(QStringLiteral("Gagal Menampilkan Denah Theater ") +
                               QString::number(w.CurrentTheater),
                           MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk, &w);
            } else {
                messageBox(InvalidPicture, MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk, &w);
            }
            return;
        }
    }
    // 11.
    showSeats(w.CurrentTheater, rows);
    // 12.
    busy.done();
    w.m_show->setText(ShowAllCaption);
    w.ShowAllActive = 0;
}

void SeatMapEditor::Get_xy(int theater)
{
    showSeats(theater, quietlyReadRows(theater));
}

std::vector<SeatRow> SeatMapEditor::quietlyReadRows(int theater)
{
    std::vector<SeatRow> rows;
    try {
        readSeatRows(theater, &rows);
    } catch (const AppError&) {
        // Loading is quiet: what was read before the failure is shown.
    }
    return rows;
}

void SeatMapEditor::showSeats(int theater, const std::vector<SeatRow>& rows)
{
    m_model.load(rows);
    m_seatsOf = theater;
    rebuildSeats();
}

void SeatMapEditor::forgetSeats()
{
    // Nothing of them may be removed, changed or saved under the number of the theater that
    // failed to show.
    m_model.load({});
    m_seatsOf = 0;
    rebuildSeats();
}

void SeatMapEditor::rebuildSeats()
{
    SeatPictureArea* area = w.pc_main;
    area->removeAllSeats();
    const Seat& tmpl = m_model.templateSeat();
    if (tmpl.visible)
        area->placeSeat(0, QRectF(tmpl.Left, tmpl.Top, tmpl.Width, tmpl.Height), true);
    for (int i = 1; i <= m_model.LastHotspotIndex; ++i) {
        if (m_model.hasSeat(i))
            showSeat(i);
    }
    area->setSeatBorders(m_design);
    area->setSeatPointer(m_testPointer, !m_design);
}

void SeatMapEditor::showSeat(int slot)
{
    const Seat& s = m_model.seat(slot);
    w.pc_main->placeSeat(slot, QRectF(s.Left, s.Top, s.Width, s.Height), s.visible);
}

void SeatMapEditor::removeSeat(int slot)
{
    m_model.remove(slot);
    w.pc_main->removeSeat(slot);
}

void SeatMapEditor::chooseSeat(int slot)
{
    if (m_design || w.ShowAllActive == 1 || !m_model.hasSeat(slot))
        return;
    const QString t = m_model.seat(slot).nomor;
    const QString list = w.tx_nomor->text();
    QStringList entries = list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
    const qsizetype at = entries.indexOf(t);
    if (at >= 0) {
        // 1.
        entries.removeAt(at);
        w.tx_nomor->setText(entries.join(QLatin1Char(',')));
        w.pc_main->setSeatColour(slot, QColor());
        --ChosenCount;
    } else if (ChosenCount >= g_max_chose) {
        // 2.
        return;
    } else {
        // 3.
        w.tx_nomor->setText(list.isEmpty() ? t : list + QLatin1Char(',') + t);
        w.pc_main->setSeatColour(slot, seatColour(g_chosed_c));
        QApplication::beep();
        ++ChosenCount;
    }
}

void SeatMapEditor::m_show_click()
{
    if (w.m_show->text() == ShowAllCaption) {
        ChosenCount = 0;
        for (int i = 1; i <= m_model.LastHotspotIndex; ++i) {
            if (m_model.hasSeat(i))
                ++ChosenCount;
        }
        w.pc_main->setAllSeatColours(seatColour(g_chosed_c));
        if (ChosenCount != 0) {
            w.m_show->setText(ClearAllCaption);
            w.tx_nomor->setText(QStringLiteral("Jumlah kursi : ") + QString::number(ChosenCount));
            w.ShowAllActive = 1;
        } else {
            messageBox(QStringLiteral("Data Tidak Ada !"), MsgIcon::Information, QStringLiteral("Perhatian"),
                       MsgOk, MsgOk, &w);
            w.ShowAllActive = 0;
        }
    } else {
        w.m_show->setText(ShowAllCaption);
        w.pc_main->setAllSeatColours(QColor());
        ChosenCount = 0;
        w.tx_nomor->clear();
        w.ShowAllActive = 0;
    }
}

// ---- Palette pictures ----

namespace
{
QString toolName(const FStdAdmin& w, const PaletteButton* tool)
{
    if (tool == w.im_add)
        return QStringLiteral("ADD");
    if (tool == w.im_cut)
        return QStringLiteral("CUT");
    return QStringLiteral("DUP");
}
} // namespace

void SeatMapEditor::toolHovered(PaletteButton* over)
{
    for (PaletteButton* tool : {w.im_add, w.im_cut, w.im_dup}) {
        if (w.ActiveTool == toolName(w, tool))
            continue;
        tool->setLook(tool == over ? PaletteButton::Look::Highlighted : PaletteButton::Look::Normal);
    }
}

void SeatMapEditor::toolsNormalUnlessActive()
{
    toolHovered(nullptr);
}

void SeatMapEditor::theatersNormalUnlessShown()
{
    for (int i = 0; i < 4; ++i) {
        if (i + 1 != w.CurrentTheater)
            w.im_studio[static_cast<size_t>(i)]->setLook(PaletteButton::Look::Normal);
    }
}

bool SeatMapEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && (watched == w.tx_nomor || watched == w.pc_tool)) {
        toolsNormalUnlessActive();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The window sees the key before the control that has the focus; a key passed on to the
        // parents of that control is not seen again.
        auto* target = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (target && target->window() == &w && (target == focus || (!focus && target == &w)))
            deleteKey();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Design mode ----

void SeatMapEditor::setTitle(const QString& mode)
{
    w.setWindowTitle(QStringLiteral("KRAdmin  -  ") + mode + QStringLiteral(" [Theater ") +
                     QString::number(w.CurrentTheater) + QLatin1Char(']'));
}

void SeatMapEditor::placeNomor(int extraTwips)
{
    const double width = w.width() * TwipsPerPixel;
    w.tx_nomor->move(px(width - w.tx_nomor->width() * TwipsPerPixel - 500 - extraTwips), w.tx_nomor->y());
}

void SeatMapEditor::lockNomor(bool locked)
{
    w.tx_nomor->setReadOnly(locked);
}

void SeatMapEditor::m_design_click()
{
    const std::array<PaletteButton*, 3> tools{w.im_add, w.im_cut, w.im_dup};
    if (w.m_design->text() == DesignCaption) {
        // 1.
        w.m_design->setText(TestCaption);
        w.m_show->setEnabled(false);
        // 2.
        placeNomor(1845);
        const double width = w.width() * TwipsPerPixel;
        const double add = w.im_add->width() * TwipsPerPixel;
        const double cut = w.im_cut->width() * TwipsPerPixel;
        const double dup = w.im_dup->width() * TwipsPerPixel;
        w.im_add->move(px(width - (add + cut + dup) - 150 - 300), w.im_add->y());
        w.im_cut->move(px(width - (cut + dup) - 75 - 300), w.im_cut->y());
        w.im_dup->move(px(width - dup - 300), w.im_dup->y());
        for (PaletteButton* tool : tools)
            tool->setVisible(true);
        // 3.
        for (PaletteButton* button : w.im_studio)
            button->setEnabled(false);
        w.tx_nomor->clear();
        // 4.
        setTitle(QStringLiteral("Design Mode"));
        // 5.
        m_design = true;
        w.pc_main->setSeatBorders(true);
        w.pc_main->setAllSeatColours(QColor());
        w.pc_main->setSeatPointer(m_testPointer, false);
    } else {
        // 1.
        w.m_design->setText(DesignCaption);
        w.m_show->setEnabled(true);
        // 2.
        placeNomor(0);
        for (PaletteButton* tool : tools) {
            tool->setLook(PaletteButton::Look::Normal);
            tool->setVisible(false);
        }
        // 3.
        for (PaletteButton* button : w.im_studio)
            button->setEnabled(true);
        w.tx_nomor->clear();
        // 4.
        setTitle(QStringLiteral("Test Mode"));
        w.ActiveTool.clear();
        // 5.
        m_design = false;
        w.pc_main->setSeatBorders(false);
        w.pc_main->setSeatPointer(m_testPointer, true);
        // 6.
        ClearOldImage();
        ChosenCount = 0;
    }
    w.m_show->setText(ShowAllCaption);
    disableTools();
    w.ShowAllActive = 0;
}

void SeatMapEditor::DrawRubberBand(float x1, float y1, float x2, float y2)
{
    w.pc_main->drawRubberBand(x1, y1, x2, y2, false);
}

void SeatMapEditor::ClearOldImage()
{
    w.pc_main->eraseRubberBand(m_model.bandEraseRect());
    w.Timer1->stop();
}

void SeatMapEditor::Timer1_timer()
{
    w.pc_main->drawRubberBand(m_model.BandX1, m_model.BandY1, m_model.BandX2, m_model.BandY2, true);
}

void SeatMapEditor::markDirty()
{
    w.SeatMapDirty = true;
    w.m_save->setEnabled(true);
}

void SeatMapEditor::pc_main_mouseDown(const QPoint& pos, Qt::MouseButton)
{
    // A release that never came (the window lost the mouse) ends with this press.
    if (m_dragging)
        w.pc_main->setDragOutline(QRectF());
    m_dragging = false;
    m_pressed = true;
    m_pressedSeat = w.pc_main->seatAt(pos);
    const QPointF at = SeatPictureArea::toTwips(pos);
    if (m_pressedSeat >= 0) {
        if (!m_design)
            return; // test mode: the click chooses the seat on release
        const Seat& s = m_model.seat(m_pressedSeat);
        DragX = static_cast<float>(at.x()) - s.Left;
        DragY = static_cast<float>(at.y()) - s.Top;
        m_dragging = true;
        w.pc_main->setDragOutline(QRectF(s.Left, s.Top, s.Width, s.Height));
        markDirty();
        return;
    }
    if (!m_design)
        return;
    // 1. and 2.
    w.Timer1->stop();
    ClearOldImage();
    // 3.
    m_model.BandX1 = m_model.BandX2 = static_cast<float>(at.x());
    m_model.BandY1 = m_model.BandY2 = static_cast<float>(at.y());
    // 4.
    w.tx_nomor->clear();
    lockNomor(true);
}

void SeatMapEditor::pc_main_mouseMove(const QPoint& pos, Qt::MouseButtons buttons)
{
    theatersNormalUnlessShown();
    toolsNormalUnlessActive();
    const QPointF at = SeatPictureArea::toTwips(pos);
    if (m_dragging && !m_model.hasSeat(m_pressedSeat)) {
        // The seat went (the Delete key) while it was held.
        m_dragging = false;
        w.pc_main->setDragOutline(QRectF());
    }
    if (m_dragging) {
        const Seat& s = m_model.seat(m_pressedSeat);
        w.pc_main->setDragOutline(QRectF(static_cast<float>(at.x()) - DragX,
                                         static_cast<float>(at.y()) - DragY, s.Width, s.Height));
        return;
    }
    if (!m_design || !m_pressed || m_pressedSeat >= 0 || buttons != Qt::LeftButton)
        return;
    SlotModel& m = m_model;
    DrawRubberBand(m.BandX1, m.BandY1, m.BandX2, m.BandY2);
    DrawRubberBand(m.BandX1, m.BandY1, static_cast<float>(at.x()), static_cast<float>(at.y()));
    m.BandX2 = static_cast<float>(at.x());
    m.BandY2 = static_cast<float>(at.y());
}

void SeatMapEditor::pc_main_mouseUp(const QPoint& pos, Qt::MouseButton)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        w.pc_main->setDragOutline(QRectF());
        dropSeat(pos);
        return;
    }
    if (m_pressedSeat >= 0) {
        if (w.pc_main->seatAt(pos) == m_pressedSeat)
            chooseSeat(m_pressedSeat);
        return;
    }
    if (!m_design)
        return;
    SlotModel& m = m_model;
    // 1.
    const int s = m.HotspotInside();
    if (s == -1) {
        // 2.
        m.SelectedHotspot = 0;
        if (m.bandMakesSeat()) {
            disableTools();
            lockNomor(false);
            w.tx_nomor->setFocus();
            w.Timer1->start();
        } else {
            lockNomor(true);
        }
        return;
    }
    // 3.
    ClearOldImage();
    m.setBandAround(s);
    DrawRubberBand(m.BandX1, m.BandY1, m.BandX2, m.BandY2);
    w.im_add->setEnabled(false);
    w.im_cut->setEnabled(true);
    w.im_dup->setEnabled(false);
    lockNomor(false);
    w.tx_nomor->setFocus();
    w.Timer1->start();
}

void SeatMapEditor::dropSeat(const QPoint& pos)
{
    // Only a drop on the floor of the picture area moves the seat.
    if (!w.pc_main->viewport()->rect().contains(pos) || w.pc_main->seatAt(pos) >= 0)
        return;
    if (!m_model.hasSeat(m_pressedSeat))
        return;
    const QPointF at = SeatPictureArea::toTwips(pos);
    Seat moved = m_model.seat(m_pressedSeat);
    moved.Left = static_cast<float>(at.x()) - DragX;
    moved.Top = static_cast<float>(at.y()) - DragY;
    if (!placeAccepted(moved, moved.nomor))
        return;
    m_model.seat(m_pressedSeat) = moved;
    showSeat(m_pressedSeat);
    w.SeatMapDirty = true;
}

void SeatMapEditor::tx_nomor_change()
{
    if (w.tx_nomor->isReadOnly())
        return;
    if (w.tx_nomor->text().isEmpty()) {
        w.im_add->setEnabled(false);
        w.im_dup->setEnabled(false);
    } else if (w.im_cut->isEnabled()) {
        w.im_dup->setEnabled(true);
    } else {
        w.im_add->setEnabled(true);
    }
}

// ---- Tools ----

void SeatMapEditor::animateTool(PaletteButton* tool, const QString& name)
{
    w.ActiveTool = name;
    tool->setLook(PaletteButton::Look::Pressed);
    tool->repaint();
    // A counted pause, not a timed one: whatever is waiting runs, then the picture goes back.
    for (int i = 0; i < PressedPause; ++i)
        QApplication::processEvents();
    tool->setLook(PaletteButton::Look::Normal);
}

bool SeatMapEditor::placeAccepted(const Seat& placed, const QString& number)
{
    // A seat beyond them could not be written, or would be written as another place.
    if (SlotModel::fitsStoredRange(placed))
        return true;
    warn(QStringLiteral("Posisi Kursi '") + number + QStringLiteral("' Harus Di Antara 0 Dan ") +
             QString::number(MaxStoredTwips) + QStringLiteral(" Twips"),
         &w);
    return false;
}

void SeatMapEditor::holdBand()
{
    w.Timer1->stop();
    // The blink may have stopped with the band hidden.
    if (!w.pc_main->rubberBandShown())
        DrawRubberBand(m_model.BandX1, m_model.BandY1, m_model.BandX2, m_model.BandY2);
}

bool SeatMapEditor::numberAccepted(const QString& typed)
{
    if (typed.contains(QLatin1Char(','))) {
        warn(QStringLiteral("Nomor Kursi Tidak Boleh Ada Koma [,]"), &w);
        return false;
    }
    if (m_model.slotWithNumber(typed) != 0) {
        warn(QStringLiteral("Nomor Kursi '") + typed + QStringLiteral("' Sudah Ada"), &w);
        return false;
    }
    // The number is stored as typed: it must fit t_seat.nomor and travel in a backup.
    if (const auto refused = columns::check(QStringLiteral("t_seat"), QStringLiteral("nomor"), typed)) {
        warn(*refused, &w);
        return false;
    }
    return true;
}

void SeatMapEditor::disableTools()
{
    w.im_add->setEnabled(false);
    w.im_cut->setEnabled(false);
    w.im_dup->setEnabled(false);
}

void SeatMapEditor::afterNewSeat(int slot, const QString& typed)
{
    Seat& s = m_model.seat(slot);
    s.visible = true;
    s.nomor = typed;
    showSeat(slot);
    holdBand();
    disableTools();
    lockNomor(true);
    markDirty();
}

bool SeatMapEditor::numberTyped(PaletteButton* tool, const QString& name, const QString& blankMessage,
                                QString* typed)
{
    animateTool(tool, name);
    *typed = w.tx_nomor->text();
    if (!typed->trimmed().isEmpty())
        return true;
    warn(blankMessage, &w);
    return false;
}

void SeatMapEditor::im_add_click()
{
    const ToolClick click(w);
    // 1. and 2.
    QString typed;
    if (!numberTyped(w.im_add, QStringLiteral("ADD"), QStringLiteral("Nomor Kursi Harus Diisi"), &typed))
        return;
    // 3. to 5.
    if (!m_design || !numberAccepted(typed))
        return;
    // The place from the band, refused before any slot is taken when it cannot be stored.
    const QRectF r = m_model.seatRectFromBand();
    Seat placed;
    placed.Left = static_cast<float>(r.left());
    placed.Top = static_cast<float>(r.top());
    placed.Width = static_cast<float>(r.width());
    placed.Height = static_cast<float>(r.height());
    if (!placeAccepted(placed, typed))
        return;
    try {
        // 6. and 7.
        const int slot = m_model.FindNextHotspotIndex();
        Seat& s = m_model.create(slot);
        s.Left = placed.Left;
        s.Top = placed.Top;
        s.Width = placed.Width;
        s.Height = placed.Height;
        // 8. to 10.
        afterNewSeat(slot, typed);
    } catch (const AppError& e) {
        showError(e, &w);
    }
}

bool SeatMapEditor::removalConfirmed(const QString& number)
{
    if (askYesNo(QStringLiteral("Hapus Nomor Kursi '") + number + QStringLiteral("' ?"), MsgIcon::Question,
                 MsgNo, &w))
        return true;
    w.im_add->setEnabled(false);
    return false;
}

void SeatMapEditor::removeSelected()
{
    removeSeat(m_model.SelectedHotspot);
    ClearOldImage();
    m_model.SelectedHotspot = 0;
}

void SeatMapEditor::afterRemoval()
{
    disableTools();
    w.tx_nomor->clear();
    lockNomor(true);
    markDirty();
}

void SeatMapEditor::im_cut_click()
{
    // 1.
    animateTool(w.im_cut, QStringLiteral("CUT"));
    w.ActiveTool.clear();
    // 2.
    const int selected = m_model.SelectedHotspot;
    if (!removalConfirmed(m_model.hasSeat(selected) ? m_model.seat(selected).nomor : QString()))
        return;
    if (selected != 0) {
        // 3.
        removeSelected();
    } else {
        // 4. The template is never removed.
        warn(QStringLiteral("Anda Tidak Bisa Menghapus Nomor Kursi Ini"), &w);
    }
    // 5.
    afterRemoval();
}

void SeatMapEditor::deleteKey()
{
    // Only a seat selected with the band, which design mode alone draws.
    const int selected = m_model.SelectedHotspot;
    if (!m_design || selected < 1 || !m_model.hasSeat(selected))
        return;
    // 1. and 2.
    w.ActiveTool.clear();
    if (!removalConfirmed(m_model.seat(selected).nomor))
        return;
    // 3. and 4.
    removeSelected();
    afterRemoval();
}

void SeatMapEditor::im_dup_click()
{
    const ToolClick click(w);
    // 1. and 2.
    QString typed;
    if (!numberTyped(w.im_dup, QStringLiteral("DUP"), QStringLiteral("Nomor kursi Harus Diisi"), &typed))
        return;
    // 3.
    if (!numberAccepted(typed))
        return;
    // 5. and 6. The source and the copy's place, refused before any slot is taken when it cannot
    // be stored.
    const int selected = m_model.SelectedHotspot;
    const Seat source = m_model.hasSeat(selected) ? m_model.seat(selected) : m_model.templateSeat();
    Seat placed = source;
    placed.Left = SlotModel::duplicateLeft(source, w.pc_main->scaleWidth());
    if (!placeAccepted(placed, typed))
        return;
    try {
        // 4.
        const int slot = m_model.FindNextHotspotIndex();
        Seat& s = m_model.create(slot);
        s.Top = placed.Top;
        s.Width = placed.Width;
        s.Height = placed.Height;
        s.Left = placed.Left;
        // 7.
        afterNewSeat(slot, typed);
    } catch (const AppError& e) {
        showError(e, &w);
    }
}

// ---- Saving ----

bool SeatMapEditor::saveSeatMap()
{
    if (w.CurrentTheater == 0 || m_seatsOf != w.CurrentTheater) {
        // The seats held are not the shown theater's (its switch failed): none of its map is here
        // to write, and writing would replace its stored seats with another theater's or none.
        w.SeatMapDirty = false;
        w.m_save->setEnabled(false);
        return true;
    }
    BusyPointer busy;
    try {
        writeSeatRows(w.CurrentTheater, m_model, changeStamp());
    } catch (const AppError& e) {
        busy.done();
        showError(e, &w);
        return false;
    }
    w.SeatMapDirty = false;
    w.m_save->setEnabled(false);
    return true;
}

} // namespace kr
