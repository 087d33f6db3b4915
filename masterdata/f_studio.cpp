/*
 * Edits one stored theater row at a time: the floor-plan picture path, eight show times and the
 * change stamp. Picking a number in cbx_std makes cbx_std_click read that row into m_saved and the
 * three sales values, and showState copies m_saved into the boxes. The Edit/Save and Close/Cancel
 * buttons are shared, and their texts mark the mode; setEditing switches them. A save runs the
 * blank check, then checkTheater, then write, which reads the picture bytes and stores the row,
 * and then the Cancel path, which leaves editing. A theater that has sales cannot be deleted.
 */
#include "masterdata/f_studio.h"

#include "core/schema.h"
#include "core/theaterstore.h"
#include "masterdata/formparts.h"
#include "masterdata/theatercheck.h"
#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kr
{

namespace
{

// The picture is copied in pieces of this size.
constexpr qint64 PieceSize = 501;

// Prefix of the change-stamp label; showState and write append the stamp text to it.
const QString DatePrefix = QStringLiteral("Diubah Terakhir : ");

// The exact bytes of the picture file.
QByteArray readPicture(const QString& path)
{
    // Reads the whole file in pieces of at most PieceSize bytes. A 1200-byte file is read as 501,
    // 501 and 198 bytes. AppError is thrown when the file cannot be opened or a read comes back
    // empty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathAccessError, file.errorString() + QStringLiteral(": ") + path);
    QByteArray bytes;
    const qint64 size = file.size();
    bytes.reserve(size);
    while (bytes.size() < size) {
        // qMin keeps the last piece from asking for more than the bytes left.
        const QByteArray piece = file.read(qMin(PieceSize, size - bytes.size()));
        // An empty piece before the known size is reached means the read failed or the file
        // shrank; throwing here ends what would otherwise be an endless loop.
        if (piece.isEmpty())
            throw AppError(AppError::PathAccessError, file.errorString() + QStringLiteral(": ") + path);
        bytes += piece;
    }
    return bytes;
}

} // namespace

// Builds the widgets, connects the buttons and loads the first theater last, so that every box
// exists when form_load fills it.
FStudio::FStudio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_studio"));
    setWindowTitle(QStringLiteral("Administrasi Theater"));
    setModal(true);

    cbx_std = new QComboBox(this);
    cbx_std->setObjectName(QStringLiteral("cbx_std"));
    cbx_std->setAccessibleName(QStringLiteral("Theater"));
    cbx_std->setEditable(false);
    tx_layout = namedBox(this, QStringLiteral("tx_layout"), QStringLiteral("File Layout"), 50);
    tx_layout->setMinimumWidth(320);
    cb_select = namedButton(this, QStringLiteral("cb_select"), QStringLiteral("Bro&wse"));

    fr_jam = new QGroupBox(QStringLiteral("Jam pertunjukan [hh:mm]"), this);
    fr_jam->setObjectName(QStringLiteral("fr_jam"));
    auto* times = new QGridLayout(fr_jam);
    // Two rows of four: i / 4 gives the row, (i % 4) * 2 gives the label column and the box sits
    // one column to its right. For i = 5 that is row 1, label in column 2, box in column 3.
    for (int i = 0; i < 8; ++i) {
        const QString caption = QStringLiteral("Jam %1").arg(i + 1);
        QLineEdit* edit = namedBox(fr_jam, QStringLiteral("tx_jam%1").arg(i + 1), caption, 5);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor(219, 255, 226));
        edit->setPalette(palette);
        edit->setMaximumWidth(70);
        QLabel* l = namedLabel(fr_jam, QStringLiteral("lb_jam%1").arg(i + 1), caption, edit);
        times->addWidget(l, i / 4, (i % 4) * 2);
        times->addWidget(edit, i / 4, (i % 4) * 2 + 1);
        tx_jam[static_cast<size_t>(i)] = edit;
    }

    lb_date = new QLabel(DatePrefix, this);
    lb_date->setObjectName(QStringLiteral("lb_date"));
    cb_save = namedButton(this, QStringLiteral("cb_save"), QStringLiteral("&Edit"));
    cb_close = namedButton(this, QStringLiteral("cb_close"), QStringLiteral("&Close"));
    cb_del = namedButton(this, QStringLiteral("cb_del"), QStringLiteral("&Delete"));

    auto* top = new QGridLayout;
    top->addWidget(namedLabel(this, QStringLiteral("lb_std"), QStringLiteral("Theater"), cbx_std), 0, 0);
    top->addWidget(cbx_std, 0, 1, Qt::AlignLeft);
    top->addWidget(namedLabel(this, QStringLiteral("lb_layout"), QStringLiteral("File Layout"), tx_layout), 1,
                   0);
    top->addWidget(tx_layout, 1, 1);
    top->addWidget(cb_select, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lb_date, 1);
    buttons->addWidget(cb_save);
    buttons->addWidget(cb_close);
    buttons->addWidget(cb_del);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fr_jam);
    layout->addLayout(buttons);

    // Each new pick reloads that theater's row. setEditing disables the combo while editing, so a
    // switch cannot drop unsaved text.
    connect(cbx_std, &QComboBox::currentIndexChanged, this, [this]() { cbx_std_click(); });
    connect(cb_save, &QPushButton::clicked, this, &FStudio::cb_save_click);
    connect(cb_close, &QPushButton::clicked, this, &FStudio::cb_close_click);
    connect(cb_select, &QPushButton::clicked, this, &FStudio::cb_select_click);
    connect(cb_del, &QPushButton::clicked, this, &FStudio::cb_del_click);

    form_load();
}

QString FStudio::layoutDialogTitle()
{
    return QStringLiteral("Pilih File Layout");
}

QString FStudio::layoutDialogFilter()
{
    return QStringLiteral("All Files (*.*)|*.*|BMP Files ") +
           QStringLiteral("(*.bmp)|*.bmp|JPG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif");
}

void FStudio::keyPressEvent(QKeyEvent* event)
{
    // Escape does what the Close / Cancel button does: while editing it cancels, it never closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cb_close->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FStudio::form_load()
{
    {
        // Blocked so that adding the first item does not load a theater before the state is
        // cleared and the editing mode is set.
        const QSignalBlocker quiet(cbx_std);
        cbx_std->addItems(
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    }
    setEditing(false);
    clearState();
    QString first;
    try {
        // On a read failure the error is shown and first stays empty, so findText misses and
        // theater 1 opens.
        first = theaterstore::firstTheater();
    } catch (const AppError& e) {
        showError(e, this);
    }
    // Only the four theaters can be shown; anything else opens on theater 1.
    int index = cbx_std->findText(first);
    if (index < 0)
        index = 0;
    {
        const QSignalBlocker quiet(cbx_std);
        cbx_std->setCurrentIndex(index);
    }
    // Called directly because the signal was blocked while the index was set.
    cbx_std_click();
}

int FStudio::theater() const
{
    // The trimmed text must parse as a number that schema::isTheater accepts; "3" gives 3, and
    // text that does not parse gives 0.
    bool ok = false;
    const int n = cbx_std->currentText().trimmed().toInt(&ok);
    return ok && schema::isTheater(n) ? n : 0;
}

void FStudio::clearState()
{
    // Nine entries: index 0 is the layout path and 1 to 8 are the times. showState reads all nine
    // by index, so the size must stay nine.
    m_saved = QStringList(9, QString());
    m_changed.clear();
    m_showdate = QVariant();
    m_showtime = QVariant();
    m_nofilm = QVariant();
}

void FStudio::showState()
{
    tx_layout->setText(m_saved.at(0));
    for (size_t i = 0; i < tx_jam.size(); ++i)
        tx_jam[i]->setText(m_saved.at(static_cast<qsizetype>(i) + 1));
    lb_date->setText(DatePrefix + m_changed);
}

void FStudio::cbx_std_click()
{
    // Cleared first, so a theater with no stored row, or one whose read failed, shows empty boxes
    // and an empty stamp.
    clearState();
    const int n = theater();
    if (n) {
        try {
            const std::optional<theaterstore::Theater> stored = theaterstore::readTheater(n);
            if (stored) {
                m_saved[0] = stored->layout;
                for (size_t c = 0; c < stored->times.size(); ++c)
                    m_saved[static_cast<qsizetype>(c) + 1] = stored->times[c];
                // A row without a valid stamp shows only the prefix.
                m_changed = stored->changed.isValid() ? stampText(stored->changed) : QString();
                m_showdate = stored->showdate;
                m_showtime = stored->showtime;
                m_nofilm = stored->nofilm;
            }
        } catch (const AppError& e) {
            showError(e, this);
        }
    }
    showState();
}

void FStudio::setEditing(bool editing)
{
    cbx_std->setEnabled(!editing);
    cb_select->setEnabled(editing);
    cb_save->setText(editing ? QStringLiteral("&Save") : QStringLiteral("&Edit"));
    cb_close->setText(editing ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    cb_del->setEnabled(!editing);
    tx_layout->setReadOnly(!editing);
    for (QLineEdit* edit : tx_jam)
        edit->setReadOnly(!editing);
}

TheaterEntry FStudio::entry() const
{
    TheaterEntry entry;
    entry.layout = tx_layout->text();
    // True only when the trimmed path names an existing regular file.
    entry.layoutFound = QFileInfo(entry.layout.trimmed()).isFile();
    for (size_t i = 0; i < tx_jam.size(); ++i)
        entry.times[i] = tx_jam[i]->text();
    return entry;
}

void FStudio::cb_save_click()
{
    // The button text tells the mode: "&Edit" only enters editing; any other text means Save.
    if (cb_save->text() == QLatin1String("&Edit")) {
        setEditing(true);
        return;
    }
    // An entry that theaterEntryBlank reports as blank is ignored without a message.
    if (theaterEntryBlank(entry()))
        return;
    if (!checkInput())
        return;
    if (!write())
        return;
    // With the button now reading "&Cancel", this leaves editing and shows the freshly saved
    // m_saved.
    cb_close_click();
}

bool FStudio::checkInput()
{
    const TheaterVerdict verdict = checkTheater(entry());
    // The times checked show in their normal form, also when a later one is refused.
    for (size_t i = 0; i < tx_jam.size(); ++i) {
        if (verdict.normalised[i])
            tx_jam[i]->setText(*verdict.normalised[i]);
    }
    if (verdict.accepted)
        return true;
    warn(verdict.message, this);
    // verdict.time indexes tx_jam when the refused box is a show time.
    QLineEdit* box =
        verdict.focus == TheaterVerdict::Box::Layout ? tx_layout : tx_jam[static_cast<size_t>(verdict.time)];
    box->setFocus();
    if (verdict.select)
        box->selectAll();
    return false;
}

bool FStudio::write()
{
    const int n = theater();
    // A theater number that theater() rejected stores nothing and shows no message.
    if (!n)
        return false;
    const QString path = tx_layout->text().trimmed();
    try {
        BusyPointer wait;
        theaterstore::TheaterValues values;
        values.layout = path;
        for (size_t i = 0; i < tx_jam.size(); ++i)
            values.times[i] = tx_jam[i]->text().trimmed();
        values.stamp = changeStamp();
        // What the sales program keeps in the row goes back as it was read.
        values.showdate = m_showdate;
        values.showtime = m_showtime;
        values.nofilm = m_nofilm;
        // An unreadable picture throws here, before writeTheater, so nothing is written.
        values.picture = readPicture(path);
        // A stored row is replaced; the old row goes only together with the new one taking its place.
        theaterstore::writeTheater(n, values);
        const QDateTime now = values.stamp;

        m_changed = stampText(now);
        lb_date->setText(DatePrefix + m_changed);
    } catch (const AppError& e) {
        showError(e, this);
        return false;
    }
    // Rebuilt from the boxes as typed, nine entries again, so a later Cancel or showState shows
    // what was saved.
    m_saved = QStringList{tx_layout->text()};
    for (const QLineEdit* edit : tx_jam)
        m_saved.append(edit->text());
    return true;
}

void FStudio::cb_close_click()
{
    // "&Close" means the dialog is not editing, so the dialog closes.
    if (cb_close->text() == QLatin1String("&Close")) {
        reject();
        return;
    }
    // Cancel: showState puts back the last loaded or saved texts, dropping the typed changes.
    setEditing(false);
    showState();
}

void FStudio::cb_select_click()
{
    const QString chosen =
        fileDialogService().openFile(this, layoutDialogTitle(), layoutDialogFilter(), 2, QString());
    // A cancelled dialog leaves the box as it was.
    if (!chosen.isEmpty())
        tx_layout->setText(chosen);
}

void FStudio::cb_del_click()
{
    // The blank check looks at the boxes, so an empty theater has nothing to delete.
    if (theaterEntryBlank(entry()))
        return;
    const int n = theater();
    if (!n)
        return;
    const QString number = QString::number(n);
    try {
        // A theater with stored sales stays.
        if (theaterstore::hasSales(n)) {
            warn(QStringLiteral("Theater ") + number + QStringLiteral(" ada dalam tabel transaksi.") +
                     QStringLiteral("\r\nData tidak dapat dihapus !"),
                 this);
            return;
        }
        if (!askYesNo(QStringLiteral("Hapus Data Theater ") + number + QStringLiteral(" ?"),
                      MsgIcon::Question, MsgNo, this))
            return;
        theaterstore::deleteTheater(n);
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    // The combo stays on the same theater; only the shown values are emptied.
    clearState();
    showState();
}

} // namespace kr
