#pragma once

#include "seatmap/mapcheck.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kr
{

// "Periksa Peta Kursi": the findings of a check of the shown seat map, one row each (kind and
// text). Clicking a row, or Enter on it, asks for its seat to be shown on the map; "Periksa Ulang"
// asks for the check to run again. The window stays open beside the map while the map is worked on,
// and says so when the map has changed since the check.
class MapCheckWindow : public QDialog
{
    Q_OBJECT
public:
    explicit MapCheckWindow(QWidget* parent = nullptr);

    QLabel* lb_hasil = nullptr;
    QTableWidget* flx_temuan = nullptr;
    QPushButton* cb_ulang = nullptr;
    QPushButton* cb_tutup = nullptr;

    // Lists the findings of the given theater's map, from the top of the list; none says so.
    void showFindings(int theater, const std::vector<Finding>& findings);
    // The map changed since the check: the list stays (each entry still finds its own seat, if it is
    // there) and the heading asks for "Periksa Ulang".
    void markStale();
    bool isStale() const { return m_stale; }
    const std::vector<Finding>& findings() const { return m_findings; }
    // The name of a kind of finding, as the list shows it.
    static QString kindName(FindingKind kind);

Q_SIGNALS:
    // A finding was picked (its index in findings()).
    void findingPicked(int index);
    void recheckAsked();

private:
    std::vector<Finding> m_findings;
    bool m_stale = false;
    int m_theater = 0;
    void rowPicked(int row);
};

} // namespace kr
