#include "masterdata/f_user.h"

#include "core/schema.h"
#include "core/userstore.h"
#include "masterdata/operatorcheck.h"
#include "masterdata/operatorrule.h"
#include "platform/apperror.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kr
{

namespace
{

QLineEdit* newBox(QWidget* parent, const char* name, const QString& accessible, int maxLength, bool password)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessible);
    box->setMaxLength(maxLength);
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        // Every character shows as "*".
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    return box;
}

QPushButton* newButton(QWidget* parent, const QString& caption, const char* name)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

FUser::FUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_user"));
    setWindowTitle(QStringLiteral("Administrasi Operator"));

    cbx_uid = new QComboBox(this);
    cbx_uid->setObjectName(QStringLiteral("cbx_uid"));
    cbx_uid->setAccessibleName(QStringLiteral("ID Operator"));
    cbx_uid->setEditable(true);
    // A typed id never joins the list by itself: only a saved operator does.
    cbx_uid->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the id: no completion from the listed ids ("b" must not become "budi").
    cbx_uid->setCompleter(nullptr);
    cbx_uid->lineEdit()->setMaxLength(5);
    // Typed keys reach the combo box first, which hands them on to its text box directly: the key
    // filter watches both.
    cbx_uid->installEventFilter(this);
    cbx_uid->lineEdit()->installEventFilter(this);
    tx_name = newBox(this, "tx_name", QStringLiteral("Nama"), 15, false);
    tx_pass = newBox(this, "tx_pass", QStringLiteral("Password"), 10, true);
    tx_confirm = newBox(this, "tx_confirm", QStringLiteral("Konfirmasi Password"), 10, true);
    cbx_gol = new QComboBox(this);
    cbx_gol->setObjectName(QStringLiteral("cbx_gol"));
    cbx_gol->setAccessibleName(QStringLiteral("Golongan"));
    cbx_stat = new QComboBox(this);
    cbx_stat->setObjectName(QStringLiteral("cbx_stat"));
    cbx_stat->setAccessibleName(QStringLiteral("Status"));

    fr_std = new QGroupBox(QStringLiteral("Operator untuk"), this);
    fr_std->setObjectName(QStringLiteral("fr_std"));
    auto* theaters = new QHBoxLayout(fr_std);
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Theater %1").arg(i + 1), fr_std);
        box->setObjectName(QStringLiteral("ck_std(%1)").arg(i));
        theaters->addWidget(box);
        ck_std[static_cast<size_t>(i)] = box;
    }

    cb_add = newButton(this, QStringLiteral("&Add"), "cb_add");
    cb_edit = newButton(this, QStringLiteral("&Edit"), "cb_edit");
    cb_save = newButton(this, QStringLiteral("&Save"), "cb_save");
    cb_del = newButton(this, QStringLiteral("&Delete"), "cb_del");
    cb_close = newButton(this, QStringLiteral("&Close"), "cb_close");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID Operator"), cbx_uid);
    form->addRow(QStringLiteral("Nama"), tx_name);
    form->addRow(QStringLiteral("Password"), tx_pass);
    form->addRow(QStringLiteral("Konfirmasi Password"), tx_confirm);
    form->addRow(QStringLiteral("Golongan"), cbx_gol);
    form->addRow(QStringLiteral("Status"), cbx_stat);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cb_add, cb_edit, cb_save, cb_del, cb_close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fr_std);
    layout->addLayout(buttons);

    connect(cbx_uid, &QComboBox::activated, this, &FUser::cbx_uid_click);
    connect(cb_add, &QPushButton::clicked, this, &FUser::cb_add_click);
    connect(cb_edit, &QPushButton::clicked, this, &FUser::cb_edit_click);
    connect(cb_save, &QPushButton::clicked, this, &FUser::cb_save_click);
    connect(cb_del, &QPushButton::clicked, this, &FUser::cb_del_click);
    connect(cb_close, &QPushButton::clicked, this, &FUser::cb_close_click);

    form_load();
}

FUser::~FUser() = default;

bool FUser::eventFilter(QObject* watched, QEvent* event)
{
    // The id box takes at most five characters: once it holds five, only Backspace is heard.
    if ((watched == cbx_uid || watched == cbx_uid->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool typing = !text.isEmpty() && text.at(0).isPrint();
        if (typing && cbx_uid->lineEdit()->text().size() >= 5)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FUser::keyPressEvent(QKeyEvent* event)
{
    // Escape does what the Close / Cancel button does: while adding or editing it cancels, it never
    // closes the window with the entries.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cb_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FUser::form_load()
{
    cbx_gol->addItems({QStringLiteral("Operator"), QStringLiteral("Supervisor")});
    cbx_stat->addItems({QStringLiteral("Non Aktif"), QStringLiteral("Aktif")});
    lockEntry(true);
    cb_save->setEnabled(false);
    m_mode = Mode::None;
    try {
        // The Administrator's row never shows here.
        cbx_uid->addItems(userstore::operatorIds());
    } catch (const AppError& e) {
        showError(e, this);
    }
    selectFirstOrClear();
}

QStringList FUser::listedIds() const
{
    QStringList ids;
    for (int i = 0; i < cbx_uid->count(); ++i)
        ids.append(cbx_uid->itemText(i));
    return ids;
}

void FUser::selectFirstOrClear()
{
    if (cbx_uid->count() > 0) {
        cbx_uid->setCurrentIndex(0);
        loadOperator(cbx_uid->itemText(0));
    } else {
        cb_del->setEnabled(false);
        cb_edit->setEnabled(false);
        clearEntry();
    }
}

void FUser::clearEntry()
{
    cbx_uid->setCurrentIndex(-1);
    cbx_uid->setEditText(QString());
    tx_name->clear();
    tx_pass->clear();
    tx_confirm->clear();
}

void FUser::cbx_uid_click(int index)
{
    // While adding, a pick from the list only fills the id box.
    if (m_mode != Mode::None || index < 0)
        return;
    loadOperator(cbx_uid->itemText(index));
}

void FUser::loadOperator(const QString& id)
{
    // Edit, Save and Delete act on this id from now on, even when its row cannot be read.
    m_loadedId = id;
    // A missing row leaves everything empty.
    userstore::Operator stored;
    try {
        if (const auto found = userstore::readOperator(id))
            stored = *found;
    } catch (const AppError& e) {
        showError(e, this);
    }
    tx_name->setText(stored.name);
    tx_pass->setText(stored.passwd);
    tx_confirm->setText(stored.passwd);
    cbx_gol->setCurrentIndex(listPosition(stored.prive, cbx_gol->count()));
    cbx_stat->setCurrentIndex(listPosition(stored.status, cbx_stat->count()));
    // The theater boxes follow the stored sum.
    const std::array<bool, 4> ticked = theatersOf(storedTheaterSum(stored.std));
    for (size_t i = 0; i < 4; ++i)
        ck_std[i]->setChecked(ticked[i]);
    // Browsing the loaded operator: nothing can be typed until Add or Edit.
    lockEntry(true);
    cb_add->setEnabled(true);
    cb_edit->setEnabled(true);
    cb_del->setEnabled(true);
}

void FUser::lockEntry(bool locked)
{
    tx_name->setReadOnly(locked);
    tx_pass->setReadOnly(locked);
    tx_confirm->setReadOnly(locked);
    cbx_gol->setEnabled(!locked);
    cbx_stat->setEnabled(!locked);
    fr_std->setEnabled(!locked);
}

void FUser::cb_add_click()
{
    clearEntry();
    lockEntry(false);
    for (QCheckBox* box : ck_std)
        box->setChecked(true);
    cbx_gol->setCurrentIndex(0);
    cbx_stat->setCurrentIndex(1);
    cb_add->setEnabled(false);
    cb_del->setEnabled(false);
    cb_edit->setEnabled(false);
    cb_save->setEnabled(true);
    cbx_uid->setFocus();
    m_mode = Mode::Add;
    cb_close->setText(QStringLiteral("&Cancel"));
}

void FUser::cb_edit_click()
{
    cbx_uid->setEnabled(false);
    lockEntry(false);
    cb_add->setEnabled(false);
    cb_del->setEnabled(false);
    cb_edit->setEnabled(false);
    cb_save->setEnabled(true);
    tx_name->setFocus();
    m_mode = Mode::Edit;
    cb_close->setText(QStringLiteral("&Cancel"));
}

void FUser::cb_save_click()
{
    const QString id = cbx_uid->currentText().trimmed();
    const QString password = tx_pass->text().trimmed();
    OperatorEntry entry;
    entry.adding = m_mode == Mode::Add;
    entry.id = id;
    entry.listedIds = listedIds();
    entry.name = tx_name->text();
    entry.password = password;
    entry.confirm = tx_confirm->text();
    for (size_t i = 0; i < 4; ++i)
        entry.theaters[i] = ck_std[i]->isChecked();
    const OperatorVerdict verdict = checkOperator(entry);
    if (!verdict.accepted) {
        warn(verdict.message, this);
        switch (verdict.focus) {
        case OperatorVerdict::Box::Id:
            cbx_uid->setFocus();
            if (verdict.select)
                cbx_uid->lineEdit()->selectAll();
            break;
        case OperatorVerdict::Box::Name:
        case OperatorVerdict::Box::Password:
        case OperatorVerdict::Box::Confirm: {
            QLineEdit* box = verdict.focus == OperatorVerdict::Box::Name       ? tx_name
                             : verdict.focus == OperatorVerdict::Box::Password ? tx_pass
                                                                               : tx_confirm;
            box->setFocus();
            if (verdict.select)
                box->selectAll();
            break;
        }
        case OperatorVerdict::Box::FirstTheater:
            ck_std[0]->setFocus();
            break;
        case OperatorVerdict::Box::None:
            break;
        }
        return;
    }
    // Operator passwords stay plain text: the sales program compares them as typed. Saving an
    // operator always ends the login the database knows of.
    userstore::OperatorValues values;
    values.name = tx_name->text().trimmed();
    values.passwd = password;
    values.prive = cbx_gol->currentIndex();
    values.status = cbx_stat->currentIndex();
    values.theaters = theaterSum(entry.theaters);
    values.stamp = changeStamp();
    try {
        if (m_mode == Mode::Add) {
            userstore::addOperator(id, values);
        } else if (!userstore::changeOperator(m_loadedId, values)) {
            throw AppError(AppError::GeneralFailure,
                           QStringLiteral("Data Operator '") + m_loadedId + QStringLiteral("' Tidak Ada"));
        }
    } catch (const AppError& e) {
        // Nothing stored: the entries stay for another try.
        showError(e, this);
        return;
    }
    // A new operator joins the list and is shown as stored.
    if (m_mode == Mode::Add) {
        cbx_uid->addItem(id);
        cbx_uid->setCurrentIndex(cbx_uid->count() - 1);
        loadOperator(id);
    }
    // Back to browsing.
    m_mode = Mode::None;
    browseState();
}

void FUser::browseState()
{
    cbx_uid->setEnabled(true);
    lockEntry(true);
    cb_add->setEnabled(true);
    cb_edit->setEnabled(true);
    cb_del->setEnabled(true);
    cb_save->setEnabled(false);
    cb_close->setText(QStringLiteral("&Close"));
}

void FUser::cb_del_click()
{
    try {
        // A logged-in operator stays: its sales program still uses the row.
        if (userstore::isLoggedIn(m_loadedId)) {
            warn(QStringLiteral("Operator '") + tx_name->text() + QStringLiteral("' Sedang Login ") +
                     QStringLiteral("\r\n") + QStringLiteral("Data tidak dapat dihapus !"),
                 this);
            return;
        }
        // The user confirms; No is the default.
        const MsgButton answer = messageBox(
            QStringLiteral("     Hapus Operator '") + tx_name->text().trimmed() + QStringLiteral("' ?     "),
            MsgIcon::Question, QStringLiteral("Perhatian"), MsgYes | MsgNo, MsgNo, this);
        if (answer != MsgYes)
            return;
        userstore::deleteOperator(m_loadedId);
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    const int index = cbx_uid->findText(m_loadedId, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cbx_uid->removeItem(index);
    // The first operator left is shown, or empty boxes when none is.
    selectFirstOrClear();
}

void FUser::cb_close_click()
{
    if (m_mode == Mode::None) {
        close();
        return;
    }
    // Cancel: the entries of the add or edit are dropped.
    const Mode was = m_mode;
    m_mode = Mode::None;
    lockEntry(true);
    cb_del->setEnabled(true);
    cb_edit->setEnabled(true);
    cb_add->setEnabled(true);
    cb_save->setEnabled(false);
    cb_close->setText(QStringLiteral("&Close"));
    if (was == Mode::Add) {
        selectFirstOrClear();
    } else {
        cbx_uid->setEnabled(true);
        loadOperator(m_loadedId);
    }
}

} // namespace kr
