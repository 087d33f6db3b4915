#pragma once

#include "core/preferencestore.h"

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

// The address of a sales computer: four dotted parts, the first 1 to 223, the middle two 0 to 255,
// the last 0 to 254. Each part is plain decimal digits. The text is taken as it is (trim it first).
bool tesip(const QString& address);

// A limit box's number: an optional sign and decimal digits, within 16 bits. False when the text is
// no such number.
bool toWholeNumber(const QString& text, qint16* value);

// What the preferences window holds when Save is clicked.
struct PreferenceInput {
    int chosen = -1; // index of the set option of each colour grid, -1 when none is set
    int sold = -1;
    int other = -1;
    QString mch;
    QString lama;
    QString buka;
    QString tutup;
    std::array<QString, 4> pc;
    std::array<QString, 4> prt;
    bool print = false;
};

// The first check of the save that refuses, or none.
struct PreferenceRefusal {
    bool refused = false;
    int tab = 0;               // 0 "Warna", 1 "Komputer"
    QString focus;             // objectName of the box to correct; empty: the focus stays
    bool select = false;       // the box's whole text is selected too
    bool messageFirst = false; // the message is shown before the tab switches
    QString message;
};

// The checks of the save, in their order. When none refuses, values receives what is written.
PreferenceRefusal checkPreferences(const PreferenceInput& input, PreferenceValues* values);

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
