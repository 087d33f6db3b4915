#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kr
{

namespace backup
{
struct Progress;
}

// "Backup dan Restore": writes the database to a backup file set and restores such a set.
class FBackup : public QDialog
{
    Q_OBJECT
public:
    explicit FBackup(QWidget* parent = nullptr);
    ~FBackup() override;

    QLabel* Label1 = nullptr;
    QLineEdit* tx_tujuan = nullptr;
    QPushButton* cb_open = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* ck_konf = nullptr;
    QCheckBox* ck_tran = nullptr;
    QPushButton* cb_backup = nullptr;
    QPushButton* cb_restore = nullptr;
    QPushButton* cb_close = nullptr;
    QLabel* lb_progress = nullptr;
    QProgressBar* progbr1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cb_open_click();
    void ck_konf_click();
    void ck_tran_click();
    void tx_tujuan_lostfocus();
    void cb_close_click();
    void cb_backup_click();
    void cb_restore_click();

    // The extension rule's refusal: message, focus and selection.
    void refuseExtension();
    // False (after the refusal was told) when the path box holds a refused extension.
    bool extensionAccepted();
    // The bar at its end and hidden, the buttons back, the caption of a completed run.
    void finishRun(const QString& caption);
    void setRunning(bool running);
    backup::Progress progress();
    void selectPath();

    // The file name the dialog chose last (kept when it is cancelled).
    QString m_dialogFileName;
    // The extension refusal was just told on leaving the box.
    bool m_refusalShown = false;
};

} // namespace kr
