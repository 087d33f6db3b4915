/*
 * Builds and runs the preferences dialog, which has two tab pages. The colour page has three
 * groups of seat-colour buttons and four limit boxes; the computer page has four address boxes,
 * four printer boxes and a print check box. At construction, form_load fills every box from the
 * stored row and clears the changed flag; edits and clicks call setChanged. Saving collects the
 * entries, passes them to checkPreferences, and either shows its refusal at the box it names or
 * stores the values with a change stamp. It then copies them into the globals and emits
 * preferencesSaved. Closing with unsaved changes first asks whether to save them.
 */
#include "masterdata/f_refer.h"

#include "core/globals.h"
#include "core/preferencestore.h"
#include "core/schema.h"
#include "core/seatcolours.h"
#include "masterdata/preferencecheck.h"
#include "platform/apperror.h"
#include "platform/messagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kr
{

namespace
{

// Integer division truncates: px(4480) is 298 pixels and px(600) is 40.
constexpr int px(int twips)
{
    return twips / 15;
}

// lb_date always shows this prefix before the stamp text, at construction, after a load and after
// each write.
const QString DatePrefix = QStringLiteral("Diubah Terakhir : ");
// A 15 by 15 pixel swatch of the seat colour, used as the icon of each colour button.
QPixmap colourSquare(int index)
{
    QPixmap square(15, 15);
    square.fill(seatColour(index));
    return square;
}

// A maxLength of 0 or less keeps QLineEdit's own limit; the printer boxes pass 0 and the address
// boxes 15.
QLineEdit* newBox(QWidget* parent, const QString& name, const QString& accessible, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessible);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// Sets the Base role, the box's text area, through a copy of its palette.
void setBackground(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

} // namespace

// The frames must exist before the pages are built because every page widget is parented to them;
// form_load runs last, once every box exists.
FRefer::FRefer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_refer"));
    setWindowTitle(QStringLiteral("Preferensi"));

    // The tab strip holds the two frames; the buttons and the last change sit below it.
    tab_ref = new QTabWidget(this);
    tab_ref->setObjectName(QStringLiteral("tab_ref"));
    tab_ref->setAccessibleName(QStringLiteral("Preferensi"));
    tab_ref->setMinimumHeight(px(4480));
    // The frames are created without a parent; addTab later reparents them into the tab widget.
    for (int i = 0; i < 2; ++i) {
        fr_ref[static_cast<size_t>(i)] = new QFrame;
        fr_ref[static_cast<size_t>(i)]->setObjectName(QStringLiteral("fr_ref(%1)").arg(i));
    }
    buildColourPage();
    buildComputerPage();
    tab_ref->addTab(fr_ref[0], QStringLiteral("Warna"));
    tab_ref->addTab(fr_ref[1], QStringLiteral("Komputer"));

    cb_save = new QPushButton(QStringLiteral("&Save"), this);
    cb_save->setObjectName(QStringLiteral("cb_save"));
    cb_save->setAutoDefault(false);
    cb_close = new QPushButton(QStringLiteral("&Close"), this);
    cb_close->setObjectName(QStringLiteral("cb_close"));
    cb_close->setAutoDefault(false);
    // With no stored row, the label keeps the bare prefix.
    lb_date = new QLabel(DatePrefix, this);
    lb_date->setObjectName(QStringLiteral("lb_date"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lb_date, 1);
    bottom->addWidget(cb_save);
    bottom->addWidget(cb_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tab_ref);
    layout->addLayout(bottom);

    connect(cb_save, &QPushButton::clicked, this, &FRefer::cb_save_click);
    // Closing through QDialog reaches reject, so the unsaved-changes question is asked for this
    // button as well.
    connect(cb_close, &QPushButton::clicked, this, &QWidget::close);

    form_load();
}

FRefer::~FRefer() = default;

// The frame size in twips becomes 256 by 71 pixels (3845 / 15 and 1075 / 15). Button 10 lands in
// column 1 of the second row, at px(595) = 39 and px(700) = 46, and is 17 + 4 = 21 pixels square.
QGroupBox* FRefer::buildColourGrid(const QString& title, const QString& frameName, const QString& optionName,
                                   std::array<QToolButton*, 18>& options, QButtonGroup*& group)
{
    auto* frame = new QGroupBox(title, fr_ref[0]);
    frame->setObjectName(frameName);
    frame->setFixedSize(px(195 + 400 * 8 + 255 + 195), px(300 + 400 + 255 + 120));
    // The set colour stands out with a dark frame.
    frame->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #a0a0a0; padding: 1px; }"
                                        "QToolButton:checked { border: 2px solid #000000; padding: 0px; }"));
    // The group is owned by the dialog rather than the frame; its exclusivity unchecks the
    // previous colour when another is checked.
    group = new QButtonGroup(this);
    group->setExclusive(true);
    // Two rows of nine colours: 0 to 8 above, 9 to 17 below.
    for (int i = 0; i < SeatColourCount; ++i) {
        auto* option = new QToolButton(frame);
        option->setObjectName(QStringLiteral("%1(%2)").arg(optionName).arg(i));
        option->setAccessibleName(seatColourName(i));
        option->setToolTip(seatColourName(i));
        option->setCheckable(true);
        option->setIcon(colourSquare(i));
        option->setIconSize(QSize(15, 15));
        option->setGeometry(px(195 + 400 * (i % 9)), px(300 + 400 * (i / 9)), px(255) + 4, px(255) + 4);
        // The button ids equal the colour indexes.
        group->addButton(option, i);
        options[static_cast<size_t>(i)] = option;
        // Only clicked marks a change: setOption's setChecked emits toggled but not clicked, so
        // loading a colour is no edit.
        connect(option, &QToolButton::clicked, this, &FRefer::setChanged);
        // The captured array is one of the dialog's own op_ch, op_sd and op_el, so the reference
        // stays valid for as long as the buttons exist.
        connect(option, &QToolButton::toggled, this, [&options](bool on) {
            if (on)
                takeTabFocus(options);
        });
    }
    // Nothing is set yet at this point, so the first colour takes the Tab focus.
    takeTabFocus(options);
    return frame;
}

void FRefer::buildColourPage()
{
    QWidget* page = fr_ref[0];
    auto* colours = new QVBoxLayout;
    colours->addWidget(buildColourGrid(QStringLiteral("Warna Kursi Dipilih"), QStringLiteral("fr_ch"),
                                       QStringLiteral("op_ch"), op_ch, m_chGroup));
    colours->addWidget(buildColourGrid(QStringLiteral("Warna Kursi Terjual"), QStringLiteral("fr_sd"),
                                       QStringLiteral("op_sd"), op_sd, m_sdGroup));
    colours->addWidget(buildColourGrid(QStringLiteral("Warna Dipilih Operator Lain"), QStringLiteral("fr_el"),
                                       QStringLiteral("op_el"), op_el, m_elGroup));
    colours->addStretch(1);

    // The box limits are 2 digits for the maximum and 3 for each time.
    tx_mch = newBox(page, QStringLiteral("tx_mch"), QStringLiteral("Maksimum Pilih"), 2);
    tx_lama = newBox(page, QStringLiteral("tx_lama"), QStringLiteral("Lama Dipilih"), 3);
    tx_buka = newBox(page, QStringLiteral("tx_buka"), QStringLiteral("Loket Dibuka"), 3);
    tx_tutup = newBox(page, QStringLiteral("tx_tutup"), QStringLiteral("Loket Ditutup"), 3);
    auto* limits = new QGridLayout;
    int row = 0;
    // Each limit takes one grid row of caption, box and an optional unit; a note adds a row
    // beneath that spans all three columns. The four limits use rows 0 to 5: the two notes take
    // rows 3 and 5.
    const auto addLimit = [&](QLineEdit* box, const QString& label, const QString& unit,
                              const QString& note) {
        auto* caption = new QLabel(label, page);
        caption->setBuddy(box);
        box->setFixedWidth(px(600));
        limits->addWidget(caption, row, 0);
        limits->addWidget(box, row, 1);
        if (!unit.isEmpty())
            limits->addWidget(new QLabel(unit, page), row, 2);
        ++row;
        if (!note.isEmpty()) {
            limits->addWidget(new QLabel(note, page), row, 0, 1, 3);
            ++row;
        }
    };
    addLimit(tx_mch, QStringLiteral("Maksimum Pilih"), QString(), QString());
    addLimit(tx_lama, QStringLiteral("Lama Dipilih"), QStringLiteral("det"), QString());
    addLimit(tx_buka, QStringLiteral("Loket Dibuka"), QStringLiteral("mnt"),
             QStringLiteral("Sebelum Pertunjukan Dimulai"));
    addLimit(tx_tutup, QStringLiteral("Loket Ditutup"), QStringLiteral("mnt"),
             QStringLiteral("Setelah Pertunjukan Dimulai"));
    // Row is now 6, and its stretch keeps the limits at the top.
    limits->setRowStretch(row, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(colours);
    layout->addLayout(limits);

    // An edit of any of the four boxes is a change to be saved.
    for (QLineEdit* box : {tx_mch, tx_lama, tx_buka, tx_tutup})
        connect(box, &QLineEdit::textChanged, this, &FRefer::setChanged);
}

// Row 0 holds the column titles, rows 1 to 4 the computers, row 5 the check box under the printer
// column, and row 6 takes the spare height.
void FRefer::buildComputerPage()
{
    QWidget* page = fr_ref[1];
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Alamat IP"), page), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Printer Tiket"), page), 0, 2);
    for (int i = 0; i < 4; ++i) {
        const QString computer = QStringLiteral("Komputer %1").arg(i + 1);
        auto* caption = new QLabel(computer, page);
        QLineEdit* pc =
            newBox(page, QStringLiteral("tx_pc%1").arg(i + 1), QStringLiteral("Alamat IP ") + computer, 15);
        QLineEdit* prt = newBox(page, QStringLiteral("tx_prt%1").arg(i + 1),
                                QStringLiteral("Printer Tiket ") + computer, 0);
        caption->setBuddy(pc);
        grid->addWidget(caption, i + 1, 0);
        grid->addWidget(pc, i + 1, 1);
        grid->addWidget(prt, i + 1, 2);
        tx_pc[static_cast<size_t>(i)] = pc;
        tx_prt[static_cast<size_t>(i)] = prt;
        connect(pc, &QLineEdit::textChanged, this, &FRefer::setChanged);
        connect(prt, &QLineEdit::textChanged, this, &FRefer::setChanged);
    }
    ck_print = new QCheckBox(QStringLiteral("Cetak Tiket"), page);
    ck_print->setObjectName(QStringLiteral("ck_print"));
    grid->addWidget(ck_print, 5, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(2, 1);
    // As with the colours, clicked rather than toggled, so form_load's setChecked is no change.
    connect(ck_print, &QCheckBox::clicked, this, &FRefer::setChanged);
}

// An index of -1, or one outside the array, leaves every colour in the group unchecked.
void FRefer::setOption(QButtonGroup* group, const std::array<QToolButton*, 18>& options, int index)
{
    // An exclusive group keeps one button set: let go of it to clear them all.
    group->setExclusive(false);
    for (size_t i = 0; i < options.size(); ++i)
        options[i]->setChecked(static_cast<int>(i) == index);
    group->setExclusive(true);
    // Tab entry moves to the newly set colour.
    takeTabFocus(options);
}

void FRefer::takeTabFocus(const std::array<QToolButton*, 18>& options)
{
    // Tab enters a group of colours at the one set, as at a group of option buttons; the arrows
    // walk the others. A group with none set is entered at its first colour.
    const int set = optionSet(options);
    // For example, with colour 4 set, only button 4 takes StrongFocus; the rest take ClickFocus,
    // so Tab skips them.
    for (size_t i = 0; i < options.size(); ++i)
        options[i]->setFocusPolicy(static_cast<int>(i) == qMax(0, set) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Returns the first checked index, or -1 when none is checked.
int FRefer::optionSet(const std::array<QToolButton*, 18>& options)
{
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

void FRefer::form_load()
{
    // The stored row fills the boxes; should the table hold several rows, the last one read counts.
    bool found = false;
    // Here -1 means no colour, which setOption turns into an unchecked group.
    int sold = -1;
    int chosen = -1;
    int other = -1;
    QString mch, lama, buka, tutup;
    std::array<QString, 4> pc;
    std::array<QString, 4> prt;
    bool print = false;
    // The values go into locals first and reach the boxes only after the try block.
    try {
        if (const auto stored = preferencestore::read()) {
            found = true;
            // A missing number leaves its box empty.
            const auto number = [](const std::optional<qint16>& n) {
                return n ? QString::number(*n) : QString();
            };
            sold = storedColourOption(stored->sold);
            chosen = storedColourOption(stored->chosen);
            other = storedColourOption(stored->other);
            mch = number(stored->maxChose);
            lama = number(stored->lama);
            buka = number(stored->buka);
            tutup = number(stored->tutup);
            pc = stored->pc;
            prt = stored->prt;
            // Only a stored 1 checks the box.
            print = stored->printer == qint16(1);
            // An unknown change time leaves only the prefix on the label.
            m_lastChange = stored->changedKnown ? stampText(stored->changed) : QString();
        }
    } catch (const AppError& e) {
        // A failed read is reported, and the boxes stay as built.
        showError(e, this);
    }
    // With no row everything stays clear.
    if (found) {
        setOption(m_chGroup, op_ch, chosen);
        setOption(m_sdGroup, op_sd, sold);
        setOption(m_elGroup, op_el, other);
        tx_mch->setText(mch);
        tx_lama->setText(lama);
        tx_buka->setText(buka);
        tx_tutup->setText(tutup);
        for (size_t i = 0; i < 4; ++i) {
            tx_pc[i]->setText(pc[i]);
            tx_prt[i]->setText(prt[i]);
        }
        ck_print->setChecked(print);
        lb_date->setText(DatePrefix + m_lastChange);
    }
    // Filling the boxes is no change.
    m_changed = false;
    // The address boxes and the printer boxes each have their own colour.
    for (QLineEdit* box : tx_pc)
        setBackground(box, QColor(230, 230, 255));
    for (QLineEdit* box : tx_prt)
        setBackground(box, QColor(233, 207, 173));
    // Each load opens on the colour page.
    tab_ref->setCurrentIndex(0);
}

// Finds a descendant by the object names set above, such as "tx_mch" or "tx_pc2"; an empty name
// means no box to focus.
QWidget* FRefer::boxNamed(const QString& name) const
{
    return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

// The button ignores the result; only reject uses it.
void FRefer::cb_save_click()
{
    save();
}

// Returns true only once the values have been written.
bool FRefer::save()
{
    PreferenceInput input;
    // A group with no colour set sends -1, and checkPreferences judges it.
    input.chosen = optionSet(op_ch);
    input.sold = optionSet(op_sd);
    input.other = optionSet(op_el);
    input.mch = tx_mch->text();
    input.lama = tx_lama->text();
    input.buka = tx_buka->text();
    input.tutup = tx_tutup->text();
    for (size_t i = 0; i < 4; ++i) {
        input.pc[i] = tx_pc[i]->text();
        input.prt[i] = tx_prt[i]->text();
    }
    input.print = ck_print->isChecked();

    PreferenceValues values;
    // The values are passed to write only when the entries are not refused.
    const PreferenceRefusal r = checkPreferences(input, &values);
    if (r.refused) {
        // Shows the refusal's tab and focuses the box it names; text is selected only in a line
        // edit, and only when the refusal asks for it.
        const auto place = [this, &r]() {
            tab_ref->setCurrentIndex(r.tab);
            if (QWidget* box = boxNamed(r.focus)) {
                box->setFocus();
                if (auto* line = qobject_cast<QLineEdit*>(box); line && r.select)
                    line->selectAll();
            }
        };
        // The refusal decides whether the message comes before the focus moves or after it.
        if (r.messageFirst) {
            warn(r.message, this);
            place();
        } else {
            place();
            warn(r.message, this);
        }
        return false;
    }
    try {
        write(values);
    } catch (const AppError& e) {
        // Nothing was written: the old row is still there.
        showError(e, this);
        return false;
    }
    return true;
}

// The store is written first, so if it throws, the AppError reaches save before the label, the
// flag or any global changes.
void FRefer::write(const PreferenceValues& v)
{
    // The same stamp is stored and shown.
    const QDateTime now = changeStamp();
    preferencestore::write(v, now);

    // The window shows the new change stamp and has nothing unsaved left.
    m_lastChange = stampText(now);
    lb_date->setText(DatePrefix + m_lastChange);
    m_changed = false;
    // The copies every window reads follow the new values, and whoever shows them is told.
    g_chosed_c = v.chosen;
    g_sold_c = v.sold;
    g_else_c = v.other;
    g_max_chose = v.maxChose;
    g_buka = v.buka;
    g_tutup = v.tutup;
    // The signal is emitted after the globals are updated, so receivers read the new values.
    Q_EMIT preferencesSaved();
}

// No is the default answer and closes without saving. Yes closes only when save succeeds; a
// refused or failed save keeps the window open with the entries.
void FRefer::reject()
{
    if (m_changed) {
        const MsgButton answer = messageBox(QStringLiteral("Data Telah Berubah, Simpan ?"), MsgIcon::Question,
                                            QStringLiteral("Perhatian"), MsgYes | MsgNo, MsgNo, this);
        if (answer == MsgYes && !save())
            return;
    }
    QDialog::reject();
}

} // namespace kr
