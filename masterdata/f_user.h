/*
 * Declares the operators dialog, whose public controls are built and wired in its constructor,
 * which then loads the operator ids. Mode tells browsing (None) from an open Add or Edit, and the
 * button states, locked entries and Close/Cancel caption follow it. Edit, Save and Delete act on
 * m_loadedId, which is set each time an operator's row is loaded.
 */
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kr
{

// "Administrasi Operator": the operators of t_user (never the Administrator's row).
class FUser : public QDialog
{
    Q_OBJECT
public:
    // None while browsing; Add or Edit from their buttons until Save succeeds or Cancel (or
    // Escape) drops the entries.
    enum class Mode { None, Add, Edit };

    explicit FUser(QWidget* parent = nullptr);
    ~FUser() override;

    Mode mode() const { return m_mode; }
    // The id of the operator loaded last (the row Edit, Save and Delete act on).
    QString loadedId() const { return m_loadedId; }

    QComboBox* cbx_uid = nullptr;
    QLineEdit* tx_name = nullptr;
    QLineEdit* tx_pass = nullptr;
    QLineEdit* tx_confirm = nullptr;
    QComboBox* cbx_gol = nullptr;
    QComboBox* cbx_stat = nullptr;
    QGroupBox* fr_std = nullptr;
    // The theater boxes, index 0 for theater 1; their ticks are read from and saved as the stored
    // theater sum.
    std::array<QCheckBox*, 4> ck_std{};
    QPushButton* cb_add = nullptr;
    QPushButton* cb_edit = nullptr;
    QPushButton* cb_save = nullptr;
    QPushButton* cb_del = nullptr;
    QPushButton* cb_close = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void form_load();
    void cbx_uid_click(int index);
    void loadOperator(const QString& id);
    void cb_add_click();
    void cb_edit_click();
    void cb_save_click();
    void cb_del_click();
    void cb_close_click();
    void browseState();
    void lockEntry(bool locked);
    void selectFirstOrClear();
    void clearEntry();
    QStringList listedIds() const;

    Mode m_mode = Mode::None;
    QString m_loadedId;
};

} // namespace kr
