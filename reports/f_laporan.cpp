/*
 * Builds the sales report window: period and theater choices, four summary figures, tabs of
 * sortable grids, a takings chart and a seat map, and CSV, PDF and print output. refresh() reads
 * the chosen period through reportstore and keeps the Report in m_report, which the chart and
 * every output use. It reads the seat floor plan again only when the seat-map theater changes, and
 * fills every view through showReport(). A timer runs refresh() every AutoRefreshSeconds while the
 * shown period includes today. Each output button first makes sure a report exists, reading one if
 * none is shown yet.
 */
#include "reports/f_laporan.h"

#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/ownfiles.h"
#include "platform/printdialog.h"
#include "reports/displayrules.h"
#include "reports/reportcsv.h"
#include "reports/reportdocument.h"
#include "reports/reportpainters.h"
#include "reports/reportstore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kr
{

namespace rules = reportrules;
using reporttables::Table;

// The "Grafik" tab's picture: the report's chart at the widget's size.
class ChartView : public QWidget
{
public:
    explicit ChartView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pc_grafik"));
        setAccessibleName(QStringLiteral("Grafik Pendapatan per Hari"));
        setMinimumSize(320, 200);
    }
    // Borrows the pointer; the window owns the Report. refresh() hands in the new report right
    // after replacing the old one, and no paint event can run between those two steps.
    void setReport(const reports::Report* report)
    {
        m_report = report;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Draws only once a report is set; before that the widget stays a plain white field. The
        // insets keep the chart 12 pixels from the sides and 8 from the top and bottom.
        if (m_report)
            reportpaint::paintTakingsChart(painter, QRectF(rect()).adjusted(12, 8, -12, -8), *m_report);
    }

private:
    const reports::Report* m_report = nullptr;
};

namespace
{

// A grid cell that sorts by its value (a number, a date), not by its text.
class SortItem : public QTableWidgetItem
{
public:
    // The cell's key (a number, date or string) is kept under Qt::UserRole for sorting, apart from
    // the shown text.
    explicit SortItem(const reporttables::Cell& cell) : QTableWidgetItem(cell.text)
    {
        setData(Qt::UserRole, cell.key);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant a = data(Qt::UserRole);
        const QVariant b = other.data(Qt::UserRole);
        // Keys of the same non-string type compare by value, so 9 sorts before 10. Mixed types and
        // strings fall back to locale-aware text order.
        if (a.typeId() == b.typeId() && a.typeId() != QMetaType::QString)
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

QTableWidget* newGrid(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessible);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // A line of text a row: more of a long report in view.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setTabKeyNavigation(false);
    // No sort until the user asks for one: the report's own order first.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->horizontalHeader()->setSortIndicatorClearable(true);
    grid->setSortingEnabled(true);
    return grid;
}

// Fills a grid from a table, keeping its sort and scroll position.
void fillGrid(QTableWidget* grid, const Table& table)
{
    QHeaderView* header = grid->horizontalHeader();
    const int sortColumn = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    const int across = grid->horizontalScrollBar()->value();
    const int down = grid->verticalScrollBar()->value();
    // Columns are sized to their contents only on the first fill, so widths the user changed
    // survive later refreshes.
    const bool firstFill = grid->columnCount() == 0;

    // Sorting is off while items are set; otherwise each setItem could move rows under the loop
    // that is filling them.
    grid->setSortingEnabled(false);
    grid->clearContents();
    grid->setColumnCount(static_cast<int>(table.headers.size()));
    grid->setHorizontalHeaderLabels(table.headers);
    grid->setRowCount(static_cast<int>(table.rows.size()));
    const QBrush marked(QColor(0xff, 0xdd, 0xbb));
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        const auto& cells = table.rows[static_cast<std::size_t>(r)];
        // marked is indexed by row and rightAligned by column, so the table must supply one entry
        // per row and per column.
        const bool mark = table.marked[static_cast<std::size_t>(r)];
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            auto* item = new SortItem(cells[static_cast<std::size_t>(c)]);
            const bool right = table.rightAligned[static_cast<std::size_t>(c)];
            item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
            if (mark) {
                item->setBackground(marked);
                item->setToolTip(QStringLiteral("Tiket jurnal dan tiket tercetak berbeda"));
            }
            grid->setItem(r, c, item);
        }
    }
    if (firstFill)
        grid->resizeColumnsToContents();
    // Reapplies the earlier sort to the new rows. A sort column that no longer exists is dropped
    // and the indicator is cleared.
    if (sortColumn >= 0 && sortColumn < grid->columnCount())
        grid->sortItems(sortColumn, order);
    grid->setSortingEnabled(true);
    header->setSortIndicator(sortColumn < grid->columnCount() ? sortColumn : -1, order);
    // Scroll positions are restored last, after the rows and sort are in place, so a refresh does
    // not jump the view.
    grid->horizontalScrollBar()->setValue(across);
    grid->verticalScrollBar()->setValue(down);
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The buddy makes the caption's & key move focus to that widget.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel* figure(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(accessible);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Example: "Simpan &CSV..." becomes the accessible name "Simpan CSV".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    // Not auto-default, so pressing Enter in the window presses none of these buttons.
    b->setAutoDefault(false);
    return b;
}

QComboBox* theaterBox(QWidget* parent, const QString& name, const QString& accessible, bool all)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    // The item data is the theater number, with 0 for "Semua"; callers read currentData() as the
    // theater.
    if (all)
        box->addItem(QStringLiteral("Semua"), 0);
    for (int t = 1; t <= 4; ++t)
        box->addItem(QString::number(t), t);
    return box;
}

QDateEdit* dateBox(QWidget* parent, const QString& name, const QString& accessible)
{
    auto* box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    box->setAccessibleDescription(QStringLiteral("[ dd-mm-yyyy ]"));
    box->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    box->setCalendarPopup(true);
    box->setMinimumDate(QDate(1601, 1, 1));
    // The text part inside is the box a screen reader reaches: it carries the same name.
    if (auto* text = box->findChild<QLineEdit*>())
        text->setAccessibleName(accessible);
    return box;
}

} // namespace

FLaporan::FLaporan(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("f_laporan"));
    setWindowTitle(QStringLiteral("Laporan Penjualan"));
    setAccessibleName(windowTitle());
    // Closing destroys the window, and with it the report, the floor plan and the timer.
    setAttribute(Qt::WA_DeleteOnClose);

    // The period and the theater.
    // Created in the order Tab walks them: left to right, then down.
    cbx_periode = new QComboBox(this);
    cbx_periode->setObjectName(QStringLiteral("cbx_periode"));
    cbx_periode->setAccessibleName(QStringLiteral("Periode"));
    // Index 0 is the custom date choice. Quick choice q sits at index q + 1, which
    // cbx_periode_activated undoes.
    cbx_periode->addItem(QStringLiteral("Tanggal Pilihan"));
    for (int q = 0; q < rules::QuickPeriodCount; ++q)
        cbx_periode->addItem(rules::quickPeriodName(static_cast<rules::QuickPeriod>(q)));
    tx_dari = dateBox(this, QStringLiteral("tx_dari"), QStringLiteral("Dari Tanggal"));
    tx_sampai = dateBox(this, QStringLiteral("tx_sampai"), QStringLiteral("Sampai Tanggal"));
    cbx_std = theaterBox(this, QStringLiteral("cbx_std"), QStringLiteral("Theater"), true);
    cb_refresh = button(this, QStringLiteral("cb_refresh"), QStringLiteral("&Refresh"));

    auto* choice = new QHBoxLayout;
    choice->addWidget(caption(this, QStringLiteral("lb_periode"), QStringLiteral("Peri&ode"), cbx_periode));
    choice->addWidget(cbx_periode);
    choice->addSpacing(12);
    choice->addWidget(caption(this, QStringLiteral("lb_dari"), QStringLiteral("&Dari"), tx_dari));
    choice->addWidget(tx_dari);
    choice->addWidget(caption(this, QStringLiteral("lb_sampai"), QStringLiteral("&Sampai"), tx_sampai));
    choice->addWidget(tx_sampai);
    choice->addSpacing(12);
    choice->addWidget(caption(this, QStringLiteral("lb_std"), QStringLiteral("T&heater"), cbx_std));
    choice->addWidget(cbx_std);
    choice->addStretch(1);
    choice->addWidget(cb_refresh);

    // The summary figures.
    lb_tiket = figure(this, QStringLiteral("lb_tiket"), QStringLiteral("Tiket"));
    lb_jumlah = figure(this, QStringLiteral("lb_jumlah"), QStringLiteral("Pendapatan (Rp)"));
    lb_rata = figure(this, QStringLiteral("lb_rata"), QStringLiteral("Harga Rata-rata (Rp)"));
    lb_terisi = figure(this, QStringLiteral("lb_terisi"), QStringLiteral("Terisi"));
    auto* summary = new QGridLayout;
    int column = 0;
    // Each figure gets a caption above it, named after the figure's object name and carrying its
    // accessible name as text and the figure as buddy.
    for (QLabel* value : {lb_tiket, lb_jumlah, lb_rata, lb_terisi}) {
        summary->addWidget(
            caption(this, value->objectName() + QStringLiteral("_label"), value->accessibleName(), value), 0,
            column);
        summary->addWidget(value, 1, column);
        summary->setColumnStretch(column, 1);
        ++column;
    }

    // The tabs.
    tab_laporan = new QTabWidget(this);
    tab_laporan->setObjectName(QStringLiteral("tab_laporan"));
    tab_laporan->setAccessibleName(QStringLiteral("Laporan"));
    flx_pertunjukan = newGrid(this, QStringLiteral("flx_pertunjukan"), QStringLiteral("Per Pertunjukan"));
    flx_film = newGrid(this, QStringLiteral("flx_film"), QStringLiteral("Per Film"));
    flx_operator = newGrid(this, QStringLiteral("flx_operator"), QStringLiteral("Per Operator"));
    tab_laporan->addTab(flx_pertunjukan, QStringLiteral("Per Pertunjukan"));
    tab_laporan->addTab(flx_film, QStringLiteral("Per Film"));
    tab_laporan->addTab(flx_operator, QStringLiteral("Per Operator"));

    auto* chartPage = new QWidget(this);
    chartPage->setObjectName(QStringLiteral("fr_grafik"));
    chartPage->setAccessibleName(QStringLiteral("Grafik"));
    m_chart = new ChartView(chartPage);
    // pc_grafik and m_chart name the same widget: one as a plain widget, the other typed so
    // setReport can be called.
    pc_grafik = m_chart;
    flx_grafik = newGrid(chartPage, QStringLiteral("flx_grafik"), QStringLiteral("Pendapatan per Hari"));
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->addWidget(pc_grafik, 3);
    chartLayout->addWidget(flx_grafik, 1);
    tab_laporan->addTab(chartPage, QStringLiteral("Grafik"));

    auto* seatPage = new QWidget(this);
    seatPage->setObjectName(QStringLiteral("fr_peta"));
    seatPage->setAccessibleName(QStringLiteral("Peta Kursi"));
    sc_peta = new QScrollArea(seatPage);
    sc_peta->setObjectName(QStringLiteral("sc_peta"));
    sc_peta->setAccessibleName(QStringLiteral("Peta Kursi"));
    im_peta = new QLabel(sc_peta);
    im_peta->setObjectName(QStringLiteral("im_peta"));
    im_peta->setAccessibleName(QStringLiteral("Gambar Peta Kursi"));
    sc_peta->setWidget(im_peta);
    // Not resizable, so the label keeps the picture's own size and the area scrolls over it.
    sc_peta->setWidgetResizable(false);
    cbx_peta = theaterBox(seatPage, QStringLiteral("cbx_peta"), QStringLiteral("Theater Peta Kursi"), false);
    flx_terlaris = newGrid(seatPage, QStringLiteral("flx_terlaris"), QStringLiteral("Kursi Terlaris"));
    flx_tersepi = newGrid(seatPage, QStringLiteral("flx_tersepi"), QStringLiteral("Kursi Paling Sepi"));
    flx_luarpeta =
        newGrid(seatPage, QStringLiteral("flx_luarpeta"), QStringLiteral("Terjual, Tidak Ada di Peta"));
    auto* lists = new QVBoxLayout;
    auto* seatChoice = new QHBoxLayout;
    seatChoice->addWidget(
        caption(seatPage, QStringLiteral("lb_peta"), QStringLiteral("Theater Pet&a"), cbx_peta));
    seatChoice->addWidget(cbx_peta);
    seatChoice->addStretch(1);
    lists->addLayout(seatChoice);
    for (QTableWidget* grid : {flx_terlaris, flx_tersepi, flx_luarpeta}) {
        lists->addWidget(
            caption(seatPage, grid->objectName() + QStringLiteral("_label"), grid->accessibleName(), grid));
        lists->addWidget(grid, 1);
        grid->setMaximumWidth(240);
    }
    auto* seatLayout = new QHBoxLayout(seatPage);
    seatLayout->addWidget(sc_peta, 1);
    seatLayout->addLayout(lists);
    tab_laporan->addTab(seatPage, QStringLiteral("Peta Kursi"));

    lb_catatan = new QLabel(this);
    lb_catatan->setObjectName(QStringLiteral("lb_catatan"));
    lb_catatan->setAccessibleName(QStringLiteral("Catatan"));
    lb_catatan->setWordWrap(true);

    cb_csv = button(this, QStringLiteral("cb_csv"), QStringLiteral("Simpan &CSV..."));
    cb_pdf = button(this, QStringLiteral("cb_pdf"), QStringLiteral("Simpan &PDF..."));
    // "&Cetak..." would share its key with "Simpan &CSV...".
    cb_cetak = button(this, QStringLiteral("cb_cetak"), QStringLiteral("C&etak..."));
    cb_tutup = button(this, QStringLiteral("cb_tutup"), QStringLiteral("&Tutup"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cb_csv);
    buttons->addWidget(cb_pdf);
    buttons->addWidget(cb_cetak);
    buttons->addStretch(1);
    buttons->addWidget(cb_tutup);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addLayout(summary);
    layout->addWidget(tab_laporan, 1);
    layout->addWidget(lb_catatan);
    layout->addLayout(buttons);

    tm_refresh = new QTimer(this);
    tm_refresh->setObjectName(QStringLiteral("tm_refresh"));
    tm_refresh->setInterval(rules::AutoRefreshSeconds * 1000);

    connect(cbx_periode, qOverload<int>(&QComboBox::activated), this, &FLaporan::cbx_periode_activated);
    connect(tx_dari, &QDateEdit::editingFinished, this, &FLaporan::period_edited);
    connect(tx_sampai, &QDateEdit::editingFinished, this, &FLaporan::period_edited);
    // Typing a date switches the period box back to "Tanggal Pilihan". m_choosingQuick suppresses
    // this while a quick choice writes both dates itself.
    connect(tx_dari, &QDateEdit::dateChanged, this, [this]() {
        if (!m_choosingQuick)
            cbx_periode->setCurrentIndex(0);
    });
    connect(tx_sampai, &QDateEdit::dateChanged, this, [this]() {
        if (!m_choosingQuick)
            cbx_periode->setCurrentIndex(0);
    });
    connect(cbx_std, qOverload<int>(&QComboBox::activated), this, [this]() {
        // The seat picture follows a chosen theater.
        const int theater = cbx_std->currentData().toInt();
        // "Semua" has data 0 and leaves the seat map's theater as it was. A chosen theater is also
        // selected in the seat-map box before the refresh reads both.
        if (theater > 0)
            cbx_peta->setCurrentIndex(cbx_peta->findData(theater));
        refresh();
    });
    connect(cbx_peta, qOverload<int>(&QComboBox::activated), this, &FLaporan::refresh);
    connect(cb_refresh, &QPushButton::clicked, this, &FLaporan::refresh);
    connect(cb_csv, &QPushButton::clicked, this, &FLaporan::cb_csv_click);
    connect(cb_pdf, &QPushButton::clicked, this, &FLaporan::cb_pdf_click);
    connect(cb_cetak, &QPushButton::clicked, this, &FLaporan::cb_cetak_click);
    connect(cb_tutup, &QPushButton::clicked, this, &QWidget::close);
    connect(tm_refresh, &QTimer::timeout, this, &FLaporan::refresh);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The last seven days first: a week of sales, today's included, refreshing itself.
    cbx_periode->setCurrentIndex(1 + static_cast<int>(rules::QuickPeriod::Last7Days));
    const rules::Period week = rules::quickPeriod(rules::QuickPeriod::Last7Days, Clock::now().date());
    m_choosingQuick = true;
    tx_dari->setDate(week.from);
    tx_sampai->setDate(week.to);
    m_choosingQuick = false;
    resize(1000, 720);
}

FLaporan::~FLaporan() = default;

bool FLaporan::refreshesItself() const
{
    // The timer runs only while updateTimer() found a shown report whose period includes today.
    return tm_refresh->isActive();
}

void FLaporan::cbx_periode_activated(int index)
{
    // The custom choice (index 0) leaves the dates as they are and reads nothing.
    if (index <= 0)
        return;
    const rules::Period period =
        rules::quickPeriod(static_cast<rules::QuickPeriod>(index - 1), Clock::now().date());
    m_choosingQuick = true;
    tx_dari->setDate(period.from);
    tx_sampai->setDate(period.to);
    m_choosingQuick = false;
    refresh();
}

void FLaporan::period_edited()
{
    // Only a period that differs from the one shown is read again; focus moving between the two
    // boxes reads nothing.
    if (m_report && tx_dari->date() == m_shownPeriod.from && tx_sampai->date() == m_shownPeriod.to)
        return;
    // editingFinished fires on the box losing focus. If focus has only moved to the other date
    // box, nothing is read until focus leaves both.
    if (tx_dari->hasFocus() || tx_sampai->hasFocus())
        return;
    refresh();
}

bool FLaporan::chosenPeriod(reports::Period* period, int* seatTheater)
{
    period->from = tx_dari->date();
    period->to = tx_sampai->date();
    // Theater 0 ("Semua") stands for every theater; the seat-map theater is always 1 to 4.
    period->theater = cbx_std->currentData().toInt();
    *seatTheater = cbx_peta->currentData().toInt();
    // A reversed period is refused before reading: a warning is shown, and the day section of the
    // end date is selected for correction.
    if (period->to < period->from) {
        warn(QStringLiteral("Tanggal Sampai Harus Sama Dengan atau Sesudah Tanggal Dari"), this);
        tx_sampai->setFocus();
        tx_sampai->setSelectedSection(QDateTimeEdit::DaySection);
        return false;
    }
    return true;
}

void FLaporan::refresh()
{
    reports::Period period;
    int seatTheater = 0;
    if (!chosenPeriod(&period, &seatTheater)) {
        // Without a valid period nothing refreshes; the timer stays stopped until a later refresh
        // succeeds.
        tm_refresh->stop();
        return;
    }
    try {
        BusyPointer busy;
        // The report is read into a new object first, so if reading throws, the old report, period
        // and views stay as shown.
        auto report = std::make_unique<reports::Report>(reportstore::readReport(period, seatTheater));
        // The floor plan depends only on the seat theater, so it is read again only when that
        // theater differs from the cached one.
        if (seatTheater != m_planTheater) {
            m_plan = reportdocument::floorPlanOf(seatTheater);
            m_planTheater = seatTheater;
        }
        // The busy pointer covers only reading; it ends before the views are filled.
        busy.done();
        // The views are filled from the new report before it replaces m_report. The chart then
        // gets the new pointer right after the old report is released.
        showReport(*report);
        m_report = std::move(report);
        m_chart->setReport(m_report.get());
        m_shownPeriod = period;
    } catch (const AppError& e) {
        // After an AppError, the earlier report and m_shownPeriod remain, and updateTimer() below
        // decides the timer from them.
        showError(e, this);
    }
    updateTimer();
}

void FLaporan::updateTimer()
{
    // Drops the theater from the report period; includesToday() needs only the dates.
    const rules::Period shown{m_shownPeriod.from, m_shownPeriod.to};
    if (m_report && rules::includesToday(shown, Clock::now().date())) {
        // Started only when idle, so a refresh fired by the timer does not restart its interval.
        if (!tm_refresh->isActive())
            tm_refresh->start();
    } else {
        tm_refresh->stop();
    }
}

void FLaporan::showReport(const reports::Report& report)
{
    const std::vector<reporttables::Figure> figures = reporttables::summaryFigures(report);
    QLabel* const values[] = {lb_tiket, lb_jumlah, lb_rata, lb_terisi};
    // At most four figures are shown, one per label; extra figures are ignored and fewer leave the
    // remaining labels unchanged.
    for (std::size_t i = 0; i < figures.size() && i < 4; ++i)
        values[i]->setText(figures[i].text);
    fillGrid(flx_pertunjukan, reporttables::showTable(report));
    fillGrid(flx_film, reporttables::filmTable(report));
    fillGrid(flx_operator, reporttables::operatorTable(report));
    fillGrid(flx_grafik, reporttables::chartTable(report));
    fillSeats(report);
    lb_catatan->setText(reporttables::noteText(report));
}

void FLaporan::fillSeats(const reports::Report& report)
{
    // The scroll position is saved before the picture is replaced and set back after the label's
    // size changes.
    const int across = sc_peta->horizontalScrollBar()->value();
    const int down = sc_peta->verticalScrollBar()->value();
    // Draws the seat picture from the report's seat counts on the cached floor plan of
    // m_planTheater.
    const QImage picture = reportpaint::seatPicture(report.seats, m_plan);
    im_peta->setPixmap(QPixmap::fromImage(picture));
    im_peta->resize(picture.size());
    sc_peta->horizontalScrollBar()->setValue(across);
    sc_peta->verticalScrollBar()->setValue(down);
    fillGrid(flx_terlaris, reporttables::mostSoldTable(report));
    fillGrid(flx_tersepi, reporttables::leastSoldTable(report));
    fillGrid(flx_luarpeta, reporttables::offMapTable(report));
}

QString FLaporan::suggestedName(const QString& stem, const QString& suffix) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The name is stem-from-to.suffix, with the shown period's dates in ISO form, in the user's
    // documents folder or the home folder when there is none.
    return QDir(folder).filePath(QStringLiteral("%1-%2-%3.%4")
                                     .arg(stem, m_shownPeriod.from.toString(Qt::ISODate),
                                          m_shownPeriod.to.toString(Qt::ISODate), suffix));
}

bool FLaporan::ready()
{
    // Returns true without reading when a report is already shown; otherwise one refresh is tried,
    // and its failure shows its own message.
    if (m_report)
        return true;
    refresh();
    return m_report != nullptr;
}

void FLaporan::cb_csv_click()
{
    if (!ready())
        return;
    // The shown tab's lines; the chart is drawn from the shows' lines, which it saves.
    reports::CsvTable table = reports::CsvTable::Sales;
    QString stem = QStringLiteral("penjualan");
    switch (tab_laporan->currentIndex()) {
    case TabFilms:
        table = reports::CsvTable::Films;
        stem = QStringLiteral("film");
        break;
    case TabOperators:
        table = reports::CsvTable::Operators;
        stem = QStringLiteral("operator");
        break;
    case TabSeats:
        table = reports::CsvTable::Seats;
        stem = QStringLiteral("kursi");
        break;
    default:
        break;
    }
    const QString path =
        fileDialogService().saveFile(this, QStringLiteral("Simpan CSV"), QStringLiteral("CSV (*.csv)|*.csv"),
                                     1, suggestedName(stem, QStringLiteral("csv")));
    // An empty path means the user cancelled the dialog.
    if (path.isEmpty())
        return;
    QString reason;
    // writeWhole either replaces the file completely or leaves it as it was; on failure, reason
    // carries the system's message for the warning.
    if (!ownfiles::writeWhole(path, reports::reportCsv(*m_report, table), &reason))
        warn(reportdocument::notWritten(path, reason), this);
}

void FLaporan::cb_pdf_click()
{
    if (!ready())
        return;
    const QString path =
        fileDialogService().saveFile(this, QStringLiteral("Simpan PDF"), QStringLiteral("PDF (*.pdf)|*.pdf"),
                                     1, suggestedName(QStringLiteral("laporan"), QStringLiteral("pdf")));
    if (path.isEmpty())
        return;
    // The busy pointer stays while the PDF is written and ends before any warning appears.
    BusyPointer busy;
    QString error;
    const bool written = reportdocument::writeReportPdf(*m_report, m_plan, path, &error);
    busy.done();
    if (!written)
        warn(error, this);
}

void FLaporan::cb_cetak_click()
{
    if (!ready())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The page layout is set before the dialog opens, so the dialog offers it as the starting
    // choice.
    reportdocument::setPageLayout(printer);
    printer.setDocName(QStringLiteral("Laporan Penjualan"));
    // A cancelled dialog prints nothing.
    if (!printDialogService().choose(this, printer, QStringLiteral("Cetak Laporan Penjualan")))
        return;
    BusyPointer busy;
    // Paints the shown report and the cached floor plan onto the printer the user set up.
    reportdocument::paintReport(printer, *m_report, m_plan);
}

} // namespace kr
