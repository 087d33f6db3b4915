#pragma once

#include "seatmap/mapcheck.h"
#include "seatmap/rowplan.h"
#include "seatmap/slotmodel.h"

#include <QCursor>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QMenu;
class QLineEdit;
class QTimer;
class QUndoCommand;
class QUndoStack;

namespace kr
{

class DesignMode;
class MapCheckWindow;
class PaletteButton;
class SeatMapMode;
class SeatPictureArea;
class TestMode;

// The seat map editor: the tool strip (the theater buttons, the Add, Cut and Duplicate tools, the
// seat number box), the two lines under it and the picture area. It switches theaters, chooses seats
// in test mode, draws the rubber band and drags seats in design mode, and saves to t_seat.
//
// It owns its state (the theater shown, the layout files, the tool at work, Show All) and its menu
// items (Save, Design/Test, Show All/Clear All), which the window that holds it puts in its menus.
// The window learns the rest from signals: the title follows windowTitleChanged, the unsaved state
// dirtyChanged. The mouse over the picture area goes to the handler of the mode in force.
class SeatMapEditor : public QWidget
{
    Q_OBJECT
public:
    // The tool whose click is running: its picture is left alone while the mouse moves.
    enum class Tool { None, Add, Cut, Duplicate };

    explicit SeatMapEditor(QWidget* parent = nullptr);
    ~SeatMapEditor() override;

    // Tool strip.
    QWidget* pc_tool = nullptr;
    std::array<PaletteButton*, 4> im_studio{};
    PaletteButton* im_add = nullptr;
    PaletteButton* im_cut = nullptr;
    PaletteButton* im_dup = nullptr;
    QLineEdit* tx_nomor = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    SeatPictureArea* pc_main = nullptr;
    // The blink of the rubber band.
    QTimer* Timer1 = nullptr;

    // Menu items, for the holding window's menus: "&Save" (File), "&Design" and "Sho&w All" (Edit).
    QAction* m_save = nullptr;
    QAction* m_design = nullptr;
    QAction* m_show = nullptr;
    // The map menu ("&Peta"): the editor's own commands beyond the Save, Design and Show All items,
    // which the holding window places between its Edit and Help menus. Each feature adds its
    // items here when the editor is built.
    QMenu* m_map = nullptr;
    // Zoom items of the map menu: "Perbesar" (Ctrl++), "Perkecil" (Ctrl+-), "Ukuran Asli" (Ctrl+0)
    // and "Sesuaikan dengan Jendela". The zoom stays as it is when another theater is shown.
    QAction* m_zoomin = nullptr;
    QAction* m_zoomout = nullptr;
    QAction* m_zoom100 = nullptr;
    QAction* m_zoomfit = nullptr;

    // Undo and redo of the changes to the seats ("&Batalkan", "&Ulangi"), and a map copied from
    // another theater ("&Salin Peta dari Theater..."), in the map menu. The history holds the shown
    // theater's changes since it was read or last saved; it works in design mode.
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_copyMap = nullptr;
    // A row of seats in one step ("Ba&ris Kursi..."), from the band drawn in design mode.
    QAction* m_row = nullptr;
    const QUndoStack& history() const { return *m_history; }
    // The theaters by keyboard ("Theater &1" to "Theater &4", Alt+1 to Alt+4), in the map menu: as
    // their buttons, offered for the theaters with a floor plan and outside design mode.
    std::array<QAction*, 4> m_theater{};
    void undoStep();
    void redoStep();
    void m_copyMap_click();
    void m_row_click();

    SlotModel& model() { return m_model; }
    const SlotModel& model() const { return m_model; }

    // The layout picture file of each theater (an empty name: the theater has no floor plan). The
    // buttons of theaters without one hide and those after them move left into their place.
    void setLayoutFiles(const QStringList& files);
    const QStringList& layoutFiles() const { return m_layoutFiles; }
    // Where theater button i (0 to 3) sits on the tool strip when every button is shown.
    static QPoint theaterButtonHome(int i);

    // The theater shown: 0 before the first switch.
    int currentTheater() const { return m_currentTheater; }
    // Names a theater as the one shown without reading it: the seats held stay those last read, so a
    // save writes nothing until a switch has read that theater. For tests of the holder's questions.
    void setCurrentTheater(int theater) { m_currentTheater = theater; }
    // Whether the shown map has changes not yet saved.
    bool isDirty() const { return m_model.isDirty(); }
    void setDirty(bool dirty) { m_model.setDirty(dirty); }
    Tool activeTool() const { return m_activeTool; }
    void setActiveTool(Tool tool) { m_activeTool = tool; }
    // 1 while Show All colours every seat, 0 otherwise.
    int showAllActive() const { return m_showAllActive; }
    // Design mode: the seats carry a border and the mouse draws the band and drags seats.
    bool designMode() const;
    const DesignMode& designHandler() const { return *m_designMode; }
    int ChosenCount = 0;
    // The pointer seats show in test mode.
    const QCursor& testPointer() const { return m_testPointer; }

    // The seat number box's font follows the selection limit.
    void applyNomorFontSize();
    // The band's blink runs from the holder's load to its close.
    void startBlinking();
    void stopBlinking();

    // Handlers of the controls and the menu items.
    void im_studio_click(int index);
    void m_design_click();
    void m_show_click();
    void im_add_click();
    void im_cut_click();
    void im_dup_click();
    void Timer1_timer();
    // The Delete key pressed anywhere in the editor's window.
    void deleteKey();
    // The mouse moved over the holder outside the strip and the picture area: the theater buttons
    // lose their highlight.
    void mouseMovedElsewhere();

    // Saves the shown theater's seats in one transaction; false (and the map stays unsaved) on failure.
    bool saveSeatMap();
    // Loads a theater's seats from t_seat; database errors end the loading quietly.
    void Get_xy(int theater);
    // A theater's rows of t_seat; none when the database fails (loading is quiet).
    static std::vector<SeatRow> quietlyReadRows(int theater);

    // How many times the tool buttons let the event loop run to show their pressed picture.
    static constexpr int PressedPause = 2001;

    // ---- Map checks
    // "&Periksa Peta..." (F7) in the map menu: lists the findings of the shown map in the check window.
    QAction* m_check = nullptr;
    void m_check_click();
    MapCheckWindow* checkWindow() const { return m_checkWindow; }
    // Every finding of the shown map, against the theater's rows as stored now (also those the map
    // does not show); the tickets sold for shows of today or later are read from t_transaksi when a
    // stored number is gone. Throws AppError when the database fails.
    std::vector<Finding> checkFindings() const;
    // The seat numbers as stored, by slot: read with the theater's seats, renewed by each save.
    const StoredNumbers& storedNumbers() const { return m_storedNumbers; }
    // Shows a seat of the map. Design mode selects it as a band drawn round it does (the band blinks
    // round it, Cut is offered, the number box waits for a Duplicate's number); test mode outlines it
    // until the next press on the map, mode switch or theater switch, leaving the chosen seats alone.
    void showSeat(int slot);
    bool seatOutlined() const { return m_seatOutlined; }

Q_SIGNALS:
    void dirtyChanged(bool dirty);
    // The picture area's zoom changed (percent), for the holder's status line.
    void zoomChanged(int percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The mode handlers work on the editor's model, picture area and strip.
    friend class TestMode;
    friend class DesignMode;

    SlotModel m_model;
    QStringList m_layoutFiles{QString(), QString(), QString(), QString()};
    int m_currentTheater = 0;
    Tool m_activeTool = Tool::None;
    int m_showAllActive = 0;
    QCursor m_testPointer;
    std::unique_ptr<TestMode> m_testMode;
    std::unique_ptr<DesignMode> m_designMode;
    // The handler that takes the picture area's mouse: the test mode's or the design mode's.
    SeatMapMode* m_mode = nullptr;
    // The theater whose seats the model holds: 0 while it holds none of any theater's.
    int m_seatsOf = 0;
    // The changes to the seats that can be taken back.
    QUndoStack* m_history = nullptr;

    void buildHistoryItems();
    void buildTheaterItems();
    // The theater items follow the floor plans and the mode.
    void updateTheaterItems();
    // The undo and redo items follow the history and the mode.
    void updateHistoryItems();
    // A change is made and becomes the newest step of the history.
    void pushChange(QUndoCommand* change);
    // After an undo or a redo: no seat is selected, the band and the tools wait for the next band,
    // and the map is changed.
    void afterHistoryStep();
    // A dragged seat dropped where it may go.
    void commitMove(int slot, float left, float top);
    // The theater whose map is copied: 0 when none is chosen.
    int askCopySource();
    // Whether a band drawn in design mode waits, enclosing no seat, to become the first new seat.
    bool bandWaitsForSeat() const;
    // The row asked for last, offered again by the next (none yet: the window's own first values).
    std::optional<RowRequest> m_lastRow;

    // Map checks.
    MapCheckWindow* m_checkWindow = nullptr;
    StoredNumbers m_storedNumbers;
    bool m_seatOutlined = false;
    void buildCheckItems();
    void runChecks();
    void clearSeatOutline();
    // The stored rows as this console last read or wrote them, by the slots it keeps.
    StoredLayout m_storedLayout;
    // Tickets sold for shows of today or later whose seat number, stored in the rows given, the map
    // no longer has. Throws AppError when they cannot be read.
    std::vector<StrandedTicket> strandedBy(const std::vector<SeatRow>& stored) const;

    void buildToolStrip();
    void buildMenuItems();
    // The zoom items and their keys (seatmapzoom.cpp).
    void buildZoomItems();
    void layOut();
    void switchMode(bool design);
    // The mouse gesture under way (a seat held, a band drawn, a seat pressed in test mode) ends
    // without effect: before anything changes which seat a slot holds or which mode handles it.
    void endGesture();
    void tx_nomor_change();
    void chooseSeat(int slot);

    // Palette pictures as the mouse moves.
    void toolsNormalUnlessActive();
    void theatersNormalUnlessShown();
    void toolHovered(PaletteButton* over);
    // The pressed picture of a tool for the counted pause.
    void animateTool(PaletteButton* tool, Tool name);

    void DrawRubberBand(float x1, float y1, float x2, float y2);
    void ClearOldImage();

    // The rows read for a theater become the model's seats, which the picture area follows.
    void showSeats(int theater, const std::vector<SeatRow>& rows);
    // A switch that failed: the seats shown so far are another theater's and go.
    void forgetSeats();
    // The seat Add makes from the band: its place moved the least onto the edges the map shows again.
    Seat seatFromBand() const;
    // Where a new or moved seat would lie beyond the edges the database keeps: false after a message.
    bool placeAccepted(const Seat& placed, const QString& number);
    // Stops the blink with the band on the screen.
    void holdBand();
    // The first steps of Add and Duplicate: the pressed picture, then the typed number, which must
    // not be blank (false after the message).
    bool numberTyped(PaletteButton* tool, Tool name, const QString& blankMessage, QString* typed);
    // The checks of Add and Duplicate on the typed number: false after a message.
    bool numberAccepted(const QString& typed);
    // A seat made by Add or Duplicate: shown with the typed number, the band held, the tools off; step
    // names the change in the history.
    void addSeat(Seat placed, const QString& typed, const QString& step);
    // The question of Cut and the Delete key; No leaves Add disabled.
    bool removalConfirmed(const QString& number);
    void removeSelected();
    void afterRemoval();
    void disableTools();
    void markDirty();
    void lockNomor(bool locked);
    void setTitle(const QString& mode);
    void placeNomor(int extraTwips);
    // The number box (and in design mode the tools) at the strip's right end.
    void placeStrip(bool design);
};

} // namespace kr
