#pragma once

#include "seatmap/rowplan.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr
{

// "Baris Kursi": asks for a row of seats (the first seat number, how many seats, the gap, the
// direction and the numbering step). OK checks the boxes one by one in that order and stops at the
// first that is wrong with one message, the focus back in that box; a right request closes the
// window. It only asks: making the seats is its caller's.
class RowDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RowDialog(QWidget* parent = nullptr);

    QLineEdit* tx_awal = nullptr;
    QLineEdit* tx_jumlah = nullptr;
    QLineEdit* tx_jarak = nullptr;
    QRadioButton* op_kanan = nullptr;
    QRadioButton* op_kiri = nullptr;
    QRadioButton* op_bawah = nullptr;
    QRadioButton* op_atas = nullptr;
    QComboBox* cbx_langkah = nullptr;
    QPushButton* cb_ok = nullptr;
    QPushButton* cb_cancel = nullptr;

    // Fills the boxes (the values of the last row, say).
    void setRequest(const RowRequest& request);
    // The request as the boxes hold it; right once the window was accepted.
    RowRequest request() const;

    // Opens the window modally: the request, or nullopt when it was cancelled.
    static std::optional<RowRequest> ask(QWidget* parent, const RowRequest& initial = defaultRequest());
    // What the window offers when opened afresh: one seat numbered A1, 50 twips apart, to the right.
    static RowRequest defaultRequest();

private:
    void cb_ok_click();
    // The box to correct: the message, then the focus with its text selected.
    void refuseAt(QLineEdit* box, const QString& message);
};

} // namespace kr
