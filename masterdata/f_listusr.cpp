#include "masterdata/f_listusr.h"

#include "core/globals.h"
#include "core/loginrule.h"
#include "core/schema.h"
#include "core/userstore.h"
#include "masterdata/formparts.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/messagebox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kr
{

namespace
{

const QColor AliveBackground(240, 240, 255);
const QColor StaleBackground(255, 235, 235);

} // namespace

FListUsr::FListUsr(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_listusr"));
    setWindowTitle(QStringLiteral("Operator yang Login"));

    flx_user = new QTableWidget(this);
    flx_user->setObjectName(QStringLiteral("flx_user"));
    flx_user->setAccessibleName(QStringLiteral("Operator yang Login"));
    flx_user->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flx_user->setSelectionBehavior(QAbstractItemView::SelectRows);
    flx_user->setSelectionMode(QAbstractItemView::SingleSelection);
    flx_user->verticalHeader()->hide();
    flx_user->viewport()->installEventFilter(this);
    flx_user->installEventFilter(this);
    // Tab leaves the grid for the buttons; the arrows walk its rows.
    flx_user->setTabKeyNavigation(false);
    cb_del = new QPushButton(QStringLiteral("&Delete"), this);
    cb_del->setObjectName(QStringLiteral("cb_del"));
    cb_del->setAutoDefault(false);
    cb_ok = new QPushButton(QStringLiteral("&Close"), this);
    cb_ok->setObjectName(QStringLiteral("cb_ok"));
    cb_ok->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_del);
    buttons->addWidget(cb_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flx_user);
    layout->addLayout(buttons);

    connect(cb_del, &QPushButton::clicked, this, &FListUsr::cb_del_click);
    connect(cb_ok, &QPushButton::clicked, this, &QWidget::close);
    // The keyboard moves through the rows as the mouse does, once the user has chosen a row: the
    // row the grid makes current when it takes the focus is nobody's choice.
    connect(flx_user, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (m_chosen)
            flx_user_mouseDown(row);
    });

    cb_del->setEnabled(false);
    form_load();
}

FListUsr::~FListUsr() = default;

int FListUsr::userRows() const
{
    return qMax(0, flx_user->rowCount() - 1);
}

void FListUsr::form_load()
{
    // Seven centred titles; the widths follow once the rows are in.
    flx_user->setColumnCount(ColumnCount);
    flx_user->setHorizontalHeaderLabels({QStringLiteral("No "), QStringLiteral("ID Op. "),
                                         QStringLiteral("Nama "), QStringLiteral("Alamat IP "),
                                         QStringLiteral("Tgl. Login "), QStringLiteral("Jam Login "),
                                         QStringLiteral("Status ")});
    flx_user->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Filling the grid is no click.
    const QSignalBlocker blocker(flx_user);
    flx_user->setRowCount(0);
    try {
        // Every login the database knows of, earliest first, each marked alive or stale as of now;
        // the Administrator's own id is not shown.
        const QDateTime now = Clock::now();
        int n = 0;
        for (const userstore::Login& login : userstore::logins()) {
            const QString status = loginStatus(login.uid, login.curtime, now);
            addRow({QString::number(++n), loginShownId(login.uid), login.name, login.ip,
                    login.loggedIn.isValid() ? dateText(login.loggedIn.date()) : QString(),
                    login.loggedIn.isValid() ? timeText(login.loggedIn) : QString(), status});
        }
    } catch (const AppError& e) {
        showError(e, this);
    }
    // The empty row below the last user.
    addRow(QStringList());
    // At least 400, 600, 2000, 1300, 1500, 1500 and 600 twips; wider where a title, a name or an
    // address needs it.
    fitGridColumns(flx_user, {400, 600, 2000, 1300, 1500, 1500, 600});
    showGridRows(flx_user, 8);
}

void FListUsr::addRow(const QStringList& cells)
{
    const int row = flx_user->rowCount();
    flx_user->insertRow(row);
    const bool user = !cells.isEmpty();
    const bool alive = user && cells.value(ColStatus) == QLatin1String("A");
    for (int c = 0; c < ColumnCount; ++c) {
        auto* item = new QTableWidgetItem(cells.value(c));
        if (user) {
            item->setBackground(alive ? AliveBackground : StaleBackground);
            if (c == ColStatus)
                item->setForeground(alive ? QColor(Qt::blue) : QColor(Qt::red));
        }
        flx_user->setItem(row, c, item);
    }
}

bool FListUsr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == flx_user->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_chosen = true;
        flx_user_mouseDown(flx_user->rowAt(mouse->position().toPoint().y()));
    }
    if (watched == flx_user && event->type() == QEvent::KeyPress) {
        // A key that walks the rows (the arrows, Page Up/Down, Home, End) chooses the row it reaches;
        // Space chooses the current row as it is. Tab and access keys choose nothing.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
        if (plain && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            m_chosen = true;
            if (key->key() == Qt::Key_Space)
                flx_user_mouseDown(flx_user->currentRow());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FListUsr::flx_user_mouseDown(int row)
{
    // Only the Administrator who logged in may clear logins.
    if (g_login != QLatin1String("1"))
        return;
    m_row = row;
    cb_del->setEnabled(clearableRow(row));
}

bool FListUsr::clearableRow(int row) const
{
    if (row < 0 || row >= userRows())
        return false;
    const QTableWidgetItem* id = flx_user->item(row, ColId);
    const QTableWidgetItem* status = flx_user->item(row, ColStatus);
    return id && status && loginClearable(loginIdShown(id->text()), status->text());
}

void FListUsr::cb_del_click()
{
    // Only a stale operator's row is cleared; the Administrator's never is, whatever the grid shows.
    const int row = m_row;
    if (!clearableRow(row)) {
        cb_del->setEnabled(false);
        return;
    }
    const QString id = loginIdShown(flx_user->item(row, ColId)->text());
    const QString name = flx_user->item(row, ColName)->text().trimmed();
    // The user confirms; Yes is the default.
    if (!askYesNo(QStringLiteral("Hapus Operator : ") + name + QStringLiteral(" ?"), MsgIcon::Question,
                  MsgYes, this))
        return;
    // The row itself stays; only its login goes, and only while it is still stale.
    bool stillAlive = false;
    try {
        stillAlive = userstore::clearLoginUnlessAlive(
            id, [](const QDateTime& curtime) { return loginAlive(curtime, Clock::now()); });
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    // Its program has reported itself since the list was read: the login stays.
    if (stillAlive) {
        warn(QStringLiteral("Operator '") + name + QStringLiteral("' Masih Aktif, Login Tidak Dapat Dihapus"),
             this);
        cb_del->setEnabled(false);
        return;
    }
    // The row leaves the grid and the others are numbered again.
    {
        const QSignalBlocker blocker(flx_user);
        flx_user->removeRow(row);
    }
    renumber();
    m_row = -1;
    cb_del->setEnabled(false);
}

void FListUsr::renumber()
{
    for (int r = 0; r < userRows(); ++r)
        flx_user->item(r, ColNo)->setText(QString::number(r + 1));
}

} // namespace kr
