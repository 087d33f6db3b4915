#include "masterdata/f_admpass.h"

#include "core/adminlogin.h"
#include "core/password.h"
#include "core/schema.h"
#include "core/userstore.h"
#include "platform/apperror.h"
#include "platform/configstore.h"
#include "platform/messagebox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kr
{

namespace
{

QLineEdit* passwordBox(QWidget* parent, const char* name, const QString& accessible, const QColor& colour)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessible);
    box->setMaxLength(10);
    box->setEchoMode(QLineEdit::Password);
    // Every character shows as "*".
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
    return box;
}

} // namespace

FAdmPass::FAdmPass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_admpass"));
    setWindowTitle(QStringLiteral("Setting Password Administrator"));

    tx_oldpass = passwordBox(this, "tx_oldpass", QStringLiteral("Password Lama"), QColor(255, 217, 254));
    tx_pass = passwordBox(this, "tx_pass", QStringLiteral("Password Baru"), QColor(217, 254, 255));
    tx_conf = passwordBox(this, "tx_conf", QStringLiteral("Konfirmasi Password"), QColor(217, 254, 255));
    cb_save = new QPushButton(this);
    cb_save->setObjectName(QStringLiteral("cb_save"));
    cb_save->setAutoDefault(false);
    cb_close = new QPushButton(this);
    cb_close->setObjectName(QStringLiteral("cb_close"));
    cb_close->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Password Lama"), tx_oldpass);
    form->addRow(QStringLiteral("Password Baru"), tx_pass);
    form->addRow(QStringLiteral("Konfirmasi Password"), tx_conf);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cb_save);
    buttons->addWidget(cb_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cb_save, &QPushButton::clicked, this, &FAdmPass::cb_save_click);
    connect(cb_close, &QPushButton::clicked, this, &FAdmPass::cb_close_click);

    setEditing(false);
}

FAdmPass::~FAdmPass() = default;

void FAdmPass::setEditing(bool editing)
{
    m_editing = editing;
    cb_save->setText(editing ? QStringLiteral("&Save") : QStringLiteral("&Edit"));
    cb_close->setText(editing ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    for (QLineEdit* box : {tx_oldpass, tx_pass, tx_conf}) {
        box->clear();
        box->setEnabled(editing);
    }
}

void FAdmPass::keyPressEvent(QKeyEvent* event)
{
    // Escape does what the Close / Cancel button does: while editing it cancels, it never closes the
    // window with the entries.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cb_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FAdmPass::cb_save_click()
{
    if (!m_editing) {
        setEditing(true);
        tx_oldpass->setFocus();
        return;
    }
    save();
}

void FAdmPass::cb_close_click()
{
    if (m_editing)
        setEditing(false);
    else
        close();
}

void FAdmPass::save()
{
    try {
        // The password checked is the one of the row that is changed: the Administrator's own row,
        // not any row that carries the name "Administrator". An Administrator without a password still
        // has the default one, as the login sees it.
        const QString stored = userstore::administratorPassword();
        // The old password proves the user; the new one must be given and typed twice alike.
        const PasswordChangeVerdict verdict = checkPasswordChange(
            stored, tx_oldpass->text(), tx_pass->text(), tx_conf->text(), config::adminDefaultPassword());
        if (!verdict.accepted) {
            warn(verdict.message, this);
            QLineEdit* box = verdict.focus == PasswordChangeVerdict::Box::Old   ? tx_oldpass
                             : verdict.focus == PasswordChangeVerdict::Box::New ? tx_pass
                                                                                : tx_conf;
            box->setFocus();
            if (verdict.select)
                box->selectAll();
            return;
        }
        const QString newPassword = tx_pass->text().trimmed();
        // A fresh hash of the new password; the typed text is never stored.
        if (!userstore::changeAdministratorPassword(hashPassword(newPassword), changeStamp()))
            throw AppError(AppError::GeneralFailure, QStringLiteral("Data Administrator Tidak Ada"));
    } catch (const AppError& e) {
        // Still editing, with the entered texts: the password has not changed.
        showError(e, this);
        return;
    }
    // Saved: back to browsing, the typed passwords gone.
    setEditing(false);
}

} // namespace kr
