#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kr
{

// "Setting Password Administrator": changes the Administrator's password. The old one must be given,
// the new one twice; it is stored as a hash, never as the typed text.
class FAdmPass : public QDialog
{
    Q_OBJECT
public:
    explicit FAdmPass(QWidget* parent = nullptr);
    ~FAdmPass() override;

    bool isEditing() const { return m_editing; }

    QLineEdit* tx_oldpass = nullptr;
    QLineEdit* tx_pass = nullptr;
    QLineEdit* tx_conf = nullptr;
    QPushButton* cb_save = nullptr;
    QPushButton* cb_close = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cb_save_click();
    void cb_close_click();
    void save();
    void setEditing(bool editing);

    bool m_editing = false;
};

} // namespace kr
