#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kr
{

struct PreferenceValues;

// "Preferensi": the one row of t_ref (seat colours, selection limits, booth minutes, the sales
// computers and their ticket printers).
class FRefer : public QDialog
{
    Q_OBJECT
public:
    explicit FRefer(QWidget* parent = nullptr);
    ~FRefer() override;

    // True after an edit that has not been saved.
    bool isChanged() const { return m_changed; }

Q_SIGNALS:
    // New values are stored and the shared copies of the colours and limits (globals.h) hold them.
    void preferencesSaved();

public:
    QTabWidget* tab_ref = nullptr;
    std::array<QFrame*, 2> fr_ref{};
    std::array<QToolButton*, 18> op_ch{};
    std::array<QToolButton*, 18> op_sd{};
    std::array<QToolButton*, 18> op_el{};
    QLineEdit* tx_mch = nullptr;
    QLineEdit* tx_lama = nullptr;
    QLineEdit* tx_buka = nullptr;
    QLineEdit* tx_tutup = nullptr;
    std::array<QLineEdit*, 4> tx_pc{};
    std::array<QLineEdit*, 4> tx_prt{};
    QCheckBox* ck_print = nullptr;
    QPushButton* cb_save = nullptr;
    QPushButton* cb_close = nullptr;
    QLabel* lb_date = nullptr;

public Q_SLOTS:
    // The close request: asks to save an unsaved change first.
    void reject() override;

private:
    QGroupBox* buildColourGrid(const QString& title, const QString& frameName, const QString& optionName,
                               std::array<QToolButton*, 18>& options, QButtonGroup*& group);
    void buildColourPage();
    void buildComputerPage();
    void form_load();
    void cb_save_click();
    // The save; false when a check refused or the write failed (the window stays as it was).
    bool save();
    void write(const PreferenceValues& values);
    QWidget* boxNamed(const QString& name) const;
    void setChanged() { m_changed = true; }
    static void setOption(QButtonGroup* group, const std::array<QToolButton*, 18>& options, int index);
    static int optionSet(const std::array<QToolButton*, 18>& options);
    static void takeTabFocus(const std::array<QToolButton*, 18>& options);

    QButtonGroup* m_chGroup = nullptr;
    QButtonGroup* m_sdGroup = nullptr;
    QButtonGroup* m_elGroup = nullptr;
    bool m_changed = false;
    QString m_lastChange;
};

} // namespace kr
