#pragma once

#include <QLineEdit>
#include <QWidget>

class QPushButton;

namespace kr
{

class SingleInstance;

// A line edit that turns every typed letter into its upper-case form before it reaches the box.
class UpperCaseLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperCaseLineEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "KRAdmin Login": the program's first window. Its load sequence finds the database; the login
// check lets the Administrator in and opens the main window.
class FAdmLogin : public QWidget
{
    Q_OBJECT
public:
    explicit FAdmLogin(QWidget* parent = nullptr);
    ~FAdmLogin() override;

    // The load sequence. Answers false when the program must end (its message has been shown).
    bool load();

    UpperCaseLineEdit* tx_login = nullptr;
    QLineEdit* tx_passwd = nullptr;
    QPushButton* cb_ok = nullptr;
    QPushButton* cb_cancel = nullptr;

    // The main window opened by a successful login (owned by itself: it deletes itself on close).
    QWidget* mainWindow() const { return m_mainWindow; }

Q_SIGNALS:
    void loggedIn();

private:
    void cb_ok_click();
    void cb_cancel_click();
    // Opens the shared connection, re-creating a missing data source once. False: end.
    bool connect_g_cn();
    // The table check. False: refused (message shown).
    bool checkTables();
    void restoreFromOtherCopy();

    QWidget* m_mainWindow = nullptr;
};

} // namespace kr
