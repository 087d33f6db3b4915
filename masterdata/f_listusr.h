#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

namespace kr
{

// A login is alive while its heartbeat is at most 30 whole seconds away from now; a login without a
// heartbeat counts as alive.
constexpr int StaleLoginSeconds = 30;
bool loginAlive(const QDateTime& curtime, const QDateTime& now);
// The status a logged-in row shows: "A" (alive) or "H" (stale). The Administrator is always "A".
QString loginStatus(const QString& uid, const QDateTime& curtime, const QDateTime& now);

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

    int m_row = -1;
    // The user has picked a row (clicked one, or walked the rows with the keyboard).
    bool m_chosen = false;
};

} // namespace kr
