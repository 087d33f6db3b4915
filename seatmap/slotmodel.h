#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace kr
{

// Seat positions and sizes are twips of the picture area; one screen pixel is 15 twips.
constexpr int TwipsPerPixel = 15;
// Slot numbers are 16-bit: a theater holds at most this many slots.
constexpr int MaxSlot = 32767;
// A seat made from a band reaches this far beyond the band's second corner.
constexpr float BandSeatMargin = 10.0f;
// A band must be wider and taller than this to become a new seat.
constexpr float MinBandExtent = 50.0f;
// The gap between a seat and its duplicate.
constexpr float DuplicateGap = 50.0f;
// The farthest a seat's edge may be placed (see core/seatedges.h).
constexpr int MaxStoredTwips = 32767;

// One seat hotspot: its rectangle in twips and its seat number.
struct Seat {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    QString nomor;
    bool visible = false;

    float right() const { return Left + Width; }
    float bottom() const { return Top + Height; }
};

// One row of "Select idx,x1,y1,x2,y2,nomor from t_seat" (an empty coordinate is a Null).
struct SeatRow {
    int idx = 0;
    std::optional<int> x1;
    std::optional<int> y1;
    std::optional<int> x2;
    std::optional<int> y2;
    QString nomor;
};

// The seats of slots 1 to LastHotspotIndex as they stand at one moment, holes included: a whole map
// to put back or to put in place of another (bySlot[0] is never a seat).
struct SlotSnapshot {
    std::vector<std::optional<Seat>> bySlot;
    int last = 0;
};

// The rubber band of design mode in twips: (x1, y1) where the mouse was pressed (BandX1, BandY1),
// (x2, y2) where it is or was let go (BandX2, BandY2). The corners may be reversed.
struct SeatBand {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;

    // A released band large enough for a new seat: more than 50 twips right and down.
    bool makesSeat() const;
    // The rectangle of a seat made from the band.
    QRectF seatRect() const;
    // The rectangle repainted to erase the band: the band and 10 twips beyond its larger corner.
    QRectF eraseRect() const;
    // Whether the band, drawn from its top-left to its bottom-right corner, encloses the seat
    // (inclusive edges).
    bool encloses(const Seat& seat) const;
    // The band drawn around a selected seat: 10 twips inside its right and bottom edges.
    static SeatBand around(const Seat& seat);
};

// The seats of the shown theater by slot and the template seat 0.
// Slots 1 to LastHotspotIndex may hold a seat; an empty slot is a hole left by a removed seat.
// The edits that views follow (a seat added, removed or moved, every seat read anew, the map changed
// since it was read or saved) are told by signals; a view keeps its seats from them alone.
class SlotModel : public QObject
{
    Q_OBJECT
public:
    explicit SlotModel(QObject* parent = nullptr);

    int LastHotspotIndex = 0;

    // The template: slot 0, always there, never saved, never removed.
    Seat& templateSeat() { return m_template; }
    const Seat& templateSeat() const { return m_template; }

    // Whether slot holds a seat (slot 0 is the template and always does).
    bool hasSeat(int slot) const;
    // The seat of a slot that holds one (slot 0: the template).
    Seat& seat(int slot);
    const Seat& seat(int slot) const;
    // How many slots from 1 to LastHotspotIndex hold a seat.
    int seatCount() const { return m_count; }

    // Removes every seat of slots 1 to LastHotspotIndex; the template stays.
    void removeAll();
    // Whether the seats differ from those last read or saved.
    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty);
    // Builds the seats from the theater's rows, read in idx order. A row with a zero or missing
    // coordinate makes no seat; a row with idx 0 moves the template; a second row of one idx
    // changes the seat the first made (the later row wins). LastHotspotIndex becomes the idx of
    // the last row, seat or not. The rows are let go before views are told, so that what views build
    // from the seats can take their memory.
    void load(std::vector<SeatRow> rows);

    // The lowest empty slot; without a hole the slot after LastHotspotIndex, which then grows.
    // Throws AppError (overflow) when all 32767 slots are taken.
    int FindNextHotspotIndex();
    // Puts a copy of the template into an empty slot (not yet visible) and answers it.
    Seat& create(int slot);
    // Empties a slot; LastHotspotIndex drops by one when it was the last slot. A seat removed marks
    // the map changed.
    void remove(int slot);
    // Puts a new seat into the lowest empty slot (FindNextHotspotIndex) and answers the slot; the map
    // is then changed. Throws AppError (overflow) when all 32767 slots are taken, before anything
    // changes.
    int addSeat(const Seat& seat);
    // Moves the seat of a slot that holds one; the map is then changed.
    void moveSeat(int slot, float left, float top);

    // The slots that count seats added one after another would take (holes first, lowest first,
    // then the slots after LastHotspotIndex), without taking them. Throws AppError (overflow) when
    // fewer than count slots are free.
    std::vector<int> freeSlots(int count) const;
    // Puts a seat into an empty slot from 1 to 32767; LastHotspotIndex grows to reach it. The map is
    // then changed.
    void putSeat(int slot, const Seat& seat);
    // The seats as they stand, for restore.
    SlotSnapshot snapshot() const;
    // Puts every seat of a snapshot in place of the seats held (the template stays); the map is
    // changed.
    void restore(const SlotSnapshot& seats);
    // The seats a theater's rows make, by the rules of load; a row with idx 0 (the template's place,
    // which is never saved) makes none.
    static SlotSnapshot snapshotOfRows(const std::vector<SeatRow>& rows);

    // The first seat in slot order that the band encloses: its slot, or -1.
    int slotInside(const SeatBand& band) const;
    // The slot of the first seat whose number equals the typed text without its outer blanks; 0 if none.
    int slotWithNumber(const QString& typed) const;

    // Where a duplicate of source goes in an area of the given width: to the right with a 50-twip
    // gap, or to the left when there is less room on the right than the seat's own width.
    static float duplicateLeft(const Seat& source, float areaWidth);
    // Whether a seat placed where it is would be stored where the map shows it again: its four
    // edges, as whole twips, lie from 1 to 32767 (core/seatedges.h).
    static bool placeKept(const Seat& seat);
    // The seat moved the least so that placeKept holds; false (seat unchanged) when no place does.
    static bool keepPlace(Seat* seat);

Q_SIGNALS:
    void seatAdded(int slot);
    void seatRemoved(int slot);
    void seatMoved(int slot);
    // Every seat, the template's place included, may have changed (read anew or all removed).
    void seatsReset();
    void dirtyChanged(bool dirty);

private:
    Seat m_template;
    std::vector<std::optional<Seat>> m_slots;
    int m_count = 0;
    bool m_dirty = false;

    void ensureSlot(int slot);
    void clearSlots();
    // The seats of a snapshot become those held, without telling anyone.
    void takeSeats(SlotSnapshot seats);
};

} // namespace kr
