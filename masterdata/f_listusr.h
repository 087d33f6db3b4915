#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

namespace kr
{

// "Operator yang Login": every row of t_user marked as logged in, with the computer's address, the
// login time and whether its program is still alive. A stale operator's login can be cleared.
class FListUsr : public QDialog
{
    Q_OBJECT
public:
    explicit FListUsr(QWidget* parent = nullptr);
    ~FListUsr() override;

    // Grid columns.
    enum Column { ColNo, ColId, ColName, ColIp, ColDate, ColTime, ColStatus, ColumnCount };

    // The rows of logged-in users (the grid keeps one empty row below them).
    int userRows() const;

    QTableWidget* flx_user = nullptr;
    QPushButton* cb_del = nullptr;
    QPushButton* cb_ok = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void form_load();
    void addRow(const QStringList& cells);
    void flx_user_mouseDown(int row);
    void cb_del_click();
    void renumber();
    // The row holds a login that may be cleared (see loginClearable).
    bool clearableRow(int row) const;

    int m_row = -1;
    // The user has picked a row (clicked one, or walked the rows with the keyboard).
    bool m_chosen = false;
};

} // namespace kr
