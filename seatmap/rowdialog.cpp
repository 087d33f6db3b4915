/*
 * Builds the row-of-seats dialog and checks it on OK. The boxes are checked in screen order by the
 * same refusal functions the row planner uses. When a planner is set, the whole request is then
 * planned and the plan is kept for plan(). ask and askPlan each make a dialog on the stack, fill
 * it with the given request, run it modally and read request() or plan() only when it was
 * accepted.
 */
#include "seatmap/rowdialog.h"

#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kr
{

namespace
{

// A named line edit that stops typing at maxLength. The label, given without a shortcut marker,
// becomes its accessible name.
QLineEdit* box(QWidget* parent, const char* name, const QString& label, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(label);
    edit->setMaxLength(maxLength);
    return edit;
}

// The caption's "&" shortcut moves the focus to the buddy box.
QLabel* label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // The caption without its "&" marker.
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return button;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // The accessible name drops the "&", so "&Batal" reads "Batal".
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

} // namespace

RowDialog::RowDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_baris"));
    setWindowTitle(QStringLiteral("Baris Kursi"));

    // A seat number is kept in t_seat.nomor, at most 255 characters; a count or a gap in five digits.
    tx_awal = box(this, "tx_awal", QStringLiteral("Nomor Kursi Awal"), 255);
    tx_jumlah = box(this, "tx_jumlah", QStringLiteral("Jumlah Kursi"), 5);
    // Five digits allow up to 99999 to be typed; countRefusal and gapRefusal still cap the values
    // at MaxRowSeats and MaxRowGap.
    tx_jarak = box(this, "tx_jarak", QStringLiteral("Jarak Antar Kursi (twips)"), 5);

    auto* fr_arah = new QGroupBox(QStringLiteral("Arah"), this);
    fr_arah->setObjectName(QStringLiteral("fr_arah"));
    fr_arah->setAccessibleName(QStringLiteral("Arah"));
    op_kanan = option(fr_arah, "op_kanan", QStringLiteral("Ke &Kanan"));
    op_kiri = option(fr_arah, "op_kiri", QStringLiteral("Ke K&iri"));
    op_bawah = option(fr_arah, "op_bawah", QStringLiteral("Ke Ba&wah"));
    op_atas = option(fr_arah, "op_atas", QStringLiteral("Ke &Atas"));
    // The group keeps the four directions exclusive, so only one is checked at a time.
    auto* directions = new QButtonGroup(this);
    auto* arah = new QHBoxLayout(fr_arah);
    for (QRadioButton* op : {op_kanan, op_kiri, op_bawah, op_atas}) {
        directions->addButton(op);
        arah->addWidget(op);
    }

    cbx_langkah = new QComboBox(this);
    cbx_langkah->setObjectName(QStringLiteral("cbx_langkah"));
    cbx_langkah->setAccessibleName(QStringLiteral("Penomoran"));
    // The item data is the step that request() reads: 1 numbers seats one after another, 2 skips
    // every other number.
    cbx_langkah->addItem(QStringLiteral("Berurutan (1, 2, 3 ...)"), 1);
    cbx_langkah->addItem(QStringLiteral("Ganjil atau genap (1, 3, 5 ... / 2, 4, 6 ...)"), 2);

    cb_ok = button(this, "cb_ok", QStringLiteral("&OK"));
    // OK is the default button, so Enter in any box runs the checks; Batal never takes Enter.
    cb_ok->setDefault(true);
    cb_cancel = button(this, "cb_cancel", QStringLiteral("&Batal"));
    cb_cancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(label(this, "lb_awal", QStringLiteral("&Nomor Kursi Awal"), tx_awal), tx_awal);
    form->addRow(label(this, "lb_jumlah", QStringLiteral("&Jumlah Kursi"), tx_jumlah), tx_jumlah);
    form->addRow(label(this, "lb_jarak", QStringLiteral("Jarak Antar Kursi (&twips)"), tx_jarak), tx_jarak);
    form->addRow(fr_arah);
    form->addRow(label(this, "lb_langkah", QStringLiteral("&Penomoran"), cbx_langkah), cbx_langkah);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_ok);
    buttons->addWidget(cb_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cb_ok, &QPushButton::clicked, this, &RowDialog::cb_ok_click);
    connect(cb_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Without this the boxes would open empty, and the first OK would stop at the first-number
    // box.
    setRequest(defaultRequest());
}

RowRequest RowDialog::defaultRequest()
{
    RowRequest request;
    request.firstNumber = QStringLiteral("A1");
    request.count = 1;
    request.gap = static_cast<int>(DuplicateGap);
    return request;
}

void RowDialog::setRequest(const RowRequest& request)
{
    tx_awal->setText(request.firstNumber);
    tx_jumlah->setText(QString::number(request.count));
    tx_jarak->setText(QString::number(request.gap));
    switch (request.direction) {
    case RowDirection::Right:
        op_kanan->setChecked(true);
        break;
    case RowDirection::Left:
        op_kiri->setChecked(true);
        break;
    case RowDirection::Down:
        op_bawah->setChecked(true);
        break;
    case RowDirection::Up:
        op_atas->setChecked(true);
        break;
    }
    // Any step other than 2 is shown as consecutive numbering (index 0, data 1).
    cbx_langkah->setCurrentIndex(request.step == 2 ? 1 : 0);
}

RowRequest RowDialog::request() const
{
    RowRequest request;
    // Values are read trimmed. A count or gap that is not a whole number becomes 0 through toInt,
    // so request() is meaningful only after cb_ok_click accepted.
    request.firstNumber = tx_awal->text().trimmed();
    request.count = tx_jumlah->text().trimmed().toInt();
    request.gap = tx_jarak->text().trimmed().toInt();
    // When no direction is checked, the request falls back to Right.
    request.direction = op_kiri->isChecked()    ? RowDirection::Left
                        : op_bawah->isChecked() ? RowDirection::Down
                        : op_atas->isChecked()  ? RowDirection::Up
                                                : RowDirection::Right;
    request.step = cbx_langkah->currentData().toInt();
    return request;
}

void RowDialog::refuseAt(QLineEdit* box, const QString& message)
{
    // The message comes first and the focus after it. The text is selected so that typing replaces
    // it.
    warn(message, this);
    box->setFocus();
    box->selectAll();
}

void RowDialog::cb_ok_click()
{
    // The boxes in their order; the first that is wrong is the one to correct.
    if (const auto why = firstNumberRefusal(tx_awal->text())) {
        refuseAt(tx_awal, *why);
        return;
    }
    // One holder serves both checks: the values are only checked here, and request() reads the
    // boxes again.
    int value = 0;
    if (const auto why = countRefusal(tx_jumlah->text(), &value)) {
        refuseAt(tx_jumlah, *why);
        return;
    }
    if (const auto why = gapRefusal(tx_jarak->text(), &value)) {
        refuseAt(tx_jarak, *why);
        return;
    }
    // Then the row as a whole, where its seats would go.
    if (m_planner) {
        // The planner gets the same trimmed request that request() and askPlan give back.
        RowPlan plan = m_planner(request());
        if (!plan.accepted()) {
            // The step is a combo box, not a line edit, so it gets the focus without any text
            // being selected.
            if (plan.field == RowField::Step) {
                warn(plan.refusal, this);
                cbx_langkah->setFocus();
            } else {
                // Number refusals go back to the first-number box and gap refusals to the gap box.
                // Place and slot refusals go to the count box, since fewer seats may fit.
                refuseAt(plan.field == RowField::FirstNumber ? tx_awal
                         : plan.field == RowField::Gap       ? tx_jarak
                                                             : tx_jumlah,
                         plan.refusal);
            }
            return;
        }
        // Kept only on success, so plan() after acceptance never holds a refusal.
        m_plan = std::move(plan);
    }
    // Without a planner, the boxes alone decide acceptance and plan() stays as it was built.
    accept();
}

std::optional<RowRequest> RowDialog::ask(QWidget* parent, const RowRequest& initial)
{
    RowDialog dialog(parent);
    dialog.setRequest(initial);
    // Cancel, Esc or closing the window gives nullopt; the boxes are not read then.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

std::optional<RowPlan> RowDialog::askPlan(QWidget* parent, const RowRequest& initial, Planner planner,
                                          RowRequest* asked)
{
    RowDialog dialog(parent);
    dialog.setRequest(initial);
    dialog.setPlanner(std::move(planner));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Filled only on acceptance, so a cancelled dialog leaves the caller's last request in place
    // for next time.
    if (asked)
        *asked = dialog.request();
    // Copied out before the dialog on the stack is destroyed at return.
    return dialog.plan();
}

} // namespace kr
