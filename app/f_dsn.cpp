/*
 * Provides the Setting DSN dialog, where the user names a data source and the database it reads,
 * typed or picked through a file dialog. OK checks both boxes and has CreateDSN register the
 * source; only then are the name and the database written into the configuration. The shared g_dsn
 * holds the new name, so a caller can tell after exec whether a source was made. A failed
 * registration clears g_dsn, marks the dialog failed and rejects it; Cancel clears g_dsn as well.
 */
#include "app/f_dsn.h"

#include "app/datasource.h"
#include "core/globals.h"
#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/odbcsetup.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kr
{

FDsn::FDsn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_dsn"));
    setWindowTitle(QStringLiteral("Setting DSN"));
    setModal(true);

    tx_dsn = new QLineEdit(this);
    tx_dsn->setObjectName(QStringLiteral("tx_dsn"));
    tx_dsn->setAccessibleName(QStringLiteral("Nama DSN"));
    tx_db = new QLineEdit(this);
    tx_db->setObjectName(QStringLiteral("tx_db"));
    tx_db->setAccessibleName(QStringLiteral("File Database"));
    tx_db->setMinimumWidth(300);
    cb_brow = new QPushButton(QStringLiteral("Bro&wse"), this);
    cb_brow->setObjectName(QStringLiteral("cb_brow"));
    // Browse and Cancel never become the default button when focused, so Enter always presses OK.
    cb_brow->setAutoDefault(false);
    cb_ok = new QPushButton(QStringLiteral("&OK"), this);
    cb_ok->setObjectName(QStringLiteral("cb_ok"));
    cb_ok->setDefault(true);
    cb_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cb_cancel->setObjectName(QStringLiteral("cb_cancel"));
    cb_cancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nama DSN"), tx_dsn);
    auto* dbRow = new QHBoxLayout;
    dbRow->addWidget(tx_db, 1);
    dbRow->addWidget(cb_brow);
    form->addRow(QStringLiteral("File Database"), dbRow);
    // The row's field is a layout, not a widget, so the label is tied to the text box by hand.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(dbRow)))
        label->setBuddy(tx_db);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_ok);
    buttons->addWidget(cb_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cb_ok, &QPushButton::clicked, this, &FDsn::cb_ok_click);
    connect(cb_brow, &QPushButton::clicked, this, &FDsn::cb_brow_click);
    connect(cb_cancel, &QPushButton::clicked, this, &FDsn::cb_cancel_click);
}

void FDsn::cb_ok_click()
{
    if (tx_dsn->text().isEmpty()) {
        warn(QStringLiteral("Nama DSN Harus Diisi"), this);
        tx_dsn->setFocus();
        return;
    }
    if (tx_db->text().isEmpty()) {
        warn(QStringLiteral("Database Harus Diisi"), this);
        tx_db->setFocus();
        return;
    }
    // Only this trimmed text is checked and registered; the emptiness checks above look at the
    // text as typed.
    const QString path = tx_db->text().trimmed();
    // With a server driver the box names a database on the server, not a file.
    if (!isServerDriver(config::odbcDriver()) && !QFileInfo(path).isFile()) {
        warn(QStringLiteral("File Database Tidak Ada"), this);
        tx_db->setFocus();
        return;
    }
    try {
        g_dsn = tx_dsn->text().trimmed();
        if (!CreateDSN(g_dsn, path, DsnCaller::DsnWindow, this)) {
            messageBox(QStringLiteral("Gagal Create DSN ") + g_dsn, MsgIcon::None, QString(), MsgOk, MsgOk,
                       this);
            g_dsn.clear();
            // The dialog ends rejected either way; failed() is what tells a failed registration
            // apart from a Cancel.
            m_failed = true;
            reject();
            return;
        }
        // The configuration is written only after the data source exists, so a failed attempt
        // leaves it unchanged.
        SaveString(config::KeyPath, config::DsnValue, g_dsn);
        // A file typed relative to the folder the console happened to start in is stored as the
        // data source has it, absolute: a later start from another folder finds the same file.
        SaveString(config::KeyPath, config::DatabaseValue,
                   isServerDriver(config::odbcDriver()) ? path : QFileInfo(path).absoluteFilePath());
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    accept();
}

// Descriptions and patterns alternate, split by bars: two filters, Access first and SQLite second.
const QString DatabaseFileFilter =
    QStringLiteral("Database Access Files (*.mdb)|*.mdb|Database SQLite (*.db)|*.db");

int databaseFilterFor(const QString& driver)
{
    // For example, a SQLite driver gives 2, so the dialog opens on the *.db filter.
    return isSqliteDriver(driver) ? 2 : 1;
}

void FDsn::cb_brow_click()
{
    const QString chosen = fileDialogService().openFile(this, QString(), DatabaseFileFilter,
                                                        databaseFilterFor(config::odbcDriver()), QString());
    // An empty answer means the file dialog was cancelled, and the box keeps what it held.
    if (!chosen.isEmpty())
        tx_db->setText(chosen);
}

void FDsn::cb_cancel_click()
{
    tx_dsn->clear();
    g_dsn.clear();
    reject();
}

} // namespace kr
