/*
 * Builds the Backup and Restore dialog and runs both operations from it. The path box names the
 * set. The extension rule checks it when the box loses focus and again before each run.
 * cb_backup_click resolves the path, asks before overwriting and calls writeBackup.
 * cb_restore_click passes the path to decideRestore with WindowQuestions and, on Proceed, to
 * runRestore. Both runs disable the controls through setRunning, report through the callbacks that
 * progress() binds to the label and bar, and end either in finishRun or in an error message with
 * the controls enabled again; m_refusalShown keeps a refusal from being told twice when the user
 * leaves the box for a button.
 */
#include "backup/f_backup.h"

#include "backup/restoreconditions.h"
#include "backup/runmessages.h"
#include "backup/setwriter.h"
#include "core/globals.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/network.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace kr
{

using namespace backup;

namespace
{
// Caption of the critical box that reports a bad date in cb_restore_click.
const QString Title = QStringLiteral("Perhatian");

// The restore's questions as message boxes. The busy pointer shows while the database is read.
class WindowQuestions : public RestoreQuestions
{
public:
    explicit WindowQuestions(QWidget* parent) : m_parent(parent) {}
    // Yes is the default answer of this question.
    bool confirmSet(const QString& backupDate) override
    {
        return askYesNo(text::restoreQuestion(backupDate), MsgIcon::Exclamation, MsgYes, m_parent);
    }
    // Emplacing the optional starts the busy pointer. decideRestore calls this only after the date
    // is confirmed and before it checks for logged-in operators.
    void beforeDatabase() override { m_busy.emplace(); }
    // The window can always ask, so runRestore gets a question and does not refuse unheld values
    // on its own.
    bool asksAboutUnheld() const override { return true; }
    // Values of the database the safety set cannot hold: the user decides, No by default.
    bool goOnWithout(const QStringList& unheld) override
    {
        return askYesNo(text::unheldQuestion(unheld), MsgIcon::Exclamation, MsgNo, m_parent);
    }
    // The click handler calls this on every exit of decideRestore, normal or thrown, so no message
    // box appears under the busy pointer.
    void busyDone() { m_busy.reset(); }

private:
    QWidget* m_parent;
    // Empty until beforeDatabase; the optional lets the pointer start late and stop before the
    // object is destroyed.
    std::optional<BusyPointer> m_busy;
};

} // namespace

FBackup::FBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_backup"));
    setWindowTitle(QStringLiteral("Backup dan Restore"));

    Label1 = new QLabel(QStringLiteral("File Backup"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    tx_tujuan = new QLineEdit(this);
    tx_tujuan->setObjectName(QStringLiteral("tx_tujuan"));
    Label1->setBuddy(tx_tujuan);
    tx_tujuan->setAccessibleName(QStringLiteral("File Backup"));
    cb_open = new QPushButton(QStringLiteral("Bro&wse"), this);
    cb_open->setObjectName(QStringLiteral("cb_open"));
    // With every button kept from being an auto default, pressing Enter in the path box presses
    // none of them.
    cb_open->setAutoDefault(false);

    Frame1 = new QGroupBox(QStringLiteral("Data Dibackup/Restore"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    ck_konf = new QCheckBox(QStringLiteral("Konfigurasi"), Frame1);
    ck_konf->setObjectName(QStringLiteral("ck_konf"));
    ck_konf->setChecked(false);
    ck_tran = new QCheckBox(QStringLiteral("Transaksi"), Frame1);
    ck_tran->setObjectName(QStringLiteral("ck_tran"));
    ck_tran->setChecked(true);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(ck_konf);
    frameLayout->addWidget(ck_tran);

    cb_backup = new QPushButton(QStringLiteral("&Backup"), this);
    cb_backup->setObjectName(QStringLiteral("cb_backup"));
    cb_restore = new QPushButton(QStringLiteral("&Restore"), this);
    cb_restore->setObjectName(QStringLiteral("cb_restore"));
    cb_close = new QPushButton(QStringLiteral("&Close"), this);
    cb_close->setObjectName(QStringLiteral("cb_close"));
    for (QPushButton* b : {cb_backup, cb_restore, cb_close})
        b->setAutoDefault(false);

    lb_progress = new QLabel(this);
    lb_progress->setObjectName(QStringLiteral("lb_progress"));
    lb_progress->setAccessibleName(QStringLiteral("Progress"));
    lb_progress->hide();
    progbr1 = new QProgressBar(this);
    progbr1->setObjectName(QStringLiteral("progbr1"));
    progbr1->setAccessibleName(QStringLiteral("Progress"));
    // Zero to 30 matches the value finishRun sets at the end of a run, which fills the bar.
    progbr1->setRange(0, 30);
    progbr1->setValue(0);
    progbr1->setTextVisible(false);
    progbr1->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(tx_tujuan, 0, 1);
    grid->addWidget(cb_open, 0, 2);
    grid->addWidget(Frame1, 1, 0, 3, 2);
    grid->addWidget(cb_backup, 1, 2);
    grid->addWidget(cb_restore, 2, 2);
    grid->addWidget(cb_close, 3, 2);
    grid->addWidget(lb_progress, 4, 0, 1, 3);
    grid->addWidget(progbr1, 5, 0, 1, 3);
    tx_tujuan->setMinimumWidth(280);

    // The filter catches the box's focus-out to apply the extension rule.
    tx_tujuan->installEventFilter(this);
    // Editing makes any refusal already told stale, so the next button press tells it again.
    connect(tx_tujuan, &QLineEdit::textEdited, this, [this]() { m_refusalShown = false; });
    connect(cb_open, &QPushButton::clicked, this, &FBackup::cb_open_click);
    connect(ck_konf, &QCheckBox::clicked, this, &FBackup::ck_konf_click);
    connect(ck_tran, &QCheckBox::clicked, this, &FBackup::ck_tran_click);
    connect(cb_close, &QPushButton::clicked, this, &FBackup::cb_close_click);
    connect(cb_backup, &QPushButton::clicked, this, &FBackup::cb_backup_click);
    connect(cb_restore, &QPushButton::clicked, this, &FBackup::cb_restore_click);
}

FBackup::~FBackup() = default;

bool FBackup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tx_tujuan && event->type() == QEvent::FocusOut) {
        // Only a move to another control of this window, not the window losing activation.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The box finishes losing the focus first, so that the rule's selection stays.
            static_cast<QObject*>(tx_tujuan)->event(event);
            tx_tujuan_lostfocus();
            // True keeps the event from reaching the box a second time, since it was delivered by
            // hand above.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FBackup::cb_open_click()
{
    try {
        // Starts from the last chosen file, or from the application data folder before any file is
        // chosen.
        const QString chosen = fileDialogService().openFile(
            this, QStringLiteral("File Backup"),
            QStringLiteral("All Files (*.*)|*.*|Data Files (*.dat)|*.dat"), 2,
            m_dialogFileName.isEmpty() ? applicationDataFolder() : m_dialogFileName);
        if (!chosen.isEmpty())
            m_dialogFileName = chosen;
        // A cancelled dialog returns empty, and the box is then reset to the last chosen name,
        // replacing whatever was typed.
        tx_tujuan->setText(m_dialogFileName);
        // The new text has not been judged yet, so a refusal must be told again.
        m_refusalShown = false;
    } catch (const AppError& e) {
        showError(e, this);
    }
}

void FBackup::ck_konf_click()
{
    // Changing the chosen parts clears the caption a previous run left.
    lb_progress->setText(QString());
}

void FBackup::ck_tran_click()
{
    lb_progress->setText(QString());
}

void FBackup::tx_tujuan_lostfocus()
{
    // Refuse tells the refusal and marks it as told; Append replaces the text with the rule's
    // text; any other result leaves the box as typed.
    const ExtensionRule rule = extensionRule(tx_tujuan->text());
    if (rule.result == ExtensionRule::Refuse) {
        refuseExtension();
        m_refusalShown = true;
    } else if (rule.result == ExtensionRule::Append) {
        tx_tujuan->setText(rule.text);
    }
}

void FBackup::refuseExtension()
{
    warn(QStringLiteral("Extension file backup harus .dat"), this);
    // The rule is evaluated again from the box's current text, only for its selection.
    const ExtensionRule rule = extensionRule(tx_tujuan->text());
    tx_tujuan->setFocus();
    // The selection counts in the trimmed text; leading blanks shift it in the box.
    int leading = 0;
    while (leading < tx_tujuan->text().size() && tx_tujuan->text().at(leading).isSpace())
        ++leading;
    // For example, with two leading blanks a selection start of 1 in the trimmed text becomes 3 in
    // the box.
    tx_tujuan->setSelection(rule.selectionStart + leading, rule.selectionLength);
}

bool FBackup::extensionAccepted()
{
    // Every result but Refuse passes, Append included, and no appended text is written into the
    // box here.
    if (extensionRule(tx_tujuan->text()).result != ExtensionRule::Refuse)
        return true;
    // Leaving the box for the button has just told it; otherwise tell it now.
    if (!m_refusalShown)
        refuseExtension();
    // Cleared so that a later refusal, after the text changes, is told again.
    m_refusalShown = false;
    return false;
}

void FBackup::cb_close_click()
{
    close();
}

void FBackup::setRunning(bool running)
{
    // Every control that could start another run or change its inputs is disabled during a run,
    // and all are enabled again afterwards.
    for (QWidget* w : std::initializer_list<QWidget*>{cb_backup, cb_restore, cb_open, cb_close, ck_konf,
                                                      ck_tran, tx_tujuan})
        w->setEnabled(!running);
}

Progress FBackup::progress()
{
    Progress p;
    // Each callback calls repaint, which paints at once, because the run is called synchronously
    // from the click handler and a deferred update would not paint before it returns.
    p.show = [this]() {
        lb_progress->show();
        progbr1->show();
        lb_progress->repaint();
        progbr1->repaint();
    };
    p.caption = [this](const QString& text) {
        lb_progress->setText(text);
        lb_progress->repaint();
    };
    p.bar = [this](int value) {
        progbr1->setValue(value);
        progbr1->repaint();
    };
    return p;
}

void FBackup::selectPath()
{
    tx_tujuan->selectAll();
    tx_tujuan->setFocus();
}

void FBackup::cb_backup_click()
{
    // A backup file must be named, with an extension the backup accepts.
    const QString trimmed = tx_tujuan->text().trimmed();
    // A path of blanks only counts as empty.
    if (trimmed.isEmpty()) {
        warn(QStringLiteral("File backup Harus Diisi"), this);
        tx_tujuan->setFocus();
        return;
    }
    if (!extensionAccepted())
        return;
    // A bare name goes into the application data folder; an existing file is overwritten only when
    // the user says so.
    const QString path = resolveBackupPath(trimmed);
    // A name whose pictures the set could not name is refused before anything is written.
    if (const QString problem = setNameProblem(path); !problem.isEmpty()) {
        warn(problem, this);
        tx_tujuan->setFocus();
        return;
    }
    // The existence check uses the resolved path, not the text as typed.
    if (QFileInfo::exists(path)) {
        const bool yes = askYesNo(QStringLiteral("File Backup Sudah Ada. Overwrite ?"), MsgIcon::Exclamation,
                                  MsgYes, this);
        // Focus returns to the box whatever the answer.
        tx_tujuan->setFocus();
        if (!yes)
            return;
    }
    // The run: the chosen parts and the pictures of the theaters, with the progress shown.
    setRunning(true);
    // The pointer lasts the run, and done() ends it before any message box.
    BusyPointer busy;
    try {
        writeBackup(path, ck_konf->isChecked(), ck_tran->isChecked(), progress());
    } catch (const AppError& e) {
        // On failure the caption and bar stay as the run left them, and only the controls come
        // back.
        busy.done();
        showError(e, this);
        setRunning(false);
        return;
    }
    busy.done();
    // Success re-enables the controls through finishRun, with the done caption.
    finishRun(text::BackupDone);
}

void FBackup::finishRun(const QString& caption)
{
    // 30 is the bar's maximum, so the bar is full before it is hidden.
    progbr1->setValue(30);
    progbr1->hide();
    setRunning(false);
    lb_progress->setText(caption);
}

void FBackup::cb_restore_click()
{
    const bool konf = ck_konf->isChecked();
    const bool tran = ck_tran->isChecked();
    // Nothing to restore unless a part is chosen and a file is named, with an accepted extension.
    if (!konf && !tran)
        return;
    const QString trimmed = tx_tujuan->text().trimmed();
    if (trimmed.isEmpty()) {
        warn(QStringLiteral("File Backup Harus Diisi"), this);
        tx_tujuan->setFocus();
        return;
    }
    if (!extensionAccepted())
        return;
    // The preconditions: the set's check, the question about its date, no operator logged in.
    WindowQuestions questions(this);
    // Declared before the try so that the switch below can read it; a thrown error returns before
    // the switch.
    RestoreDecision decision;
    try {
        decision = decideRestore(resolveBackupPath(trimmed), konf, tran, questions);
    } catch (const AppError& e) {
        // The busy pointer that beforeDatabase started must end before the error box, here and on
        // the normal path below.
        questions.busyDone();
        showError(e, this);
        return;
    }
    questions.busyDone();
    switch (decision.outcome) {
    case RestoreDecision::Proceed:
        break;
    case RestoreDecision::NotConfirmed:
        return;
    // OperatorsLoggedIn and SetRefused tell decision.message; NotConfirmed returns without a
    // message.
    case RestoreDecision::OperatorsLoggedIn:
        warn(decision.message, this);
        return;
    case RestoreDecision::SetRefused:
        warn(decision.message, this);
        // A file that is not there or lacks a chosen part: the path is selected for another name.
        switch (decision.set.refusal) {
        case RestoreSet::NoFile:
        case RestoreSet::NoKonfigurasi:
        case RestoreSet::NoTransaksi:
            selectPath();
            break;
        // None cannot reach this case, and the picture refusals leave the path as it is.
        case RestoreSet::None:
        case RestoreSet::MissingPicture:
        case RestoreSet::BadPictureEntry:
        case RestoreSet::EmptyPicture:
        case RestoreSet::PictureTooLarge:
        case RestoreSet::PictureNotRegular:
            break;
        }
        return;
    }
    // The run.
    Progress p = progress();
    p.showBar();
    setRunning(true);
    BusyPointer busy;
    try {
        // A set global local address takes precedence over the one the network reports; in a
        // demonstration set this address becomes sales computer 1.
        const QString ip = g_local_ip.isEmpty() ? localIPv4() : g_local_ip;
        if (runRestore(decision.set, konf, tran, ip, p, questions).isEmpty()) {
            // Answered No: nothing changed.
            busy.done();
            setRunning(false);
            // The bar and caption shown at the start are removed, with no done caption.
            progbr1->hide();
            lb_progress->clear();
            return;
        }
    } catch (const FileError& e) {
        busy.done();
        if (e.isDateError())
            messageBox(text::BadDate, MsgIcon::Critical, Title, MsgOk, MsgOk, this);
        else
            showError(e, this);
        setRunning(false);
        return;
    } catch (const AppError& e) {
        busy.done();
        showError(e, this);
        setRunning(false);
        return;
    }
    busy.done();
    finishRun(text::RestoreDone);
    // Told after the done caption, once the controls are usable again.
    warn(text::LogoutAfterRestore, this);
}

} // namespace kr
