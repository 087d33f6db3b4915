#pragma once

#include "masterdata/theatercheck.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kr
{

// "Administrasi Theater": one t_studio row per theater, its floor-plan picture and up to eight
// show times a day.
class FStudio : public QDialog
{
    Q_OBJECT
public:
    explicit FStudio(QWidget* parent = nullptr);

    QComboBox* cbx_std = nullptr;
    QLineEdit* tx_layout = nullptr;
    QPushButton* cb_select = nullptr;
    QGroupBox* fr_jam = nullptr;
    std::array<QLineEdit*, 8> tx_jam{}; // tx_jam1 ... tx_jam8
    QLabel* lb_date = nullptr;
    QPushButton* cb_save = nullptr;
    QPushButton* cb_close = nullptr;
    QPushButton* cb_del = nullptr;

    // The file-open dialog's title and filter.
    static QString layoutDialogTitle();
    static QString layoutDialogFilter();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void form_load();
    void cbx_std_click();
    void cb_save_click();
    void cb_close_click();
    void cb_select_click();
    void cb_del_click();

    // The theater picked in cbx_std, 0 when the text is not one of the four numbers.
    int theater() const;
    // The boxes as typed, and whether the layout path names a file.
    TheaterEntry entry() const;
    bool checkInput();
    bool write();
    void clearState();
    void showState();
    void setEditing(bool editing);

    QStringList m_saved; // layout, jam1 ... jam8 as last loaded or saved
    QVariant m_showdate;
    QVariant m_showtime;
    QVariant m_nofilm;
    QString m_changed;
};

} // namespace kr
