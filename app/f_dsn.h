#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kr
{

// The filters of the database file dialog, and which one shows first for a driver: the SQLite
// databases for the SQLite driver, the Access files otherwise (1-based).
extern const QString DatabaseFileFilter;
int databaseFilterFor(const QString& driver);

// "Setting DSN": names the data source and the database file when the store holds none.
class FDsn : public QDialog
{
    Q_OBJECT
public:
    explicit FDsn(QWidget* parent = nullptr);

    QLineEdit* tx_dsn = nullptr;
    QLineEdit* tx_db = nullptr;
    QPushButton* cb_brow = nullptr;
    QPushButton* cb_ok = nullptr;
    QPushButton* cb_cancel = nullptr;

    // Set when the data source could not be created: the program ends after this window.
    bool failed() const { return m_failed; }

private:
    void cb_ok_click();
    void cb_brow_click();
    void cb_cancel_click();

    bool m_failed = false;
};

} // namespace kr
