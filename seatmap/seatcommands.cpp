/*
 * Undoable seat changes on the slot model: each command records at construction what the model
 * held, such as the slots' seats, LastHotspotIndex, a seat's position or a whole snapshot, so undo
 * can restore it after redo. QUndoStack::push calls redo, so every command must be built before
 * the model changes.
 */
#include "seatmap/seatcommands.h"

#include <algorithm>

namespace kr
{

AddSeatsCommand::AddSeatsCommand(SlotModel& model, std::vector<std::pair<int, Seat>> seats,
                                 const QString& text)
    : QUndoCommand(text), m_model(model), m_seats(std::move(seats)), m_lastBefore(model.LastHotspotIndex)
{
    // Slots after the last one make it grow; holes filled leave it as it was.
    m_lastAfter = m_lastBefore;
    // Example: last 5 with slots 3 and 8 gives 8; slots 2 and 4 keep 5.
    for (const auto& [slot, seat] : m_seats)
        m_lastAfter = std::max(m_lastAfter, slot);
}

void AddSeatsCommand::redo()
{
    for (const auto& [slot, seat] : m_seats)
        m_model.putSeat(slot, seat);
    m_model.LastHotspotIndex = m_lastAfter;
}

void AddSeatsCommand::undo()
{
    // Seats leave in the reverse order they were put.
    for (auto it = m_seats.rbegin(); it != m_seats.rend(); ++it)
        m_model.remove(it->first);
    m_model.LastHotspotIndex = m_lastBefore;
}

// The seat is copied here, while the slot still holds it, so undo can put it back.
RemoveSeatCommand::RemoveSeatCommand(SlotModel& model, int slot, const QString& text)
    : QUndoCommand(text), m_model(model), m_slot(slot), m_seat(model.seat(slot)),
      m_lastBefore(model.LastHotspotIndex)
{
}

void RemoveSeatCommand::redo()
{
    m_model.remove(m_slot);
}

void RemoveSeatCommand::undo()
{
    m_model.putSeat(m_slot, m_seat);
    m_model.LastHotspotIndex = m_lastBefore;
}

// The old top-left corner is read now, before redo moves the seat.
MoveSeatCommand::MoveSeatCommand(SlotModel& model, int slot, const QPointF& to, const QString& text)
    : QUndoCommand(text), m_model(model), m_slot(slot), m_from(model.seat(slot).Left, model.seat(slot).Top),
      m_to(to)
{
}

void MoveSeatCommand::redo()
{
    m_model.moveSeat(m_slot, static_cast<float>(m_to.x()), static_cast<float>(m_to.y()));
}

void MoveSeatCommand::undo()
{
    m_model.moveSeat(m_slot, static_cast<float>(m_from.x()), static_cast<float>(m_from.y()));
}

ReplaceSeatsCommand::ReplaceSeatsCommand(SlotModel& model, SlotSnapshot seats, const QString& text)
    : QUndoCommand(text), m_model(model), m_before(model.snapshot()), m_after(std::move(seats))
{
}

void ReplaceSeatsCommand::redo()
{
    m_model.restore(m_after);
}

void ReplaceSeatsCommand::undo()
{
    m_model.restore(m_before);
}

} // namespace kr
