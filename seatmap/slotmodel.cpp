#include "seatmap/slotmodel.h"

#include "core/seatedges.h"
#include "platform/apperror.h"
#include "platform/freedmemory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kr
{

SlotModel::SlotModel(QObject* parent) : QObject(parent), m_slots(1)
{
    // The template waits out of the way at (1, 1), hidden, with a size of its own.
    m_template.Left = 1;
    m_template.Top = 1;
    m_template.Width = 300;
    m_template.Height = 300;
}

bool SlotModel::hasSeat(int slot) const
{
    if (slot == 0)
        return true;
    return slot > 0 && slot < static_cast<int>(m_slots.size()) && m_slots[static_cast<size_t>(slot)];
}

Seat& SlotModel::seat(int slot)
{
    if (slot == 0)
        return m_template;
    return *m_slots[static_cast<size_t>(slot)];
}

const Seat& SlotModel::seat(int slot) const
{
    if (slot == 0)
        return m_template;
    return *m_slots[static_cast<size_t>(slot)];
}

void SlotModel::ensureSlot(int slot)
{
    if (slot >= static_cast<int>(m_slots.size()))
        m_slots.resize(static_cast<size_t>(slot) + 1);
}

void SlotModel::clearSlots()
{
    m_slots.assign(1, std::nullopt);
    m_count = 0;
}

void SlotModel::removeAll()
{
    clearSlots();
    Q_EMIT seatsReset();
}

void SlotModel::setDirty(bool dirty)
{
    if (dirty == m_dirty)
        return;
    m_dirty = dirty;
    Q_EMIT dirtyChanged(dirty);
}

namespace
{

// The seat a row of t_seat makes: none when a coordinate is zero or missing.
std::optional<Seat> seatOfRow(const SeatRow& row)
{
    const auto edge = [](const std::optional<int>& e) -> std::optional<qint64> {
        if (!e)
            return std::nullopt;
        return *e;
    };
    if (!seatedges::storedSeatShown(edge(row.x1), edge(row.y1), edge(row.x2), edge(row.y2)))
        return std::nullopt;
    Seat made;
    made.Left = static_cast<float>(*row.x1);
    made.Top = static_cast<float>(*row.y1);
    made.Width = static_cast<float>(*row.x2 - *row.x1);
    made.Height = static_cast<float>(*row.y2 - *row.y1);
    made.visible = true;
    made.nomor = row.nomor.trimmed();
    return made;
}

} // namespace

SlotSnapshot SlotModel::snapshotOfRows(const std::vector<SeatRow>& rows)
{
    SlotSnapshot seats;
    // The rows come in slot order: the slots are made room for at once, not a doubling at a time.
    seats.bySlot.reserve(rows.empty() ? 1 : static_cast<size_t>(std::clamp(rows.back().idx, 0, MaxSlot)) + 1);
    seats.bySlot.resize(1);
    int last = 0;
    bool any = false;
    for (const SeatRow& row : rows) {
        last = row.idx;
        any = true;
        // A slot outside 1 to 32767 cannot hold a seat; a second row of one idx changes the seat the
        // first made.
        if (row.idx <= 0 || row.idx > MaxSlot)
            continue;
        std::optional<Seat> made = seatOfRow(row);
        if (!made)
            continue;
        if (row.idx >= static_cast<int>(seats.bySlot.size()))
            seats.bySlot.resize(static_cast<size_t>(row.idx) + 1);
        seats.bySlot[static_cast<size_t>(row.idx)] = std::move(made);
    }
    // Slots are counted from 1: a last row below that leaves no slot to walk.
    seats.last = any ? std::clamp(last, 0, MaxSlot) : 0;
    return seats;
}

void SlotModel::load(std::vector<SeatRow> rows)
{
    // The seats are built quietly and told once at the end: a view rebuilds them in one pass.
    for (const SeatRow& row : rows) {
        if (row.idx != 0)
            continue;
        if (row.x1 && row.y1) {
            m_template.Left = static_cast<float>(*row.x1);
            m_template.Top = static_cast<float>(*row.y1);
            m_template.Width = 10;
            m_template.Height = 10;
        }
        m_template.visible = true;
        m_template.nomor = row.nomor.trimmed();
    }
    // The seats held go before the new ones are built, and the rows before views are told: their
    // memory goes back to the system then, rather than lying in the heap beside what views build
    // (a large theater's rows are a few megabytes).
    clearSlots();
    takeSeats(snapshotOfRows(rows));
    std::vector<SeatRow>().swap(rows);
    giveBackFreedMemory();
    Q_EMIT seatsReset();
}

void SlotModel::takeSeats(SlotSnapshot seats)
{
    m_slots = std::move(seats.bySlot);
    if (m_slots.empty())
        m_slots.resize(1);
    m_slots[0].reset();
    m_count = static_cast<int>(std::count_if(m_slots.begin() + 1, m_slots.end(),
                                             [](const std::optional<Seat>& s) { return s.has_value(); }));
    LastHotspotIndex = std::clamp(seats.last, 0, MaxSlot);
}

SlotSnapshot SlotModel::snapshot() const
{
    SlotSnapshot seats;
    seats.bySlot = m_slots;
    seats.last = LastHotspotIndex;
    return seats;
}

void SlotModel::restore(const SlotSnapshot& seats)
{
    takeSeats(seats);
    Q_EMIT seatsReset();
    setDirty(true);
}

std::vector<int> SlotModel::freeSlots(int count) const
{
    std::vector<int> found;
    if (count <= 0)
        return found;
    found.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= LastHotspotIndex && static_cast<int>(found.size()) < count; ++i) {
        if (!hasSeat(i))
            found.push_back(i);
    }
    for (int i = LastHotspotIndex + 1; i <= MaxSlot && static_cast<int>(found.size()) < count; ++i)
        found.push_back(i);
    if (static_cast<int>(found.size()) < count)
        throw AppError(AppError::Overflow, QStringLiteral("Overflow"));
    return found;
}

void SlotModel::putSeat(int slot, const Seat& placed)
{
    if (slot <= 0 || slot > MaxSlot || hasSeat(slot))
        return;
    create(slot) = placed;
    LastHotspotIndex = std::max(LastHotspotIndex, slot);
    Q_EMIT seatAdded(slot);
    setDirty(true);
}

int SlotModel::FindNextHotspotIndex()
{
    const int slot = freeSlots(1).front();
    LastHotspotIndex = std::max(LastHotspotIndex, slot);
    return slot;
}

Seat& SlotModel::create(int slot)
{
    ensureSlot(slot);
    auto& place = m_slots[static_cast<size_t>(slot)];
    if (!place)
        ++m_count;
    place = m_template;
    place->visible = false;
    return *place;
}

void SlotModel::remove(int slot)
{
    if (slot <= 0 || !hasSeat(slot))
        return;
    m_slots[static_cast<size_t>(slot)].reset();
    --m_count;
    if (slot == LastHotspotIndex)
        --LastHotspotIndex;
    Q_EMIT seatRemoved(slot);
    setDirty(true);
}

int SlotModel::addSeat(const Seat& added)
{
    const int slot = FindNextHotspotIndex();
    create(slot) = added;
    Q_EMIT seatAdded(slot);
    setDirty(true);
    return slot;
}

void SlotModel::moveSeat(int slot, float left, float top)
{
    if (!hasSeat(slot))
        return;
    Seat& moved = seat(slot);
    moved.Left = left;
    moved.Top = top;
    Q_EMIT seatMoved(slot);
    setDirty(true);
}

int SlotModel::slotInside(const SeatBand& band) const
{
    for (int i = 1; i <= LastHotspotIndex; ++i) {
        if (hasSeat(i) && band.encloses(seat(i)))
            return i;
    }
    return -1;
}

int SlotModel::slotWithNumber(const QString& typed) const
{
    const QString wanted = typed.trimmed();
    for (int i = 1; i <= LastHotspotIndex; ++i) {
        if (hasSeat(i) && seat(i).nomor == wanted)
            return i;
    }
    return 0;
}

bool SeatBand::makesSeat() const
{
    return x2 - x1 > MinBandExtent && y2 - y1 > MinBandExtent;
}

SeatBand SeatBand::around(const Seat& s)
{
    return {s.Left, s.Top, s.right() - BandSeatMargin, s.bottom() - BandSeatMargin};
}

bool SeatBand::encloses(const Seat& s) const
{
    return s.Left >= x1 && s.right() <= x2 && s.Top >= y1 && s.bottom() <= y2;
}

QRectF SeatBand::seatRect() const
{
    return {std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1) + BandSeatMargin,
            std::fabs(y2 - y1) + BandSeatMargin};
}

QRectF SeatBand::eraseRect() const
{
    return seatRect();
}

float SlotModel::duplicateLeft(const Seat& source, float areaWidth)
{
    if (areaWidth - source.right() < source.Width)
        return source.Left - source.Width - DuplicateGap;
    return source.right() + DuplicateGap;
}

bool SlotModel::placeKept(const Seat& seat)
{
    return seatedges::placeKept(seat.Left, seat.Top, static_cast<double>(seat.Left) + seat.Width,
                                static_cast<double>(seat.Top) + seat.Height);
}

bool SlotModel::keepPlace(Seat* seat)
{
    const std::optional<double> left = seatedges::nearestKeptStart(seat->Left, seat->Width);
    const std::optional<double> top = seatedges::nearestKeptStart(seat->Top, seat->Height);
    if (!left || !top)
        return false;
    Seat moved = *seat;
    moved.Left = static_cast<float>(*left);
    moved.Top = static_cast<float>(*top);
    // The place as a float may round otherwise than the double it was worked out in.
    if (!placeKept(moved))
        return false;
    *seat = moved;
    return true;
}

} // namespace kr
