#pragma once

#include "seatmap/slotmodel.h"

#include <QPointF>
#include <QUndoCommand>
#include <utility>
#include <vector>

namespace kr
{

// How many changes the history keeps: older ones are let go, so that a history of whole copied maps
// (up to 32767 seats each, before and after) stays within some tens of megabytes.
constexpr int HistoryLimit = 50;

// The changes to the seats that the seat map editor can take back, one class per kind of change.
// Each works on the slot model alone: redo makes the change and undo puts back exactly what was
// there, slot for slot (LastHotspotIndex included, since it decides where the next seat goes and the
// save writes the seats in slot order). Views follow the model's signals; the editor looks after the
// selection and the band.

// Seats added into given free slots: Add, Duplicate, and a whole row as one step.
class AddSeatsCommand final : public QUndoCommand
{
public:
    // seats: each seat with the free slot it goes into (see SlotModel::freeSlots).
    AddSeatsCommand(SlotModel& model, std::vector<std::pair<int, Seat>> seats, const QString& text);
    void redo() override;
    void undo() override;

private:
    SlotModel& m_model;
    std::vector<std::pair<int, Seat>> m_seats;
    int m_lastBefore = 0;
    int m_lastAfter = 0;
};

// One seat removed: Cut and the Delete key.
class RemoveSeatCommand final : public QUndoCommand
{
public:
    RemoveSeatCommand(SlotModel& model, int slot, const QString& text);
    void redo() override;
    void undo() override;

private:
    SlotModel& m_model;
    int m_slot = 0;
    Seat m_seat;
    int m_lastBefore = 0;
};

// One seat moved by a drag.
class MoveSeatCommand final : public QUndoCommand
{
public:
    MoveSeatCommand(SlotModel& model, int slot, const QPointF& to, const QString& text);
    void redo() override;
    void undo() override;

private:
    SlotModel& m_model;
    int m_slot = 0;
    QPointF m_from;
    QPointF m_to;
};

// Every seat replaced by others: a map copied from another theater.
class ReplaceSeatsCommand final : public QUndoCommand
{
public:
    ReplaceSeatsCommand(SlotModel& model, SlotSnapshot seats, const QString& text);
    void redo() override;
    void undo() override;

private:
    SlotModel& m_model;
    SlotSnapshot m_before;
    SlotSnapshot m_after;
};

} // namespace kr
