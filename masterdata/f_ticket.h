#pragma once

#include "core/showstore.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kr
{

// "Administrasi Tiket & Judul Pertunjukan": the shows of each theater (t_film) with their ticket
// price and the days they run.
class FTicket : public QDialog
{
    Q_OBJECT
public:
    explicit FTicket(QWidget* parent = nullptr);

    QTableWidget* flx_grid1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbx_std = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* tx_judul = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* tx_harga = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* tx_dari = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* tx_sampai = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lb_date = nullptr;
    QPushButton* cb_add = nullptr;
    QPushButton* cb_edit = nullptr;
    QPushButton* cb_del = nullptr;
    QPushButton* cb_save = nullptr;
    QPushButton* cb_close = nullptr;

    // Shows listed in the grid, and the selected grid row counted from 1 (0 when none).
    int showCount() const { return m_count; }
    int selectedRow() const { return m_row; }
    // Whether the theater box takes no changes from the user.
    bool theaterLocked() const;

    // A theater's colour in the grid.
    static QColor theaterColour(int theater);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Mode { None, Add, Edit };
    struct Checked {
        int theater = 0;
        double price = 0;
        QDate first;
        QDate last;
    };

    void form_load();
    void flx_grid1_click(int row);
    void cb_add_click();
    void cb_edit_click();
    void cb_del_click();
    void cb_save_click();
    void cb_close_click();
    void tx_harga_lostfocus();

    bool checkInput(Checked& input);
    void store(const Checked& input);
    void fitColumns();
    void setRow(int tableRow, int theater, const QString& title, double price, const QDate& first,
                const QDate& last, const QVariant& nofilm);
    // The key of the selected show.
    showstore::ShowKey selectedShow() const;
    void setInputsLocked(bool locked);
    void clearInputs();
    QStringList inputTexts() const;
    void restoreInputs(const QStringList& texts);

    int m_count = 0;
    int m_row = 0;
    Mode m_mode = Mode::None;
    // The selected show: its theater, first day, number and title, and the box texts for Cancel.
    int m_theater = 0;
    QDate m_first;
    QVariant m_nofilm; // Null for a show stored without a number
    QString m_title;
    QStringList m_kept{QString(), QString(), QString(), QString()};
};

} // namespace kr
