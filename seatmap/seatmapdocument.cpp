#include "seatmap/seatmapdocument.h"

#include "core/schema.h"
#include "platform/apperror.h"
#include "platform/clock.h"
#include "platform/freedmemory.h"
#include "seatmap/seatcommands.h"
#include "seatmap/seatstore.h"
#include "seatmap/ticketstore.h"

#include <algorithm>

namespace kr
{

SeatMapDocument::SeatMapDocument(QObject* parent) : QObject(parent)
{
    m_history.setObjectName(QStringLiteral("history"));
    m_history.setUndoLimit(HistoryLimit);
    connect(&m_model, &SlotModel::dirtyChanged, this, &SeatMapDocument::dirtyChanged);
    // Every seat read anew or put back: a slot selected before may name another seat, or none.
    connect(&m_model, &SlotModel::seatsReset, this, [this]() { m_selected = 0; });
}

int SeatMapDocument::HotspotInside()
{
    const int slot = m_model.slotInside(m_band);
    if (slot != -1)
        m_selected = slot;
    return slot;
}

void SeatMapDocument::selectAround(int slot)
{
    m_selected = slot;
    m_band = SeatBand::around(m_model.seat(slot));
}

Seat SeatMapDocument::seatFromBand() const
{
    const QRectF r = m_band.seatRect();
    Seat placed = m_model.templateSeat();
    placed.Left = static_cast<float>(r.left());
    placed.Top = static_cast<float>(r.top());
    placed.Width = static_cast<float>(r.width());
    placed.Height = static_cast<float>(r.height());
    SlotModel::keepPlace(&placed);
    return placed;
}

// ---- Reading and saving ----

namespace
{
// The slots the stored numbers of rows reach (storedNumbersOf): the highest idx from 1 to 32767 and
// one, 0 without such a row.
int storedSlotsOf(const std::vector<SeatRow>& rows)
{
    int highest = 0;
    for (const SeatRow& row : rows) {
        if (row.idx >= 1 && row.idx <= MaxSlot)
            highest = std::max(highest, row.idx);
    }
    return highest == 0 ? 0 : highest + 1;
}
} // namespace

std::vector<SeatRow> SeatMapDocument::quietlyReadRows(int theater)
{
    std::vector<SeatRow> rows;
    try {
        readSeatRows(theater, &rows);
    } catch (const AppError&) {
        // Loading is quiet: what was read before the failure is shown.
    }
    return rows;
}

void SeatMapDocument::showRows(int theater, std::vector<SeatRow> rows)
{
    // The history belonged to the seats read before.
    m_history.clear();
    m_seatsOf = theater;
    m_storedLayout = storedLayoutOf(rows);
    m_storedSlots = storedSlotsOf(rows);
    // Views rebuild their seats from the model's signal, once the rows are let go.
    m_model.load(std::move(rows));
}

StoredNumbers SeatMapDocument::storedNumbers() const
{
    StoredNumbers bySlot = storedNumbersNow(m_storedLayout.byIdx, m_storedLayout);
    bySlot.resize(static_cast<size_t>(m_storedSlots));
    return bySlot;
}

void SeatMapDocument::Get_xy(int theater)
{
    showRows(theater, quietlyReadRows(theater));
}

void SeatMapDocument::forgetSeats()
{
    // Nothing of them may be removed, changed or saved under the number of the theater that
    // failed to show.
    m_history.clear();
    m_storedLayout = {};
    m_storedSlots = 0;
    m_model.load({});
    m_seatsOf = 0;
}

namespace
{
// The busy pointer's time, however the write ends.
class Working
{
public:
    explicit Working(SaveQuestions& questions) : m_questions(questions) { m_questions.working(true); }
    ~Working() { m_questions.working(false); }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

private:
    SaveQuestions& m_questions;
};
} // namespace

bool SeatMapDocument::save(SaveQuestions& questions)
{
    if (!holdsShownTheater()) {
        // The seats held are not the shown theater's (its switch failed): none of its map is here
        // to write, and writing would replace its stored seats with another theater's or none.
        m_model.setDirty(false);
        m_history.clear();
        return true;
    }
    // The save reads and writes every row of the theater: it starts from a heap without free memory
    // held, so that what it takes beside the map is all it adds.
    giveBackFreedMemory();
    std::vector<StrandedTicket> accepted;
    for (;;) {
        std::vector<StrandedTicket> stranded;
        bool written = false;
        {
            const Working busy(questions);
            written = writeSeatRows(
                m_currentTheater, m_model, changeStamp(),
                [this, &stranded, &accepted](const StoredNumbers& stored) {
                    stranded = strandedBy(stored);
                    return strandingCovered(stranded, accepted);
                },
                m_storedLayout.byIdx);
        }
        if (written)
            break;
        if (!questions.strandingAccepted(strandQuestion(m_currentTheater, stranded)))
            return false;
        accepted = std::move(stranded);
    }
    // The old layout goes before the new one is made.
    m_storedLayout = {};
    m_storedLayout = storedLayoutOf(m_model);
    m_storedSlots = m_model.LastHotspotIndex + 1;
    m_model.setDirty(false);
    // The history ends with the save.
    m_history.clear();
    // What the save read and wrote goes back to the system.
    giveBackFreedMemory();
    return true;
}

std::vector<StrandedTicket> SeatMapDocument::strandedBy(const StoredNumbers& stored) const
{
    // Numbers as last read or written, in the slots of their idx, serve as they are.
    const bool inPlace = storedInPlace(stored, m_storedLayout);
    const StoredNumbers moved = inPlace ? StoredNumbers() : storedNumbersNow(stored, m_storedLayout);
    const StoredNumbers& numbers = inPlace ? stored : moved;
    // Tickets matter only for numbers missing from the map.
    if (goneNumbers(m_model, numbers).isEmpty())
        return {};
    return strandedTickets(m_model, numbers, readSoldTickets(m_currentTheater, Clock::now().date()));
}

// ---- Checks ----

std::vector<Finding> SeatMapDocument::checkFindings(const QSizeF& pictureTwips) const
{
    // The seats as stored now are what a save replaces, whoever wrote them.
    const std::vector<SeatRow> stored = readSeatRows(m_currentTheater);
    const StoredNumbers numbers = storedNumbersNow(stored, m_storedLayout);
    // Tickets matter only for numbers missing from the map.
    std::vector<SoldTicket> tickets;
    if (!goneNumbers(m_model, numbers).isEmpty())
        tickets = readSoldTickets(m_currentTheater, Clock::now().date());
    std::vector<Finding> found = checkMap(m_model, pictureTwips, numbers, tickets);
    std::vector<Finding> hidden = storedSeatsNotShown(stored);
    found.insert(found.end(), std::make_move_iterator(hidden.begin()), std::make_move_iterator(hidden.end()));
    return found;
}

// ---- Changes ----

void SeatMapDocument::addSeat(Seat placed, const QString& typed, const QString& step)
{
    placed.visible = true;
    placed.nomor = typed;
    // The lowest free slot, as Add has always taken it.
    const std::vector<int> slot = m_model.freeSlots(1);
    // Views show the seat from the model's signal; the map is then unsaved.
    m_history.push(new AddSeatsCommand(m_model, {{slot.front(), placed}}, step + QLatin1Char(' ') + typed));
}

void SeatMapDocument::removeSelected()
{
    const int selected = m_selected;
    if (selected > 0 && m_model.hasSeat(selected))
        m_history.push(new RemoveSeatCommand(m_model, selected,
                                             QStringLiteral("Hapus Kursi ") + m_model.seat(selected).nomor));
    m_selected = 0;
}

void SeatMapDocument::moveSeat(int slot, float left, float top)
{
    const Seat& s = m_model.seat(slot);
    if (s.Left == left && s.Top == top)
        return;
    m_history.push(
        new MoveSeatCommand(m_model, slot, QPointF(left, top), QStringLiteral("Pindah Kursi ") + s.nomor));
}

void SeatMapDocument::copyMapFrom(int source)
{
    // Nothing is copied from a read that failed halfway.
    const std::vector<SeatRow> rows = readSeatRows(source);
    m_history.push(
        new ReplaceSeatsCommand(m_model, SlotModel::snapshotOfRows(rows),
                                QStringLiteral("Salin Peta dari Theater ") + QString::number(source)));
    afterHistoryStep();
}

RowPlan SeatMapDocument::planRow(const RowRequest& request, const QRectF& firstSeat) const
{
    return kr::planRow(request, firstSeat, seatNumbers(m_model), freeSlots(m_model));
}

void SeatMapDocument::addRow(const RowPlan& plan)
{
    if (!plan.accepted() || plan.seats.empty())
        return;
    // The slots Add would take for them one after another.
    const std::vector<int> openSlots = m_model.freeSlots(static_cast<int>(plan.seats.size()));
    std::vector<std::pair<int, Seat>> seats;
    seats.reserve(plan.seats.size());
    for (size_t i = 0; i < plan.seats.size(); ++i)
        seats.emplace_back(openSlots[i], placedSeat(plan.seats[i], m_model.templateSeat()));
    const QString first = plan.seats.front().nomor;
    const QString last = plan.seats.back().nomor;
    // All the seats are one step of the history.
    m_history.push(new AddSeatsCommand(m_model, std::move(seats),
                                       QStringLiteral("Baris Kursi ") + first +
                                           (first == last ? QString() : QStringLiteral(" - ") + last)));
}

bool SeatMapDocument::undo()
{
    if (!m_history.canUndo())
        return false;
    m_history.undo();
    afterHistoryStep();
    return true;
}

bool SeatMapDocument::redo()
{
    if (!m_history.canRedo())
        return false;
    m_history.redo();
    afterHistoryStep();
    return true;
}

void SeatMapDocument::afterHistoryStep()
{
    // The selected slot may now be empty or hold another seat.
    m_selected = 0;
    markDirty();
}

} // namespace kr
