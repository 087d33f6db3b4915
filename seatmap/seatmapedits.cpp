// The seat map editor's changes of design mode: Add, Cut, Duplicate and the Delete key, undo and
// redo, a map copied from another theater and a row of seats. Each asks its questions here and changes
// the seats through the document, one step of its history.
#include "seatmap/seatmapeditor.h"

#include "platform/apperror.h"
#include "platform/busypointer.h"
#include "platform/messagebox.h"
#include "seatmap/palettebutton.h"
#include "seatmap/rowdialog.h"
#include "seatmap/seatmapmodes.h"
#include "seatmap/seatpicturearea.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>

namespace kr
{

namespace
{

// A tool click: the active tool goes back to none when it ends, whatever its outcome.
class ToolClick
{
public:
    explicit ToolClick(SeatToolStrip& strip) : m_strip(strip) {}
    ~ToolClick() { m_strip.setActiveTool(SeatToolStrip::Tool::None); }
    ToolClick(const ToolClick&) = delete;
    ToolClick& operator=(const ToolClick&) = delete;

private:
    SeatToolStrip& m_strip;
};

} // namespace

// ---- Tools ----

bool SeatMapEditor::placeAccepted(const Seat& placed, const QString& number)
{
    // One rule for every tool that places seats (a row too).
    const auto refused = placeRefusal(placed, number);
    if (refused)
        warn(*refused, this);
    return !refused;
}

bool SeatMapEditor::numberAccepted(const QString& typed)
{
    // One rule for every tool that numbers seats (a row too).
    const auto refused = numberRefusal(typed, model().slotWithNumber(typed) != 0);
    if (refused)
        warn(*refused, this);
    return !refused;
}

void SeatMapEditor::toolsWait()
{
    m_strip->disableTools();
    m_strip->numberBox()->clear();
    m_strip->lockNumber(true);
}

void SeatMapEditor::addSeat(const Seat& placed, const QString& typed, const QString& step)
{
    try {
        // The picture area shows the seat from the model's signal; the map is then unsaved.
        m_document.addSeat(placed, typed, step);
    } catch (const AppError& e) {
        // Every slot is taken: nothing was added.
        showError(e, this);
        return;
    }
    // The band stays on the screen, still, around the new seat's place; the tools wait for the next band.
    m_designTool->holdBand();
    m_strip->disableTools();
    m_strip->lockNumber(true);
}

bool SeatMapEditor::numberTyped(PaletteButton* tool, Tool name, const QString& blankMessage, QString* typed)
{
    m_strip->animateTool(tool, name);
    *typed = m_strip->numberBox()->text();
    if (!typed->trimmed().isEmpty())
        return true;
    warn(blankMessage, this);
    return false;
}

void SeatMapEditor::im_add_click()
{
    const ToolClick click(*m_strip);
    // The pressed picture first, then the number, which must be there.
    QString typed;
    if (!numberTyped(m_strip->addButton(), Tool::Add, QStringLiteral("Nomor Kursi Harus Diisi"), &typed))
        return;
    // Only a band of design mode makes a seat, and only with a number that fits and is not taken.
    if (!designMode() || !numberAccepted(typed))
        return;
    // The place from the band, moved the least onto the edges the map shows again (a band drawn
    // from the picture's first pixel starts at 0); refused before any slot is taken when no place is.
    const Seat placed = m_document.seatFromBand();
    if (!placeAccepted(placed, typed))
        return;
    addSeat(placed, typed, QStringLiteral("Tambah Kursi"));
}

bool SeatMapEditor::removalConfirmed(const QString& number)
{
    if (askYesNo(QStringLiteral("Hapus Nomor Kursi '") + number + QStringLiteral("' ?"), MsgIcon::Question,
                 MsgNo, this))
        return true;
    m_strip->addButton()->setEnabled(false);
    return false;
}

void SeatMapEditor::removeSelected()
{
    // The picture area drops the seat from the model's signal; the map is then unsaved.
    m_document.removeSelected();
    m_designTool->ClearOldImage();
}

void SeatMapEditor::im_cut_click()
{
    // The pressed picture, and the tool is at rest again before the question.
    m_strip->animateTool(m_strip->cutButton(), Tool::Cut);
    m_strip->setActiveTool(Tool::None);
    // The question names the selected seat's number (none for the template).
    const int selected = m_document.selectedHotspot();
    if (!removalConfirmed(model().hasSeat(selected) ? model().seat(selected).nomor : QString()))
        return;
    if (selected != 0) {
        removeSelected();
    } else {
        // The template is never removed.
        warn(QStringLiteral("Anda Tidak Bisa Menghapus Nomor Kursi Ini"), this);
    }
    // Either way the selection is over: the tools wait for the next band.
    toolsWait();
    m_document.markDirty();
}

void SeatMapEditor::deleteKey()
{
    // Only a seat selected with the band, which design mode alone draws.
    const int selected = m_document.selectedHotspot();
    if (!designMode() || selected < 1 || !model().hasSeat(selected))
        return;
    // The same question and removal as Cut, without its picture.
    m_strip->setActiveTool(Tool::None);
    if (!removalConfirmed(model().seat(selected).nomor))
        return;
    removeSelected();
    toolsWait();
    m_document.markDirty();
}

void SeatMapEditor::im_dup_click()
{
    const ToolClick click(*m_strip);
    // The pressed picture first, then the number, which must be there.
    QString typed;
    if (!numberTyped(m_strip->dupButton(), Tool::Duplicate, QStringLiteral("Nomor kursi Harus Diisi"),
                     &typed))
        return;
    // The number must fit and not be taken.
    if (!numberAccepted(typed))
        return;
    // The source (the selected seat, else the template) and the copy's place beside it, refused
    // before any slot is taken when it cannot be stored.
    const int selected = m_document.selectedHotspot();
    const Seat source = model().hasSeat(selected) ? model().seat(selected) : model().templateSeat();
    Seat placed = model().templateSeat();
    placed.Top = source.Top;
    placed.Width = source.Width;
    placed.Height = source.Height;
    placed.Left = SlotModel::duplicateLeft(source, m_area->scaleWidth());
    if (!placeAccepted(placed, typed))
        return;
    addSeat(placed, typed, QStringLiteral("Gandakan Kursi"));
}

// ---- Undo, redo, a copied map and a row ----

void SeatMapEditor::undoStep()
{
    // Not in the middle of a tool's click, whose checks have been made on the seats as they were.
    if (!designMode() || activeTool() != Tool::None || !history().canUndo())
        return;
    // A seat held by the mouse would be dropped on whatever the step puts in its slot.
    endGesture();
    m_document.undo();
    afterHistoryStep();
}

void SeatMapEditor::redoStep()
{
    if (!designMode() || activeTool() != Tool::None || !history().canRedo())
        return;
    endGesture();
    m_document.redo();
    afterHistoryStep();
}

void SeatMapEditor::afterHistoryStep()
{
    // The band may frame nothing now.
    m_designTool->ClearOldImage();
    toolsWait();
}

int SeatMapEditor::askCopySource()
{
    // Only theaters with a floor plan have a map to copy, and the shown one is the copy's target.
    QStringList names;
    QList<int> theaters;
    for (int i = 0; i < 4; ++i) {
        if (i + 1 == currentTheater() || m_layoutFiles.value(i).isEmpty())
            continue;
        names << QStringLiteral("Theater %1").arg(i + 1);
        theaters << i + 1;
    }
    if (theaters.isEmpty()) {
        messageBox(QStringLiteral("Tidak Ada Theater Lain Yang Memiliki Denah"), MsgIcon::Information,
                   QStringLiteral("Perhatian"), MsgOk, MsgOk, this);
        return 0;
    }
    QInputDialog choose(this);
    choose.setObjectName(QStringLiteral("dlg_copyMap"));
    choose.setWindowTitle(QStringLiteral("Salin Peta"));
    choose.setLabelText(QStringLiteral("Salin peta kursi dari:"));
    choose.setComboBoxItems(names);
    choose.setComboBoxEditable(false);
    if (auto* list = choose.findChild<QComboBox*>()) {
        list->setObjectName(QStringLiteral("cbx_theater"));
        list->setAccessibleName(QStringLiteral("Salin peta kursi dari"));
    }
    choose.setOkButtonText(QStringLiteral("OK"));
    choose.setCancelButtonText(QStringLiteral("Batal"));
    if (choose.exec() != QDialog::Accepted)
        return 0;
    const qsizetype at = names.indexOf(choose.textValue());
    return at < 0 ? 0 : theaters[at];
}

void SeatMapEditor::m_copyMap_click()
{
    if (!designMode() || !m_document.holdsShownTheater())
        return;
    endGesture();
    const int source = askCopySource();
    if (source == 0)
        return;
    if (!askYesNo(QStringLiteral("Semua Kursi Theater ") + QString::number(currentTheater()) +
                      QStringLiteral(" Akan Diganti Dengan Salinan Kursi Theater ") +
                      QString::number(source) + QStringLiteral(" Yang Tersimpan. Lanjutkan ?"),
                  MsgIcon::Question, MsgNo, this))
        return;
    try {
        BusyPointer busy;
        m_document.copyMapFrom(source);
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    afterHistoryStep();
}

bool SeatMapEditor::bandWaitsForSeat() const
{
    // As for Add: a band that encloses no seat, large enough, with the number box open for it.
    return designMode() && m_document.selectedHotspot() == 0 && m_document.band().makesSeat() &&
           !m_strip->numberBox()->isReadOnly() && (m_designTool->blinking() || m_area->rubberBandShown());
}

void SeatMapEditor::m_row_click()
{
    if (!designMode() || activeTool() != Tool::None)
        return;
    if (!bandWaitsForSeat()) {
        warn(QStringLiteral("Tarik Dulu Kotak Untuk Kursi Pertama Baris Ini"), this);
        return;
    }
    // The first seat goes where Add would put it; the window plans the row on OK (every number and
    // place checked before any seat is made) and tells a refusal itself, staying open to correct it.
    const Seat fromBand = m_document.seatFromBand();
    const QRectF firstSeat(fromBand.Left, fromBand.Top, fromBand.Width, fromBand.Height);
    RowRequest asked;
    const std::optional<RowPlan> plan = RowDialog::askPlan(
        this, m_lastRow.value_or(RowDialog::defaultRequest()),
        [this, firstSeat](const RowRequest& request) { return m_document.planRow(request, firstSeat); },
        &asked);
    if (!plan || !plan->accepted() || plan->seats.empty())
        return;
    m_lastRow = asked;
    try {
        m_document.addRow(*plan);
    } catch (const AppError& e) {
        showError(e, this);
        return;
    }
    // As after Add: the band held around the first seat's place, the tools waiting for the next band.
    m_designTool->holdBand();
    toolsWait();
}

} // namespace kr
