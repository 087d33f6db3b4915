/*
 * Builds the window that lists a seat-map check's findings and turns a picked row into a request
 * to show its seat. showFindings keeps its own copy of the findings and fills one table row per
 * finding in the same order, so a row index is also the finding's index in findings(). markStale
 * only rewrites the heading: the rows and the copy stay, and a pick still works against them.
 * Re-checking is left to whoever listens to recheckAsked, which calls showFindings again.
 */
#include "seatmap/mapcheckwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kr
{

MapCheckWindow::MapCheckWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_periksa"));
    setWindowTitle(QStringLiteral("Periksa Peta Kursi"));

    lb_hasil = new QLabel(this);
    lb_hasil->setObjectName(QStringLiteral("lb_hasil"));
    // Two columns: the kind name from kindName and the finding's text. Rows are made only by
    // showFindings.
    flx_temuan = new QTableWidget(0, 2, this);
    flx_temuan->setObjectName(QStringLiteral("flx_temuan"));
    flx_temuan->setAccessibleName(QStringLiteral("Hasil Pemeriksaan"));
    flx_temuan->setHorizontalHeaderLabels({QStringLiteral("Jenis"), QStringLiteral("Keterangan")});
    // Read-only, one whole row at a time, so a pick always names exactly one finding.
    flx_temuan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flx_temuan->setSelectionBehavior(QAbstractItemView::SelectRows);
    flx_temuan->setSelectionMode(QAbstractItemView::SingleSelection);
    flx_temuan->verticalHeader()->hide();
    flx_temuan->horizontalHeader()->setStretchLastSection(true);
    flx_temuan->setWordWrap(false);
    lb_hasil->setBuddy(flx_temuan);
    cb_ulang = new QPushButton(QStringLiteral("&Periksa Ulang"), this);
    cb_ulang->setObjectName(QStringLiteral("cb_ulang"));
    cb_ulang->setAccessibleName(QStringLiteral("Periksa Ulang"));
    // Neither button is auto-default, so Enter pressed while the table has the focus is not taken
    // by a button.
    cb_ulang->setAutoDefault(false);
    cb_tutup = new QPushButton(QStringLiteral("&Tutup"), this);
    cb_tutup->setObjectName(QStringLiteral("cb_tutup"));
    cb_tutup->setAccessibleName(QStringLiteral("Tutup"));
    cb_tutup->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_ulang);
    buttons->addWidget(cb_tutup);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lb_hasil);
    layout->addWidget(flx_temuan);
    layout->addLayout(buttons);
    resize(640, 360);

    // A click on a row, or Enter on the row the keyboard reached, shows its seat.
    connect(flx_temuan, &QTableWidget::cellClicked, this, [this](int row, int) { rowPicked(row); });
    connect(flx_temuan, &QTableWidget::cellActivated, this, [this](int row, int) { rowPicked(row); });
    connect(cb_ulang, &QPushButton::clicked, this, &MapCheckWindow::recheckAsked);
    connect(cb_tutup, &QPushButton::clicked, this, &QWidget::close);
}

QString MapCheckWindow::kindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::DuplicateNumber:
        return QStringLiteral("Nomor Ganda");
    case FindingKind::Overlap:
        return QStringLiteral("Kursi Menumpuk");
    case FindingKind::OutsidePicture:
        return QStringLiteral("Di Luar Denah");
    case FindingKind::EmptyNumber:
        return QStringLiteral("Tanpa Nomor");
    case FindingKind::StrandedTicket:
        return QStringLiteral("Tiket Terjual");
    case FindingKind::NotShown:
        return QStringLiteral("Tidak Tampil");
    }
    // Reached only for a value that is none of the enumerators; the kind cell is then empty.
    return QString();
}

void MapCheckWindow::showFindings(int theater, const std::vector<Finding>& findings)
{
    // A copy is kept because later indices from findingPicked refer to this list, not to the
    // caller's.
    m_findings = findings;
    // A new list is current again, so the next markStale rewrites the heading once more.
    m_stale = false;
    m_theater = theater;
    setWindowTitle(QStringLiteral("Periksa Peta Kursi - Theater ") + QString::number(theater));
    // For example, three findings for theater 2 read "Ditemukan 3 Masalah Pada Peta Kursi Theater
    // 2".
    lb_hasil->setText(
        findings.empty()
            ? QStringLiteral("Tidak Ada Masalah Pada Peta Kursi Theater ") + QString::number(theater)
            : QStringLiteral("Ditemukan ") + QString::number(findings.size()) +
                  QStringLiteral(" Masalah Pada Peta Kursi Theater ") + QString::number(theater));
    // Emptied first, so no row or selection of the last list carries over into the new one.
    flx_temuan->setRowCount(0);
    flx_temuan->setRowCount(static_cast<int>(findings.size()));
    for (int r = 0; r < static_cast<int>(findings.size()); ++r) {
        const Finding& f = findings[static_cast<size_t>(r)];
        flx_temuan->setItem(r, 0, new QTableWidgetItem(kindName(f.kind)));
        flx_temuan->setItem(r, 1, new QTableWidgetItem(f.text));
    }
    // Every text whole on one line; the grid scrolls sideways when the window is narrower.
    flx_temuan->setTextElideMode(Qt::ElideNone);
    flx_temuan->resizeColumnsToContents();
    // A new list is read from its beginning, wherever the last one was scrolled to.
    flx_temuan->scrollToTop();
    flx_temuan->horizontalScrollBar()->setValue(0);
}

void MapCheckWindow::markStale()
{
    // Only the first change after a check rewrites the heading; further edits change nothing.
    if (m_stale)
        return;
    m_stale = true;
    lb_hasil->setText(QStringLiteral("Peta Kursi Theater ") + QString::number(m_theater) +
                      QStringLiteral(" Telah Berubah Sejak Diperiksa: Klik Periksa Ulang"));
}

void MapCheckWindow::rowPicked(int row)
{
    // Ignores a row outside the stored copy.
    if (row < 0 || row >= static_cast<int>(m_findings.size()))
        return;
    // A removed seat has no place on the map to show.
    if (!m_findings[static_cast<size_t>(row)].seats.isEmpty())
        Q_EMIT findingPicked(row);
}

} // namespace kr
