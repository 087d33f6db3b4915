#include "seatmap/seatmapeditor.h"

#include "core/columns.h"
#include "core/globals.h"
#include "core/schema.h"
#include "core/seatcolours.h"
#include "db/db.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "seatmap/mapcheckwindow.h"
#include "seatmap/palettebutton.h"
#include "seatmap/rowdialog.h"
#include "seatmap/rowplan.h"
#include "seatmap/seatcommands.h"
#include "seatmap/seatmapmodes.h"
#include "seatmap/seatpicturearea.h"
#include "seatmap/seatstore.h"
#include "seatmap/ticketstore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>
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
// The strip's height, and where the two lines under it and the picture area begin.
constexpr int StripHeight = 44;
constexpr int PictureAreaTop = 50;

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

// A tool click: the active tool goes back to none when it ends, whatever its outcome.
class ToolClick
{
public:
    explicit ToolClick(SeatMapEditor& editor) : m_editor(editor) {}
    ~ToolClick() { m_editor.setActiveTool(SeatMapEditor::Tool::None); }
    ToolClick(const ToolClick&) = delete;
    ToolClick& operator=(const ToolClick&) = delete;

private:
    SeatMapEditor& m_editor;
};

QAction* menuItem(QObject* parent, const QString& caption, const char* name)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    // Nothing to save, design or show before a theater is.
    action->setEnabled(false);
    return action;
}

} // namespace

SeatMapEditor::SeatMapEditor(QWidget* parent)
    : QWidget(parent), m_testPointer(makeTestPointer()), m_testMode(std::make_unique<TestMode>(*this)),
      m_designMode(std::make_unique<DesignMode>(*this))
{
    setObjectName(QStringLiteral("seatMapEditor"));
    // Moves over the editor's own background (beside the picture area, between the lines) reset the
    // theater buttons' highlight.
    setMouseTracking(true);
    m_mode = m_testMode.get();
    buildToolStrip();
    pc_main = new SeatPictureArea(this);
    pc_main->setModel(&m_model);
    buildMenuItems();
    buildZoomItems();
    buildCheckItems();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(360);

    // The box keeps its width; it is placed by the theater switch and the mode switch.
    tx_nomor->setFixedWidth(px(3000));
    tx_nomor->setVisible(false);
    tx_nomor->setMouseTracking(true);
    // Mouse moves over the box and the strip, and the Delete key wherever the focus is.
    qApp->installEventFilter(this);

    for (int i = 0; i < 4; ++i) {
        PaletteButton* button = im_studio[static_cast<size_t>(i)];
        connect(button, &PaletteButton::clicked, this, [this, i]() { im_studio_click(i); });
        connect(button, &PaletteButton::hovered, this, [this, i, button]() {
            if (i + 1 != m_currentTheater)
                button->setLook(PaletteButton::Look::Highlighted);
        });
    }
    connect(im_add, &PaletteButton::clicked, this, &SeatMapEditor::im_add_click);
    connect(im_cut, &PaletteButton::clicked, this, &SeatMapEditor::im_cut_click);
    connect(im_dup, &PaletteButton::clicked, this, &SeatMapEditor::im_dup_click);
    for (PaletteButton* tool : {im_add, im_cut, im_dup})
        connect(tool, &PaletteButton::hovered, this, [this, tool]() { toolHovered(tool); });
    connect(tx_nomor, &QLineEdit::textChanged, this, &SeatMapEditor::tx_nomor_change);
    // The palette pictures follow every move over the area; the rest is the mode's.
    connect(pc_main, &SeatPictureArea::mousePressed, this,
            [this](const QPoint& pos, Qt::MouseButton) { m_mode->mousePressed(pos); });
    connect(pc_main, &SeatPictureArea::mouseMoved, this, [this](const QPoint& pos, Qt::MouseButtons buttons) {
        theatersNormalUnlessShown();
        toolsNormalUnlessActive();
        m_mode->mouseMoved(pos, buttons);
    });
    connect(pc_main, &SeatPictureArea::mouseReleased, this,
            [this](const QPoint& pos, Qt::MouseButton) { m_mode->mouseReleased(pos); });
    connect(Timer1, &QTimer::timeout, this, &SeatMapEditor::Timer1_timer);
    // Save is offered exactly while the map has unsaved changes.
    connect(&m_model, &SlotModel::dirtyChanged, m_save, &QAction::setEnabled);
    connect(&m_model, &SlotModel::dirtyChanged, this, &SeatMapEditor::dirtyChanged);
    // Undo, redo, the row and the copied map in the map menu.
    buildHistoryItems();
    buildTheaterItems();
    layOut();
}

SeatMapEditor::~SeatMapEditor()
{
    // The history is a child and goes with the widget after this editor's own part has gone; its
    // last signals (it clears itself) must not reach the editor's menu items by then.
    if (m_history)
        m_history->disconnect(this);
}

QPoint SeatMapEditor::theaterButtonHome(int i)
{
    return {4 + i * px(660), 4};
}

void SeatMapEditor::buildToolStrip()
{
    pc_tool = new QWidget(this);
    pc_tool->setObjectName(QStringLiteral("pc_tool"));
    pc_tool->setMouseTracking(true);
    pc_tool->setFixedHeight(StripHeight);
    for (int i = 0; i < 4; ++i) {
        auto* button = new PaletteButton(i + 1, QStringLiteral("Theater %1").arg(i + 1), pc_tool);
        button->setObjectName(QStringLiteral("im_studio(%1)").arg(i));
        button->move(theaterButtonHome(i));
        im_studio[static_cast<size_t>(i)] = button;
    }
    const int toolsLeft = theaterButtonHome(4).x() + 12;
    im_add = new PaletteButton(5, QStringLiteral("Add"), pc_tool);
    im_add->setObjectName(QStringLiteral("im_add"));
    im_add->move(toolsLeft, 4);
    im_cut = new PaletteButton(6, QStringLiteral("Cut"), pc_tool);
    im_cut->setObjectName(QStringLiteral("im_cut"));
    im_cut->move(toolsLeft + px(660), 4);
    im_dup = new PaletteButton(7, QStringLiteral("Duplicate"), pc_tool);
    im_dup->setObjectName(QStringLiteral("im_dup"));
    im_dup->move(toolsLeft + 2 * px(660), 4);
    // The tools appear with design mode and wake with a band or a selection.
    for (PaletteButton* tool : {im_add, im_cut, im_dup}) {
        tool->setVisible(false);
        tool->setEnabled(false);
    }
    tx_nomor = new QLineEdit(pc_tool);
    tx_nomor->setObjectName(QStringLiteral("tx_nomor"));
    tx_nomor->setAccessibleName(QStringLiteral("Nomor Kursi"));
    tx_nomor->setReadOnly(true);
    tx_nomor->move(toolsLeft + 3 * px(660) + 8, 8);
    tx_nomor->setFixedHeight(28);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Plain);
}

void SeatMapEditor::buildMenuItems()
{
    m_save = menuItem(this, QStringLiteral("&Save"), "m_save");
    m_design = menuItem(this, DesignCaption, "m_design");
    m_show = menuItem(this, ShowAllCaption, "m_show");
    connect(m_save, &QAction::triggered, this, [this]() { saveSeatMap(); });
    connect(m_design, &QAction::triggered, this, &SeatMapEditor::m_design_click);
    connect(m_show, &QAction::triggered, this, &SeatMapEditor::m_show_click);

    m_map = new QMenu(QStringLiteral("&Peta"), this);
    m_map->setObjectName(QStringLiteral("m_map"));
    m_map->menuAction()->setObjectName(QStringLiteral("m_map"));
}

void SeatMapEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void SeatMapEditor::layOut()
{
    // The strip and the lines span the width; the picture area leaves 180 twips on its right and
    // fills the height below the lines.
    const int w = width();
    pc_tool->setGeometry(0, 0, w, StripHeight);
    Line1->setGeometry(0, 45, w, 2);
    Line2->setGeometry(0, 47, w, 1);
    pc_main->setGeometry(0, PictureAreaTop, qMax(0, w - px(180)), qMax(0, height() - PictureAreaTop));
    // The box and the tools keep to the strip's right end at every width.
    placeStrip(m_design->text() == TestCaption);
}

void SeatMapEditor::setLayoutFiles(const QStringList& files)
{
    m_layoutFiles = files;
    while (m_layoutFiles.size() < 4)
        m_layoutFiles.append(QString());
    // Only theaters with a floor plan have a button; the buttons after a missing one pack left.
    int shift = 0;
    for (int i = 0; i < 4; ++i) {
        PaletteButton* button = im_studio[static_cast<size_t>(i)];
        button->move(theaterButtonHome(i) - QPoint(shift, 0));
        if (m_layoutFiles[i].isEmpty()) {
            button->hide();
            shift += px(660);
        } else {
            button->show();
        }
    }
    if (m_theater[0])
        updateTheaterItems();
}

void SeatMapEditor::applyNomorFontSize()
{
    // The more seats may be chosen, the smaller the list of their numbers is written.
    QFont font = tx_nomor->font();
    font.setPointSize(g_max_chose <= 4 ? 10 : (g_max_chose == 5 ? 9 : 8));
    tx_nomor->setFont(font);
}

void SeatMapEditor::startBlinking()
{
    Timer1->start();
}

void SeatMapEditor::stopBlinking()
{
    Timer1->stop();
}

void SeatMapEditor::mouseMoveEvent(QMouseEvent* event)
{
    mouseMovedElsewhere();
    QWidget::mouseMoveEvent(event);
}

void SeatMapEditor::mouseMovedElsewhere()
{
    theatersNormalUnlessShown();
}

// ---- Theater switching and test mode ----

void SeatMapEditor::im_studio_click(int index)
{
    // The theater shown already stays as it is, chosen seats and all.
    if (index + 1 == m_currentTheater)
        return;
    // A press on a seat of the theater shown ends here: its slot names another seat after the switch.
    endGesture();
    // Unsaved changes are offered a save before the theater's seats are replaced.
    if (m_model.isDirty()) {
        const bool save = askYesNo(QStringLiteral("Data Theater ") + QString::number(m_currentTheater) +
                                       QStringLiteral(" Telah Berubah, Simpan Data ?"),
                                   MsgIcon::Question, MsgNo, this);
        // A save that failed has said so; the unsaved map stays shown for another try.
        if (save && !saveSeatMap())
            return;
    }
    // Saved or let go, the changes are no longer pending (Save follows the flag).
    m_model.setDirty(false);
    BusyPointer busy;
    m_design->setEnabled(true);
    m_show->setEnabled(true);
    // The seat number box appears at the strip's right end, empty: no seat is chosen yet.
    placeNomor(0);
    tx_nomor->setVisible(true);
    tx_nomor->clear();
    // Only the button of the theater shown looks pressed.
    for (PaletteButton* button : im_studio)
        button->setLook(PaletteButton::Look::Normal);
    m_currentTheater = index + 1;
    setTitle(QStringLiteral("Test Mode"));
    im_studio[static_cast<size_t>(index)]->setLook(PaletteButton::Look::Pressed);
    ChosenCount = 0;
    // The theater's seats are read while its floor plan is decoded; they are shown only with
    // their floor plan.
    const QString path = m_layoutFiles.value(index);
    std::vector<SeatRow> rows;
    const auto readRows = [this, &rows]() { rows = quietlyReadRows(m_currentTheater); };
    if (path.isEmpty()) {
        pc_main->setFloorPlan(QPixmap());
        readRows();
    } else {
        const bool missing = !QFile::exists(path);
        // The plan shown goes before the new one is read (a large plan is tens of megabytes).
        if (missing || !pc_main->loadFloorPlan(path, readRows)) {
            busy.done();
            m_design->setEnabled(false);
            m_show->setEnabled(false);
            forgetSeats();
            if (missing) {
                pc_main->setFloorPlan(QPixmap());
                pc_main->setBannerShown(true);
                messageBox(QStringLiteral("Gagal Menampilkan Denah Theater ") +
                               QString::number(m_currentTheater),
                           MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk, this);
            } else {
                messageBox(InvalidPicture, MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk,
                           this);
            }
            return;
        }
    }
    showSeats(m_currentTheater, rows);
    // A new theater starts with nothing shown as chosen.
    busy.done();
    m_show->setText(ShowAllCaption);
    m_showAllActive = 0;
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
    // The picture area rebuilds its seats from the model's signal.
    m_model.load(rows);
    m_seatsOf = theater;
    // The history belonged to the seats read before.
    m_history->clear();
    m_storedNumbers = storedNumbersOf(rows);
    m_storedLayout = storedLayoutOf(rows);
    pc_main->setSeatPointer(m_testPointer, !designMode());
}

void SeatMapEditor::forgetSeats()
{
    // Nothing of them may be removed, changed or saved under the number of the theater that
    // failed to show.
    m_model.load({});
    m_seatsOf = 0;
    m_history->clear();
    m_storedNumbers.clear();
    m_storedLayout = {};
    pc_main->setSeatPointer(m_testPointer, !designMode());
}

void SeatMapEditor::chooseSeat(int slot)
{
    // While Show All colours every seat, single seats are not chosen.
    if (m_showAllActive == 1 || !m_model.hasSeat(slot))
        return;
    const QString t = m_model.seat(slot).nomor;
    const QString list = tx_nomor->text();
    QStringList entries = list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
    const qsizetype at = entries.indexOf(t);
    if (at >= 0) {
        // A chosen seat clicked again is let go: its number leaves the list, its colour goes.
        entries.removeAt(at);
        tx_nomor->setText(entries.join(QLatin1Char(',')));
        pc_main->setSeatColour(slot, QColor());
        --ChosenCount;
    } else if (ChosenCount >= g_max_chose) {
        // The preferences' limit of seats chosen at once is reached: the click does nothing.
        return;
    } else {
        // A seat chosen: its number joins the list and it takes the colour of chosen seats.
        tx_nomor->setText(list.isEmpty() ? t : list + QLatin1Char(',') + t);
        pc_main->setSeatColour(slot, seatColour(g_chosed_c));
        QApplication::beep();
        ++ChosenCount;
    }
}

void SeatMapEditor::m_show_click()
{
    if (m_show->text() == ShowAllCaption) {
        ChosenCount = 0;
        for (int i = 1; i <= m_model.LastHotspotIndex; ++i) {
            if (m_model.hasSeat(i))
                ++ChosenCount;
        }
        pc_main->setAllSeatColours(seatColour(g_chosed_c));
        if (ChosenCount != 0) {
            m_show->setText(ClearAllCaption);
            tx_nomor->setText(QStringLiteral("Jumlah kursi : ") + QString::number(ChosenCount));
            m_showAllActive = 1;
        } else {
            messageBox(QStringLiteral("Data Tidak Ada !"), MsgIcon::Information, QStringLiteral("Perhatian"),
                       MsgOk, MsgOk, this);
            m_showAllActive = 0;
        }
    } else {
        m_show->setText(ShowAllCaption);
        pc_main->setAllSeatColours(QColor());
        ChosenCount = 0;
        tx_nomor->clear();
        m_showAllActive = 0;
    }
}

// ---- Palette pictures ----

namespace
{
SeatMapEditor::Tool toolOf(const SeatMapEditor& editor, const PaletteButton* button)
{
    if (button == editor.im_add)
        return SeatMapEditor::Tool::Add;
    if (button == editor.im_cut)
        return SeatMapEditor::Tool::Cut;
    return SeatMapEditor::Tool::Duplicate;
}
} // namespace

void SeatMapEditor::toolHovered(PaletteButton* over)
{
    for (PaletteButton* tool : {im_add, im_cut, im_dup}) {
        // The tool at work keeps its pressed picture.
        if (m_activeTool == toolOf(*this, tool))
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
        if (i + 1 != m_currentTheater)
            im_studio[static_cast<size_t>(i)]->setLook(PaletteButton::Look::Normal);
    }
}

bool SeatMapEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched == pc_tool) {
        // Off the buttons but on the strip: no button keeps a highlight.
        theatersNormalUnlessShown();
        toolsNormalUnlessActive();
    } else if (event->type() == QEvent::MouseMove && watched == tx_nomor) {
        toolsNormalUnlessActive();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The window sees the key before the control that has the focus; a key passed on to the
        // parents of that control is not seen again.
        auto* target = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        QWidget* home = window();
        if (target && target->window() == home && (target == focus || (!focus && target == home)))
            deleteKey();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Design mode ----

void SeatMapEditor::setTitle(const QString& mode)
{
    // The holding window takes the title from windowTitleChanged.
    setWindowTitle(QStringLiteral("KRAdmin  -  ") + mode + QStringLiteral(" [Theater ") +
                   QString::number(m_currentTheater) + QLatin1Char(']'));
}

void SeatMapEditor::placeNomor(int extraTwips)
{
    const double right = width() * TwipsPerPixel;
    tx_nomor->move(px(right - tx_nomor->width() * TwipsPerPixel - 500 - extraTwips), tx_nomor->y());
}

void SeatMapEditor::placeStrip(bool design)
{
    if (!design) {
        placeNomor(0);
        return;
    }
    placeNomor(1845);
    const double right = width() * TwipsPerPixel;
    const double add = im_add->width() * TwipsPerPixel;
    const double cut = im_cut->width() * TwipsPerPixel;
    const double dup = im_dup->width() * TwipsPerPixel;
    im_add->move(px(right - (add + cut + dup) - 150 - 300), im_add->y());
    im_cut->move(px(right - (cut + dup) - 75 - 300), im_cut->y());
    im_dup->move(px(right - dup - 300), im_dup->y());
}

void SeatMapEditor::lockNomor(bool locked)
{
    tx_nomor->setReadOnly(locked);
}

bool SeatMapEditor::designMode() const
{
    return m_mode == m_designMode.get();
}

void SeatMapEditor::switchMode(bool design)
{
    m_mode->deactivate();
    m_mode = design ? static_cast<SeatMapMode*>(m_designMode.get()) : m_testMode.get();
    updateHistoryItems();
    updateTheaterItems();
}

void SeatMapEditor::endGesture()
{
    m_mode->deactivate();
}

void SeatMapEditor::m_design_click()
{
    endGesture();
    const std::array<PaletteButton*, 3> tools{im_add, im_cut, im_dup};
    if (m_design->text() == DesignCaption) {
        // Into design mode: the item offers the way back, and Show All waits for test mode.
        m_design->setText(TestCaption);
        m_show->setEnabled(false);
        // The box moves left to make room for the three tools at the strip's right end.
        placeStrip(true);
        for (PaletteButton* tool : tools)
            tool->setVisible(true);
        // The theater stays the same while it is designed; chosen seats are forgotten.
        for (PaletteButton* button : im_studio)
            button->setEnabled(false);
        tx_nomor->clear();
        setTitle(QStringLiteral("Design Mode"));
        // Every seat shows its border and none its colour; the seat pointer goes.
        switchMode(true);
        pc_main->setSeatBorders(true);
        pc_main->setAllSeatColours(QColor());
        pc_main->setSeatPointer(m_testPointer, false);
    } else {
        // Back to test mode: Show All is offered again.
        m_design->setText(DesignCaption);
        m_show->setEnabled(true);
        // The tools go and the box returns to the strip's right end.
        placeStrip(false);
        for (PaletteButton* tool : tools) {
            tool->setLook(PaletteButton::Look::Normal);
            tool->setVisible(false);
        }
        // Another theater may be chosen again.
        for (PaletteButton* button : im_studio)
            button->setEnabled(true);
        tx_nomor->clear();
        setTitle(QStringLiteral("Test Mode"));
        m_activeTool = Tool::None;
        // Borders go and seats show the test pointer.
        switchMode(false);
        pc_main->setSeatBorders(false);
        pc_main->setSeatPointer(m_testPointer, true);
        // The band goes with design mode, and no seat is chosen.
        ClearOldImage();
        ChosenCount = 0;
    }
    m_show->setText(ShowAllCaption);
    disableTools();
    m_showAllActive = 0;
}

void SeatMapEditor::DrawRubberBand(float x1, float y1, float x2, float y2)
{
    pc_main->drawRubberBand(x1, y1, x2, y2, false);
}

void SeatMapEditor::ClearOldImage()
{
    pc_main->eraseRubberBand(m_model.bandEraseRect());
    Timer1->stop();
}

void SeatMapEditor::Timer1_timer()
{
    pc_main->drawRubberBand(m_model.BandX1, m_model.BandY1, m_model.BandX2, m_model.BandY2, true);
}

void SeatMapEditor::markDirty()
{
    // Save follows the flag.
    m_model.setDirty(true);
}

void SeatMapEditor::tx_nomor_change()
{
    if (tx_nomor->isReadOnly())
        return;
    if (tx_nomor->text().isEmpty()) {
        im_add->setEnabled(false);
        im_dup->setEnabled(false);
    } else if (im_cut->isEnabled()) {
        im_dup->setEnabled(true);
    } else {
        im_add->setEnabled(true);
    }
}

// ---- Tools ----

void SeatMapEditor::animateTool(PaletteButton* tool, Tool name)
{
    m_activeTool = name;
    tool->setLook(PaletteButton::Look::Pressed);
    tool->repaint();
    // A counted pause, not a timed one: whatever is waiting runs, then the picture goes back.
    for (int i = 0; i < PressedPause; ++i)
        QApplication::processEvents();
    tool->setLook(PaletteButton::Look::Normal);
}

Seat SeatMapEditor::seatFromBand() const
{
    const QRectF r = m_model.seatRectFromBand();
    Seat placed = m_model.templateSeat();
    placed.Left = static_cast<float>(r.left());
    placed.Top = static_cast<float>(r.top());
    placed.Width = static_cast<float>(r.width());
    placed.Height = static_cast<float>(r.height());
    SlotModel::keepPlace(&placed);
    return placed;
}

bool SeatMapEditor::placeAccepted(const Seat& placed, const QString& number)
{
    // One rule for every tool that places seats (a row too).
    const auto refused = placeRefusal(placed, number);
    if (refused)
        warn(*refused, this);
    return !refused;
}

void SeatMapEditor::holdBand()
{
    Timer1->stop();
    // The blink may have stopped with the band hidden.
    if (!pc_main->rubberBandShown())
        DrawRubberBand(m_model.BandX1, m_model.BandY1, m_model.BandX2, m_model.BandY2);
}

bool SeatMapEditor::numberAccepted(const QString& typed)
{
    // One rule for every tool that numbers seats (a row too).
    const auto refused = numberRefusal(typed, m_model.slotWithNumber(typed) != 0);
    if (refused)
        warn(*refused, this);
    return !refused;
}

void SeatMapEditor::disableTools()
{
    im_add->setEnabled(false);
    im_cut->setEnabled(false);
    im_dup->setEnabled(false);
}

void SeatMapEditor::addSeat(Seat placed, const QString& typed, const QString& step)
{
    placed.visible = true;
    placed.nomor = typed;
    std::vector<int> slot;
    try {
        // The lowest free slot, as Add has always taken it.
        slot = m_model.freeSlots(1);
    } catch (const AppError& e) {
        // Every slot is taken: nothing was added.
        showError(e, this);
        return;
    }
    // The picture area shows the seat from the model's signal; the map is then unsaved.
    pushChange(new AddSeatsCommand(m_model, {{slot.front(), placed}}, step + QLatin1Char(' ') + typed));
    // The band stays on the screen, still, around the new seat's place; the tools wait for the next band.
    holdBand();
    disableTools();
    lockNomor(true);
}

bool SeatMapEditor::numberTyped(PaletteButton* tool, Tool name, const QString& blankMessage, QString* typed)
{
    animateTool(tool, name);
    *typed = tx_nomor->text();
    if (!typed->trimmed().isEmpty())
        return true;
    warn(blankMessage, this);
    return false;
}

void SeatMapEditor::im_add_click()
{
    const ToolClick click(*this);
    // The pressed picture first, then the number, which must be there.
    QString typed;
    if (!numberTyped(im_add, Tool::Add, QStringLiteral("Nomor Kursi Harus Diisi"), &typed))
        return;
    // Only a band of design mode makes a seat, and only with a number that fits and is not taken.
    if (!designMode() || !numberAccepted(typed))
        return;
    // The place from the band, moved the least onto the edges the map shows again (a band drawn
    // from the picture's first pixel starts at 0); refused before any slot is taken when no place is.
    Seat placed = seatFromBand();
    if (!placeAccepted(placed, typed))
        return;
    addSeat(placed, typed, QStringLiteral("Tambah Kursi"));
}

bool SeatMapEditor::removalConfirmed(const QString& number)
{
    if (askYesNo(QStringLiteral("Hapus Nomor Kursi '") + number + QStringLiteral("' ?"), MsgIcon::Question,
                 MsgNo, this))
        return true;
    im_add->setEnabled(false);
    return false;
}

void SeatMapEditor::removeSelected()
{
    // The picture area drops the seat from the model's signal; the map is then unsaved.
    const int selected = m_model.SelectedHotspot;
    if (selected > 0 && m_model.hasSeat(selected))
        pushChange(new RemoveSeatCommand(m_model, selected,
                                         QStringLiteral("Hapus Kursi ") + m_model.seat(selected).nomor));
    ClearOldImage();
    m_model.SelectedHotspot = 0;
}

void SeatMapEditor::afterRemoval()
{
    disableTools();
    tx_nomor->clear();
    lockNomor(true);
    markDirty();
}

void SeatMapEditor::im_cut_click()
{
    // The pressed picture, and the tool is at rest again before the question.
    animateTool(im_cut, Tool::Cut);
    m_activeTool = Tool::None;
    // The question names the selected seat's number (none for the template).
    const int selected = m_model.SelectedHotspot;
    if (!removalConfirmed(m_model.hasSeat(selected) ? m_model.seat(selected).nomor : QString()))
        return;
    if (selected != 0) {
        removeSelected();
    } else {
        // The template is never removed.
        warn(QStringLiteral("Anda Tidak Bisa Menghapus Nomor Kursi Ini"), this);
    }
    // Either way the selection is over: the tools wait for the next band.
    afterRemoval();
}

void SeatMapEditor::deleteKey()
{
    // Only a seat selected with the band, which design mode alone draws.
    const int selected = m_model.SelectedHotspot;
    if (!designMode() || selected < 1 || !m_model.hasSeat(selected))
        return;
    // The same question and removal as Cut, without its picture.
    m_activeTool = Tool::None;
    if (!removalConfirmed(m_model.seat(selected).nomor))
        return;
    removeSelected();
    afterRemoval();
}

void SeatMapEditor::im_dup_click()
{
    const ToolClick click(*this);
    // The pressed picture first, then the number, which must be there.
    QString typed;
    if (!numberTyped(im_dup, Tool::Duplicate, QStringLiteral("Nomor kursi Harus Diisi"), &typed))
        return;
    // The number must fit and not be taken.
    if (!numberAccepted(typed))
        return;
    // The source (the selected seat, else the template) and the copy's place beside it, refused
    // before any slot is taken when it cannot be stored.
    const int selected = m_model.SelectedHotspot;
    const Seat source = m_model.hasSeat(selected) ? m_model.seat(selected) : m_model.templateSeat();
    Seat placed = m_model.templateSeat();
    placed.Top = source.Top;
    placed.Width = source.Width;
    placed.Height = source.Height;
    placed.Left = SlotModel::duplicateLeft(source, pc_main->scaleWidth());
    if (!placeAccepted(placed, typed))
        return;
    addSeat(placed, typed, QStringLiteral("Gandakan Kursi"));
}

// ---- Saving ----

bool SeatMapEditor::saveSeatMap()
{
    if (m_currentTheater == 0 || m_seatsOf != m_currentTheater) {
        // The seats held are not the shown theater's (its switch failed): none of its map is here
        // to write, and writing would replace its stored seats with another theater's or none.
        m_model.setDirty(false);
        m_history->clear();
        return true;
    }
    // Tickets sold for seats the map no longer has are named first, as the stored rows and the
    // tickets stand inside the save's transaction; No stores nothing. A ticket sold while the question
    // was open is not covered by its answer: the question is asked again, naming it.
    std::vector<StrandedTicket> accepted;
    for (;;) {
        std::vector<StrandedTicket> stranded;
        bool written = false;
        try {
            BusyPointer busy;
            written = writeSeatRows(m_currentTheater, m_model, changeStamp(),
                                    [this, &stranded, &accepted](const std::vector<SeatRow>& stored) {
                                        stranded = strandedBy(stored);
                                        return strandingCovered(stranded, accepted);
                                    });
        } catch (const AppError& e) {
            showError(e, this);
            return false;
        }
        if (written)
            break;
        if (!askYesNo(strandQuestion(m_currentTheater, stranded), MsgIcon::Question, MsgNo, this))
            return false;
        accepted = std::move(stranded);
    }
    m_storedLayout = storedLayoutOf(m_model);
    m_storedNumbers = storedNumbersOf(m_model);
    m_model.setDirty(false);
    // The history ends with the save.
    m_history->clear();
    return true;
}

// ---- Map checks ----

void SeatMapEditor::buildCheckItems()
{
    m_check = new QAction(QStringLiteral("&Periksa Peta..."), this);
    m_check->setObjectName(QStringLiteral("m_check"));
    m_check->setShortcut(QKeySequence(Qt::Key_F7));
    m_check->setShortcutContext(Qt::WindowShortcut);
    // A map is there to check exactly while one can be designed.
    m_check->setEnabled(false);
    connect(m_design, &QAction::enabledChanged, m_check, &QAction::setEnabled);
    connect(m_check, &QAction::triggered, this, &SeatMapEditor::m_check_click);
    // The check stands apart from the view commands before it.
    if (!m_map->actions().isEmpty())
        m_map->addSeparator();
    m_map->addAction(m_check);
    // The key works wherever the focus is in the editor's window, menu shown or not.
    addAction(m_check);
    // The window follows the map it lists: a theater or mode switch checks again.
    connect(this, &QWidget::windowTitleChanged, this, [this]() {
        if (m_checkWindow && m_checkWindow->isVisible())
            runChecks();
    });
    // Every change of the seats, and a save (the stored seats the list compared with), leaves the
    // list behind the map.
    const auto stale = [this]() {
        if (m_checkWindow && m_checkWindow->isVisible())
            m_checkWindow->markStale();
    };
    connect(&m_model, &SlotModel::seatAdded, this, stale);
    connect(&m_model, &SlotModel::seatRemoved, this, stale);
    connect(&m_model, &SlotModel::seatMoved, this, stale);
    connect(&m_model, &SlotModel::seatsReset, this, stale);
    connect(&m_model, &SlotModel::dirtyChanged, this, [stale](bool dirty) {
        if (!dirty)
            stale();
    });
    // A seat outlined in test mode is outlined until the map is used again.
    connect(pc_main, &SeatPictureArea::mousePressed, this, [this]() { clearSeatOutline(); });
    connect(m_design, &QAction::triggered, this, &SeatMapEditor::clearSeatOutline);
    for (PaletteButton* button : im_studio)
        connect(button, &PaletteButton::clicked, this, &SeatMapEditor::clearSeatOutline);
}

void SeatMapEditor::m_check_click()
{
    runChecks();
}

std::vector<Finding> SeatMapEditor::checkFindings() const
{
    const QPixmap& plan = pc_main->floorPlan();
    const QSizeF picture = plan.isNull() ? QSizeF() : plan.deviceIndependentSize() * TwipsPerPixel;
    // The seats as stored now are what a save replaces, whoever wrote them.
    const std::vector<SeatRow> stored = readSeatRows(m_currentTheater);
    const StoredNumbers numbers = storedNumbersNow(stored, m_storedLayout);
    // Tickets matter only for numbers the map no longer has.
    std::vector<SoldTicket> tickets;
    if (!goneNumbers(m_model, numbers).isEmpty())
        tickets = readSoldTickets(m_currentTheater, Clock::now().date());
    std::vector<Finding> found = checkMap(m_model, picture, numbers, tickets);
    std::vector<Finding> hidden = storedSeatsNotShown(stored);
    found.insert(found.end(), std::make_move_iterator(hidden.begin()), std::make_move_iterator(hidden.end()));
    return found;
}

void SeatMapEditor::runChecks()
{
    // Only the map of the theater shown is checked.
    if (m_currentTheater == 0 || m_seatsOf != m_currentTheater) {
        if (m_checkWindow)
            m_checkWindow->close();
        return;
    }
    std::vector<Finding> findings;
    try {
        BusyPointer busy;
        findings = checkFindings();
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    if (!m_checkWindow) {
        m_checkWindow = new MapCheckWindow(this);
        // An entry finds its seat as it is now: by the seat, not by a slot another may have taken.
        connect(m_checkWindow, &MapCheckWindow::findingPicked, this, [this](int index) {
            const std::vector<Finding>& listed = m_checkWindow->findings();
            if (index >= 0 && index < static_cast<int>(listed.size()))
                showSeat(slotOfFinding(m_model, listed[static_cast<size_t>(index)]));
        });
        connect(m_checkWindow, &MapCheckWindow::recheckAsked, this, &SeatMapEditor::runChecks);
    }
    m_checkWindow->showFindings(m_currentTheater, findings);
    m_checkWindow->show();
    m_checkWindow->raise();
    m_checkWindow->activateWindow();
    // The keyboard walks the list at once.
    m_checkWindow->flx_temuan->setFocus();
    // A window shown again lays its list out anew, where it was scrolled before it was hidden.
    m_checkWindow->flx_temuan->scrollToTop();
    m_checkWindow->flx_temuan->horizontalScrollBar()->setValue(0);
}

void SeatMapEditor::showSeat(int slot)
{
    // A finding may name a seat that has gone since.
    if (slot < 1 || !m_model.hasSeat(slot))
        return;
    // Where the area scrolls (a zoomed plan), the seat is brought into view; the scene is the
    // floor plan in pixels at its natural size.
    const Seat& shown = m_model.seat(slot);
    pc_main->ensureVisible(QRectF(shown.Left / TwipsPerPixel, shown.Top / TwipsPerPixel,
                                  shown.Width / TwipsPerPixel, shown.Height / TwipsPerPixel));
    if (designMode()) {
        // As a press on the floor and a band released round the seat: the band shown goes, the box
        // is emptied and locked, then the seat is selected with the band just inside it.
        Timer1->stop();
        ClearOldImage();
        tx_nomor->clear();
        lockNomor(true);
        m_designMode->selectSeat(slot);
        return;
    }
    pc_main->setDragOutline(QRectF(shown.Left, shown.Top, shown.Width, shown.Height));
    m_seatOutlined = true;
}

void SeatMapEditor::clearSeatOutline()
{
    if (!m_seatOutlined)
        return;
    m_seatOutlined = false;
    pc_main->setDragOutline(QRectF());
}

std::vector<StrandedTicket> SeatMapEditor::strandedBy(const std::vector<SeatRow>& stored) const
{
    const StoredNumbers numbers = storedNumbersNow(stored, m_storedLayout);
    // Tickets matter only for numbers the map no longer has.
    if (goneNumbers(m_model, numbers).isEmpty())
        return {};
    return strandedTickets(m_model, numbers, readSoldTickets(m_currentTheater, Clock::now().date()));
}

} // namespace kr

namespace kr
{

// ---- Undo, redo and a copied map ----

namespace
{
// A step's text as part of a menu item's caption: an ampersand in a seat number is no mnemonic.
QString captionOf(const QString& prefix, const QString& step)
{
    if (step.isEmpty())
        return prefix;
    QString shown = step;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return prefix + QLatin1Char(' ') + shown;
}
} // namespace

void SeatMapEditor::buildHistoryItems()
{
    m_history = new QUndoStack(this);
    m_history->setObjectName(QStringLiteral("history"));
    m_history->setUndoLimit(HistoryLimit);
    m_undo = menuItem(this, QStringLiteral("&Batalkan"), "m_undo");
    m_redo = menuItem(this, QStringLiteral("&Ulangi"), "m_redo");
    m_copyMap = menuItem(this, QStringLiteral("&Salin Peta dari Theater..."), "m_copyMap");
    m_row = menuItem(this, QStringLiteral("Ba&ris Kursi..."), "m_row");
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The keys work while the editor's window is active, whether or not its menu is in a menu bar.
    // A seat number box open for typing keeps Ctrl+Z for its own text, as every text box does.
    addAction(m_undo);
    addAction(m_redo);
    // Undo and redo lead the map menu, whatever other items were put there before.
    QAction* before = m_map->actions().value(0);
    m_map->insertAction(before, m_undo);
    m_map->insertAction(before, m_redo);
    m_map->insertSeparator(before);
    m_map->insertAction(before, m_row);
    m_map->insertAction(before, m_copyMap);
    if (before)
        m_map->insertSeparator(before);
    connect(m_undo, &QAction::triggered, this, &SeatMapEditor::undoStep);
    connect(m_redo, &QAction::triggered, this, &SeatMapEditor::redoStep);
    connect(m_copyMap, &QAction::triggered, this, &SeatMapEditor::m_copyMap_click);
    connect(m_row, &QAction::triggered, this, &SeatMapEditor::m_row_click);
    connect(m_history, &QUndoStack::indexChanged, this, &SeatMapEditor::updateHistoryItems);
    connect(m_history, &QUndoStack::cleanChanged, this, &SeatMapEditor::updateHistoryItems);
    updateHistoryItems();
}

void SeatMapEditor::buildTheaterItems()
{
    m_map->addSeparator();
    for (int i = 0; i < 4; ++i) {
        auto* item = new QAction(QStringLiteral("Theater &%1").arg(i + 1), this);
        item->setObjectName(QStringLiteral("m_theater(%1)").arg(i));
        item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)));
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, [this, i]() { im_studio_click(i); });
        m_map->addAction(item);
        // The keys work wherever the focus is in the editor's window, menu shown or not.
        addAction(item);
        m_theater[static_cast<size_t>(i)] = item;
    }
    updateTheaterItems();
}

void SeatMapEditor::updateTheaterItems()
{
    const bool design = designMode();
    for (int i = 0; i < 4; ++i)
        m_theater[static_cast<size_t>(i)]->setEnabled(!design && !m_layoutFiles.value(i).isEmpty());
}

void SeatMapEditor::updateHistoryItems()
{
    // The seats change in design mode only: there the history is offered, and a map may be copied.
    const bool design = designMode();
    m_undo->setEnabled(design && m_history->canUndo());
    m_redo->setEnabled(design && m_history->canRedo());
    m_undo->setText(captionOf(QStringLiteral("&Batalkan"), m_history->undoText()));
    m_redo->setText(captionOf(QStringLiteral("&Ulangi"), m_history->redoText()));
    m_copyMap->setEnabled(design && m_seatsOf != 0 && m_seatsOf == m_currentTheater);
    // Whether a band is drawn is told when the row is asked for.
    m_row->setEnabled(design);
}

void SeatMapEditor::pushChange(QUndoCommand* change)
{
    m_history->push(change);
}

void SeatMapEditor::undoStep()
{
    // Not in the middle of a tool's click, whose checks have been made on the seats as they were.
    if (!designMode() || m_activeTool != Tool::None || !m_history->canUndo())
        return;
    // A seat held by the mouse would be dropped on whatever the step puts in its slot.
    endGesture();
    m_history->undo();
    afterHistoryStep();
}

void SeatMapEditor::redoStep()
{
    if (!designMode() || m_activeTool != Tool::None || !m_history->canRedo())
        return;
    endGesture();
    m_history->redo();
    afterHistoryStep();
}

void SeatMapEditor::afterHistoryStep()
{
    // The selected slot may now be empty or hold another seat, and the band may frame nothing.
    ClearOldImage();
    m_model.SelectedHotspot = 0;
    disableTools();
    tx_nomor->clear();
    lockNomor(true);
    // An undo or a redo is a change like any other, also when it returns to the seats last saved.
    markDirty();
}

void SeatMapEditor::commitMove(int slot, float left, float top)
{
    const Seat& s = m_model.seat(slot);
    if (s.Left == left && s.Top == top)
        return;
    pushChange(
        new MoveSeatCommand(m_model, slot, QPointF(left, top), QStringLiteral("Pindah Kursi ") + s.nomor));
}

int SeatMapEditor::askCopySource()
{
    // Only theaters with a floor plan have a map to copy, and the shown one is the copy's target.
    QStringList names;
    QList<int> theaters;
    for (int i = 0; i < 4; ++i) {
        if (i + 1 == m_currentTheater || m_layoutFiles.value(i).isEmpty())
            continue;
        names << QStringLiteral("Theater %1").arg(i + 1);
        theaters << i + 1;
    }
    if (theaters.isEmpty()) {
        messageBox(QStringLiteral("Tidak Ada Theater Lain Yang Memiliki Denah"), MsgIcon::Information,
                   QStringLiteral("Perhatian"), MsgOk, MsgOk, this);
        return 0;
    }
    QInputDialog choose(this);
    choose.setObjectName(QStringLiteral("dlg_copyMap"));
    choose.setWindowTitle(QStringLiteral("Salin Peta"));
    choose.setLabelText(QStringLiteral("Salin peta kursi dari:"));
    choose.setComboBoxItems(names);
    choose.setComboBoxEditable(false);
    if (auto* list = choose.findChild<QComboBox*>()) {
        list->setObjectName(QStringLiteral("cbx_theater"));
        list->setAccessibleName(QStringLiteral("Salin peta kursi dari"));
    }
    choose.setOkButtonText(QStringLiteral("OK"));
    choose.setCancelButtonText(QStringLiteral("Batal"));
    if (choose.exec() != QDialog::Accepted)
        return 0;
    const qsizetype at = names.indexOf(choose.textValue());
    return at < 0 ? 0 : theaters[at];
}

void SeatMapEditor::m_copyMap_click()
{
    if (!designMode() || m_seatsOf == 0 || m_seatsOf != m_currentTheater)
        return;
    endGesture();
    const int source = askCopySource();
    if (source == 0)
        return;
    if (!askYesNo(QStringLiteral("Semua Kursi Theater ") + QString::number(m_currentTheater) +
                      QStringLiteral(" Akan Diganti Dengan Salinan Kursi Theater ") +
                      QString::number(source) + QStringLiteral(" Yang Tersimpan. Lanjutkan ?"),
                  MsgIcon::Question, MsgNo, this))
        return;
    std::vector<SeatRow> rows;
    {
        BusyPointer busy;
        try {
            rows = readSeatRows(source);
        } catch (const AppError& e) {
            // Nothing is copied from a read that failed halfway.
            busy.done();
            showError(e, this);
            return;
        }
    }
    // Stored seats are copied as they are, also those beyond this theater's floor plan.
    pushChange(new ReplaceSeatsCommand(m_model, SlotModel::snapshotOfRows(rows),
                                       QStringLiteral("Salin Peta dari Theater ") + QString::number(source)));
    afterHistoryStep();
}

bool SeatMapEditor::bandWaitsForSeat() const
{
    // As for Add: a band that encloses no seat, large enough, with the number box open for it.
    return designMode() && m_model.SelectedHotspot == 0 && m_model.bandMakesSeat() &&
           !tx_nomor->isReadOnly() && (Timer1->isActive() || pc_main->rubberBandShown());
}

void SeatMapEditor::m_row_click()
{
    if (!designMode() || m_activeTool != Tool::None)
        return;
    if (!bandWaitsForSeat()) {
        warn(QStringLiteral("Tarik Dulu Kotak Untuk Kursi Pertama Baris Ini"), this);
        return;
    }
    // The first seat goes where Add would put it; the window plans the row on OK (every number and
    // place checked before any seat is made) and tells a refusal itself, staying open to correct it.
    const Seat fromBand = seatFromBand();
    const QRectF firstSeat(fromBand.Left, fromBand.Top, fromBand.Width, fromBand.Height);
    RowRequest asked;
    const std::optional<RowPlan> plan = RowDialog::askPlan(
        this, m_lastRow.value_or(RowDialog::defaultRequest()),
        [this, firstSeat](const RowRequest& request) {
            return planRow(request, firstSeat, seatNumbers(m_model), freeSlots(m_model));
        },
        &asked);
    if (!plan || !plan->accepted() || plan->seats.empty())
        return;
    m_lastRow = asked;
    std::vector<int> openSlots;
    try {
        // The slots Add would take for them one after another.
        openSlots = m_model.freeSlots(static_cast<int>(plan->seats.size()));
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    std::vector<std::pair<int, Seat>> seats;
    seats.reserve(plan->seats.size());
    for (size_t i = 0; i < plan->seats.size(); ++i)
        seats.emplace_back(openSlots[i], placedSeat(plan->seats[i], m_model.templateSeat()));
    const QString first = plan->seats.front().nomor;
    const QString last = plan->seats.back().nomor;
    // All the seats are one step of the history.
    pushChange(new AddSeatsCommand(m_model, std::move(seats),
                                   QStringLiteral("Baris Kursi ") + first +
                                       (first == last ? QString() : QStringLiteral(" - ") + last)));
    // As after Add: the band held around the first seat's place, the tools waiting for the next band.
    holdBand();
    disableTools();
    tx_nomor->clear();
    lockNomor(true);
}

} // namespace kr
