// The seat map editor's menu items: Save, Design/Test and Show All for the holding window's menus,
// and the map menu with undo and redo, the row, the copied map, the theaters and the map check,
// whose window lists the findings of the map shown and follows it.
#include "seatmap/seatmapeditor.h"

#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/messagebox.h"
#include "seatmap/mapcheckwindow.h"
#include "seatmap/seatmapmodes.h"
#include "seatmap/seatpicturearea.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>

namespace kr
{

namespace
{

QAction* menuItem(QObject* parent, const QString& caption, const char* name)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    // Nothing to save, design or show before a theater is.
    action->setEnabled(false);
    return action;
}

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

void SeatMapEditor::buildMenuItems()
{
    m_items.save = menuItem(this, QStringLiteral("&Save"), "m_save");
    m_items.design = menuItem(this, QStringLiteral("&Design"), "m_design");
    m_items.show = menuItem(this, QStringLiteral("Sho&w All"), "m_show");
    connect(m_items.save, &QAction::triggered, this, [this]() { saveSeatMap(); });
    connect(m_items.design, &QAction::triggered, this, &SeatMapEditor::m_design_click);
    connect(m_items.show, &QAction::triggered, this, &SeatMapEditor::m_show_click);

    m_items.map = new QMenu(QStringLiteral("&Peta"), this);
    m_items.map->setObjectName(QStringLiteral("m_map"));
    m_items.map->menuAction()->setObjectName(QStringLiteral("m_map"));
}

void SeatMapEditor::buildHistoryItems()
{
    QMenu* map = m_items.map;
    m_items.undo = menuItem(this, QStringLiteral("&Batalkan"), "m_undo");
    m_items.redo = menuItem(this, QStringLiteral("&Ulangi"), "m_redo");
    m_items.copyMap = menuItem(this, QStringLiteral("&Salin Peta dari Theater..."), "m_copyMap");
    m_items.row = menuItem(this, QStringLiteral("Ba&ris Kursi..."), "m_row");
    m_items.undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_items.redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The keys work while the editor's window is active, whether or not its menu is in a menu bar.
    // A seat number box open for typing keeps Ctrl+Z for its own text, as every text box does.
    addAction(m_items.undo);
    addAction(m_items.redo);
    // Undo and redo lead the map menu, whatever other items were put there before.
    QAction* before = map->actions().value(0);
    map->insertAction(before, m_items.undo);
    map->insertAction(before, m_items.redo);
    map->insertSeparator(before);
    map->insertAction(before, m_items.row);
    map->insertAction(before, m_items.copyMap);
    if (before)
        map->insertSeparator(before);
    connect(m_items.undo, &QAction::triggered, this, &SeatMapEditor::undoStep);
    connect(m_items.redo, &QAction::triggered, this, &SeatMapEditor::redoStep);
    connect(m_items.copyMap, &QAction::triggered, this, &SeatMapEditor::m_copyMap_click);
    connect(m_items.row, &QAction::triggered, this, &SeatMapEditor::m_row_click);
    const QUndoStack* history = &m_document.history();
    connect(history, &QUndoStack::indexChanged, this, &SeatMapEditor::updateHistoryItems);
    connect(history, &QUndoStack::cleanChanged, this, &SeatMapEditor::updateHistoryItems);
    updateHistoryItems();
}

void SeatMapEditor::buildTheaterItems()
{
    m_items.map->addSeparator();
    for (int i = 0; i < 4; ++i) {
        auto* item = new QAction(QStringLiteral("Theater &%1").arg(i + 1), this);
        item->setObjectName(QStringLiteral("m_theater(%1)").arg(i));
        item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + i)));
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, [this, i]() { im_studio_click(i); });
        m_items.map->addAction(item);
        // The keys work wherever the focus is in the editor's window, menu shown or not.
        addAction(item);
        m_items.theater[static_cast<size_t>(i)] = item;
    }
    updateTheaterItems();
}

void SeatMapEditor::updateTheaterItems()
{
    const bool design = designMode();
    for (int i = 0; i < 4; ++i)
        m_items.theater[static_cast<size_t>(i)]->setEnabled(!design && !m_layoutFiles.value(i).isEmpty());
}

void SeatMapEditor::updateHistoryItems()
{
    // The seats change in design mode only: there the history is offered, and a map may be copied.
    const bool design = designMode();
    const QUndoStack& steps = history();
    m_items.undo->setEnabled(design && steps.canUndo());
    m_items.redo->setEnabled(design && steps.canRedo());
    m_items.undo->setText(captionOf(QStringLiteral("&Batalkan"), steps.undoText()));
    m_items.redo->setText(captionOf(QStringLiteral("&Ulangi"), steps.redoText()));
    m_items.copyMap->setEnabled(design && m_document.holdsShownTheater());
    // Whether a band is drawn is told when the row is asked for.
    m_items.row->setEnabled(design);
}

// ---- Map checks ----

void SeatMapEditor::buildCheckItems()
{
    m_items.check = new QAction(QStringLiteral("&Periksa Peta..."), this);
    QAction* check = m_items.check;
    check->setObjectName(QStringLiteral("m_check"));
    check->setShortcut(QKeySequence(Qt::Key_F7));
    check->setShortcutContext(Qt::WindowShortcut);
    // A map is there to check exactly while one can be designed.
    check->setEnabled(false);
    connect(m_items.design, &QAction::enabledChanged, check, &QAction::setEnabled);
    connect(check, &QAction::triggered, this, &SeatMapEditor::m_check_click);
    // The check stands apart from the view commands before it.
    if (!m_items.map->actions().isEmpty())
        m_items.map->addSeparator();
    m_items.map->addAction(check);
    // The key works wherever the focus is in the editor's window, menu shown or not.
    addAction(check);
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
    const SlotModel* seats = &m_document.model();
    connect(seats, &SlotModel::seatAdded, this, stale);
    connect(seats, &SlotModel::seatRemoved, this, stale);
    connect(seats, &SlotModel::seatMoved, this, stale);
    connect(seats, &SlotModel::seatsReset, this, stale);
    connect(seats, &SlotModel::dirtyChanged, this, [stale](bool dirty) {
        if (!dirty)
            stale();
    });
    // A seat outlined in test mode is outlined until the map is used again.
    connect(m_area, &SeatPictureArea::mousePressed, this, [this]() { clearSeatOutline(); });
    connect(m_items.design, &QAction::triggered, this, &SeatMapEditor::clearSeatOutline);
    connect(m_strip, &SeatToolStrip::theaterClicked, this, &SeatMapEditor::clearSeatOutline);
}

void SeatMapEditor::m_check_click()
{
    runChecks();
}

std::vector<Finding> SeatMapEditor::checkFindings() const
{
    const QPixmap& plan = m_area->floorPlan();
    return m_document.checkFindings(plan.isNull() ? QSizeF() : plan.deviceIndependentSize() * TwipsPerPixel);
}

void SeatMapEditor::runChecks()
{
    // Only the map of the theater shown is checked.
    if (!m_document.holdsShownTheater()) {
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
                showSeat(slotOfFinding(model(), listed[static_cast<size_t>(index)]));
        });
        connect(m_checkWindow, &MapCheckWindow::recheckAsked, this, &SeatMapEditor::runChecks);
    }
    m_checkWindow->showFindings(currentTheater(), findings);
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
    if (slot < 1 || !model().hasSeat(slot))
        return;
    // Where the area scrolls (a zoomed plan), the seat is brought into view; the scene is the
    // floor plan in pixels at its natural size.
    const Seat& shown = model().seat(slot);
    m_area->ensureVisible(QRectF(shown.Left / TwipsPerPixel, shown.Top / TwipsPerPixel,
                                 shown.Width / TwipsPerPixel, shown.Height / TwipsPerPixel));
    if (designMode()) {
        // As a press on the floor and a band released round the seat: the band shown goes, the box
        // is emptied and locked, then the seat is selected with the band just inside it.
        m_designTool->ClearOldImage();
        m_strip->numberBox()->clear();
        m_strip->lockNumber(true);
        m_designTool->selectSeat(slot);
        return;
    }
    m_area->setDragOutline(QRectF(shown.Left, shown.Top, shown.Width, shown.Height));
    m_seatOutlined = true;
}

void SeatMapEditor::clearSeatOutline()
{
    if (!m_seatOutlined)
        return;
    m_seatOutlined = false;
    m_area->setDragOutline(QRectF());
}

} // namespace kr
