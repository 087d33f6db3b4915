#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace kr
{

class FLaporan;
class LayoutFolder;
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

    // The seat map editor under the menu: the tool strip and the picture area.
    SeatMapEditor* seatMap = nullptr;
    QTimer* Timer2 = nullptr;
    // The status line under the picture area: the seat map's zoom.
    QLabel* lb_zoom = nullptr;
    // What the status line says at a zoom (percent).
    static QString zoomText(int percent);

    // Menu. Save, Design and Show All are the seat map editor's items.
    QMenu* m_file = nullptr;
    QMenu* m_edit = nullptr;
    QMenu* m_users = nullptr;
    QMenu* m_map = nullptr;
    QMenu* m_laporan = nullptr;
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
    QAction* m_penjualan = nullptr;
    QAction* m_content = nullptr;
    QAction* m_about = nullptr;

    // Where the layout picture files of this copy are written.
    QString layoutFolder() const;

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
    void layOut();
    void heartbeat();
    void writeLayoutFiles();
    void readPreferenceCopies();
    void markAdministrator(bool loggedIn);

    void m_backup_click();
    void m_ticket_click();
    void m_login_click();
    void m_admpass_click();
    void m_list_click();
    void m_studio_click();
    void m_references_click();
    void m_penjualan_click();
    void m_content_click();
    void m_about_click();

    std::unique_ptr<LayoutFolder> m_layoutFolder;
    // The layout picture files the load wrote, by theater, for the seat map editor.
    QStringList LayoutFiles{QString(), QString(), QString(), QString()};
    // The sales report window, while it is open.
    QPointer<FLaporan> m_reportWindow;
    bool m_heartbeatFailed = false;
    bool m_closing = false;
};

} // namespace kr
