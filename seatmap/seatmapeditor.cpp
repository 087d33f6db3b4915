#include "seatmap/seatmapeditor.h"

#include "core/globals.h"
#include "core/seatcolours.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/freedmemory.h"
#include "platform/messagebox.h"
#include "seatmap/palettebutton.h"
#include "seatmap/seatmapmodes.h"
#include "seatmap/seatpicturearea.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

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
// Where the two lines under the strip and the picture area begin.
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

QFrame* line(QWidget* parent, const char* name, QFrame::Shadow shadow)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(shadow);
    return frame;
}

} // namespace

SeatMapEditor::SeatMapEditor(QWidget* parent) : QWidget(parent), m_testPointer(makeTestPointer())
{
    setObjectName(QStringLiteral("seatMapEditor"));
    // Moves over the editor's own background (beside the picture area, between the lines) reset the
    // theater buttons' highlight.
    setMouseTracking(true);
    m_strip = new SeatToolStrip(m_document, this);
    m_line1 = line(this, "Line1", QFrame::Sunken);
    m_line2 = line(this, "Line2", QFrame::Plain);
    m_area = new SeatPictureArea(this);
    m_area->setModel(&m_document.model());
    m_testTool = new TestTool(m_document, *m_area, this);
    m_designTool = new DesignTool(m_document, *m_area, this);
    m_tool = m_testTool;
    buildMenuItems();
    buildZoomItems();
    buildCheckItems();
    connectTools();
    // The Delete key wherever the focus is.
    qApp->installEventFilter(this);
    // Save is offered exactly while the map has unsaved changes.
    connect(&m_document, &SeatMapDocument::dirtyChanged, m_items.save, &QAction::setEnabled);
    connect(&m_document, &SeatMapDocument::dirtyChanged, this, &SeatMapEditor::dirtyChanged);
    // Undo, redo, the row and the copied map in the map menu.
    buildHistoryItems();
    buildTheaterItems();
    layOut();
}

SeatMapEditor::~SeatMapEditor()
{
    // The history goes with the document, after this editor's widgets are no longer whole; its last
    // signals (it clears itself) must not reach the editor's menu items by then.
    m_document.history().disconnect(this);
}

void SeatMapEditor::connectTools()
{
    connect(m_strip, &SeatToolStrip::theaterClicked, this, &SeatMapEditor::im_studio_click);
    connect(m_strip, &SeatToolStrip::addClicked, this, &SeatMapEditor::im_add_click);
    connect(m_strip, &SeatToolStrip::cutClicked, this, &SeatMapEditor::im_cut_click);
    connect(m_strip, &SeatToolStrip::dupClicked, this, &SeatMapEditor::im_dup_click);
    // The palette pictures follow every move over the area; the rest is the tool's.
    connect(m_area, &SeatPictureArea::mousePressed, this,
            [this](const QPoint& pos, Qt::MouseButton) { m_tool->mousePressed(pos); });
    connect(m_area, &SeatPictureArea::mouseMoved, this, [this](const QPoint& pos, Qt::MouseButtons buttons) {
        m_strip->theatersNormalUnlessShown();
        m_strip->toolsNormalUnlessActive();
        m_tool->mouseMoved(pos, buttons);
    });
    connect(m_area, &SeatPictureArea::mouseReleased, this,
            [this](const QPoint& pos, Qt::MouseButton) { m_tool->mouseReleased(pos); });
    connect(m_testTool, &TestTool::seatClicked, this, &SeatMapEditor::chooseSeat);
    QLineEdit* box = m_strip->numberBox();
    // No number is typed while the band is drawn.
    connect(m_designTool, &DesignTool::bandStarted, this, [this, box]() {
        box->clear();
        m_strip->lockNumber(true);
    });
    connect(m_designTool, &DesignTool::bandWaitsForNumber, this, [this, box]() {
        m_strip->disableTools();
        m_strip->lockNumber(false);
        box->setFocus();
    });
    connect(m_designTool, &DesignTool::bandLetBe, this, [this]() { m_strip->lockNumber(true); });
    connect(m_designTool, &DesignTool::seatSelected, this, [this, box]() {
        m_strip->offerCut();
        m_strip->lockNumber(false);
        box->setFocus();
    });
    connect(m_designTool, &DesignTool::moveRefused, this,
            [this](const QString& message) { warn(message, this); });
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
    m_strip->setGeometry(0, 0, w, m_strip->height());
    m_line1->setGeometry(0, 45, w, 2);
    m_line2->setGeometry(0, 47, w, 1);
    m_area->setGeometry(0, PictureAreaTop, qMax(0, w - px(180)), qMax(0, height() - PictureAreaTop));
    // The box and the tools keep to the strip's right end at every width.
    m_strip->place(m_items.design->text() == TestCaption);
}

void SeatMapEditor::setLayoutFiles(const QStringList& files)
{
    m_layoutFiles = files;
    while (m_layoutFiles.size() < 4)
        m_layoutFiles.append(QString());
    m_strip->showTheaterButtons(m_layoutFiles);
    if (m_items.theater[0])
        updateTheaterItems();
}

void SeatMapEditor::applyNomorFontSize()
{
    m_strip->applyNumberFontSize();
}

void SeatMapEditor::startBlinking()
{
    m_designTool->startBlinking();
}

void SeatMapEditor::stopBlinking()
{
    m_designTool->stopBlinking();
}

void SeatMapEditor::Timer1_timer()
{
    m_designTool->Timer1_timer();
}

void SeatMapEditor::mouseMoveEvent(QMouseEvent* event)
{
    mouseMovedElsewhere();
    QWidget::mouseMoveEvent(event);
}

void SeatMapEditor::mouseMovedElsewhere()
{
    m_strip->theatersNormalUnlessShown();
}

bool SeatMapEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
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

// ---- Theater switching and test mode ----

void SeatMapEditor::im_studio_click(int index)
{
    // The theater shown already stays as it is, chosen seats and all.
    if (index + 1 == currentTheater())
        return;
    // A press on a seat of the theater shown ends here: its slot names another seat after the switch.
    endGesture();
    // Unsaved changes are offered a save before the theater's seats are replaced.
    if (isDirty()) {
        const bool save = askYesNo(QStringLiteral("Data Theater ") + QString::number(currentTheater()) +
                                       QStringLiteral(" Telah Berubah, Simpan Data ?"),
                                   MsgIcon::Question, MsgNo, this);
        // A save that failed has said so; the unsaved map stays shown for another try.
        if (save && !saveSeatMap())
            return;
    }
    // Saved or let go, the changes are no longer pending (Save follows the flag).
    m_document.setDirty(false);
    BusyPointer busy;
    m_items.design->setEnabled(true);
    m_items.show->setEnabled(true);
    // The seat number box appears at the strip's right end, empty: no seat is chosen yet.
    QLineEdit* box = m_strip->numberBox();
    m_strip->placeNumberBox(0);
    box->setVisible(true);
    box->clear();
    m_document.setCurrentTheater(index + 1);
    setTitle(QStringLiteral("Test Mode"));
    m_strip->pressShownTheater();
    m_chosenCount = 0;
    // The seats shown go before the theater's are read, as its floor plan goes before the new one is
    // decoded: a large theater's and the new floor plan are never held at once. Every way on from
    // here shows the new theater's seats or none.
    m_document.forgetSeats();
    // What they took goes back to the system before the new plan and seats are read, rather than
    // lying in the heap beside them.
    giveBackFreedMemory();
    // The theater's seats are read while its floor plan is decoded; they are shown only with
    // their floor plan.
    const QString path = m_layoutFiles.value(index);
    const int theater = index + 1;
    std::vector<SeatRow> rows;
    const auto readRows = [theater, &rows]() { rows = SeatMapDocument::quietlyReadRows(theater); };
    if (path.isEmpty()) {
        m_area->setFloorPlan(QPixmap());
        readRows();
    } else {
        const bool missing = !QFile::exists(path);
        // The plan shown goes before the new one is read (a large plan is tens of megabytes).
        if (missing || !m_area->loadFloorPlan(path, readRows)) {
            busy.done();
            m_items.design->setEnabled(false);
            m_items.show->setEnabled(false);
            m_document.forgetSeats();
            seatsShown();
            if (missing) {
                m_area->setFloorPlan(QPixmap());
                m_area->setBannerShown(true);
                messageBox(QStringLiteral("Gagal Menampilkan Denah Theater ") + QString::number(theater),
                           MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk, this);
            } else {
                messageBox(InvalidPicture, MsgIcon::Critical, QStringLiteral("Perhatian"), MsgOk, MsgOk,
                           this);
            }
            return;
        }
    }
    // What reading the rows took beside them (the reader's blocks) goes back before the seats are
    // built from them.
    giveBackFreedMemory();
    m_document.showRows(theater, std::move(rows));
    seatsShown();
    // A new theater starts with nothing shown as chosen.
    busy.done();
    m_items.show->setText(ShowAllCaption);
    m_showAllActive = 0;
}

void SeatMapEditor::Get_xy(int theater)
{
    m_document.Get_xy(theater);
    seatsShown();
}

void SeatMapEditor::seatsShown()
{
    m_area->setSeatPointer(m_testPointer, !designMode());
}

void SeatMapEditor::chooseSeat(int slot)
{
    // While Show All colours every seat, single seats are not chosen.
    if (m_showAllActive == 1 || !model().hasSeat(slot))
        return;
    QLineEdit* box = m_strip->numberBox();
    const QString t = model().seat(slot).nomor;
    const QString list = box->text();
    QStringList entries = list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
    const qsizetype at = entries.indexOf(t);
    if (at >= 0) {
        // A chosen seat clicked again is let go: its number leaves the list, its colour goes.
        entries.removeAt(at);
        box->setText(entries.join(QLatin1Char(',')));
        m_area->setSeatColour(slot, QColor());
        --m_chosenCount;
    } else if (m_chosenCount >= g_max_chose) {
        // The preferences' limit of seats chosen at once is reached: the click does nothing.
        return;
    } else {
        // A seat chosen: its number joins the list and it takes the colour of chosen seats.
        box->setText(list.isEmpty() ? t : list + QLatin1Char(',') + t);
        m_area->setSeatColour(slot, seatColour(g_chosed_c));
        QApplication::beep();
        ++m_chosenCount;
    }
}

void SeatMapEditor::m_show_click()
{
    QLineEdit* box = m_strip->numberBox();
    if (m_items.show->text() == ShowAllCaption) {
        m_chosenCount = model().seatCount();
        m_area->setAllSeatColours(seatColour(g_chosed_c));
        if (m_chosenCount != 0) {
            m_items.show->setText(ClearAllCaption);
            box->setText(QStringLiteral("Jumlah kursi : ") + QString::number(m_chosenCount));
            m_showAllActive = 1;
        } else {
            messageBox(QStringLiteral("Data Tidak Ada !"), MsgIcon::Information, QStringLiteral("Perhatian"),
                       MsgOk, MsgOk, this);
            m_showAllActive = 0;
        }
    } else {
        m_items.show->setText(ShowAllCaption);
        m_area->setAllSeatColours(QColor());
        m_chosenCount = 0;
        box->clear();
        m_showAllActive = 0;
    }
}

// ---- Design mode ----

void SeatMapEditor::setTitle(const QString& mode)
{
    // The holding window takes the title from windowTitleChanged.
    setWindowTitle(QStringLiteral("KRAdmin  -  ") + mode + QStringLiteral(" [Theater ") +
                   QString::number(currentTheater()) + QLatin1Char(']'));
}

bool SeatMapEditor::designMode() const
{
    return m_tool == m_designTool;
}

void SeatMapEditor::switchMode(bool design)
{
    m_tool->deactivate();
    m_tool = design ? static_cast<SeatMapTool*>(m_designTool) : m_testTool;
    updateHistoryItems();
    updateTheaterItems();
}

void SeatMapEditor::endGesture()
{
    m_tool->deactivate();
}

void SeatMapEditor::m_design_click()
{
    endGesture();
    const bool design = m_items.design->text() == DesignCaption;
    // Into design mode the item offers the way back and Show All waits for test mode; the box moves
    // left to make room for the three tools at the strip's right end. Back in test mode the tools go.
    m_items.design->setText(design ? TestCaption : DesignCaption);
    m_items.show->setEnabled(!design);
    m_strip->showTools(design);
    // The theater stays the same while it is designed; chosen seats are forgotten.
    m_strip->setTheatersEnabled(!design);
    m_strip->numberBox()->clear();
    setTitle(design ? QStringLiteral("Design Mode") : QStringLiteral("Test Mode"));
    if (design) {
        // Every seat shows its border and none its colour; the seat pointer goes.
        switchMode(true);
        m_area->setSeatBorders(true);
        m_area->setAllSeatColours(QColor());
        m_area->setSeatPointer(m_testPointer, false);
    } else {
        m_strip->setActiveTool(Tool::None);
        // Borders go and seats show the test pointer.
        switchMode(false);
        m_area->setSeatBorders(false);
        m_area->setSeatPointer(m_testPointer, true);
        // The band goes with design mode, and no seat is chosen.
        m_designTool->ClearOldImage();
        m_chosenCount = 0;
    }
    m_items.show->setText(ShowAllCaption);
    m_strip->disableTools();
    m_showAllActive = 0;
}

// ---- Saving ----

bool SeatMapEditor::saveSeatMap()
{
    try {
        return m_document.save(*this);
    } catch (const AppError& e) {
        showError(e, this);
        return false;
    }
}

bool SeatMapEditor::strandingAccepted(const QString& question)
{
    return askYesNo(question, MsgIcon::Question, MsgNo, this);
}

void SeatMapEditor::working(bool busy)
{
    if (busy)
        m_busy.emplace();
    else
        m_busy.reset();
}

} // namespace kr
