#pragma once

#include "reports/reportdata.h"
#include "reports/reporttables.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace kr
{

class ChartView;

// "Laporan Penjualan": what the sales stations sold in a period, by show, by film, by operator, as
// a chart and as a picture of the seats that sell. It reads only, and it does not block the main
// window: it is a window of its own beside it.
class FLaporan : public QWidget
{
    Q_OBJECT
public:
    explicit FLaporan(QWidget* parent = nullptr);
    ~FLaporan() override;

    // Reads the report of the period, theater and seat theater chosen, keeping the tab shown and
    // every grid's scroll position and sort. A failure is told and the figures shown stay.
    void refresh();
    // The report shown (none before the first refresh).
    const reports::Report* report() const { return m_report.get(); }
    // Whether the report refreshes itself (its period includes today).
    bool refreshesItself() const;

    // The tabs, in order.
    enum Tab { TabShows, TabFilms, TabOperators, TabChart, TabSeats };

    QDateEdit* tx_dari = nullptr;
    QDateEdit* tx_sampai = nullptr;
    QComboBox* cbx_periode = nullptr;
    QComboBox* cbx_std = nullptr;
    QPushButton* cb_refresh = nullptr;
    QLabel* lb_tiket = nullptr;
    QLabel* lb_jumlah = nullptr;
    QLabel* lb_rata = nullptr;
    QLabel* lb_terisi = nullptr;
    QTabWidget* tab_laporan = nullptr;
    QTableWidget* flx_pertunjukan = nullptr;
    QTableWidget* flx_film = nullptr;
    QTableWidget* flx_operator = nullptr;
    QTableWidget* flx_grafik = nullptr;
    // The chart, drawn at the tab's size.
    QWidget* pc_grafik = nullptr;
    QComboBox* cbx_peta = nullptr;
    QScrollArea* sc_peta = nullptr;
    QLabel* im_peta = nullptr;
    QTableWidget* flx_terlaris = nullptr;
    QTableWidget* flx_tersepi = nullptr;
    QTableWidget* flx_luarpeta = nullptr;
    QLabel* lb_catatan = nullptr;
    QPushButton* cb_csv = nullptr;
    QPushButton* cb_pdf = nullptr;
    QPushButton* cb_cetak = nullptr;
    QPushButton* cb_tutup = nullptr;
    // The self-refresh of a period that includes today.
    QTimer* tm_refresh = nullptr;

private:
    void cbx_periode_activated(int index);
    void period_edited();
    void cb_csv_click();
    void cb_pdf_click();
    void cb_cetak_click();

    // The period and theaters as chosen; false (told, focus on the box) when the period ends
    // before it starts.
    bool chosenPeriod(reports::Period* period, int* seatTheater);
    void showReport(const reports::Report& report);
    void fillSeats(const reports::Report& report);
    void updateTimer();
    QImage floorPlan(int theater);
    // A name for a file of the report in the documents folder: "laporan-2026-03-01-2026-03-07.pdf".
    QString suggestedName(const QString& stem, const QString& suffix) const;
    bool ready();

    std::unique_ptr<reports::Report> m_report;
    // The floor plan of the seat theater, read once for the theater it shows.
    int m_planTheater = 0;
    QImage m_plan;
    // The period of the report shown, to tell whether the boxes changed.
    reports::Period m_shownPeriod;
    bool m_choosingQuick = false;
    ChartView* m_chart = nullptr;
};

} // namespace kr
