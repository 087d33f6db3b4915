#pragma once

#include "platform/busypointer.h"
#include "seatmap/seatmapdocument.h"
#include "seatmap/seattoolstrip.h"

#include <QCursor>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

class QAction;
class QFrame;
class QMenu;

namespace kr
{

class DesignTool;
class MapCheckWindow;
class PaletteButton;
class SeatMapTool;
class SeatPictureArea;
class TestTool;

// The seat map editor: the tool strip, the two lines under it and the picture area, showing the
// document of the theater shown. It switches theaters, chooses seats in test mode and hands the
// mouse over the picture area to the tool of the mode in force (the test tool or the design tool,
// which draws the band and drags seats); Add, Cut, Duplicate, undo, the copied map and the row ask
// their questions here and change the seats through the document.
//
// Its menu items (Save, Design/Test, Show All/Clear All, and the map menu "&Peta") are its own; the
// window that holds it puts them in its menus through the accessors. The window learns the rest
// from signals: the title follows windowTitleChanged, the unsaved state dirtyChanged.
class SeatMapEditor : public QWidget, private SaveQuestions
{
    Q_OBJECT
public:
    using Tool = SeatToolStrip::Tool;

    explicit SeatMapEditor(QWidget* parent = nullptr);
    ~SeatMapEditor() override;

    SeatMapDocument& document() { return m_document; }
    const SeatMapDocument& document() const { return m_document; }
    const SlotModel& model() const { return m_document.model(); }
    const QUndoStack& history() const { return m_document.history(); }
    SeatPictureArea* pictureArea() const { return m_area; }

    // Menu items, for the holding window's menus: "&Save" (File), "&Design" and "Sho&w All" (Edit),
    // and the map menu "&Peta", which it places between its Edit and Help menus.
    QAction* saveItem() const { return m_items.save; }
    QAction* designItem() const { return m_items.design; }
    QAction* showAllItem() const { return m_items.show; }
    QMenu* mapMenu() const { return m_items.map; }

    // The layout picture file of each theater (an empty name: the theater has no floor plan). The
    // buttons of theaters without one hide and those after them move left into their place.
    void setLayoutFiles(const QStringList& files);
    const QStringList& layoutFiles() const { return m_layoutFiles; }
    // Where theater button i (0 to 3) sits on the tool strip when every button is shown.
    static QPoint theaterButtonHome(int i) { return SeatToolStrip::theaterButtonHome(i); }
    // How many times the tool buttons let the event loop run to show their pressed picture.
    static constexpr int PressedPause = SeatToolStrip::PressedPause;

    // The theater shown: 0 before the first switch.
    int currentTheater() const { return m_document.currentTheater(); }
    // Whether the shown map has changes not yet saved.
    bool isDirty() const { return m_document.isDirty(); }
    Tool activeTool() const { return m_strip->activeTool(); }
    void setActiveTool(Tool tool) { m_strip->setActiveTool(tool); }
    // 1 while Show All colours every seat, 0 otherwise.
    int showAllActive() const { return m_showAllActive; }
    // Seats chosen in test mode, or shown by Show All (ChosenCount).
    int chosenCount() const { return m_chosenCount; }
    // Design mode: the seats carry a border and the mouse draws the band and drags seats.
    bool designMode() const;
    const DesignTool& designTool() const { return *m_designTool; }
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
    void undoStep();
    void redoStep();
    void m_copyMap_click();
    void m_row_click();
    void m_check_click();
    // The Delete key pressed anywhere in the editor's window.
    void deleteKey();
    // The mouse moved over the holder outside the strip and the picture area: the theater buttons
    // lose their highlight.
    void mouseMovedElsewhere();

    // Saves the shown theater's seats in one transaction; false (and the map stays unsaved) on failure.
    bool saveSeatMap();
    // Loads a theater's seats from t_seat; database errors end the loading quietly.
    void Get_xy(int theater);

    // ---- Map checks
    MapCheckWindow* checkWindow() const { return m_checkWindow; }
    // Every finding of the shown map against its floor plan (see SeatMapDocument::checkFindings).
    // Throws AppError when the database fails.
    std::vector<Finding> checkFindings() const;
    StoredNumbers storedNumbers() const { return m_document.storedNumbers(); }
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
    // The menu items; their object names are the items' names ("m_save", "m_design", ...).
    struct MenuItems {
        QAction* save = nullptr;
        QAction* design = nullptr;
        QAction* show = nullptr;
        QMenu* map = nullptr;
        // Zoom: "Perbesar" (Ctrl++), "Perkecil" (Ctrl+-), "Ukuran Asli" (Ctrl+0), "Sesuaikan dengan
        // Jendela". The zoom stays as it is when another theater is shown.
        QAction* zoomIn = nullptr;
        QAction* zoomOut = nullptr;
        QAction* zoom100 = nullptr;
        QAction* zoomFit = nullptr;
        // "&Batalkan", "&Ulangi": the shown theater's changes since it was read or last saved, in
        // design mode; "&Salin Peta dari Theater..." and "Ba&ris Kursi...".
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        QAction* copyMap = nullptr;
        QAction* row = nullptr;
        // "&Periksa Peta..." (F7).
        QAction* check = nullptr;
        // "Theater &1" to "Theater &4" (Alt+1 to Alt+4): as their buttons, for the theaters with a
        // floor plan and outside design mode.
        std::array<QAction*, 4> theater{};
    };

    SeatMapDocument m_document;
    SeatToolStrip* m_strip = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    SeatPictureArea* m_area = nullptr;
    MenuItems m_items;
    TestTool* m_testTool = nullptr;
    DesignTool* m_designTool = nullptr;
    // The tool that takes the picture area's mouse: the test tool or the design tool.
    SeatMapTool* m_tool = nullptr;
    QStringList m_layoutFiles{QString(), QString(), QString(), QString()};
    int m_showAllActive = 0;
    int m_chosenCount = 0;
    QCursor m_testPointer;
    // The row asked for last, offered again by the next (none yet: the window's own first values).
    std::optional<RowRequest> m_lastRow;
    MapCheckWindow* m_checkWindow = nullptr;
    bool m_seatOutlined = false;
    // The busy pointer while a save works on the database.
    std::optional<BusyPointer> m_busy;

    // SaveQuestions: the message box and the busy pointer.
    bool strandingAccepted(const QString& question) override;
    void working(bool busy) override;

    // The menu items (seatmapmenus.cpp, seatmapzoom.cpp) and the map check (seatmapmenus.cpp).
    void buildMenuItems();
    void buildZoomItems();
    void buildHistoryItems();
    void buildTheaterItems();
    void buildCheckItems();
    // The theater items follow the floor plans and the mode.
    void updateTheaterItems();
    // The undo and redo items follow the history and the mode.
    void updateHistoryItems();

    void connectTools();
    void layOut();
    void switchMode(bool design);
    // The mouse gesture under way (a seat held, a band drawn, a seat pressed in test mode) ends
    // without effect: before anything changes which seat a slot holds or which mode handles it.
    void endGesture();
    void chooseSeat(int slot);
    void setTitle(const QString& mode);
    // The seats just read or forgotten show the pointer of the mode.
    void seatsShown();

    // After an undo, a redo or a copied map: the band and the tools wait for the next band.
    void afterHistoryStep();
    // The theater whose map is copied: 0 when none is chosen.
    int askCopySource();
    // Whether a band drawn in design mode waits, enclosing no seat, to become the first new seat.
    bool bandWaitsForSeat() const;
    void runChecks();
    void clearSeatOutline();

    // Where a new or moved seat would lie beyond the edges the database keeps: false after a message.
    bool placeAccepted(const Seat& placed, const QString& number);
    // The first steps of Add and Duplicate: the pressed picture, then the typed number, which must
    // not be blank (false after the message).
    bool numberTyped(PaletteButton* tool, Tool name, const QString& blankMessage, QString* typed);
    // The checks of Add and Duplicate on the typed number: false after a message.
    bool numberAccepted(const QString& typed);
    // A seat made by Add or Duplicate: shown with the typed number, the band held, the tools off; step
    // names the change in the history.
    void addSeat(const Seat& placed, const QString& typed, const QString& step);
    // The question of Cut and the Delete key; No leaves Add disabled.
    bool removalConfirmed(const QString& number);
    void removeSelected();
    // The tools wait for the next band with the number box emptied and locked.
    void toolsWait();
};

} // namespace kr
