#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QTimer;

namespace kr
{

class LayoutFolder;
class PaletteButton;
class SeatPictureArea;
class SeatMapEditor;

// "KRAdmin": the main window. It holds the seat map editor and the menu that opens every
// administration window.
class FStdAdmin : public QMainWindow
{
    Q_OBJECT
public:
    explicit FStdAdmin(QWidget* parent = nullptr);
    ~FStdAdmin() override;

    // The open main window, if any.
    static FStdAdmin* instance();

    // The load sequence: layout picture files, preference copies, the Administrator logged in.
    // Answers false when a step failed: the error has been shown, nothing was marked, and the
    // window must not be opened.
    bool load();

    // The seat number box's font follows the selection limit.
    void applyNomorFontSize();

    // The two banner lines shown while no floor plan is.
    static QStringList bannerLines();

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
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    // The seat map editor working on these controls.
    SeatMapEditor* seatMap = nullptr;

    // Menu.
    QMenu* m_file = nullptr;
    QMenu* m_edit = nullptr;
    QMenu* m_users = nullptr;
    QMenu* m_help = nullptr;
    QAction* m_save = nullptr;
    QAction* m_backup = nullptr;
    QAction* m_exit = nullptr;
    QAction* m_ticket = nullptr;
    QAction* m_login = nullptr;
    QAction* m_admpass = nullptr;
    QAction* m_list = nullptr;
    QAction* m_studio = nullptr;
    QAction* m_references = nullptr;
    QAction* m_design = nullptr;
    QAction* m_show = nullptr;
    QAction* m_content = nullptr;
    QAction* m_about = nullptr;

    // Seat map state shared with the editor.
    int CurrentTheater = 0;
    bool SeatMapDirty = false;
    QStringList LayoutFiles{QString(), QString(), QString(), QString()};
    QString ActiveTool;
    int ShowAllActive = 0;

    // Where the layout picture files of this copy are written.
    QString layoutFolder() const;
    // Where theater button i (0 to 3) sits on the tool strip when every button is shown.
    static QPoint theaterButtonHome(int i);

    // The seat map save; answers false when it failed (the map stays unsaved).
    bool saveSeatMap();

Q_SIGNALS:
    // The close sequence has run to its end (the Administrator logged out, the connection closed):
    // the program ends, whatever other windows are open.
    void closeSequenceEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildToolStrip();
    void layOut();
    void heartbeat();
    void writeLayoutFiles();
    void readPreferenceCopies();
    void markAdministrator(bool loggedIn);
    void frameMouseMove();

    void m_backup_click();
    void m_ticket_click();
    void m_login_click();
    void m_admpass_click();
    void m_list_click();
    void m_studio_click();
    void m_references_click();
    void m_design_click();
    void m_show_click();
    void m_content_click();
    void m_about_click();

    std::unique_ptr<LayoutFolder> m_layoutFolder;
    bool m_heartbeatFailed = false;
    bool m_closing = false;
};

} // namespace kr
