/*
 * Lists the stored shows in a grid and edits one show at a time: theater, title, ticket price, and
 * first and last day. Grid rows 0 to m_count - 1 hold shows and one empty row always follows them;
 * m_row is the selected row counted from 1. A row click loads the show through
 * showstore::readShow, keeps its key (m_theater, m_first, m_nofilm) and snapshots the boxes in
 * m_kept. Add and Edit set m_mode, unlock the inputs, disable the grid and turn Close into Cancel.
 * Save checks the entry with checkShow against the stored neighbours, and store writes the show
 * and updates its grid row. A show still in use cannot be deleted.
 */
#include "masterdata/f_ticket.h"

#include "core/schema.h"
#include "core/showstore.h"
#include "masterdata/datecheck.h"
#include "masterdata/formparts.h"
#include "masterdata/showcheck.h"
#include "masterdata/ticketprice.h"
#include "platform/apperror.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kr
{

namespace
{

// Prefix of the change-stamp label; the stamp text follows it.
const QString DatePrefix = QStringLiteral("Diubah Terakhir : ");
// A dynamic property on cbx_std. eventFilter reads it, so the combo stays enabled and readable but
// refuses changes.
const char* const LockedProperty = "kr_locked";

// Column order of the grid; ColumnCount (5) sizes the header list and the per-row arrays.
enum Column { ColTheater, ColTitle, ColPrice, ColFirst, ColLast, ColumnCount };
// The shows the grid shows at once when the window opens.
constexpr int VisibleRows = 12;

// The stored runs a show must fit between, as the show store knows them.
class StoredNeighbours : public ShowNeighbours
{
public:
    // Each override forwards to showstore, so checkShow compares against the rows as stored when
    // the save runs.
    QDate latestEnd(int theater) override { return showstore::latestEnd(theater); }
    QDate previousEnd(int theater, const QDate& first) override
    {
        return showstore::previousEnd(theater, first);
    }
    QDate nextStart(int theater, const QDate& first) override { return showstore::nextStart(theater, first); }
};

} // namespace

FTicket::FTicket(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_ticket"));
    setWindowTitle(QStringLiteral("Administrasi Tiket & Judul Pertunjukan"));
    setModal(true);

    flx_grid1 = new QTableWidget(this);
    flx_grid1->setObjectName(QStringLiteral("flx_grid1"));
    flx_grid1->setAccessibleName(QStringLiteral("Daftar Judul Pertunjukan"));
    // One whole row is selected at a time and cells cannot be edited; all changes go through the
    // boxes.
    flx_grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    flx_grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    flx_grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flx_grid1->verticalHeader()->hide();
    // Tab leaves the grid for the next box; the arrows walk its rows.
    flx_grid1->setTabKeyNavigation(false);

    cbx_std = new QComboBox(this);
    cbx_std->setObjectName(QStringLiteral("cbx_std"));
    cbx_std->setAccessibleName(QStringLiteral("Theater"));
    cbx_std->setEditable(false);
    // Filtered so that the lock property can swallow input to the combo; tx_harga is filtered so
    // its price is reformatted on focus-out.
    cbx_std->installEventFilter(this);
    Label1 = namedLabel(this, QStringLiteral("Label1"), QStringLiteral("Theater"), cbx_std);
    tx_judul = namedBox(this, QStringLiteral("tx_judul"), QStringLiteral("Judul Film / Pertunjukan"), 50);
    tx_judul->setMinimumWidth(320);
    Label2 = namedLabel(this, QStringLiteral("Label2"), QStringLiteral("Judul Film / Pertunjukan"), tx_judul);
    tx_harga = namedBox(this, QStringLiteral("tx_harga"), QStringLiteral("Harga Tiket (Rp)"), 13);
    tx_harga->installEventFilter(this);
    Label3 = namedLabel(this, QStringLiteral("Label3"), QStringLiteral("Harga Tiket (Rp)"), tx_harga);
    tx_dari = namedBox(this, QStringLiteral("tx_dari"), QStringLiteral("Tanggal Awal Pertunjukan"), 10);
    Label4 = namedLabel(this, QStringLiteral("Label4"), QStringLiteral("Tanggal Awal Pertunjukan"), tx_dari);
    Label6 = namedLabel(this, QStringLiteral("Label6"), QStringLiteral("[ dd-mm-yyyy ]"));
    tx_sampai = namedBox(this, QStringLiteral("tx_sampai"), QStringLiteral("Tanggal Akhir Pertunjukan"), 10);
    Label5 =
        namedLabel(this, QStringLiteral("Label5"), QStringLiteral("Tanggal Akhir Pertunjukan"), tx_sampai);
    Label7 = namedLabel(this, QStringLiteral("Label7"), QStringLiteral("[ dd-mm-yyyy ]"));
    tx_dari->setAccessibleDescription(Label6->text());
    tx_sampai->setAccessibleDescription(Label7->text());
    lb_date = namedLabel(this, QStringLiteral("lb_date"), QStringLiteral("Diubah Terakhir :"));

    cb_add = namedButton(this, QStringLiteral("cb_add"), QStringLiteral("&Add"));
    cb_edit = namedButton(this, QStringLiteral("cb_edit"), QStringLiteral("&Edit"));
    cb_del = namedButton(this, QStringLiteral("cb_del"), QStringLiteral("&Delete"));
    cb_save = namedButton(this, QStringLiteral("cb_save"), QStringLiteral("&Save"));
    cb_close = namedButton(this, QStringLiteral("cb_close"), QStringLiteral("&Close"));

    auto* form = new QGridLayout;
    form->addWidget(Label1, 0, 0);
    form->addWidget(cbx_std, 0, 1, Qt::AlignLeft);
    form->addWidget(Label2, 1, 0);
    form->addWidget(tx_judul, 1, 1, 1, 2);
    form->addWidget(Label3, 2, 0);
    form->addWidget(tx_harga, 2, 1);
    form->addWidget(Label4, 3, 0);
    form->addWidget(tx_dari, 3, 1);
    form->addWidget(Label6, 3, 2);
    form->addWidget(Label5, 4, 0);
    form->addWidget(tx_sampai, 4, 1);
    form->addWidget(Label7, 4, 2);
    form->addWidget(lb_date, 5, 0, 1, 3);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cb_add, cb_edit, cb_del, cb_save, cb_close})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(form, 1);
    lower->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flx_grid1, 1);
    layout->addLayout(lower);

    // The slot counts rows from 1, so the table's 0-based row gets 1 added. A click on the empty
    // last row gives m_count + 1 and is ignored there.
    connect(flx_grid1, &QTableWidget::cellClicked, this, [this](int row, int) { flx_grid1_click(row + 1); });
    connect(flx_grid1, &QTableWidget::cellActivated, this,
            [this](int row, int) { flx_grid1_click(row + 1); });
    connect(cb_add, &QPushButton::clicked, this, &FTicket::cb_add_click);
    connect(cb_edit, &QPushButton::clicked, this, &FTicket::cb_edit_click);
    connect(cb_del, &QPushButton::clicked, this, &FTicket::cb_del_click);
    connect(cb_save, &QPushButton::clicked, this, &FTicket::cb_save_click);
    connect(cb_close, &QPushButton::clicked, this, &FTicket::cb_close_click);

    form_load();
}

QColor FTicket::theaterColour(int theater)
{
    switch (theater) {
    case 1:
        return QColor(233, 240, 255);
    case 2:
        return QColor(233, 207, 173);
    case 3:
        return QColor(219, 255, 226);
    case 4:
        return QColor(255, 219, 226);
    default:
        return QColor();
    }
}

bool FTicket::theaterLocked() const
{
    return cbx_std->property(LockedProperty).toBool();
}

bool FTicket::eventFilter(QObject* watched, QEvent* event)
{
    // While locked, mouse, wheel and every key except Tab, Backtab and Escape are eaten, so the
    // focus can still move on and Escape still passes on.
    if (watched == cbx_std && theaterLocked()) {
        // A locked box keeps its value but can still take the focus and be read.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
        }
        default:
            break;
        }
    }
    // The price is reformatted when focus leaves its box; the base filter's result is returned, so
    // the event itself still goes through.
    if (watched == tx_harga && event->type() == QEvent::FocusOut)
        tx_harga_lostfocus();
    return QDialog::eventFilter(watched, event);
}

void FTicket::keyPressEvent(QKeyEvent* event)
{
    // Escape does what the Close / Cancel button does: while editing it cancels, it never closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cb_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FTicket::form_load()
{
    // No slot is connected to cbx_std, so setting its items and index loads nothing.
    cbx_std->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    cbx_std->setCurrentIndex(0);

    flx_grid1->setColumnCount(ColumnCount);
    // One header row; the texts are those of the grid's format string, trailing blank included.
    flx_grid1->setHorizontalHeaderLabels({QStringLiteral("Theater "),
                                          QStringLiteral("Judul Film / Pertunjukan "),
                                          QStringLiteral("Harga Tiket "), QStringLiteral("Tgl. Pertunjukan "),
                                          QStringLiteral("Sampai Dengan ")});
    for (int c = 0; c < ColumnCount; ++c)
        flx_grid1->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    // The empty row below the last show.
    flx_grid1->setRowCount(1);

    try {
        // Each show is inserted at m_count - 1, in front of the empty row. After two shows, rows 0
        // and 1 hold shows and row 2 is empty.
        for (const showstore::Show& show : showstore::readShows()) {
            ++m_count;
            flx_grid1->insertRow(m_count - 1);
            setRow(m_count - 1, show.theater, show.title, show.price, show.first, show.last, show.number);
        }
    } catch (const AppError& e) {
        // On a read failure the grid keeps the shows inserted before the error.
        showError(e, this);
    }
    fitColumns();
    showGridRows(flx_grid1, VisibleRows);

    // Starting state: inputs locked, only Add and Close usable until a row is picked.
    setInputsLocked(true);
    cb_add->setEnabled(true);
    cb_close->setEnabled(true);
    cb_edit->setEnabled(false);
    cb_del->setEnabled(false);
    cb_save->setEnabled(false);
    lb_date->hide();
}

void FTicket::fitColumns()
{
    // At least 600, 2400, 1000, 1500 and 1500 twips; wider where a title or a price needs it.
    fitGridColumns(flx_grid1, {600, 2400, 1000, 1500, 1500});
}

void FTicket::setRow(int tableRow, int theater, const QString& title, double price, const QDate& first,
                     const QDate& last, const QVariant& nofilm)
{
    // All five cells are replaced, so the same call fills a new row or rewrites an edited one.
    const QString texts[ColumnCount] = {QString::number(theater), title, ticketPriceText(price),
                                        dateText(first), dateText(last)};
    const Qt::Alignment alignments[ColumnCount] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                                   Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
                                                   Qt::AlignCenter};
    const QColor colour = theaterColour(theater);
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setTextAlignment(alignments[c]);
        if (colour.isValid())
            item->setBackground(colour);
        flx_grid1->setItem(tableRow, c, item);
    }
    // The show's number goes with its row, unseen.
    flx_grid1->item(tableRow, ColTheater)->setData(Qt::UserRole, nofilm);
}

showstore::ShowKey FTicket::selectedShow() const
{
    // The key comes from the last row click or save, not from the boxes, so it still names the
    // stored row while the boxes are being edited.
    return {m_theater, m_first, m_nofilm};
}

void FTicket::setInputsLocked(bool locked)
{
    cbx_std->setProperty(LockedProperty, locked);
    for (QLineEdit* edit : {tx_judul, tx_harga, tx_dari, tx_sampai})
        edit->setReadOnly(locked);
}

void FTicket::clearInputs()
{
    for (QLineEdit* edit : {tx_judul, tx_harga, tx_dari, tx_sampai})
        edit->clear();
}

QStringList FTicket::inputTexts() const
{
    return {tx_judul->text(), tx_harga->text(), tx_dari->text(), tx_sampai->text()};
}

void FTicket::restoreInputs(const QStringList& texts)
{
    tx_judul->setText(texts.value(0));
    tx_harga->setText(texts.value(1));
    tx_dari->setText(texts.value(2));
    tx_sampai->setText(texts.value(3));
}

void FTicket::flx_grid1_click(int row)
{
    // row counts from 1; 0 and anything past the last show, including the empty row, are ignored.
    if (row < 1 || row > m_count)
        return;
    const auto cell = [this, row](int column) {
        const QTableWidgetItem* item = flx_grid1->item(row - 1, column);
        return item ? item->text() : QString();
    };
    // The first day is read back from the grid text, which setRow wrote with dateText.
    const ShowDate first = checkShowDate(cell(ColFirst));
    bool ok = false;
    const int theater = cell(ColTheater).trimmed().toInt(&ok);
    // Only the four theaters reach a statement; a row of any other number cannot be selected.
    if (!ok || !schema::isTheater(theater) || !first.valid())
        return;
    m_theater = theater;
    m_first = first.day;
    m_title = cell(ColTitle);
    m_nofilm = flx_grid1->item(row - 1, ColTheater)->data(Qt::UserRole);
    lb_date->show();
    try {
        // A row gone since the grid was filled leaves the boxes as they were.
        if (const auto show = showstore::readShow(selectedShow())) {
            cbx_std->setCurrentText(QString::number(m_theater));
            tx_judul->setText(show->title);
            tx_harga->setText(ticketPriceText(show->price));
            tx_dari->setText(dateText(show->first));
            tx_sampai->setText(dateText(show->last));
            lb_date->setText(DatePrefix + (show->changed.isValid() ? stampText(show->changed) : QString()));
            // The number from the stored row replaces the one taken from the grid.
            m_nofilm = show->number;
        }
    } catch (const AppError& e) {
        showError(e, this);
    }
    // Taken after the boxes are loaded, so Cancel in Edit mode restores exactly these texts.
    m_kept = inputTexts();
    cb_del->setEnabled(true);
    cb_edit->setEnabled(true);
    m_row = row;
}

void FTicket::cb_add_click()
{
    // The grid is disabled so the selection and its key cannot change during an add.
    cb_add->setEnabled(false);
    cb_edit->setEnabled(false);
    cb_del->setEnabled(false);
    cb_save->setEnabled(true);
    cb_close->setText(QStringLiteral("&Cancel"));
    flx_grid1->setEnabled(false);
    setInputsLocked(false);
    clearInputs();
    cbx_std->setFocus();
    // setInputsLocked(false) has already cleared the lock, so the combo can be changed here.
    cbx_std->setCurrentIndex(0);
    m_mode = Mode::Add;
}

void FTicket::cb_edit_click()
{
    cb_add->setEnabled(false);
    cb_edit->setEnabled(false);
    cb_del->setEnabled(false);
    cb_save->setEnabled(true);
    cb_close->setText(QStringLiteral("&Cancel"));
    flx_grid1->setEnabled(false);
    setInputsLocked(false);
    // The theater of a show cannot be changed.
    cbx_std->setProperty(LockedProperty, true);
    tx_judul->setFocus();
    m_mode = Mode::Edit;
}

void FTicket::cb_close_click()
{
    // Any text other than "&Cancel" means the dialog is not adding or editing, so it closes.
    if (cb_close->text() != QLatin1String("&Cancel")) {
        reject();
        return;
    }
    setInputsLocked(true);
    // Cancelling an add empties the boxes and disables Edit and Delete even when a row was
    // selected before; Edit cancel restores m_kept.
    if (m_mode == Mode::Add) {
        clearInputs();
        cb_del->setEnabled(false);
        cb_edit->setEnabled(false);
    } else {
        restoreInputs(m_kept);
        cb_del->setEnabled(true);
        cb_edit->setEnabled(true);
    }
    cb_add->setEnabled(true);
    cb_save->setEnabled(false);
    cb_close->setText(QStringLiteral("&Close"));
    flx_grid1->setEnabled(true);
    m_mode = Mode::None;
}

void FTicket::tx_harga_lostfocus()
{
    // setText runs only when the text changes, which avoids touching an already formatted price.
    const QString text = reformatTicketPrice(tx_harga->text());
    if (text != tx_harga->text())
        tx_harga->setText(text);
}

bool FTicket::checkInput(Checked& input)
{
    const ShowEntry entry{cbx_std->currentText(), tx_judul->text(), tx_harga->text(), tx_dari->text(),
                          tx_sampai->text()};
    StoredNeighbours neighbours;
    // Edit passes the show's stored first day and Add passes an invalid date.
    const ShowVerdict verdict = checkShow(entry, m_mode == Mode::Edit ? m_first : QDate(), neighbours);
    if (!verdict.accepted) {
        // A refusal without a message returns without a warning.
        if (verdict.message.isEmpty())
            return false;
        warn(verdict.message, this);
        QLineEdit* box = nullptr;
        switch (verdict.focus) {
        case ShowVerdict::Box::Title:
            box = tx_judul;
            break;
        case ShowVerdict::Box::Price:
            box = tx_harga;
            break;
        case ShowVerdict::Box::First:
            box = tx_dari;
            break;
        case ShowVerdict::Box::Last:
            box = tx_sampai;
            break;
        case ShowVerdict::Box::None:
            break;
        }
        if (box) {
            box->setFocus();
            if (verdict.select)
                box->selectAll();
        }
        return false;
    }
    // Only the checked theater, price and dates are copied; store reads the title from its box
    // again.
    input.theater = verdict.theater;
    input.price = verdict.price;
    input.first = verdict.first;
    input.last = verdict.last;
    return true;
}

void FTicket::cb_save_click()
{
    if (m_mode == Mode::None)
        return;
    // An AppError from the neighbour queries or the write is shown, and the inputs stay unlocked
    // and filled, so the save can be tried again.
    try {
        Checked input;
        if (!checkInput(input))
            return;
        store(input);
    } catch (const AppError& e) {
        showError(e, this);
    }
}

void FTicket::store(const Checked& input)
{
    const QString title = tx_judul->text().trimmed();
    const QDateTime now = changeStamp();
    // The same stamp goes into the row and, below, into the label.
    const showstore::ShowValues values{input.theater, title, input.price, input.first, input.last, now};
    QVariant nofilm = m_nofilm;
    if (m_mode == Mode::Add) {
        nofilm = showstore::addShow(values);
    } else {
        // The edited show keeps its number.
        showstore::replaceShow(selectedShow(), values);
    }

    // A new show gets the row before the empty one. With three shows, m_count becomes 4, row 3 is
    // inserted and m_row is 4.
    if (m_mode == Mode::Add) {
        ++m_count;
        flx_grid1->insertRow(m_count - 1);
        m_row = m_count;
    }
    setRow(m_row - 1, input.theater, title, input.price, input.first, input.last, nofilm);
    // Refitted because the new title or price may be wider than its column.
    fitColumns();
    flx_grid1->selectRow(m_row - 1);
    m_theater = input.theater;
    m_first = input.first;
    m_nofilm = nofilm;
    m_title = title;

    lb_date->setText(DatePrefix + stampText(now));
    lb_date->show();
    // The boxes get the dates in their normal written form from the checked values.
    tx_dari->setText(dateText(input.first));
    tx_sampai->setText(dateText(input.last));
    // Refreshed so a later Edit cancel goes back to the saved values.
    m_kept = inputTexts();
    cb_add->setEnabled(true);
    cb_edit->setEnabled(true);
    cb_del->setEnabled(true);
    cb_save->setEnabled(false);
    cb_close->setText(QStringLiteral("&Close"));
    flx_grid1->setEnabled(true);
    setInputsLocked(true);
    m_mode = Mode::None;
}

void FTicket::cb_del_click()
{
    // Needs a selected row whose theater is one of the four.
    if (m_row < 1 || !schema::isTheater(m_theater))
        return;
    try {
        // A show that sales or a theater refer to stays.
        if (showstore::showInUse(m_nofilm)) {
            warn(QStringLiteral("Judul Pertunjukan ") + m_title.trimmed() +
                     QStringLiteral(" ada dalam tabel transaksi.\r\nData tidak dapat dihapus !"),
                 this);
            return;
        }
        if (!askYesNo(QStringLiteral("Hapus Judul Pertunjukan :\r\n") + m_title + QStringLiteral(" ? "),
                      MsgIcon::Question, MsgNo, this))
            return;
        showstore::deleteShow(selectedShow());
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    clearInputs();
    setInputsLocked(true);
    cb_del->setEnabled(false);
    cb_edit->setEnabled(false);
    // m_row - 1 converts the 1-based selection to the table row. After removal m_row is 0, so Edit
    // and Delete wait for a new click.
    flx_grid1->removeRow(m_row - 1);
    --m_count;
    m_row = 0;
    flx_grid1->clearSelection();
    // With no shows left, only the empty row remains.
    if (m_count == 0)
        flx_grid1->setEnabled(false);
}

} // namespace kr
