#pragma once

#include "seatmap/rowplan.h"

#include <QDialog>
#include <functional>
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

    // Plans a request as the caller places rows (planRow with its band, numbers and free slots).
    using Planner = std::function<RowPlan(const RowRequest&)>;
    // With a planner, OK also plans the row once the boxes are right: a refusal is told in the
    // window, which stays open with the focus in the box to correct (the first number for a number,
    // the count for a place or the slots).
    void setPlanner(Planner planner) { m_planner = std::move(planner); }
    // The plan OK accepted (with a planner).
    const RowPlan& plan() const { return m_plan; }
    // Opens the window modally with a planner: the accepted plan, or nullopt when it was cancelled;
    // asked (when given) receives the request, to offer it again next time.
    static std::optional<RowPlan> askPlan(QWidget* parent, const RowRequest& initial, Planner planner,
                                          RowRequest* asked = nullptr);
    // What the window offers when opened afresh: one seat numbered A1, 50 twips apart, to the right.
    static RowRequest defaultRequest();

private:
    Planner m_planner;
    RowPlan m_plan;

    void cb_ok_click();
    // The box to correct: the message, then the focus with its text selected.
    void refuseAt(QLineEdit* box, const QString& message);
};

} // namespace kr
